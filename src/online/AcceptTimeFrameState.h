#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorn {

// What the ready-time dialog answers: the chosen ready time, or none when the entry was no number of
// minutes (acceptance then falls back to the venue's buffer times).
struct AcceptResult {
    std::optional<QDateTime> readyAt;
};

// The ready-time dialog's state: the entry's text and the moment the dialog opened, from which the
// minutes count.
class AcceptTimeFrameState {
public:
    explicit AcceptTimeFrameState(QDateTime base) : base_(std::move(base)) {}

    static QStringList choices() {
        return {QStringLiteral("15 minutes"), QStringLiteral("20 minutes"), QStringLiteral("30 minutes"), QStringLiteral("40 minutes")};
    }
    const QDateTime& base() const { return base_; }
    const QString& entry() const { return entry_; }
    void setEntry(QString text) { entry_ = std::move(text); }
    void choose(const QString& choice) { entry_ = choice; }

    // "Accept": none for an empty entry (the dialog closes without a choice); otherwise the result, with a
    // ready time only when the entry reads as a whole number of minutes.
    std::optional<AcceptResult> accept() const {
        if (entry_.isEmpty()) return std::nullopt;
        QString rest = entry_;
        rest.remove(QStringLiteral("minutes"));
        bool ok = false;
        const int minutes = rest.trimmed().toInt(&ok);
        // A whole day is the longest wait the shop offers; more is a slip of the keypad.
        if (!ok || minutes < 0 || minutes > 24 * 60) return AcceptResult{};
        return AcceptResult{base_.addSecs(int64_t{minutes} * 60)};
    }

private:
    QDateTime base_;
    QString entry_;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

namespace vorn {

struct OnlineScreenServices;

// "Online Order Options": six searchable switches, each change confirmed first. Five are settings of this
// terminal; the ordering link lives at the back office and starts off at every opening.
class OnlineOrderOptionsState : public QObject {
    Q_OBJECT
public:
    enum class Row { Reminder, RecurringCheck, LinkGeneration, StatusControl, TableScreen, FirebasePush };
    struct RowText {
        Row row;
        QString label, info;
    };
    static const std::vector<RowText>& rows();

    explicit OnlineOrderOptionsState(OnlineScreenServices& s, QObject* parent = nullptr);

    const QString& search() const { return search_; }
    void setSearch(QString text);
    // Shown while the search is empty or the label holds its text, case aside.
    bool visible(Row r) const;
    bool value(Row r) const;
    // Asks first; declined, nothing changes.
    void change(Row r, bool on);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> runChange(QPointer<OnlineOrderOptionsState> self, OnlineScreenServices* s, Row r, QString label, bool on);
    static QCoro::Task<void> runLink(QPointer<OnlineOrderOptionsState> self, OnlineScreenServices* s);
    OnlineScreenServices& s_;
    QString search_;
    bool linkGeneration_ = false;
};

}  // namespace vorn

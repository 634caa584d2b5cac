#pragma once
#include <QObject>
#include <QString>
#include <memory>

namespace vorn {

class Sync;

// What the full sync's progress dialog shows: the label and percentage of the last progress event, and
// whether the sync has ended. Started once, it runs one full sync with its flags, or, when one already
// runs, follows that one instead of starting a second.
//
// It ends on the sync's end, not on the first event that carries `done` (the walk sends one at 82 %
// while six downloads still run), so a dialog never closes before the last step has stored.
class SyncProgressState : public QObject {
    Q_OBJECT
public:
    SyncProgressState(Sync& sync, bool force, bool dropTables, QObject* parent = nullptr);
    ~SyncProgressState() override;

    void start();
    const QString& label() const { return label_; }
    double progress() const { return progress_; }
    // The whole-number percentage the dialog writes beside the bar.
    int percent() const;
    bool ended() const { return ended_; }

Q_SIGNALS:
    void changed();
    // Once, when the sync has ended (`ran`: it walked its steps) or could not start: the dialog closes.
    void finished(bool ran);

private:
    void finish(bool ran);

    Sync& sync_;
    bool force_, dropTables_;
    bool started_ = false, ended_ = false;
    QString label_ = QStringLiteral("Loading...");
    double progress_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn

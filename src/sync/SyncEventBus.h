#pragma once
#include <QObject>
#include <QString>

namespace vorn {

// How far a full sync has come: the label above the bar, the percentage, and whether the dialog may close.
struct ProgressEventSync {
    QString name;
    double progress = 0;  // 0 to 100
    bool done = false;
};

// The sync's event bus: the full sync publishes its progress here and a progress dialog listens.
class SyncEventBus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void publish(const ProgressEventSync& e) { Q_EMIT progress(e); }
    // The full sync has ended (its last step, or a refusal before its downloads): a progress dialog closes
    // on this, not on the first event that carries `done`.
    void end(bool ran) { Q_EMIT ended(ran); }

Q_SIGNALS:
    void progress(const vorn::ProgressEventSync& e);
    void ended(bool ran);
};

}  // namespace vorn

#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "sync/SyncProgress.h"

class QLabel;
class QProgressBar;

namespace vorn::ui {

// The full sync's progress dialog: "Sync", the step's label, the bar and its percentage. It has no way
// back of its own (the back key and a tap outside do nothing); it closes its own route once the sync has
// ended, never the route beneath it.
class SyncUI : public QWidget {
    Q_OBJECT
public:
    SyncUI(Sync& sync, Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    ~SyncUI() override;
    SyncProgressState& state() { return *state_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void redraw();

    std::unique_ptr<SyncProgressState> state_;
    QLabel* label_;
    QProgressBar* bar_;
    QLabel* percent_;
};

}  // namespace vorn::ui

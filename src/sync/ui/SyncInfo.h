#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "sync/UnSync.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vorn::ui {

// "Sync Info": the tickets' and order lines' counts with what still waits, a managed push of each, the
// offline-sync switch and the database copy, and the list of how each pushed record went.
class SyncInfo : public QWidget {
    Q_OBJECT
public:
    SyncInfo(UnSync::Services services, std::function<void()> back, QWidget* parent = nullptr);
    ~SyncInfo() override;
    UnSync& state() { return *state_; }

private:
    void redraw();

    std::unique_ptr<UnSync> state_;
    Dialogs* dialogs_;
    QLabel *ticketTotal_, *ticketWaiting_, *orderTotal_, *orderWaiting_;
    QPushButton *ticketSync_, *orderSync_, *export_;
    QCheckBox* offline_;
    QListWidget* outcomes_;
    QLabel* damaged_;  // the records left out of the up-sync for damaged text
};

}  // namespace vorn::ui

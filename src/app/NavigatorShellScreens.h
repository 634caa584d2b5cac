#pragma once
#include "app/ShellPorts.h"
#include "app/ShellRoutes.h"

namespace vorn {

class Dialogs;

// The global state's screens as routes of the navigator: the acknowledge alert and the server lock page.
class NavigatorShellScreens : public ShellScreens {
public:
    explicit NavigatorShellScreens(Dialogs& dialogs) : dialogs_(dialogs) {}
    QCoro::Task<void> showAcknowledgeAlert(QString message) override;
    bool isServerLockShown() const override;
    void openServerLock() override;
    void removeServerLock() override;

private:
    Dialogs& dialogs_;
};

}  // namespace vorn

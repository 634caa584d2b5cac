/*
 * Shows the shell's alert and the server lock through the dialog service: the alert is a dialog
 * the caller waits on, while the lock is looked up, opened and closed by its route on that
 * service's navigator.
 */
#include "app/NavigatorShellScreens.h"

#include "base/Dialogs.h"

namespace vorn {

QCoro::Task<void> NavigatorShellScreens::showAcknowledgeAlert(QString message) {
    DialogForm s;
    s.kind = "acknowledge";
    s.title = "Alert";
    s.text = message.toStdString();
    s.buttons.resize(1);
    s.buttons[0].label = "Acknowledge";
    s.buttons[0].answer = Json(true);
    s.buttons[0].role = "confirm";
    // With dismissing off, the single button is the way out offered to the user.
    s.dismissible = false;
    co_await dialogs_.ask(std::move(s));
}

bool NavigatorShellScreens::isServerLockShown() const { return dialogs_.navigator().contains(QString::fromLatin1(kLockerRoute)); }

void NavigatorShellScreens::openServerLock() { dialogs_.navigator().open(QString::fromLatin1(kLockerRoute)); }

void NavigatorShellScreens::removeServerLock() {
    Navigator& nav = dialogs_.navigator();
    // The lock page may stand anywhere among the open routes; close it wherever it is.
    while (int id = nav.idOf(QString::fromLatin1(kLockerRoute)))
        if (!nav.close(id)) break;
}

}  // namespace vorn

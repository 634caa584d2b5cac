#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/Navigator.h"

namespace vorn {

// One button of a dialog: its label and the answer it closes the dialog with (none: closes answering nothing).
struct DialogButton {
    DialogButton(std::string label = {}, std::optional<Json> answer = std::nullopt, std::string role = {}, std::string group = {})
        : label(std::move(label)), answer(std::move(answer)), role(std::move(role)), group(std::move(group)) {}
    std::string label;
    std::optional<Json> answer;
    std::string role;  // "ok", "cancel", "confirm", "danger", "close": how the window styles it
    // Buttons of one named group stand in a column of their own under a divider and the group's name as
    // caption (a list of choices, such as the backup printers of a failed print); empty: the main row.
    std::string group;
};

// Everything a dialog shows and how it closes; the window draws it from this, a test reads it.
struct DialogForm {
    std::string kind;  // the operation that made it, e.g. "confirmAlert"
    std::string title;
    std::string text;
    std::vector<DialogButton> buttons;
    bool dismissible = true;  // a tap outside closes it, answering nothing
    bool closeIcon = false;   // a close icon that answers nothing
    bool spinner = false;
    int autoCloseMs = 0;  // closes itself (only itself) after this long
    // With autoCloseMs: a line that counts the seconds down to the automatic close ("%1" is the number), so
    // the reader sees that it goes ahead by itself.
    std::string countdown;
    int textSize = 0;  // pixel size of the text; 0: the dialogs' usual size
    Json toJson() const;
    static DialogForm fromJson(const Json& j);
};

bool isDialogRoute(const QString& name);

// The shared dialogs and messages, as routes of the navigator. The window draws them; a test answers them
// through the navigator. Dialogs are awaited, never run in a nested event loop.
class Dialogs : public QObject {
    Q_OBJECT
public:
    explicit Dialogs(Navigator& nav, QObject* parent = nullptr) : QObject(parent), nav_(nav) {}
    Navigator& navigator() { return nav_; }

    // Opens a dialog and waits for its answer.
    QCoro::Task<RouteResult> ask(DialogForm form);
    // Opens a dialog nobody waits for; answers its route id.
    int show(DialogForm form);

    // --- the named dialogs ---
    QCoro::Task<void> showAlert(std::string content, std::string title = "Alert");
    void errorAlert(std::string text);
    QCoro::Task<void> alertAlert(std::string text);
    // A message that closes itself after `seconds`, unless it stands directly over the home router page.
    void toast(std::string text, int seconds = 3);
    void snackbar(std::string title, std::string text);
    QCoro::Task<RouteResult> confirmAlert(std::string text);  // true, false, or nothing (close icon)
    QCoro::Task<bool> validateClick(std::string name);        // dismissed: false
    QCoro::Task<RouteResult> paymentAlert(std::string content, std::string title);
    QCoro::Task<void> paymentAlertWithoutConfirm(std::string content, std::string title, bool customerFacing = false);
    QCoro::Task<RouteResult> queryLastPrintStatus();
    QCoro::Task<RouteResult> notify(std::string text);
    int loadingAlert();
    QCoro::Task<RouteResult> confirmAlertThree(std::string text);  // "SAVE" / "SAVE_AND_PRINT"
    QCoro::Task<RouteResult> breakAlert(std::string text);         // "break" / "clockout" / "cancel"
    QCoro::Task<RouteResult> breakOptions(std::string text);       // "paid" / "unpaid" / "cancel"
    QCoro::Task<RouteResult> breakEndAlert(std::string text);      // "break" / "cancel"
    int showLoadingDialog(std::string text = {});
    // The standard message dialog with the given buttons ("Sorry" / "You Have Entered An Incorrect Pin" / "Ok").
    QCoro::Task<RouteResult> message(std::string title, std::string text, std::vector<DialogButton> buttons, bool dismissible = true);

    // Goes back one step unless the route beneath the top is the home router page.
    void closeOnce();
    // Closes dialogs while a dialog is on top, stopping at the home router page.
    bool closeGetDialog();

    // The forms of the named dialogs, for the window and for tests.
    static DialogForm formFor(const std::string& kind, const std::string& text, const std::string& title = {});

private:
    void armAutoClose(int id, int ms, bool sparesHome);
    Navigator& nav_;
};

}  // namespace vorn

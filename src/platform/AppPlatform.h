#pragma once
#include <QObject>
#include <QString>

namespace vorn {

// What the screens ask of the machine beyond the window: whether the program came back to the
// foreground, the permission to show notifications, and ending the process. This machine has no
// notification service that asks for permission, so the request is only noted; tests replace the exit.
class AppPlatform : public QObject {
    Q_OBJECT
public:
    explicit AppPlatform(QObject* parent = nullptr);

    // Answers whether notifications may be shown. `explanation` is what the user is told when asked,
    // `settingsExplanation` when the permission must be granted in the system's settings.
    virtual bool requestNotificationPermission(const QString& explanation, const QString& settingsExplanation);
    // Ends the program with this exit code once the event loop regains control.
    virtual void exitApplication(int code);
    // Starts a fresh copy of this program (its own path and arguments), then ends this one; when the copy
    // cannot be started this one stays and the answer is false.
    virtual bool restartApplication();
    // Set in the fresh copy's environment: it waits for this one to end before it claims the terminal.
    static constexpr const char* kRestartMark = "VORN_RESTARTED";
    // A file named here (by the script that started the program) gets the fresh copy's process id, so the
    // script can wait on the copy it did not start itself.
    static constexpr const char* kPidFile = "VORN_PID_FILE";

Q_SIGNALS:
    // The program is in the foreground again after having been in the background.
    void resumed();

protected:
    // The program a restart starts: this one.
    virtual QString restartProgram() const;
    // Feeds a change of the application's state (Qt::ApplicationState); a move to active after any
    // other state is a resume.
    void applicationStateChanged(int state);

private:
    int last_ = -1;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "access/PinRequest.h"
#include "base/Navigator.h"

namespace vorn {

class Dialogs;
class Pref;
class StaffDirectory;
class PinGate;

// The staff PIN page: four digits on a pad; the PIN finds a live staff member, whose role must exist and,
// when the opener names a permission, grant it. Answers true, false, the staff record (staff-return mode)
// or nothing (left by back navigation).
class LockScreenState : public QObject {
    Q_OBJECT
public:
    using Args = PinRequest;
    using Close = std::function<void(RouteResult)>;

    LockScreenState(StaffDirectory& staff, Pref& pref, Dialogs& dialogs, Args args, Close close, QObject* parent = nullptr);

    void addPin(const QString& digit);
    void removeLast();
    QString getSubString(int start, int end) const;
    const QString& enteredPin() const { return pin_; }
    bool checking() const { return checking_; }
    // After too many wrong PINs in a row the pad waits: the time left (0: it takes digits) and what the
    // pad says meanwhile (empty while it takes digits).
    int64_t waitLeftMs() const;
    QString waitText() const;
    QCoro::Task<void> checkPin();
    // The "." key: a check whose own failure shows "Warning" / "Invalid Pin".
    QCoro::Task<void> submit();

    // Signing the terminal out: a valid staff PIN first, then the confirmation, then `logout`.
    QCoro::Task<bool> signOut(PinGate& gate, std::function<QCoro::Task<void>()> logout);

    // The footer status line.
    static QString footer(Pref& pref, const QString& flavorName, const QString& version, const QString& build);
    const Args& args() const { return args_; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> sorry(std::string text);
    StaffDirectory& staff_;
    Pref& pref_;
    Dialogs& dialogs_;
    Args args_;
    Close close_;
    QString pin_;
    bool checking_ = false;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/MultiTap.h"
#include "record/Value.h"

namespace vorn {

class AppServices;
struct Error;

// What a person can do about a failed request to the back office (a sentence to follow its description).
std::string whatToDo(const Error& e);

// The login page: e-mail and password against the back office; a successful reply is stored and the page
// gives way to terminal registration. Also the flavour chooser and the demo login.
class LoginState : public QObject {
    Q_OBJECT
public:
    explicit LoginState(AppServices& app, QObject* parent = nullptr);

    bool isBusy() const { return busy_; }
    bool obscurePassword() const { return obscure_; }
    void toggleObscure();

    QCoro::Task<void> login(std::string email, std::string password);
    // Stores an accepted login reply and opens the terminal page.
    QCoro::Task<void> makeLoggedIn(Json reply);

    // The flavour chooser: every flavour but BRAMO, shown with "_" turned into blanks.
    static std::vector<Flavor> choosable();
    static std::string label(Flavor f);
    Flavor selectedFlavor() const;
    void chooseFlavor(Flavor f);

    // A back press: true when the application should close (the second press within 2 seconds).
    bool backPressed();
    // A tap on the demo area; a quick burst logs in with the demo account.
    void demoTap();
    // The demo account, a setting whose default is the simulator's demo account.
    std::string demoEmail() const;
    std::string demoPassword() const;

Q_SIGNALS:
    void changed();

private:
    void setBusy(bool b);
    AppServices& app_;
    bool busy_ = false;
    bool obscure_ = true;
    std::optional<int64_t> lastBack_;
    MultiTap demoTaps_;
};

}  // namespace vorn

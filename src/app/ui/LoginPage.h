#pragma once
#include <QWidget>

#include "app/LoginState.h"
#include "events/PairingLogin.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vorn::ui {

// The login page over LoginState and PairingLogin: flavour chooser; the code view (a four-digit code another
// device logs this terminal in with) or the password view (e-mail, password, the "Login" button).
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(AppServices& app, QWidget* parent);
    LoginState& state() { return state_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sync();
    QWidget* codeView();
    AppServices& app_;
    LoginState state_;
    events::PairingLogin pairing_;
    QLabel* countdown_ = nullptr;
    QList<QLabel*> digits_;
    QComboBox* flavors_;
    QLineEdit* email_;
    QLineEdit* password_;
    QPushButton* eye_;
    QStackedWidget* body_;
};

}  // namespace vorn::ui

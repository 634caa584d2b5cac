#pragma once
#include <QTimer>
#include <QWidget>

#include "session/LoginState.h"
#include "events/PairingLogin.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vorn::ui {

class CountdownRing;

// The login page over LoginState and PairingLogin: flavour chooser; the code view (a four-digit code another
// device logs this terminal in with) or the password view (logo, e-mail, password with its eye toggle, the
// "Login" button), the form 88 % of the page's width.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(AppServices& app, QWidget* parent);
    LoginState& state() { return state_; }
    QWidget* form() const { return form_; }
    QWidget* countdownRing() const;
    QPushButton* withPasswordButton() const { return withPassword_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    QWidget* codeView();
    AppServices& app_;
    LoginState state_;
    events::PairingLogin pairing_;
    CountdownRing* ring_ = nullptr;
    QList<QLabel*> digits_;
    QComboBox* flavors_;
    QWidget* form_;
    QLineEdit* email_;
    QLineEdit* password_;
    QToolButton* eye_;
    QStackedWidget* body_;
    QPushButton* withPassword_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
};

}  // namespace vorn::ui

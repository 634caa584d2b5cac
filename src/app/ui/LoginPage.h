#pragma once
#include <QWidget>

#include "app/LoginState.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vorn::ui {

class RootWindow;

// The login page over LoginState: flavour chooser, e-mail and password, the "Login" button.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(RootWindow& root);
    LoginState& state() { return state_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sync();
    RootWindow& root_;
    LoginState state_;
    QComboBox* flavors_;
    QLineEdit* email_;
    QLineEdit* password_;
    QPushButton* eye_;
    QStackedWidget* body_;
};

}  // namespace vorn::ui

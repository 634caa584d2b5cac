#pragma once
#include <QElapsedTimer>
#include <QWidget>

#include "app/TerminalRegistrationState.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vorn::ui {

// The terminal page over TerminalRegistrationState: the account's terminals as tiles, a free name in
// manual mode (long press on the refresh icon), and "Register".
class TerminalPage : public QWidget {
    Q_OBJECT
public:
    TerminalPage(AppServices& app, Json args, QWidget* parent);
    TerminalRegistrationState& state() { return state_; }

private:
    void rebuild();
    TerminalRegistrationState state_;
    QStackedWidget* body_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QElapsedTimer pressed_;
};

}  // namespace vorn::ui

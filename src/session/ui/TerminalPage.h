#pragma once
#include <QElapsedTimer>
#include <QWidget>

#include "session/TerminalRegistrationState.h"

class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vorn::ui {

// The terminal page over TerminalRegistrationState: the account's terminals as tiles, a free name in
// manual mode (long press on the refresh icon), and "Register"; the column is half the screen wide in
// landscape, 80 % in portrait, and scrolls when the terminals do not fit.
class TerminalPage : public QWidget {
    Q_OBJECT
public:
    TerminalPage(AppServices& app, Json args, QWidget* parent);
    TerminalRegistrationState& state() { return state_; }
    QWidget* column() const { return column_; }
    QToolButton* refreshButton() const { return refresh_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    int columnWidth() const;
    TerminalRegistrationState state_;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QWidget* column_ = nullptr;
    QToolButton* refresh_;
    QElapsedTimer pressed_;
};

}  // namespace vorn::ui

#pragma once
#include <QTimer>
#include <QWidget>

#include "access/LockScreenState.h"

namespace vorn {
class AppServices;
}

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace vorn::ui {

class FitLabel;
class LogoLabel;

// The staff PIN page over LockScreenState: logo, clock and menu on top, what the PIN is for (when an opener
// says), the PIN pad scaled to the room there is, the status footer wrapped to the width.
class LockScreenPage : public QWidget {
    Q_OBJECT
public:
    LockScreenPage(AppServices& app, const RouteEntry& entry, QWidget* parent);
    LockScreenState& state() { return state_; }
    void pressKey(const QString& label);
    QToolButton* menuButton() const { return menu_; }
    // The menu the button opens ("Sync", "Update"); made and shown by openMenu.
    QMenu* openMenu();
    FitLabel* footer() const { return footer_; }
    FitLabel* purpose() const { return purpose_; }
    FitLabel* waitLine() const { return wait_; }
    // The Cancel key of a PIN asked for one action; none on the plain staff PIN.
    QPushButton* cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    void showWait();
    void menuClicked();
    AppServices& app_;
    LockScreenState state_;
    QList<QLabel*> dots_;
    bool revealing_ = true;
    LogoLabel* logo_;
    QLabel* time_;
    QLabel* date_;
    QTimer clock_;
    QTimer menuTap_;
    QToolButton* menu_;
    FitLabel* purpose_;
    FitLabel* wait_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FitLabel* footer_;
    QWidget* padArea_;
};

}  // namespace vorn::ui

#pragma once
#include <QTimer>
#include <QWidget>

#include "access/LockScreenState.h"

namespace vorn {
class AppServices;
}

class QLabel;
class QToolButton;

namespace vorn::ui {

// The staff PIN page over LockScreenState: logo, clock and menu on top, the PIN pad, the status footer.
class LockScreenPage : public QWidget {
    Q_OBJECT
public:
    LockScreenPage(AppServices& app, const RouteEntry& entry, QWidget* parent);
    LockScreenState& state() { return state_; }
    void pressKey(const QString& label);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sync();
    void menuClicked();
    AppServices& app_;
    LockScreenState state_;
    QList<QLabel*> dots_;
    bool revealing_ = true;
    QLabel* time_;
    QLabel* date_;
    QTimer clock_;
    QTimer menuTap_;
    QToolButton* menu_;
};

}  // namespace vorn::ui

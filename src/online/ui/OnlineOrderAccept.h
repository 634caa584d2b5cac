#pragma once
#include "base/Navigator.h"
#include "online/OnlineOrderAcceptState.h"
#include "online/ui/OnlineBackdrop.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorn::ui {

// One order of the back office's list beside the list it was opened from: its header, its lines, and
// the actions its status allows.
class OnlineOrderAccept : public OnlineBackdrop {
    Q_OBJECT
public:
    OnlineOrderAccept(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderAcceptState& state() { return state_; }
    QPushButton* button(const QString& text) const;
    QWidget* panel() const { return panel_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    OnlineOrderAcceptState state_;
    QWidget* panel_;
    QLabel* head_;
    QVBoxLayout* lines_;
    QWidget* buttons_;
};

}  // namespace vorn::ui

#pragma once
#include "base/Navigator.h"
#include "online/SelectedOrderState.h"
#include "online/ui/OnlineBackdrop.h"

class QPushButton;

namespace vorn::ui {

// The selected online order beside the blurred screen it was opened from (landscape), or alone
// (portrait): its facts, customer and lines, and the actions where it stands.
class OnlineOrderSelectedTile : public OnlineBackdrop {
    Q_OBJECT
public:
    OnlineOrderSelectedTile(OnlineScreenServices& s, OnlineTicket t, const RouteEntry& e, QWidget* parent = nullptr);
    SelectedOrderState& state() { return state_; }
    QPushButton* button(const QString& text) const;
    QWidget* panel() const { return panel_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    SelectedOrderState state_;
    QWidget* panel_;
    QWidget* backGap_ = nullptr;
};

}  // namespace vorn::ui

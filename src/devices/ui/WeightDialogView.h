#pragma once
// The weight dialog over the order screen: "Tare" (a long press resets the scale), the figure, "OK",
// and one row per serial port; a tap on a port takes one reading.
#include <QPointer>

#include "devices/WeightDialogState.h"
#include "shared/ui/DialogCard.h"

class QLabel;
class QVBoxLayout;

namespace vorn::ui {

class WeightDialogView : public DialogCard {
    Q_OBJECT
public:
    WeightDialogView(Navigator& nav, const RouteEntry& entry, QWidget* window, SerialPorts& ports, ScaleChannel& channel,
                     WeightValue& weight);
    WeightDialogState& state() { return state_; }

private:
    void redraw();
    WeightDialogState state_;
    QLabel* figure_;
    QLabel* message_;
    QVBoxLayout* portRows_;
    QStringList shownPorts_;
};

}  // namespace vorn::ui

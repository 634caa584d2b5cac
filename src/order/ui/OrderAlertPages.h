#pragma once
// Two simple modal pages of the counter and the kiosk: the kitchen's "order completed" alert and the
// venue's disclaimer before a kiosk payment. Each is a card over a dimmed backdrop.
#include <QWidget>

#include "base/Navigator.h"
#include "order/TicketCompletedAlert.h"

class QLabel;

namespace vorn::ui {

class TicketCompletedAlertPage : public QWidget {
    Q_OBJECT
public:
    TicketCompletedAlertPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    const TicketCompletedAlert& alert() const { return alert_; }

private:
    TicketCompletedAlert alert_;
};

class DisclaimerPage : public QWidget {
    Q_OBJECT
public:
    DisclaimerPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
};

}  // namespace vorn::ui

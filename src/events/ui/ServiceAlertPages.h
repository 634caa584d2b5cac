#pragma once
#include <QTimeZone>
#include <QWidget>
#include <functional>

#include "base/Navigator.h"

namespace vorn::events {
class ServiceAlerts;
}

namespace vorn::ui {

class RouteTable;

// A service call from a table: where, what, when, and "Acknowledge", which answers the call for every
// terminal; the dialog closes when that answer comes back over the channel.
class CustomerAlertPage : public QWidget {
    Q_OBJECT
public:
    // `acknowledge`: sends the answer for this dialog (none: the button only closes it).
    CustomerAlertPage(Navigator& nav, const RouteEntry& entry, QTimeZone zone, std::function<bool(int routeId)> acknowledge,
                      QWidget* parent = nullptr);
};

// "You have a new Kiosk Order", closed by its one button.
class KioskAlertPage : public QWidget {
    Q_OBJECT
public:
    KioskAlertPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
};

// The alerts' pages; `alerts` answers the service calls' acknowledgements (none before the program runs).
void registerEventPages(RouteTable& routes, Navigator& nav, std::function<QTimeZone()> zone,
                        std::function<events::ServiceAlerts*()> alerts);

}  // namespace vorn::ui

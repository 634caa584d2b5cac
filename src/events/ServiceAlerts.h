#pragma once
#include <QObject>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn {
class Navigator;
class Pref;
}  // namespace vorn

namespace vorn::events {

class EventController;

// What a service-call dialog shows, read from the call's map.
struct ServiceCall {
    std::string table;
    std::string item;  // "WAITER", "CLEANING", "WATER", "SPOON"
    int64_t time = 0;  // epoch ms; its decimal text names the call's acknowledgement event
    bool fromKiosk() const { return table == "Self kiosk"; }
    // "Requested water".
    std::string requested() const;
    // The item's picture ("assets/images/water.png"); empty for an item without one.
    std::string picture() const;
    // "@  03:05 PM": the call's time in `zone`, as " hh:mm a" writes it.
    std::string at(const QTimeZone& zone) const;
    std::string ackEvent() const { return std::to_string(time); }
    // None when the map lacks a text "table" and "item" or an integer "time".
    static std::optional<ServiceCall> fromJson(const Json& j);
};

// The service calls from the tables and the kiosk's new-order alert. Every terminal but a self-ordering
// kiosk shows each call in a dialog of its own; its "Acknowledge" answers on the call's own event, and
// that answer closes the dialog on every terminal showing the call, this one included. A dialog's
// listener goes once its last dialog has closed, however it closed.
class ServiceAlerts : public QObject {
    Q_OBJECT
public:
    // Registers its listeners with every start of `channel`.
    ServiceAlerts(EventController& channel, const Pref& pref, Navigator& nav, QObject* parent = nullptr);
    ~ServiceAlerts() override;

    std::function<bool()> selfKiosk;         // "IS_SELF_KIOS": no service call is shown there
    std::function<void()> playKitchenSound;  // once per call
    std::function<void()> playKioskSound;    // once per kiosk order

    static std::string serviceCallEvent(const Pref& pref);  // U + "_waiter_action"
    static std::string kioskOrderEvent(const Pref& pref);   // U + "_" + C + "KIOSK_ORDER"

    // Plays the sound and opens the call's dialog; a map that is no call opens nothing.
    void triggerAlertDialog(const Json& call);
    // The dialog of that route id: "ACK" on its call's event (the dialog closes when the answer is back).
    bool acknowledge(int routeId);
    // Acknowledgement events listened to now.
    std::vector<std::string> listening() const;

private:
    void registerAll(EventController& channel);
    void acked(const std::string& event);
    void sweep();

    struct Open {
        int routeId;
        std::string ackEvent;
    };
    EventController& channel_;
    const Pref& pref_;
    Navigator& nav_;
    std::vector<Open> open_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorn::events

/*
 * Turns service calls and kiosk orders from the event channel into sounds and dialogs, and takes a
 * call's dialogs down once it is answered. An accepted call opens a route and is noted in open_
 * beside its acknowledgement event; an "ACK" arriving on that event closes the routes noted for
 * it. However a dialog closes, the navigator's change signal leads to sweep(), which forgets
 * closed dialogs and stops listening to events without one.
 */
#include "events/ServiceAlerts.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "events/EventController.h"
#include "events/EventRoutes.h"

namespace vorn::events {

namespace {
const QString kArea = QStringLiteral("events");
}

std::string ServiceCall::requested() const {
    std::string lower = item;
    // The unsigned char parameter matters: tolower() is undefined for the negative values a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "Requested " + lower;
}

std::string ServiceCall::picture() const {
    if (item == "WAITER") return "assets/images/waiter.png";
    if (item == "CLEANING") return "assets/images/cleaning.png";
    if (item == "WATER") return "assets/images/water.png";
    if (item == "SPOON") return "assets/images/cutlery.png";
    return {};
}

std::string ServiceCall::at(const QTimeZone& zone) const {
    const QTime t = QDateTime::fromMSecsSinceEpoch(time, zone).time();
    // Hours 0 and 12 both become 12, so 00:05 reads "@  12:05 AM" and 15:05 reads "@  03:05 PM".
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    char out[32];
    std::snprintf(out, sizeof out, "@  %02d:%02d %s", h, t.minute(), t.hour() < 12 ? "AM" : "PM");
    return out;
}

std::optional<ServiceCall> ServiceCall::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* k) -> std::optional<std::string> {
        auto it = j.find(k);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto table = text("table"), item = text("item");
    auto time = j.find("time");
    if (!table || !item || time == j.end() || !time->is_number_integer()) return std::nullopt;
    return ServiceCall{*table, *item, time->get<int64_t>()};
}

std::string ServiceAlerts::serviceCallEvent(const Pref& pref) { return EventNames::U(pref) + "_waiter_action"; }
std::string ServiceAlerts::kioskOrderEvent(const Pref& pref) { return EventNames::U(pref) + "_" + EventNames::C(pref) + "KIOSK_ORDER"; }

ServiceAlerts::ServiceAlerts(EventController& channel, const Pref& pref, Navigator& nav, QObject* parent)
    : QObject(parent), channel_(channel), pref_(pref), nav_(nav) {
    // The callback owns a share of the flag, so it can still read it after this object is gone and
    // then leaves `this` untouched.
    std::shared_ptr<bool> alive = alive_;
    channel.addRegistration([this, alive](EventController& c) {
        if (*alive) registerAll(c);
    });
    connect(&nav_, &Navigator::changed, this, [this]() { sweep(); });
}

ServiceAlerts::~ServiceAlerts() {
    *alive_ = false;
    for (const auto& o : open_) channel_.socket().off(o.ackEvent);
}

void ServiceAlerts::registerAll(EventController& c) {
    std::shared_ptr<bool> alive = alive_;
    // An unset selfKiosk counts as no kiosk. The question is asked at each registration, so a
    // changed answer takes effect at the channel's next start.
    if (!(selfKiosk && selfKiosk())) {
        c.listen(serviceCallEvent(pref_), [this, alive](const SioEvent& e) {
            if (*alive) triggerAlertDialog(e.data());
        });
    }
    c.listen(kioskOrderEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive || !e.data().is_string()) return;
        if (playKioskSound) playKioskSound();
        nav_.open(routes::kKioskOrderAlert);
    });
}

void ServiceAlerts::triggerAlertDialog(const Json& call) {
    const std::optional<ServiceCall> c = ServiceCall::fromJson(call);
    if (!c) {
        Log::warning(kArea, QStringLiteral("a service call without table, item and time was ignored"));
        return;
    }
    if (playKitchenSound) playKitchenSound();
    const int id = nav_.open(routes::kServiceCall, call);
    const std::string ack = c->ackEvent();
    // Tested before the push, or the new entry would match itself and no listener would be added.
    // Calls with the same time share one listener.
    const bool first = std::none_of(open_.begin(), open_.end(), [&](const Open& o) { return o.ackEvent == ack; });
    open_.push_back({id, ack});
    if (!first) return;
    std::shared_ptr<bool> alive = alive_;
    channel_.socket().on(ack, [this, alive, ack](const SioEvent& e) {
        if (*alive && e.data().is_string() && e.data().get<std::string>() == "ACK") acked(ack);
    });
}

bool ServiceAlerts::acknowledge(int routeId) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.routeId == routeId; });
    if (it == open_.end()) return false;
    // The dialog stays open here; acked() closes it when the event comes back. An unknown route or
    // a failed send gives false.
    return channel_.socket().emitEvent(it->ackEvent, Json("ACK"));
}

void ServiceAlerts::acked(const std::string& event) {
    // The ids are copied first because closing a route can run sweep(), which erases from open_
    // and would invalidate the iteration.
    std::vector<int> ids;
    for (const auto& o : open_)
        if (o.ackEvent == event) ids.push_back(o.routeId);
    for (int id : ids)
        if (nav_.isOpen(id)) nav_.close(id);
    sweep();
}

void ServiceAlerts::sweep() {
    std::vector<std::string> gone;
    for (auto it = open_.begin(); it != open_.end();) {
        if (nav_.isOpen(it->routeId)) {
            ++it;
            continue;
        }
        gone.push_back(it->ackEvent);
        it = open_.erase(it);
    }
    // Two dialogs may share event "1000": when one closes, the other's entry still matches and the
    // listener stays until that closes too.
    for (const auto& event : gone)
        if (std::none_of(open_.begin(), open_.end(), [&](const Open& o) { return o.ackEvent == event; })) channel_.socket().off(event);
}

std::vector<std::string> ServiceAlerts::listening() const {
    std::vector<std::string> out;
    for (const auto& o : open_)
        if (std::find(out.begin(), out.end(), o.ackEvent) == out.end()) out.push_back(o.ackEvent);
    return out;
}

}  // namespace vorn::events

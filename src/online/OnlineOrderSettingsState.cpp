/*
 * Holds the switches of the online order settings page, some kept on the station in Pref and some
 * at the back office. start shows what is known locally and loads the rest; applyMeta fills the
 * members and unlocks change, which stores a choice, posts the whole back-office record and
 * signals changed. A failed load closes the page's route.
 */
#include "online/OnlineOrderSettingsState.h"

#include "base/Navigator.h"
#include "base/Pref.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineScreenServices.h"
#include "online/OnlineSettings.h"
#include "printing/PrintingSettings.h"

namespace vorn {

const std::vector<OnlineOrderSettingsState::Row>& OnlineOrderSettingsState::rows() {
    // The static vector is built once, so the returned reference stays valid for the whole run.
    static const std::vector<Row> r{Row::Delivery,     Row::AutoAccept,      Row::AutoAcceptTable,
                                    Row::AcceptPrompt, Row::KitchenPrinting, Row::ReverseSorting};
    return r;
}

QString OnlineOrderSettingsState::label(Row r) {
    switch (r) {
        case Row::Delivery:
            return QStringLiteral("Enable Delivery");
        case Row::AutoAccept:
            return QStringLiteral("Auto Accept Online Orders");
        case Row::AutoAcceptTable:
            return QStringLiteral("Auto Accept Tableside Orders");
        case Row::AcceptPrompt:
            return QStringLiteral("Ask Time Prompt on order accept");
        case Row::KitchenPrinting:
            return QStringLiteral("Online Order on kitchen printer");
        case Row::ReverseSorting:
            break;
    }
    // ReverseSorting leaves the switch to reach this line, which gives every path a return. A new
    // Row without its own case would get this text too.
    return QStringLiteral("Reverse Order Sorting");
}

OnlineOrderSettingsState::OnlineOrderSettingsState(OnlineScreenServices& s, int routeId, QObject* parent)
    : QObject(parent), s_(s), routeId_(routeId) {}

void OnlineOrderSettingsState::start() {
    autoAccept_ = s_.pref.get(key::AUTO_ACCEPT_ORDER);
    Q_EMIT changed();
    // Not awaited: the page is usable as a view at once, and load announces the rest through
    // changed.
    load(this, &s_, routeId_);
}

QCoro::Task<void> OnlineOrderSettingsState::load(QPointer<OnlineOrderSettingsState> self, OnlineScreenServices* s, int routeId) {
    std::optional<online::OnlineOrderMeta> meta = co_await s->office.onlineOrderMeta();
    // The page may be destroyed during the wait, which is why load is static and holds a QPointer.
    // s is a plain pointer and has to outlive the request.
    if (!self) co_return;
    if (!meta) {
        s->nav.close(routeId);
        co_return;
    }
    self->applyMeta(*meta);
}

void OnlineOrderSettingsState::applyMeta(const online::OnlineOrderMeta& meta) {
    const online::Data& d = meta.data;
    // Only an explicit 0 means off: 1 gives true, and so does a missing value, because an empty
    // optional differs from one holding 0.
    delivery_ = d.delivery != std::optional<int64_t>(0);
    pickup_ = d.pickup != std::optional<int64_t>(0);
    pickupBufferTime_ = d.pickup_buffer_time.value_or(5);
    deliveryBufferTime_ = d.delivery_buffer_time.value_or(5);
    onlineOrderActive_ = d.online_order_active != std::optional<int64_t>(0);
    acceptPrompt_ = s_.pref.get(key::ONLINE_ORDER_ACCEPT_PROMPT);
    kitchenPrinting_ = s_.pref.get(key::PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER);
    loaded_ = true;
    Q_EMIT changed();
}

bool OnlineOrderSettingsState::value(Row r) const {
    switch (r) {
        case Row::Delivery:
            return delivery_;
        case Row::AutoAccept:
            return autoAccept_;
        case Row::AutoAcceptTable:
            // Read from Pref on each call, as is the reverse sorting below; the other rows answer
            // from members.
            return s_.pref.get(key::AUTO_ACCEPT_TABLE_ORDER);
        case Row::AcceptPrompt:
            return acceptPrompt_;
        case Row::KitchenPrinting:
            return kitchenPrinting_;
        case Row::ReverseSorting:
            break;
    }
    return s_.pref.get(key::REVERSE_ORDER_SORTING);
}

// Pickup, the active flag and both buffer times have no row here, yet they are sent back as they
// were read, because the record goes out whole.
Json OnlineOrderSettingsState::body() const {
    Json b = Json::object();
    b["pickup"] = pickup_ ? 1 : 0;
    b["delivery"] = delivery_ ? 1 : 0;
    b["online_order_active"] = onlineOrderActive_ ? 1 : 0;
    b["pickup_buffer_time"] = pickupBufferTime_;
    b["delivery_buffer_time"] = deliveryBufferTime_;
    return b;
}

bool OnlineOrderSettingsState::change(Row r, bool on) {
    // Before the load, body would send values that were not read from the back office. The signal
    // lets the view put the flipped switch back to its stored value.
    if (!loaded_) {
        Q_EMIT changed();
        return false;
    }
    Pref& p = s_.pref;
    switch (r) {
        case Row::Delivery:
            delivery_ = on;
            break;
        case Row::AutoAccept:
            autoAccept_ = on;
            (void)p.set(key::AUTO_ACCEPT_ORDER, on);
            break;
        case Row::AutoAcceptTable:
            (void)p.set(key::AUTO_ACCEPT_TABLE_ORDER, on);
            break;
        case Row::AcceptPrompt:
            acceptPrompt_ = on;
            (void)p.set(key::ONLINE_ORDER_ACCEPT_PROMPT, on);
            break;
        case Row::KitchenPrinting:
            kitchenPrinting_ = on;
            (void)p.set(key::PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER, on);
            break;
        case Row::ReverseSorting:
            (void)p.set(key::REVERSE_ORDER_SORTING, on);
            // The pending list is sorted the new way at once.
            [](OnlineOrderController* c) -> QCoro::Task<void> { co_await c->loadData(); }(&s_.orders);
            break;
    }
    // Every row leads here, after its member is updated, so body already holds the new choice. The
    // lambda captures nothing because its closure is gone once the statement ends; the parameters
    // live on in the coroutine frame.
    [](OnlineOrderService* office, Json body) -> QCoro::Task<void> {
        Status st = co_await office->updateOnlineOrderMeta(std::move(body));
        (void)st;  // logged by the service; the page keeps the choice
    }(&s_.office, body());
    Q_EMIT changed();
    return true;
}

}  // namespace vorn

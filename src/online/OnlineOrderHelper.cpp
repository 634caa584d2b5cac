/*
 * Builds tickets from online orders and carries them through acceptance. processOnlineOrder() maps
 * an order to a ticket, customer and lines and sets heldReason when staff must step in first.
 * acceptPushed() fetches the order by id and acceptOrder() takes a ready ticket; both claim the id
 * in running_ before they call acceptClaimed(). That settles the ready time and the customer,
 * stores the ticket, prints for the kitchen and tells the back office, in that order, so a failed
 * report still leaves a stored and printed ticket.
 */
#include "online/OnlineOrderHelper.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/ErrorReport.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineSettings.h"
#include "sales/PaymentRecordObject.h"
#include "shared/TicketDialogs.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("online");

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can give for bytes beyond ASCII.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

int64_t wholeOr(const std::string& text, int64_t otherwise) {
    auto n = parseInteger(text);
    // The parser's no-value marker counts as unreadable too, so a setting holding it gives the
    // fallback instead of being used as an id.
    return n && *n != rec::kIntNoValue ? *n : otherwise;
}

void report(const QString& text) {
    Log::error(kArea, text);
    ErrorReport::report(text, {{QStringLiteral("name"), QStringLiteral("Online Order")}});
}

// Only digits survive: a combo batch is a number however the shop wrote it.
std::string digitsOnly(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// "25 minutes from now", "an hour from now".
std::string fromNow(const QDateTime& reference, const QDateTime& at) {
    // Adding half a minute rounds to the nearest minute: 24 min 40 s is 1,480,000 ms, plus 30,000
    // and divided by 60,000 gives 25. A time already past is raised to 0 and reads as "a moment
    // from now".
    const int64_t minutes = std::max<int64_t>(0, (reference.msecsTo(at) + 30'000) / 60'000);
    if (minutes < 1) return "a moment from now";
    if (minutes == 1) return "a minute from now";
    if (minutes < 60) return std::to_string(minutes) + " minutes from now";
    // Hours are rounded the same way: 89 minutes give (89 + 30) / 60 = 1, "an hour from now", and
    // 90 minutes give 2 hours.
    const int64_t hours = (minutes + 30) / 60;
    if (hours == 1) return "an hour from now";
    return std::to_string(hours) + " hours from now";
}

std::string readyMessage(int64_t minutes, const std::string& shortId) {
    return "Your order will be ready in " + std::to_string(minutes) + " minutes from now, your order no is " + shortId;
}

// The line's amount: unit price less its discount, times the count, with its note and modifiers.
int64_t lineCents(const OrderModel& l) {
    // Discount and count act on the unit price; note and modifiers are added after them. A rate of
    // 10.00 with 10 percent off and a count of 2 gives 1800 cents; a note price of 0.50 and one
    // modifier at 1.25 bring the line to 1975.
    const double unit = l.tempRate * (1.0 - l.rateOfDiscount.value_or(0) / 100.0);
    int64_t cents = toCents(unit * l.count) + toCents(l.notePrice.value_or(0));
    for (const auto& m : l.modifiers) cents += toCents(m.price * static_cast<double>(m.quantity));
    return cents;
}

}  // namespace

std::string OnlineOrderHelper::getPaymentType(const TicketsObject& t) {
    // Either the flag or "uber" anywhere in the type, in upper or lower case, is enough.
    if (t.uber_order.value_or(false) || lower(t.ticketType).find("uber") != std::string::npos) return "UBER_PAID";
    return "ONLINE_PAID";
}

std::string OnlineOrderHelper::acceptedType(const std::string& orderType) {
    // Matched exactly as written, before the lowering: "dining" keeps its name, while "Dining"
    // falls through to "ONLINE_ORDER".
    if (orderType == "dining") return orderType;
    std::string t = lower(orderType);
    // Dropping the prefix lets both spellings meet: "ONLINE_PICKUP" and "pickup" both become
    // "pickup" and return "ONLINE_PICKUP". A type that was converted before therefore comes back
    // unchanged.
    if (t.starts_with("online_")) t = t.substr(7);
    if (t == "pickup" || t == "pick_up") return "ONLINE_PICKUP";
    if (t == "delivery") return "ONLINE_DELIVERY";
    if (t == "take_away" || t == "takeaway" || t == "takeout") return "ONLINE_TAKE_AWAY";
    if (t == "order_new") return "ONLINE_ORDER_NEW";
    // "dinein" (the shop's default), "order" and whatever else the shop sends: listed with the orders.
    return "ONLINE_ORDER";
}

// Names the order by id, line count, type and payment status, which leaves the customer's details
// out of error texts.
std::string OnlineOrderHelper::redacted(const online::OrderData& o) {
    return "online order " + o.online_order_id + " (" + std::to_string(o.data.size()) + " lines, type " + o.order_type + ", payment " +
           o.payment_status + ")";
}

// Not a coroutine of its own: the order's data moves into the reading's frame, and the ticket is handed
// straight to the caller.
QCoro::Task<Result<OnlineTicket>> OnlineOrderHelper::processListed(online::OnlineOrderObject order, std::string status,
                                                                   CatalogueReads* reads) {
    // The list is the back office's own record; the order data inside it is the shop's copy.
    if (!order.payment_status.empty()) order.orderData.payment_status = order.payment_status;
    return processOnlineOrder(std::move(order.orderData), std::move(status), reads);
}

// `reads` may be null; when given, it must outlive the task, because the coroutine keeps a
// reference to it across its waits. An undecodable sized line fails the whole order, whereas a
// missing product still returns a ticket, marked with heldReason.
QCoro::Task<Result<OnlineTicket>> OnlineOrderHelper::processOnlineOrder(online::OrderData o, std::string status, CatalogueReads* reads) {
    // Without a list's reads the order keeps its own: a product named by two of its lines is read once.
    CatalogueReads own;
    CatalogueReads& known = reads ? *reads : own;
    DatabaseController& data = s_.data;
    const Pref& pref = s_.pref;
    const int64_t now = s_.clock.nowMs();
    // Read once per set of reads, so the tickets of one list share the same terminal and user.
    // Unreadable settings give terminal 1 and user 0.
    if (!known.terminalAndUser) known.terminalAndUser.emplace(wholeOr(pref.get(key::TERMINAL_ID), 1), wholeOr(pref.get(key::USER_ID), 0));
    const auto [terminal, user] = *known.terminalAndUser;

    OnlineTicket out;
    out.onlineStatus = status;
    TicketsObject& t = out.ticket;
    t.ticketId = o.online_order_id;
    // The current milliseconds followed by a random number from 0 to 998, since bounded() excludes
    // its limit: 1700000000000 and 42 give "170000000000042".
    t.transId = std::to_string(now) + std::to_string(QRandomGenerator::global()->bounded(999));
    t.tableId = o.table_id;
    t.guest = o.is_tableside ? o.guest_count : 1;
    t.userId = user;
    t.terminalId = terminal;
    t.editedTerminal = terminal;
    t.ticketType = o.order_type;
    t.ticketStatus = o.payment_status;
    t.paymentType = o.payment_type;
    t.surcharge = o.surchargePercent();
    t.discount = o.discount;
    t.gratuity = 0;
    t.paid = 0;
    t.createAt = t.updateAt = now;
    t.payAt = 0;
    t.deliveryType = o.delivery_type;
    t.deliveryTime = o.deliver_time.ms();
    t.co_ref_note = o.notes;
    t.uber_order = o.uber_order;
    t.isSync = 0;
    t.trainingMode = pref.get(key::TRAINING_MODE);
    // Stays empty when the total cannot be read; for a paid order that leads to a hold further
    // down.
    out.paidTotal = o.totalAmount();

    // A tableside order without an email gets no customer. Any other order gets one, even if its
    // name and phone are empty.
    if (!o.is_tableside || o.customer_email) {
        CustomerObject c;
        c.name = o.customer_name.value_or("");
        c.tel = o.customer_phone.value_or("");
        c.email = o.customer_email.value_or("");
        c.addressLine1 = o.customer_address;
        c.zipCode = o.customer_zipcode;
        c.terminalId = terminal;
        c.userId = user;
        c.updateAt = now;
        out.customer = std::move(c);
    }

    out.orders.reserve(o.data.size());
    for (const auto& l : o.data) {
        // A line marked as sized but without a size ends the whole order here; this check is also
        // what makes the size.front() calls below valid.
        if (l.sizeenabled.value_or(false) && l.size.empty())
            co_return fail(redacted(o) + ": a sized line of product " + std::to_string(l.product_id) + " names no size",
                           Error::Code::Decode);
        const int64_t productId = l.product_id;
        auto p = known.products.find(productId);
        if (p == known.products.end()) {
            std::optional<ProductObject> read = co_await data.menu().getFoodByIdSync(productId);
            // An empty result is kept as well, so a product that was not found is not asked for
            // again by a later line.
            p = known.products.emplace(productId, std::move(read)).first;
        }
        const std::optional<ProductObject>& product = p->second;
        if (!product) {
            out.missingProducts.push_back(productId);
            report(QStringLiteral("Online order accept failed for %1 %2 %3")
                       .arg(QString::fromStdString(pref.get(key::USER_ID)), QString::fromStdString(o.online_order_id),
                            QString::number(productId)));
            // The remaining lines are still read, so the hold reason can name the missing products
            // together.
            continue;
        }
        // Made in its place (a line holds its product, some thirty members): the room for every line is
        // reserved, so the line stays where it is across the modifiers' reads.
        OrderModel& m = out.orders.emplace_back();
        m.id = l.orderId.value_or("");
        m.menu = *product;
        m.count = l.count;
        // The price charged is the one in the order, not the price of the local product copied
        // into m.menu.
        m.tempRate = l.price;
        m.rateOfDiscount = l.discount;
        if (!l.kitchen_note.empty()) m.kitchenNote = l.kitchen_note;
        if (l.sizeenabled.value_or(false)) {
            m.sizeId = l.size.front().id;
            m.size = l.size.front().size_name;
        } else {
            m.sizeId = 0;
        }
        m.comboId = l.combo_id;
        m.comboBatch = l.comboBatch;
        m.voidReason = "";
        m.batch = "";
        m.notePrice = 0.0;
        m.modifiers.reserve(l.modifiers.size());
        for (const auto& pm : l.modifiers) {
            const int64_t modifierId = pm.addOnId;
            auto k = known.modifiers.find(modifierId);
            if (k == known.modifiers.end()) {
                std::optional<ModifiersObject> read = co_await data.menu().getModifierObject(modifierId);
                k = known.modifiers.emplace(modifierId, std::move(read)).first;
            }
            const std::optional<ModifiersObject>& local = k->second;
            if (!local) continue;
            ModifierModel mm;
            mm.id = local->id;
            // Name and price come from the local modifier, an absent price counting as 0; the
            // order supplies the id and the count.
            mm.name = local->modifiersName;
            mm.price = local->price.value_or(0);
            mm.quantity = pm.count;
            mm.categoryId = local->modifiersCategoryId;
            m.modifiers.push_back(std::move(mm));
        }
    }
    // The lines are added as whole cents, so binary fractions do not build up: ten lines of 0.10
    // make 100 cents and a subtotal of 1.00.
    int64_t cents = 0;
    for (const auto& l : out.orders) cents += lineCents(l);
    t.subtotal = fromCents(cents);

    // Missing products come first: an order that also lacks a readable total shows the product
    // reason. Without either reason heldReason is not set here and the order can be accepted.
    if (!out.missingProducts.empty()) {
        std::string ids;
        for (int64_t id : out.missingProducts) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        out.heldReason = "The order names products this terminal does not have and the back office did not send (" + ids +
                         "). Download the products, then accept the order again.";
    } else if (o.payment_status == "PAID" && !out.paidTotal) {
        out.heldReason =
            "The order is paid but its total cannot be read, so its payment cannot be recorded. Check the order at the back office.";
    }
    co_return out;
}

// Ends an acceptance without telling the back office. The held callback gets a copy carrying the
// reason, because the ticket passed in is const and its own heldReason may be empty, as when
// storing it failed.
Acceptance OnlineOrderHelper::hold(const OnlineTicket& t, std::string reason) {
    Acceptance a;
    a.kind = Acceptance::Kind::Held;
    a.orderId = t.ticket.ticketId;
    a.reason = std::move(reason);
    Log::warning(
        kArea,
        QStringLiteral("online order %1 held for staff: %2").arg(QString::fromStdString(a.orderId), QString::fromStdString(a.reason)));
    if (s_.held) {
        OnlineTicket copy = t;
        copy.heldReason = a.reason;
        s_.held(copy);
    }
    return a;
}

// Tries the sources in turn: a scheduled order, the time staff choose, then the venue's buffer
// times, with 30 minutes for other types. No result means the settings could not be read, and the
// caller then fails the acceptance.
QCoro::Task<std::optional<OnlineOrderHelper::ReadyTime>> OnlineOrderHelper::readyTime(const TicketsObject& t, const std::string& shortId) {
    ReadyTime r;
    r.reference = s_.clock.now();
    // A missing delivery type counts as "ASAP" and so goes on to the ready time below.
    if (t.deliveryType.value_or("ASAP") != "ASAP") {
        // A scheduled order: the shop's own time stands.
        r.reference = r.reference.addSecs(15 * 60);
        co_return r;
    }
    const bool prompt = s_.pref.get(key::ONLINE_ORDER_ACCEPT_PROMPT);
    if (prompt && s_.askReadyTime) {
        // Closing the question without a time is not a refusal: the code goes on to the venue's
        // settings.
        std::optional<AcceptResult> chosen = co_await s_.askReadyTime();
        if (chosen && chosen->readyAt) {
            r.agreedMs = chosen->readyAt->toMSecsSinceEpoch();
            r.message = "Your order will be ready in " + fromNow(r.reference, *chosen->readyAt) + " \n your order no is " + shortId;
            co_return r;
        }
    }
    std::optional<online::OnlineOrderMeta> meta = co_await s_.office.onlineOrderMeta();
    if (!meta) co_return std::nullopt;
    const std::string type = lower(t.ticketType);
    const auto& d = meta->data;
    // The type has been through acceptedType() by now, so a pickup order contains "pickup" after
    // lowering. With a buffer of 20 the agreed time is 20 * 60 = 1200 seconds after the reference.
    // "ONLINE_TAKE_AWAY" matches neither word and gets the 30 minutes.
    if (d.pickup_buffer_time && type.find("pickup") != std::string::npos) {
        const int64_t n = *d.pickup_buffer_time;
        r.message = prompt ? "Your order will be ready in " + std::to_string(n) + " minutes \n your order no is " + shortId
                           : readyMessage(n, shortId);
        r.agreedMs = r.reference.addSecs(n * 60).toMSecsSinceEpoch();
    } else if (d.delivery_buffer_time && type.find("delivery") != std::string::npos) {
        const int64_t n = *d.delivery_buffer_time;
        r.message = readyMessage(n, shortId);
        r.agreedMs = r.reference.addSecs(n * 60).toMSecsSinceEpoch();
    } else {
        r.message = prompt ? "Your order will be ready in 30 minutes from now,your order no is " + shortId : readyMessage(30, shortId);
        r.agreedMs = r.reference.addSecs(30 * 60).toMSecsSinceEpoch();
    }
    co_return r;
}

// Returns the id of a stored customer or of one newly added. No id comes back when the order has
// no customer or the new one cannot be stored; the ticket is then created without one.
QCoro::Task<std::optional<std::string>> OnlineOrderHelper::customerFor(const OnlineTicket& t, const QDateTime& reference,
                                                                       bool staffPresent) {
    if (!t.customer) co_return std::nullopt;
    DatabaseController& data = s_.data;
    const CustomerObject& c = *t.customer;
    const std::string email = lower(trimmed(c.email));
    const std::string tel = trimmed(c.tel);
    // Only an exact key names a stored customer: a number that merely holds another's, or an address that
    // holds another's, is somebody else.
    std::optional<CustomerObject> found;
    // The phone is tried when the order has no email. An email that finds nobody leads to a new
    // customer, even if the phone is already stored.
    if (!email.empty()) found = data.customers().findCustomerByEmail(email);
    else if (!tel.empty()) found = data.customers().findCustomerByPhone(tel);
    if (found) {
        // Details the order leaves empty do not count as different, so an order without a name
        // raises no question about it.
        const bool differs = (!c.name.empty() && c.name != found->name) || (!tel.empty() && tel != found->tel) ||
                             (c.addressLine1 && !c.addressLine1->empty() && c.addressLine1 != found->addressLine1);
        if (differs && staffPresent && s_.dialogs) {
            Dialogs* dialogs = s_.dialogs;
            std::string text = "The online order gives other details for " + found->name +
                               ". Replace the stored name, phone and address with the order's?";
            RouteResult yes = co_await dialogs->confirmAlert(std::move(text));
            // No answer keeps the stored details, and the ticket is still linked to the found
            // customer.
            if (yes && yes->is_boolean() && yes->get<bool>()) {
                CustomerObject updated = *found;
                if (!c.name.empty()) updated.name = c.name;
                if (!tel.empty()) updated.tel = tel;
                if (c.addressLine1) updated.addressLine1 = c.addressLine1;
                updated.addressLine2 = c.addressLine2;
                updated.isSync = 0;
                if (Status st = data.customers().updateCustomer(updated.customerId, updated); !st)
                    Log::error(kArea, QStringLiteral("customer not updated: %1").arg(QString::fromStdString(st.error().message)));
            }
        }
        co_return found->customerId;
    }
    const int64_t terminal = wholeOr(s_.pref.get(key::TERMINAL_ID), 1);
    CustomerObject fresh = c;
    // The terminal number goes in front of the milliseconds, so two terminals adding a customer in
    // the same millisecond get different ids: terminal 2 at 1700000000000 gives "21700000000000".
    fresh.customerId = std::to_string(terminal) + std::to_string(reference.toMSecsSinceEpoch());
    fresh.userId = wholeOr(s_.pref.get(key::USER_ID), 1);
    fresh.terminalId = terminal;
    fresh.tel = tel;
    fresh.email = trimmed(c.email);
    fresh.isDelete = 0;
    fresh.credit = 0;
    fresh.loyalitys = 0.0;
    fresh.isSync = 0;
    fresh.updateAt = s_.clock.nowMs();
    Result<int64_t> added = data.customers().addCustomer(fresh);
    if (!added) {
        report(QStringLiteral("online order %1: its customer could not be stored: %2")
                   .arg(QString::fromStdString(t.ticket.ticketId), QString::fromStdString(added.error().message)));
        co_return std::nullopt;
    }
    co_return fresh.customerId;
}

QCoro::Task<Acceptance> OnlineOrderHelper::acceptPushed(std::string orderId, bool staffPresent) {
    Acceptance a;
    a.orderId = orderId;
    // A shared copy of the claims, so the set outlives the helper if the helper goes away during a
    // wait.
    auto running = running_;
    if (orderId.empty() || running->count(orderId)) {
        a.kind = orderId.empty() ? Acceptance::Kind::Failed : Acceptance::Kind::InProgress;
        a.reason = orderId.empty() ? "the push names no order" : "already being accepted";
        co_return a;
    }
    running->insert(orderId);
    // Gives the claim back on each way out, early returns included. Without it the order would
    // answer "already being accepted" until the set itself was gone.
    struct Release {
        std::shared_ptr<std::set<std::string>> set;
        std::string id;
        ~Release() { set->erase(id); }
    } release{running, orderId};
    Result<online::OrderData> order = co_await s_.office.getSingleOrder(orderId);
    if (!order) {
        a.reason = order.error().message;
        report(QStringLiteral("pushed online order not accepted: %1").arg(QString::fromStdString(a.reason)));
        co_return a;
    }
    // The claim covers the requested id, so a reply for another order must not go further: it
    // would be stored without a claim of its own.
    if (order->online_order_id != orderId) {
        a.reason = "the back office answered with another order";
        report(QStringLiteral("pushed online order %1 not accepted: %2")
                   .arg(QString::fromStdString(orderId), QString::fromStdString(a.reason)));
        co_return a;
    }
    std::string status = "PENDING";
    Result<OnlineTicket> t = co_await processOnlineOrder(std::move(*order), std::move(status));
    if (!t) {
        a.reason = t.error().message;
        report(QStringLiteral("pushed online order not accepted: %1").arg(QString::fromStdString(a.reason)));
        co_return a;
    }
    // Goes straight to acceptClaimed(): acceptOrder() would find the id claimed by this very call
    // and answer InProgress.
    Acceptance done = co_await acceptClaimed(std::move(*t), staffPresent);
    co_return done;
}

QCoro::Task<Acceptance> OnlineOrderHelper::acceptOrder(OnlineTicket t, bool staffPresent) {
    const std::string id = t.ticket.ticketId;
    auto running = running_;
    // The claim is checked and taken with no wait in between, so two calls on the same thread
    // cannot both pass.
    if (id.empty() || running->count(id)) {
        Acceptance a;
        a.orderId = id;
        a.kind = id.empty() ? Acceptance::Kind::Failed : Acceptance::Kind::InProgress;
        a.reason = id.empty() ? "the order has no id" : "already being accepted";
        co_return a;
    }
    running->insert(id);
    struct Release {
        std::shared_ptr<std::set<std::string>> set;
        std::string id;
        ~Release() { set->erase(id); }
    } release{running, id};
    Acceptance done = co_await acceptClaimed(std::move(t), staffPresent);
    co_return done;
}

// Expects the caller to hold the claim on the order id for the whole run, since the steps below
// wait several times between looking for a stored ticket and creating one.
QCoro::Task<Acceptance> OnlineOrderHelper::acceptClaimed(OnlineTicket t, bool staffPresent) {
    Acceptance a;
    a.orderId = t.ticket.ticketId;
    // Checked before the sound is stopped or anything is stored, so a held order leaves no partial
    // ticket behind.
    if (!t.heldReason.empty()) co_return hold(t, t.heldReason);
    if (s_.stopSound) s_.stopSound();
    DatabaseController& data = s_.data;
    OnlineOrderService& office = s_.office;
    t.ticket.ticketType = acceptedType(t.ticket.ticketType);

    // Accepting a stored order again creates no second ticket. It prints what is unsent and
    // repeats the "ACCEPTED" report, which completes an earlier run whose report failed.
    if (std::optional<TicketsObject> stored = data.tickets().getTicketById(a.orderId)) {
        a.kind = Acceptance::Kind::AlreadyStored;
        a.ticketId = stored->ticketId;
        // A stop after the ticket was stored and before the kitchen had it: the lines not sent yet go now.
        const std::vector<OrderObject> lines = data.tickets().getOrdersByTicketId(stored->ticketId);
        // Voided lines are left out of the test, so a ticket whose unprinted lines are all voided
        // does not go to the kitchen again.
        const bool unsent =
            std::any_of(lines.begin(), lines.end(), [](const OrderObject& o) { return o.kotPrint == 0 && o.voidItem == 0; });
        if (unsent && s_.printKitchen) s_.printKitchen(stored->ticketId);
        a.shortId = stored->shortId.value_or("");
        const QDateTime reference = s_.clock.now();
        if (stored->agreedDeliveryTime.value_or(0) > 0) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(*stored->agreedDeliveryTime, reference.timeZone());
            a.message = "Your order will be ready in " + fromNow(reference, at) + " \n your order no is " + a.shortId;
        }
        if (staffPresent && s_.dialogs) {
            Dialogs* dialogs = s_.dialogs;
            std::string text = "Order Already In Pos", title = "Alert";
            co_await dialogs->showAlert(std::move(text), std::move(title));
        }
        std::string status = "ACCEPTED", orderId = a.orderId, message = a.message, shortId = a.shortId;
        QDateTime at = reference;
        Result<Json> sent =
            co_await office.acceptRejectOnlineOrder(std::move(status), std::move(orderId), std::move(message), std::move(shortId), at);
        if (!sent) a.kind = Acceptance::Kind::NotReported;
        co_return a;
    }

    for (auto& l : t.orders) {
        // The text "null" stands for no combo here and becomes an empty optional before the line
        // is stored.
        if (l.comboId == "null") l.comboId.reset();
        if (l.comboBatch) l.comboBatch = digitsOnly(*l.comboBatch);
    }
    std::string shortId = co_await data.relay().getShortId();
    std::optional<ReadyTime> ready = co_await readyTime(t.ticket, shortId);
    if (!ready) {
        a.kind = Acceptance::Kind::Failed;
        a.reason = "The venue's online order settings could not be read, so no ready time could be given; the order stays pending.";
        report(
            QStringLiteral("online order %1 not accepted: no reply with the online order settings").arg(QString::fromStdString(a.orderId)));
        co_return a;
    }

    // Lines a relayed copy already stored under this id are not stored twice.
    std::vector<OrderModel> lines = t.orders;
    const std::vector<OrderObject> already = data.tickets().getOrdersByTicketId(a.orderId);
    // At least as many stored lines as the order has means nothing is left to add. The ticket is
    // still created below, with an empty cart.
    if (!already.empty() && already.size() >= lines.size()) {
        lines.clear();
    } else {
        for (const auto& o : already) {
            // Each stored line removes one match by product and count: with two lines of product
            // 7, count 1, and one of them stored, the other stays in the cart.
            auto it = std::find_if(lines.begin(), lines.end(),
                                   [&](const OrderModel& l) { return l.menu.id == o.productId && l.count == o.productCount; });
            if (it != lines.end()) lines.erase(it);
        }
    }

    std::optional<std::string> customerId = co_await customerFor(t, ready->reference, staffPresent);

    const Pref& pref = s_.pref;
    // The cart is moved from the copy in `lines`, so t.orders stays complete for hold() if storing
    // fails.
    NewTicket nt;
    nt.agreedDeliveryTime = ready->agreedMs;
    nt.note = t.ticket.co_ref_note.value_or("");
    nt.staffId = wholeOr(pref.get(key::STAFF_ID), 0);
    nt.customerId = customerId;
    nt.guests = t.ticket.guest;
    nt.cart = std::move(lines);
    nt.surcharge = t.ticket.surcharge;
    nt.tableId = t.ticket.tableId;
    nt.status = t.ticket.ticketStatus.value_or("UNPAID");
    nt.type = t.ticket.ticketType;
    nt.subtotal = t.ticket.subtotal;
    nt.uberOrder = t.ticket.uber_order.value_or(false);
    nt.terminalId = wholeOr(pref.get(key::TERMINAL_ID), 0);
    nt.userId = wholeOr(pref.get(key::USER_ID), 0);
    nt.deliveryTime = t.ticket.deliveryTime.value_or(0);
    nt.deliveryType = t.ticket.deliveryType.value_or("ASAP");
    nt.paymentType = t.ticket.paymentType.value_or("");
    nt.ticketId = a.orderId;
    nt.discount = t.ticket.discount;
    nt.shortId = shortId;
    // The repeated-total guard is for the order screen's double tap: two online orders of one amount are
    // two sales.
    nt.origin = TicketOrigin::Online;
    // Paid on the web: the record is booked with the ticket, in its transaction, for what the shop took (its
    // total, surcharge and discounts included).
    if (nt.status == "PAID")
        nt.prepaid = PrepaidPayment{getPaymentType(t.ticket), t.paidTotal.value_or(0), ready->reference.toMSecsSinceEpoch()};
    // Without the dialogs nobody is asked: a question answers nothing, as one closed unanswered.
    std::unique_ptr<TicketQuestions> ask = s_.dialogs ? std::make_unique<TicketDialogs>(*s_.dialogs) : std::make_unique<TicketQuestions>();
    // `ask` is passed by reference and lives in this frame, so it stays valid until the ticket is
    // created.
    Result<std::string> created = co_await data.creation().createTicket(std::move(nt), *ask);
    if (!created) co_return hold(t, "The ticket could not be stored: " + created.error().message);
    // Read back so the results carry the id and short id as stored, and so a ticket that cannot be
    // found is held rather than printed.
    std::optional<TicketsObject> stored = data.tickets().getTicketById(*created);
    if (!stored) co_return hold(t, "The ticket was not found after it was stored.");
    a.ticketId = stored->ticketId;
    a.shortId = stored->shortId.value_or("");
    a.message = ready->message;

    // The kitchen gets the order before the back office is told, so a slow or failing report does
    // not hold up the food.
    if (s_.printKitchen) s_.printKitchen(stored->ticketId);
    if (s_.storedTicket) s_.storedTicket();

    std::string status = "ACCEPTED", orderId = a.orderId, message = a.message, sid = a.shortId;
    QDateTime at = ready->reference;
    Result<Json> sent =
        co_await office.acceptRejectOnlineOrder(std::move(status), std::move(orderId), std::move(message), std::move(sid), at);
    // A failed report does not undo the ticket. NotReported keeps the two outcomes apart, and a
    // later acceptance takes the already stored path and reports again.
    a.kind = sent ? Acceptance::Kind::Accepted : Acceptance::Kind::NotReported;
    if (!sent) a.reason = "The back office was not told: " + sent.error().message;
    co_return a;
}

}  // namespace vorn

/*
 * Turns stored tickets and lines into what the screens and reports show. A cart is built by
 * getTickets, which fetches the line rows and passes each to cartLine, where product, tag and
 * modifiers are looked up and joined on. The lists build a store condition instead and return
 * whole ticket rows. They differ mainly in the status they accept and the time they filter on:
 * payAt, createAt or updateAt. isOpen holds the shared meaning of an open ticket, and
 * matchingCustomerIds turns search text into ids that a ticket query can use.
 */
#include "data/TicketQueries.h"

#include <algorithm>

#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "data/DataContext.h"
#include "sales/OrderModifierObject.h"
#include "sales/SalesQueries.h"
#include "venue/CustomerObject.h"

namespace vorn {

namespace q = store::q;
using T = TicketsObject;

namespace {

// Used through isOpen by the unpaid lists and the unpaid watch, so a status added here reaches all
// of them. The online and table-side lists ask for UNPAID alone and do not follow this list.
const std::vector<std::string> kOpen = {"UNPAID", "HOLD"};
// Compared as whole values by getAllUnpaidOnlineTickets; getAcceptedTicketsByStatusNull recognises
// online tickets by looser text matches and does not read this list.
const std::vector<std::string> kOnlineTypes = {"ONLINE_DELIVERY", "ONLINE_TAKE_AWAY", "ONLINE_ORDER", "ONLINE_PICKUP"};

store::Cond isOpen() { return q::anyOf(&T::ticketStatus, kOpen); }

// What a line shows when its product has left the catalogue: the line's own price still counts.
ProductObject standIn(int64_t productId) {
    // The id stays the line's own product id, so the line still points at the product it was sold
    // as, and isDelete tells it apart from a product on sale.
    ProductObject p;
    p.id = productId;
    p.name = "Unknown product";
    p.isDelete = 1;
    return p;
}

}  // namespace

// Copies the row and looks up its product; without extras it returns before the tag, promotion,
// combo and modifier part. The lookups run per line: a ticket of ten lines costs ten product
// lookups, ten modifier queries and one tag lookup for each tagged line.
OrderModel TicketQueries::cartLine(const OrderObject& o, bool withExtras) {
    auto& db = ctx_.db();
    OrderModel m;
    m.id = o.orderId;
    m.count = o.productCount;
    m.voidItem = o.voidItem;
    m.voidReason = o.voidReason;
    m.kitchenNote = o.kitchenNote;
    m.batch = o.batch;
    m.notePrice = o.notePrice;
    m.rateOfDiscount = o.rateOfDiscount;
    m.tempRate = o.tempRate;
    auto product = db.get<ProductObject>(o.productId);
    m.menu = product ? std::move(*product) : standIn(o.productId);
    m.printKot = o.kotPrint;
    m.createBy = o.createBy;
    m.size = o.size;
    m.sizeId = o.sizeId;
    m.paidCount = o.paidcount;
    // A row without a refund value counts as nothing refunded.
    m.refund = o.refund.value_or(0);
    if (!withExtras) return m;
    if (o.tagId) m.tag = db.get<PriceTagObject>(*o.tagId);
    m.promoId = o.promoId;
    m.comboId = o.comboId;
    m.comboBatch = o.comboBatchId;
    for (const auto& r : db.query<OrderModifierObject>().where(q::eq(&OrderModifierObject::orderId, o.orderId)).findAll()) {
        if (r.modifierCount == 0) continue;  // taken off an edited sent line; the row stays so every copy drops it
        ModifierModel mm;
        mm.id = r.modifierId;
        mm.quantity = r.modifierCount;
        mm.name = r.modifier;
        mm.price = r.price;
        mm.ordermodifierId = r.ordermodifierId;
        m.modifiers.push_back(std::move(mm));
    }
    return m;
}

std::vector<OrderModel> TicketQueries::getTickets(const std::string& ticketId) {
    std::vector<OrderModel> out;
    for (const auto& o : getOrdersByTicketId(ticketId)) out.push_back(cartLine(o, true));
    return out;
}

std::vector<OrderObject> TicketQueries::getOrdersByTicketId(const std::string& ticketId) {
    return sales::getOrdersByTicketId(ctx_.db(), ticketId);
}

std::optional<TicketsObject> TicketQueries::getTicketById(const std::string& ticketId) {
    return TicketsObjectByIndex::getByTicketIdSync(ctx_.db(), ticketId);
}

std::vector<TicketsObject> TicketQueries::getTicketsUpdatedBetween(int64_t from, int64_t to) {
    return ctx_.db().query<TicketsObject>().where(TicketsObjectQueryFilter::updateAtBetween(from, to)).findAll();
}

std::optional<OrderObject> TicketQueries::getOrderByIdOrder(const std::string& orderId) {
    return OrderObjectByIndex::getByOrderIdSync(ctx_.db(), orderId);
}

// Unlike getTickets this leaves the extras out, so an amount worked from its result misses the
// modifiers.
std::optional<OrderModel> TicketQueries::getOrderById(const std::string& orderId) {
    auto o = getOrderByIdOrder(orderId);
    if (!o) return std::nullopt;
    return cartLine(*o, false);
}

// Both counts take every stored row, with no filter on status, void mark or date.
int64_t TicketQueries::getAllOrdersCount() { return ctx_.db().query<OrderObject>().count(); }
int64_t TicketQueries::getAllTicketCount() { return ctx_.db().query<TicketsObject>().count(); }

std::vector<TicketsObject> TicketQueries::getAllUnpaidTickets() {
    return ctx_.db().query<T>().where(isOpen()).sortByDesc(&T::createAt).findAll();
}

// Ordered by payAt, earliest first, where getAllUnpaidTickets goes by createAt with the newest
// first.
std::vector<TicketsObject> TicketQueries::getAllUnpaidTicketsType(const std::string& ticketType) {
    return ctx_.db().query<T>().where(q::eq(&T::ticketType, ticketType) && isOpen()).sortBy(&T::payAt).findAll();
}

std::vector<TicketsObject> TicketQueries::getUnpaidTicketsbyTable(int64_t tableId) {
    return ctx_.db().query<T>().where(q::eq(&T::tableId, tableId) && isOpen()).findAll();
}

// Held tickets are left out here, although isOpen would include them.
std::vector<TicketsObject> TicketQueries::getAllUnpaidOnlineTickets() {
    return ctx_.db()
        .query<T>()
        .where(q::eq(&T::ticketStatus, std::string("UNPAID")) && q::anyOf(&T::ticketType, kOnlineTypes))
        .sortBy(&T::payAt)
        .findAll();
}

std::vector<TicketsObject> TicketQueries::getPayLaterTickets() {
    return ctx_.db().query<T>().where(q::eq(&T::ticketStatus, std::string("LATER"))).sortBy(&T::payAt).findAll();
}

std::vector<TicketsObject> TicketQueries::getLaterTicketsByCustomers(const std::string& customerId) {
    return ctx_.db()
        .query<T>()
        .where(q::eq(&T::ticketStatus, std::string("LATER")) && q::eq(&T::customerId, customerId))
        .sortBy(&T::payAt)
        .findAll();
}

// A customer matches when name, email or phone contains the text in any letter case; customers
// marked deleted never match. The brackets around the three alternatives matter: without them the
// deleted check would bind to the name alone.
std::vector<std::string> TicketQueries::matchingCustomerIds(const std::string& text) {
    using C = CustomerObject;
    return ctx_.db()
        .query<C>()
        .where(q::eq(&C::isDelete, 0) &&
               (q::containsFold(&C::name, text) || q::containsFold(&C::email, text) || q::containsFold(&C::tel, text)))
        .property(&C::customerId);
}

std::vector<TicketsObject> TicketQueries::getAllPaidTickets(int64_t from, int64_t to, const std::string& customerText,
                                                            const std::string& ticketText, bool voided, bool refunded, bool paid) {
    // The flags become a list of statuses: voided and paid together give VOID, PAID and LATER.
    // LATER goes with paid, so pay-later tickets appear without a flag of their own.
    std::vector<std::string> statuses;
    if (voided) statuses.push_back("VOID");
    if (refunded) statuses.push_back("REFUND");
    if (paid) {
        statuses.push_back("PAID");
        statuses.push_back("LATER");
    }
    // No status asked for lists nothing: an open ticket is never a paid one.
    if (statuses.empty()) return {};
    store::Cond c = q::between(&T::payAt, from, to) && q::anyOf(&T::ticketStatus, statuses);
    if (!customerText.empty()) {
        const auto ids = matchingCustomerIds(customerText);
        // Text was given but fits no customer, so no ticket can match either; going on without the
        // condition would list everybody's tickets.
        if (ids.empty()) return {};
        c = std::move(c) && q::anyOf(&T::customerId, ids);
    }
    if (!ticketText.empty()) c = std::move(c) && q::contains(&T::ticketId, ticketText);
    return ctx_.db().query<T>().where(std::move(c)).sortByDesc(&T::payAt).findAll();
}

// The end of the range comes before its start in the parameters, as in
// getAcceptedTicketsByStatusNull and the three filterTicketsByDate methods, while
// getAllPaidTickets and getLaterTickets take from first. All are plain int64_t, so the compiler
// does not catch a swapped pair.
std::vector<TicketsObject> TicketQueries::getAcceptedTicketsByStatus(int64_t to, int64_t from, const std::string& orderState,
                                                                     const std::vector<std::string>& ticketTypes) {
    return ctx_.db()
        .query<T>()
        .where(q::eq(&T::order_state, orderState) && q::between(&T::createAt, from, to) && q::startsWithFold(&T::ticketId, "OOT") &&
               q::anyOf(&T::ticketType, ticketTypes))
        .findAll();
}

std::vector<TicketsObject> TicketQueries::getAcceptedTicketsByStatusNull(int64_t to, int64_t from, std::vector<std::string> ticketTypes) {
    // The caller's list is its own: the ready and completed lists it asks for next keep dine-in.
    ticketTypes.erase(std::remove(ticketTypes.begin(), ticketTypes.end(), "dining"), ticketTypes.end());
    // Any one of three signs is enough: a type of ONLINE_PICKUP matches through "online", and an
    // id starting with OOT matches whatever its type. With {"dining"} as the list nothing is left
    // after the erase and these signs decide alone; with {"dining", "pickup"} a plain pickup
    // ticket matches too.
    store::Cond looksOnline =
        q::containsFold(&T::ticketType, "online") || q::containsFold(&T::ticketType, "uber") || q::startsWithFold(&T::ticketId, "OOT");
    // No other types named: only what looks online, never every ticket of the day.
    if (!ticketTypes.empty()) looksOnline = std::move(looksOnline) || q::anyOf(&T::ticketType, ticketTypes);
    // A state never set may be null or empty text, and both count as none.
    return ctx_.db()
        .query<T>()
        .where((q::isNull(&T::order_state) || q::eq(&T::order_state, std::string())) && q::between(&T::createAt, from, to) &&
               std::move(looksOnline))
        .findAll();
}

std::vector<TicketsObject> TicketQueries::getTableSideTickets() {
    return ctx_.db()
        .query<T>()
        .where(q::eq(&T::ticketStatus, std::string("UNPAID")) && q::eq(&T::terminalId, ctx_.currentTerminal()) &&
               q::contains(&T::ticketId, "TAB"))
        .findAll();
}

// Filters on payAt, where filterTicketsByDateAllTickets filters on createAt. For the range 1000 to
// 2000, a ticket made at 900 and paid at 1100 is found here but not there.
std::vector<TicketsObject> TicketQueries::filterTicketsByDateAllTicketsDeffered(int64_t to, int64_t from,
                                                                                const std::vector<std::string>& statuses) {
    return ctx_.db().query<T>().where(q::between(&T::payAt, from, to) && q::anyOf(&T::ticketStatus, statuses)).findAll();
}

std::vector<TicketsObject> TicketQueries::filterTicketsByDateAllTickets(int64_t to, int64_t from,
                                                                        const std::vector<std::string>& statuses) {
    return ctx_.db().query<T>().where(q::between(&T::createAt, from, to) && q::anyOf(&T::ticketStatus, statuses)).findAll();
}

// Without a terminal id the tickets of all terminals are returned.
std::vector<TicketsObject> TicketQueries::filterTicketsByDate(int64_t to, int64_t from, const std::vector<std::string>& statuses,
                                                              std::optional<int64_t> terminalId) {
    store::Cond c = q::between(&T::payAt, from, to) && q::anyOf(&T::ticketStatus, statuses);
    if (terminalId) c = std::move(c) && q::eq(&T::terminalId, *terminalId);
    return ctx_.db().query<T>().where(std::move(c)).findAll();
}

std::vector<TicketsObject> TicketQueries::getLaterTickets(int64_t from, int64_t to, const std::string& text) {
    const auto ids = matchingCustomerIds(text);
    if (ids.empty()) return {};
    // A ticket set aside for later payment has its payAt moved to that moment.
    return ctx_.db()
        .query<T>()
        .where(q::eq(&T::ticketStatus, std::string("LATER")) && q::between(&T::payAt, from, to) && q::anyOf(&T::customerId, ids))
        .sortBy(&T::payAt)
        .findAll();
}

// The range is fixed when the watch is made: a line changed again after the end of it drops out of
// the results, so a screen that follows the clock needs a new watch.
store::WatchHandle TicketQueries::watchOrder(int64_t from, int64_t to, std::function<void(std::vector<OrderObject>)> onChange) {
    auto& db = ctx_.db();
    return db.watch(db.query<OrderObject>().where(q::between(&OrderObject::updateAt, from, to)), std::move(onChange));
}

// A ticket that turns PAID, LATER, VOID or MERGED no longer meets isOpen and so leaves the watched
// list.
store::WatchHandle TicketQueries::getunpaidTicketWatchQuery(std::function<void(std::vector<TicketsObject>)> onChange) {
    // Held tickets are open too: putting one on hold must refresh the unpaid list.
    auto& db = ctx_.db();
    return db.watch(db.query<T>().where(isOpen()), std::move(onChange));
}

}  // namespace vorn

/*
 * Fetches the back office's online orders for a status and a time range, turns their JSON into
 * tickets with lines, and holds the list and the selection. initialize sets the range to today and
 * setStatus the status; load sends both, clears the old list and hands the reply to decode, which
 * looks up products and modifiers in the database. The reading methods give what load left, and
 * the changed signal says when to read them again.
 */
#include "orderlists/OnlineOrderListState.h"

#include <map>
#include <memory>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "orderlists/OrderListPorts.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

namespace {

// A value that is not a string comes back as its JSON text, so an order_id sent as the number 12
// reads "12". Missing and null give the default, but an empty string stays empty.
std::string textOf(const Json& o, const char* key, std::string def = {}) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return def;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// Takes amounts sent as numbers or as text: "4.50" gives 4.5. Text that does not parse counts as
// 0, as does a missing value.
double numberOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        return ok ? v : 0;
    }
    return 0;
}

// Stricter than numberOf: 7 and "7" give 7, while 7.0 and "7.5" give none, so a caller can tell a
// missing id from id 0.
std::optional<int64_t> integerOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
        bool ok = false;
        const qlonglong v = QString::fromStdString(it->get<std::string>()).toLongLong(&ok);
        if (ok) return v;
    }
    return std::nullopt;
}

// The result refers into the given value or to a shared empty object, so the given value must
// outlive it; a temporary would leave it dangling.
const Json& objectOf(const Json& o, const char* key) {
    static const Json empty = Json::object();
    auto it = o.find(key);
    return it != o.end() && it->is_object() ? *it : empty;
}

const Json& listOf(const Json& o, const char* key) {
    static const Json empty = Json::array();
    auto it = o.find(key);
    return it != o.end() && it->is_array() ? *it : empty;
}

std::optional<std::string> nonEmpty(std::string s) {
    if (s.empty()) return std::nullopt;
    return s;
}

}  // namespace

OnlineOrderListState::OnlineOrderListState(DatabaseController& data, Pref& pref, const Clock& clock, QObject* parent)
    : QObject(parent), data_(data), pref_(pref), clock_(clock) {}

const std::vector<std::string>& OnlineOrderListState::statuses() {
    static const std::vector<std::string> all = {"ACCEPTED", "PENDING", "REJECTED", "PROCESSING"};
    return all;
}

void OnlineOrderListState::initialize() {
    const QDate today = clock_.now().date();
    start = QDateTime(today, QTime(0, 0), clock_.timeZone());
    end = QDateTime(today, QTime(23, 59, 59), clock_.timeZone());
}

// Stores the status and announces it, but the old orders stay until load runs. The result is false
// for PROCESSING alone, though that status is stored as well.
bool OnlineOrderListState::setStatus(const std::string& status) {
    status_ = status;
    Q_EMIT changed();
    return status != "PROCESSING";
}

// Works through a guarded pointer because the page may be destroyed while this waits: self is null
// then, and is tested again after the waits before a member is touched.
QCoro::Task<Status> OnlineOrderListState::load(QPointer<OnlineOrderListState> self, OrderListBackOffice& office) {
    if (!self) co_return fail("the online orders page has closed", Error::Code::Failed);
    self->orders_.clear();
    self->selected_.reset();
    self->loading_ = true;
    Q_EMIT self->changed();
    std::string status = self->status_;
    QDateTime from = self->start, to = self->end;
    // The services outlive the page; the page may not.
    DatabaseController& data = self->data_;
    Pref& pref = self->pref_;
    const Clock& clock = self->clock_;
    Result<Json> reply = co_await office.onlineOrders(std::move(status), std::move(from), std::move(to));
    std::vector<OnlineOrderEntry> orders;
    if (reply) {
        Json list = std::move(*reply);
        orders = co_await decode(std::move(list), data, pref, clock);
    }
    // With the page gone the decoded orders are dropped, and the caller still learns whether the
    // request worked.
    if (!self) co_return reply ? Status{} : Status(reply.error());
    self->loading_ = false;
    self->orders_ = std::move(orders);
    // The last order of the reply starts out selected; after a failed or empty reply none is.
    if (!self->orders_.empty()) self->selected_ = self->orders_.back().ticket.ticketId;
    Q_EMIT self->changed();
    if (!reply) co_return reply.error();
    co_return Status{};
}

// Takes the orders by value so that they live in the coroutine while it waits on the database;
// order, d and item are references into them.
QCoro::Task<std::vector<OnlineOrderEntry>> OnlineOrderListState::decode(Json orders, DatabaseController& data, Pref& pref,
                                                                        const Clock& clock) {
    std::vector<OnlineOrderEntry> out;
    if (!orders.is_array()) co_return out;
    const int64_t now = clock.nowMs();
    const int64_t terminal = QString::fromStdString(pref.get(key::TERMINAL_ID)).toLongLong();
    // Tells a terminal id of 0 from one that is not a number, since the conversion gives 0 for
    // both; in the second case the lines' createBy becomes 1.
    bool numericTerminal = false;
    QString::fromStdString(pref.get(key::TERMINAL_ID)).toLongLong(&numericTerminal);
    const int64_t userId = QString::fromStdString(pref.get(key::USER_ID)).toLongLong();
    // The orders of a list share most of their products and modifiers: each is read once for the list.
    std::map<int64_t, std::optional<ProductObject>> products;
    std::map<int64_t, std::optional<ModifiersObject>> modifiers;
    for (const Json& order : orders) {
        if (!order.is_object()) continue;
        const Json& d = objectOf(order, "orderData");
        OnlineOrderEntry e;
        e.raw = order;
        TicketsObject& t = e.ticket;
        t.ticketId = textOf(order, "order_id");
        t.paymentType = textOf(order, "payment_type");
        t.ticketStatus = textOf(order, "payment_status");
        t.onlineStatus = textOf(order, "order_status");
        t.ticketType = textOf(d, "order_type", "dinein");
        t.subtotal = numberOf(d, "total");
        t.surcharge = numberOf(d, "surcharge");
        t.discount = numberOf(d, "discount");
        t.deliveryType = textOf(d, "delivery_type", "ASAP");
        // A missing or unreadable time becomes now, so the ticket has a delivery time even for
        // ASAP.
        const QDateTime deliver = QDateTime::fromString(QString::fromStdString(textOf(d, "deliver_time")), Qt::ISODateWithMs);
        t.deliveryTime = deliver.isValid() ? deliver.toMSecsSinceEpoch() : now;
        t.co_ref_note = nonEmpty(textOf(d, "notes"));
        auto uber = order.find("uber_order");
        t.uber_order = uber != order.end() && uber->is_boolean() && uber->get<bool>();
        t.gratuity = 0;
        t.payAt = 0;
        t.createAt = now;
        t.terminalId = terminal;
        auto customer = std::make_shared<CustomerObject>();
        // orderData wins and the outer order fills in: a customer_phone absent or empty in the
        // first is taken from the second.
        auto field = [&](const char* key) {
            std::string v = textOf(d, key);
            return v.empty() ? textOf(order, key) : v;
        };
        customer->name = field("customer_name");
        customer->tel = field("customer_phone");
        customer->email = field("customer_email");
        customer->addressLine1 = nonEmpty(field("customer_address"));
        customer->zipCode = nonEmpty(field("customer_zipcode"));
        customer->terminalId = terminal;
        customer->userId = userId;
        t.customer = customer;
        for (const Json& item : listOf(d, "data")) {
            if (!item.is_object()) continue;
            OrderModel l;
            l.count = numberOf(item, "count");
            l.tempRate = numberOf(item, "price");
            // The second spelling is read only when the first key is absent; a discount that is
            // present but null gives 0.
            l.rateOfDiscount = item.contains("discount") ? numberOf(item, "discount") : numberOf(item, "dicount");
            l.notePrice = 0;
            l.printKot = 0;
            l.paidCount = 0;
            l.voidItem = 0;
            l.comboId = textOf(item, "combo_id", "null");
            l.kitchenNote = nonEmpty(textOf(item, "kitchen_note"));
            l.createBy = numericTerminal ? terminal : 1;
            auto sized = item.find("sizeenabled");
            if (sized != item.end() && sized->is_boolean() && sized->get<bool>()) {
                const Json& sizes = listOf(item, "size");
                if (!sizes.empty() && sizes[0].is_object()) {
                    l.sizeId = integerOf(sizes[0], "id");
                    l.size = textOf(sizes[0], "size_name");
                }
            }
            const std::optional<int64_t> productId = integerOf(item, "product_id");
            std::optional<ProductObject> product;
            if (productId) {
                const int64_t pid = *productId;
                auto known = products.find(pid);
                if (known == products.end()) {
                    // A product not found is kept in the map as well, so ten lines with the same
                    // unknown id cost one read.
                    std::optional<ProductObject> read = co_await data.menu().getFoodByIdSync(pid);
                    known = products.emplace(pid, std::move(read)).first;
                }
                product = known->second;
            }
            if (product) {
                l.menu = *product;
            } else {
                // The order still shows: the line keeps its price and count, marked as not on this terminal.
                l.menu.id = productId.value_or(0);
                l.menu.name = "Missing product " + std::to_string(productId.value_or(0));
                l.menu.isDelete = 1;
                // Taken before the line is added, so the size is the index it will get: with two
                // lines already in, the third is marked as 2.
                e.missingLines.push_back(e.lines.size());
            }
            for (const Json& m : listOf(item, "modifiers")) {
                const std::optional<int64_t> addOn = integerOf(m, "addOnId");
                if (!addOn) continue;
                const int64_t mid = *addOn;
                auto known = modifiers.find(mid);
                if (known == modifiers.end()) {
                    std::optional<ModifiersObject> read = co_await data.menu().getModifierObject(mid);
                    known = modifiers.emplace(mid, std::move(read)).first;
                }
                const std::optional<ModifiersObject>& stored = known->second;
                if (!stored) continue;
                ModifierModel mm;
                mm.id = mid;
                // Name and price come from the stored record; the order supplies the id and the
                // quantity.
                mm.name = stored->modifiersName;
                mm.price = stored->price.value_or(0);
                mm.quantity = integerOf(m, "count").value_or(0);
                mm.ordermodifierId = std::string();
                l.modifiers.push_back(std::move(mm));
            }
            e.lines.push_back(std::move(l));
        }
        out.push_back(std::move(e));
    }
    co_return out;
}

// The id is not checked here; one that is not in the list makes selected() give null.
void OnlineOrderListState::ticketClicked(const std::string& ticketId) {
    selected_ = ticketId;
    Q_EMIT changed();
}

std::vector<TicketsObject> OnlineOrderListState::tickets() const {
    std::vector<TicketsObject> out;
    out.reserve(orders_.size());
    for (const auto& o : orders_) out.push_back(o.ticket);
    return out;
}

// Points into the held list, so the result must not be kept across a load, which clears and
// replaces that list.
const OnlineOrderEntry* OnlineOrderListState::selected() const {
    if (!selected_) return nullptr;
    for (const auto& o : orders_)
        if (o.ticket.ticketId == *selected_) return &o;
    return nullptr;
}

QString OnlineOrderListState::emptyText() const {
    return QStringLiteral("You have no %1 Orders").arg(QString::fromStdString(status_).toLower());
}

}  // namespace vorn

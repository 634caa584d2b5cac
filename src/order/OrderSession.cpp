/*
 * Runs the ticket of one order screen: it reads the route arguments, loads the menu grid and the
 * stored ticket, and signals the screen to redraw. The sent lines (ordered_) are a copy of the
 * store that loadSentLines rereads, while the lines being added sit beside them in unordered_;
 * totals and the customer display take both. start launches loadData, which fills this state,
 * emits the signals and asks for the ticket's lock last; the destructor unlocks. Code that resumes
 * after a wait checks a QPointer first, as the session may be gone by then.
 */
#include "order/OrderSession.h"

#include <charconv>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "access/PinGate.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "access/AccessSettings.h"
#include "order/OrderSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "data/OpenTicket.h"
#include "shared/OrderAmounts.h"
#include "order/OrderSessionParts.h"

namespace vorn {

using namespace order_detail;

// --- parameters ---

OrderParams OrderParams::fromArgs(const Json& args) {
    OrderParams p;
    if (!args.is_object()) return p;
    // A key that is missing, null or not a whole number gives nothing: 7 is taken, 7.5 and the
    // text "7" are not.
    auto intAt = [&](const char* k) -> std::optional<int64_t> {
        auto it = args.find(k);
        if (it == args.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int64_t>();
    };
    p.tableId = intAt("tableId");
    p.guest = intAt("guest");
    // An empty ticketId counts as none, so the session opens without a ticket instead of looking
    // up an empty id.
    if (auto it = args.find("ticketId"); it != args.end() && it->is_string() && !it->get<std::string>().empty())
        p.ticketId = it->get<std::string>();
    if (auto it = args.find("ticketType"); it != args.end() && it->is_string() && !it->get<std::string>().empty())
        p.ticketType = it->get<std::string>();
    if (auto it = args.find("askPriceTag"); it != args.end() && it->is_boolean()) p.askPriceTag = it->get<bool>();
    return p;
}

// Writes all five keys, with null for an absent number or id. fromArgs reads null back as absent,
// so the two have to change together.
Json OrderParams::toArgs() const {
    Json j = Json::object();
    j["tableId"] = tableId ? Json(*tableId) : Json(nullptr);
    j["ticketId"] = ticketId ? Json(*ticketId) : Json(nullptr);
    j["guest"] = guest ? Json(*guest) : Json(nullptr);
    j["ticketType"] = ticketType;
    j["askPriceTag"] = askPriceTag;
    return j;
}

OrderParams OrderParams::newTicket(std::string ticketType, bool askPriceTag) {
    OrderParams p;
    p.ticketType = std::move(ticketType);
    p.askPriceTag = askPriceTag;
    return p;
}

// --- the busy state ---

OrderSession::Busy::Busy(OrderSession* s) : s_(s) {
    // Guards may nest: with two alive the count runs 1, 2, 1, 0, and busyChanged fires at the
    // first and last step, so an inner guard ending early does not announce the session as idle.
    if (++s->busy_ == 1) Q_EMIT s->busyChanged(true);
}

OrderSession::Busy::~Busy() {
    if (s_ && --s_->busy_ == 0) Q_EMIT s_->busyChanged(false);
}

// Answers true while the session is busy and logs the refused action by name. It blocks nothing
// itself, so the caller has to stop on true.
bool OrderSession::cartLocked(const char* what) const {
    if (!busy()) return false;
    Log::info(kArea, QStringLiteral("%1 refused: the ticket is being saved or paid").arg(QString::fromLatin1(what)));
    return true;
}

// --- construction and opening ---

OrderSession::OrderSession(OrderServices services, OrderParams params, QObject* parent)
    : QObject(parent), s_(services), params_(std::move(params)), dialogs_(s_.dialogs) {
    settings_.showImages = s_.pref.get(key::SHOW_IMAGES);
    settings_.inhibitModifierAdded = s_.pref.get(key::INHIBIT_MODIFIER_ADDED);
    settings_.newProductView = s_.pref.get(key::NewProductView);
    // Holds until loadData reads the stored choice.
    settings_.gridStyleCategory = false;
    currentTicketId_ = params_.ticketId;
    guest_ = params_.guest;
    tableId_ = params_.tableId;
}

// Unlocks the loaded ticket when the session ends. A destructor has no caller to report to, so a
// failure goes to the log.
OrderSession::~OrderSession() {
    if (!ticket_) return;
    if (Status st = s_.data.locks().unLockTicket(*ticket_); !st)
        Log::warning(kArea, QStringLiteral("ticket %1 not unlocked: %2")
                                .arg(QString::fromStdString(ticket_->ticketId), QString::fromStdString(st.error().message)));
}

void OrderSession::start() {
    // A second call must do nothing, because loadData(true) would wipe the lines being added.
    if (started_) return;
    started_ = true;
    settings_.submittedOrderEditable = s_.pref.get(key::SUBMITTED_ORDER_EDITABLE);
    Q_EMIT cartTabRequested(params_.ticketId ? 1 : 0, false);
    // Has to come before loadData, where the tag found on the stored ticket replaces this default.
    loadPriceTag();
    loadData(true);  // not awaited: the first frames show empty lists
    // Both timers have the session as their context, so Qt drops them if it is destroyed before
    // they fire.
    QTimer::singleShot(0, this, [this]() { afterFirstLayout(); });
    QTimer::singleShot(100, this, [this]() { onlineHandOver(); });
}

QCoro::Task<void> OrderSession::afterFirstLayout() {
    if (params_.askPriceTag && s_.pref.get(key::AUTO_PRICE_TAG_POPUP)) Q_EMIT priceTagDialogRequested();
    co_return;
}

QCoro::Task<void> OrderSession::onlineHandOver() {
    // The online-ordering flavours take payment on the payment screen only.
    if (Config::onlineOrdering()) s_.shell.replaceWithPayment(currentTicketId_.value_or(""));
    co_return;
}

void OrderSession::loadPriceTag() {
    static const std::map<std::string, std::string> keys = {
        {"takeout", "TAKEOUT_CATEGORY"}, {"dining", "DINE-IN_CATEGORY"}, {"delivery", "DELIVERY_CATEGORY"}, {"bar", "BAR_CATEGORY"}};
    // A ticket type outside the map, such as "retail" or "PICKUP", has no default tag. A setting
    // that is no whole number is passed over in the same way.
    auto it = keys.find(params_.ticketType);
    if (it == keys.end()) return;
    std::optional<int64_t> id = parseInteger(s_.pref.get(key::priceTagDefault(it->second)));
    if (!id) return;
    priceTagId_ = id;
    if (auto tag = s_.data.menu().priceTag(*id)) {
        priceTagName_ = tag->tagName;
        priceTag_ = tag;
    }
}

void OrderSession::loadMenu() {
    DatabaseController& data = s_.data;
    categories_ = data.menu().getAllCategory(false);
    categoryFilter_ = data.menu().filteredCategory(params_.ticketType);
    // An empty filter lets every category through. Otherwise the menu's order is kept, not the
    // filter's: categories 1, 2, 3 with the filter 3, 1 give 1, 3.
    if (!categoryFilter_.empty()) {
        std::vector<CategoryObject> kept;
        for (auto& c : categories_)
            if (std::find(categoryFilter_.begin(), categoryFilter_.end(), c.catId) != categoryFilter_.end()) kept.push_back(std::move(c));
        categories_ = std::move(kept);
    }
    // A ticket type with no category shows an empty grid.
    selectedCategoryId_ = categories_.empty() ? 0 : categories_.front().catId;
    subCategories_ = categories_.empty() ? std::vector<SubCategoryObject>{} : data.menu().getSubCategory(selectedCategoryId_);
    // With HIDE_SUBCATEGORY_ALL set, the first subcategory is chosen at once, because the grid
    // then has no choice for the whole category. Without it, or without subcategories, the whole
    // category is loaded.
    if (categories_.empty()) {
        products_.clear();
    } else if (!subCategories_.empty() && s_.pref.get(key::HIDE_SUBCATEGORY_ALL)) {
        selectedSubCategoryId_ = subCategories_.front().subId;
        products_ = data.menu().getFoodMenuOfCategoryOrSubcategory(selectedCategoryId_, selectedSubCategoryId_);
    } else {
        products_ = data.menu().getFoodMenuOfCategoryOrSubcategory(selectedCategoryId_, std::nullopt);
    }
}

void OrderSession::selectCategory(int64_t categoryId) {
    selectedCategoryId_ = categoryId;
    // 0 stands for the whole category. The old subcategory belonged to the category being left, so
    // it must not stay selected.
    selectedSubCategoryId_ = 0;
    subCategories_ = s_.data.menu().getSubCategory(categoryId);
    if (!subCategories_.empty() && s_.pref.get(key::HIDE_SUBCATEGORY_ALL)) {
        selectedSubCategoryId_ = subCategories_.front().subId;
        products_ = s_.data.menu().getFoodMenuOfCategoryOrSubcategory(categoryId, selectedSubCategoryId_);
    } else {
        products_ = s_.data.menu().getFoodMenuOfCategoryOrSubcategory(categoryId, std::nullopt);
    }
    Q_EMIT menuChanged();
}

void OrderSession::selectSubCategory(int64_t subCategoryId) {
    selectedSubCategoryId_ = subCategoryId;
    std::optional<int64_t> sub;
    // The menu query takes the whole category as an absent subcategory, not as 0.
    if (subCategoryId != 0) sub = subCategoryId;
    products_ = s_.data.menu().getFoodMenuOfCategoryOrSubcategory(selectedCategoryId_, sub);
    Q_EMIT menuChanged();
}

// Rereads the sent lines and groups them by batch. The search covers all batches found so far, so
// lines need not be adjacent: batches a, b, a give a with two lines, then b with one.
void OrderSession::loadSentLines() {
    ordered_ = ticket_ ? s_.data.tickets().getTickets(ticket_->ticketId) : std::vector<OrderModel>{};
    batches_.clear();
    for (const auto& l : ordered_) {
        auto it = std::find_if(batches_.begin(), batches_.end(), [&](const SentBatch& b) { return b.batch == l.batch; });
        if (it == batches_.end()) {
            batches_.push_back(SentBatch{l.batch, {}, sendTime(l.batch)});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = batches_.end() - 1;
        }
        it->lines.push_back(l);
    }
    // A pick of a line that left the ticket (moved, or gone from this terminal's copy) means nothing now.
    for (auto it = picked_.begin(); it != picked_.end();) {
        const bool present = std::any_of(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == it->first; });
        // erase hands back the next entry, which is why the loop head has no step of its own.
        it = present ? std::next(it) : picked_.erase(it);
    }
}

// Reads the batch name as a send time in microseconds: "1700000000000000" gives 1700000000000 ms.
// The whole name must be a number above 0, so "12ab" fails. A time over a day ahead of this clock
// is refused too; the margin accepts stamps from a clock that runs somewhat fast. In those cases
// the ticket's creation time serves, or 0 without a ticket.
int64_t OrderSession::sendTime(const std::string& batch) const {
    constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
    int64_t micros = 0;
    const auto [end, ec] = std::from_chars(batch.data(), batch.data() + batch.size(), micros);
    const bool read = ec == std::errc() && end == batch.data() + batch.size() && micros > 0;
    const int64_t ms = micros / 1000;
    if (read && ms <= s_.clock.nowMs() + kDayMs) return ms;
    return ticket_ ? ticket_->createAt : 0;
}

void OrderSession::showStoredLines() {
    // If the store no longer returns the ticket, the copy held here stays, but its lines are still
    // reread.
    if (ticket_)
        if (std::optional<TicketsObject> stored = s_.data.tickets().getTicketById(ticket_->ticketId)) ticket_ = std::move(*stored);
    loadSentLines();
    refresh();
}

void OrderSession::storedEditRefused(const std::string& sentLineId, const char* what, const Status& st, std::string otherwise) {
    Log::warning(kArea, QStringLiteral("%1 of sent line %2 not stored: %3")
                            .arg(QLatin1String(what), QString::fromStdString(sentLineId), QString::fromStdString(st.error().message)));
    // Told by what is stored now, not by the error: a refused write reads the same as a refused edit.
    showStoredLines();
    // An absent status and an empty one both read as "closed" in the message.
    const std::string status = ticket_ ? ticket_->ticketStatus.value_or("") : std::string();
    // The closed ticket is tested first, as it explains the refusal even when the line is gone
    // too. The caller's own text is shown when the ticket is open and the line still there.
    if (ticket_ && !isOpenTicket(*ticket_))
        otherwise = "This ticket is " + (status.empty() ? std::string("closed") : status) +
                    " now (changed on another terminal), so its lines can no longer be changed. The screen shows it as stored.";
    else if (!line(sentLineId))
        otherwise = "This line is no longer on the ticket (changed on another terminal). The screen shows the ticket as stored.";
    s_.dialogs.toast(otherwise);
}

QCoro::Task<void> OrderSession::loadData(bool clearData) {
    // The lock question at the end can outlast the screen; self turns null when the session is
    // destroyed meanwhile.
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    if (clearData) {
        unordered_.clear();
        loyalty_.dropChange();
        // The selection may name one of the unsent lines just cleared.
        if (selectedId_ && !line(*selectedId_)) setSelected(std::nullopt);
    }
    settings_.mergeOrder = s_.pref.get(key::MERGE_ORDER);
    settings_.autoModifier = s_.pref.get(key::AUTO_MODIFIER);
    settings_.autoLogout = s_.pref.get(key::AUTO_LOGOUT);
    settings_.gridStyleCategory = s_.pref.get(key::GRIDSTYLECATEGORY);
    loadMenu();

    if (currentTicketId_) {
        ticket_ = data.tickets().getTicketById(*currentTicketId_);
        if (ticket_) {
            ticketNote_ = ticket_->co_ref_note.value_or("");
            guest_ = ticket_->guest;
            loadSentLines();
            // The tag of the first sent line is taken as the whole ticket's and replaces the
            // default from loadPriceTag.
            if (!ordered_.empty() && ordered_.front().tag) {
                priceTag_ = ordered_.front().tag;
                priceTagId_ = priceTag_->id;
                priceTagName_ = priceTag_->tagName;
            }
            if (ticket_->customerId) {
                customer_ = data.customers().getCustomerById(ticket_->customerId);
                if (customer_) {
                    // Stays an empty object when the stored text cannot be parsed, so a bad record
                    // costs the counts and not the load.
                    Json stored = Json::object();
                    try {
                        stored = Json::parse(customer_->cussstomerMapp.value_or("{}"));
                    } catch (const std::exception&) {
                        Log::debug(kArea, QStringLiteral("customer's promotion counts unreadable: ignored"));
                    }
                    // Replaced, never added to: a reload must not count the stored purchases twice.
                    loyalty_.setStored(stored);
                }
            }
        }
        QTimer::singleShot(500, this, [this]() {
            if (!settings_.newProductView) Q_EMIT cartTabRequested(1, true);
        });
    }
    std::optional<int64_t> pc = parseInteger(s_.pref.get(key::PRODUCT_COLUMNS));
    std::optional<int64_t> mc = parseInteger(s_.pref.get(key::MODIFIER_COLUMNS));
    // A column count that is no whole number above 0 keeps the last one.
    if (pc && *pc > 0) settings_.productColumns = static_cast<int>(*pc);
    if (mc && *mc > 0) settings_.modifierColumns = static_cast<int>(*mc);
    loaded_ = true;
    // The screen and the customer display are brought up to date before the lock is asked for, so
    // the ticket is already shown while the question stands. loadFinished waits for the answer.
    Q_EMIT menuChanged();
    Q_EMIT ticketChanged();
    refresh();
    cartMirror();
    co_await lockTicket();
    if (!self) co_return;
    Q_EMIT loadFinished();
}

QCoro::Task<void> OrderSession::lockTicket() {
    if (!ticket_) co_return;
    QPointer<OrderSession> self(this);
    const int64_t me = getCurrentTerminal(s_.pref);
    const std::optional<int64_t> holder = ticket_->locked_by;
    // No holder, or this terminal itself, goes straight on to locking. For terminal 2, a lock held
    // by 2 passes and one held by 3 asks first.
    if (holder && *holder != me) {
        // Naming the holder lets the person check that terminal before taking the ticket from it.
        std::string text = "Ticket is locked by another terminal (terminal " + std::to_string(*holder) + ") would you like to continue?";
        RouteResult r = co_await s_.dialogs.confirmAlert(std::move(text));
        if (!self) co_return;
        // Any other answer closes the order screen and returns before the takeover below.
        if (!answeredTrue(r)) {
            s_.shell.leaveOrder();
            co_return;
        }
        Log::warning(kArea, QStringLiteral("ticket %1: lock of terminal %2 taken over by terminal %3")
                                .arg(QString::fromStdString(ticket_->ticketId))
                                .arg(*holder)
                                .arg(me));
    }
    // A failed lock does not stop the order: it is logged, and loadData still ends with
    // loadFinished.
    if (Status st = s_.data.locks().lockTicket(*ticket_); !st)
        Log::warning(kArea, QStringLiteral("ticket %1 not locked: %2")
                                .arg(QString::fromStdString(ticket_->ticketId), QString::fromStdString(st.error().message)));
}

// --- state ---

void OrderSession::refresh() { Q_EMIT linesChanged(); }

void OrderSession::cartMirror() {
    if (!s_.pref.get(key::CUSTOMER_DISPLAY)) return;
    Json list = Json::array();
    store::Store* db = &s_.data.store();
    // The display lists the ticket as it was built: the lines already sent, then the ones being added.
    for (const auto& l : ordered_) list.push_back(l.toJson(db));
    for (const auto& l : unordered_) list.push_back(l.toJson(db));
    // Stands in for the ticket of a new order, giving its default percentages. It needs a name
    // because t is a reference that must stay valid through the call below.
    const TicketsObject none;
    const TicketsObject& t = ticket_ ? *ticket_ : none;
    s_.display.fireCart(list, DisplayTotals::of(lineTotal(), t.surcharge, t.discount, t.gratuity, ticket_ ? t.paid : 0));
}

// The pointer leads into the vector, so adding or removing lines can invalidate it; keep the id
// across such steps. A line without an id is not found.
OrderModel* OrderSession::unsentLine(const std::string& lineId) {
    for (auto& l : unordered_)
        if (l.id && *l.id == lineId) return &l;
    return nullptr;
}

// Unsent lines are searched first and win if an id stands in both lists. A pointer to a sent line
// ends with the next loadSentLines.
OrderModel* OrderSession::line(const std::string& lineId) {
    if (OrderModel* l = unsentLine(lineId)) return l;
    for (auto& l : ordered_)
        if (l.id && *l.id == lineId) return &l;
    return nullptr;
}

// The lookup changes nothing, so the cast merely shares it with const callers, and the result is
// const again.
const OrderModel* OrderSession::findLine(const std::string& lineId) const { return const_cast<OrderSession*>(this)->line(lineId); }

// Looked up by id at each call, so a reload leaves no stale pointer. Null means no selection, or a
// selected line that is gone.
const OrderModel* OrderSession::selectedOrder() const { return selectedId_ ? findLine(*selectedId_) : nullptr; }

int64_t OrderSession::pickedCount(const std::string& lineId) const {
    auto it = picked_.find(lineId);
    return it == picked_.end() ? 0 : it->second;
}

// The controls are hidden when the setting is on and the line has modifiers; either alone leaves
// them shown.
bool OrderSession::showsQuantityControls(const OrderModel& l) const { return !(settings_.inhibitModifierAdded && !l.modifiers.empty()); }

// Null when no group is chosen or the chosen id is not in the current list. The pointer holds
// until loadModifier replaces that list.
const ModifierGroup* OrderSession::selectedModifierGroup() const {
    if (!selectedGroupId_) return nullptr;
    for (const auto& g : modifierGroups_)
        if (g.category.modicatId == *selectedGroupId_) return &g;
    return nullptr;
}

void OrderSession::selectModifierGroup(int64_t modicatId) {
    selectedGroupId_ = modicatId;
    Q_EMIT modifierPanelChanged();
}

// Changes the id alone; the modifier groups of the new line come with loadModifier.
void OrderSession::setSelected(std::optional<std::string> lineId) {
    selectedId_ = std::move(lineId);
    Q_EMIT modifierPanelChanged();
}

void OrderSession::loadModifier() {
    const OrderModel* l = selectedOrder();
    // Without a selected line the groups already loaded stay as they are.
    if (!l) return;
    modifierGroups_ = s_.data.menu().getModifierGroups(l->menu.categoryId, l->menu.id, l->sizeId);
    selectedGroupId_ = modifierGroups_.empty() ? std::nullopt : std::optional<int64_t>(modifierGroups_.front().category.modicatId);
    Q_EMIT modifierPanelChanged();
    refresh();
}

void OrderSession::setTicketNote(std::string note) {
    ticketNote_ = std::move(note);
    Q_EMIT ticketChanged();
}

void OrderSession::setCustomer(std::optional<CustomerObject> customer) {
    customer_ = std::move(customer);
    // Passed on even when empty, so that removing the customer, or choosing one with unreadable
    // counts, does not leave the former customer's counts in place.
    Json stored = Json::object();
    if (customer_) {
        try {
            stored = Json::parse(customer_->cussstomerMapp.value_or("{}"));
        } catch (const std::exception&) {}
    }
    loyalty_.setStored(stored);
    Q_EMIT ticketChanged();
}

// Keeps tag, id and name in step; no tag clears the id and restores the placeholder name. Lines
// already in the cart are not touched here.
void OrderSession::setPriceTag(std::optional<PriceTagObject> tag) {
    priceTag_ = std::move(tag);
    priceTagId_ = priceTag_ ? std::optional<int64_t>(priceTag_->id) : std::nullopt;
    priceTagName_ = priceTag_ ? priceTag_->tagName : "Price Tag";
    Q_EMIT ticketChanged();
}

// --- figures ---

std::string OrderSession::totalText() const { return getTotalSum(amountLinesOf(unordered_), amountLinesOf(ordered_)); }

// Read back from the text, so the figure cannot differ from the total that totalText gives. A text
// that is no number counts as 0.
double OrderSession::lineTotal() const { return readNumber(totalText()).value_or(0); }

TicketMoney OrderSession::money() const {
    // Works on a joined copy, sent lines first, so neither list changes. Without a ticket the
    // percentages keep their defaults and nothing counts as paid.
    std::vector<OrderModel> all = ordered_;
    all.insert(all.end(), unordered_.begin(), unordered_.end());
    TicketPercents percents;
    int64_t paidCents = 0;
    if (ticket_) {
        percents = TicketPercents{ticket_->surcharge, ticket_->discount, ticket_->gratuity};
        paidCents = toCents(ticket_->paid);
    }
    return TicketMoney::of(amountLinesOf(all), percents, paidCents);
}

std::string OrderSession::getTotalQuantity() const {
    double sum = 0;
    for (const auto& l : unordered_) sum += l.count;
    for (const auto& l : ordered_) sum += l.count;
    // Rounded once, after adding, so fractions are summed first: 0.5 and 0.7 make 1.2 and show
    // "1", where rounding line by line would show "2".
    return std::to_string(std::llround(sum));
}

std::optional<std::string> OrderSession::getOrderNoteLabel() const {
    if (!ticketNote_.empty()) return ticketNote_;
    // The note held in the session comes first. After that an absent note differs from an empty
    // one: a new order or an empty stored note gives "Add Note", while a ticket with no note at
    // all gives nothing.
    if (!ticket_ || (ticket_->co_ref_note && ticket_->co_ref_note->empty())) return std::string("Add Note");
    return ticket_->co_ref_note;
}

// --- keyboard ---

KeyInputResult OrderSession::keyInput(const std::string& label, bool enter) {
    KeyInputResult out;
    // Collects single letters and digits until enter ends the code. Longer labels and punctuation
    // are not added, and without enter they are reported as unhandled.
    if (label.size() == 1 && std::isalnum(static_cast<unsigned char>(label[0]))) {
        barcodeBuffer_ += label;
        out.handled = true;
    }
    if (!enter) return out;
    out.handled = true;
    std::string code = std::move(barcodeBuffer_);
    // A moved-from string has no guaranteed content, so it is cleared to keep this code out of the
    // next one.
    barcodeBuffer_.clear();
    // With CAS_BARCODE set, "012345678905" goes to weightScale, as it has 12 characters and starts
    // with "01". "998877665544" does not and becomes search text, as does any code when the
    // setting is off.
    if (code.size() == 12 && code.rfind("01", 0) == 0 && s_.pref.get(key::CAS_BARCODE)) {
        weightScale(std::move(code));
        return out;
    }
    // Enter with nothing collected also ends here, with an empty search text.
    out.searchText = std::move(code);
    return out;
}

}  // namespace vorn

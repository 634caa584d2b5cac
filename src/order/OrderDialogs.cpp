/*
 * Holds the state behind the order dialogs and asks their questions as coroutines. A question
 * packs its input into JSON route args, pushes a dialog route through the shared navigator and
 * waits; the answer comes back as JSON, is checked for its shape and turned into a typed value. An
 * empty optional stands for a closed dialog and also for an answer of the wrong shape, so callers
 * treat the two alike. The state classes do no waiting: key presses and picks change them, and
 * their result is JSON in the shape the matching question reads.
 */
#include "order/OrderDialogs.h"

#include <QDateTime>
#include <cctype>
#include <cmath>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "core/ParseInteger.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("order");

// A key is one character: "10" is refused as a whole, not split into digits.
bool isKeypadChar(const std::string& key) { return key == "." || (key.size() == 1 && key[0] >= '0' && key[0] <= '9'); }

// A missing member and one that is not text both read as empty, so a caller that must tell them
// apart has to test for the member itself. The questions below check that the answer is an object
// before calling this.
std::string textOf(const Json& j, const char* member) {
    auto it = j.find(member);
    if (it == j.end() || !it->is_string()) return {};
    return it->get<std::string>();
}
}  // namespace

bool KeypadText::press(const std::string& key) {
    if (isKeypadChar(key)) {
        text_ += key;
        return true;
    }
    if (key == "<") {
        // pop_back on an empty string is undefined behaviour, so an empty text is answered before
        // it.
        if (text_.empty()) return false;
        text_.pop_back();
        return true;
    }
    return false;
}

AskPriceState::AskPriceState(const ProductObject& product, bool scale)
    : askPrice_(product.askprice.value_or(0) == 1),
      askQty_(product.askqty.value_or(0) == 1),
      weight_(product.weight.value_or(0) == 1),
      scale_(scale) {}

void AskPriceState::press(const std::string& key) {
    if (key == "<" && price.text().empty()) {
        Log::debug(kArea, QStringLiteral("ask price: nothing to take off an empty price"));
        return;
    }
    // The result is ignored: keys the field does not take, such as "Ok", simply leave the price as
    // it is.
    price.press(key);
}

Json AskPriceState::result() const { return Json{{"price", price.text()}, {"quantity", quantity.text()}, {"weight", weight.text()}}; }

bool CountStepperState::minus() {
    // At the bound the callback is not called, so a listener hears only of real moves.
    if (count_ <= 0) return false;
    --count_;
    // Called after the count has moved, so count() read inside the callback already agrees with
    // the argument.
    if (changed_) changed_(count_);
    return true;
}

bool CountStepperState::plus() {
    if (count_ >= kMax) return false;
    ++count_;
    if (changed_) changed_(count_);
    return true;
}

Json OrderDialogs::argsFor(const std::string& kind, bool dismissible, Json extra, bool closeIcon) {
    DialogForm form;
    form.kind = kind;
    form.dismissible = dismissible;
    form.closeIcon = closeIcon;
    Json args = form.toJson();
    // Merged after the form's own members, so an extra member of the same name replaces the form's
    // value.
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return args;
}

// The parameters are taken by value because a coroutine keeps copies of those in its frame; a
// reference to a caller's temporary could dangle once the dialog is waited for. The kind "Note"
// becomes the route "dialog:Note".
QCoro::Task<RouteResult> OrderDialogs::ask(std::string kind, bool dismissible, Json extra, bool closeIcon) {
    QString route = QStringLiteral("dialog:") + QString::fromStdString(kind);
    Json args = argsFor(kind, dismissible, std::move(extra), closeIcon);
    RouteResult r = co_await dialogs_.navigator().push(std::move(route), std::move(args));
    co_return r;
}

QCoro::Task<std::optional<AskPriceAnswer>> OrderDialogs::askPrice(ProductObject product, bool scale) {
    // Absent settings are sent as 0, so the view finds all three flags as numbers.
    Json p = {{"id", product.id},
              {"name", product.name},
              {"askprice", product.askprice.value_or(0)},
              {"askqty", product.askqty.value_or(0)},
              {"weight", product.weight.value_or(0)}};
    Json extra = {{"product", std::move(p)}, {"scale", scale}};
    RouteResult r = co_await ask(dialogkind::kAskPrice, false, std::move(extra));
    if (!r || !r->is_object()) co_return std::nullopt;
    co_return AskPriceAnswer{textOf(*r, "price"), textOf(*r, "quantity"), textOf(*r, "weight")};
}

QCoro::Task<std::optional<std::string>> OrderDialogs::changePrice() {
    RouteResult r = co_await ask(dialogkind::kChangePrice, false, Json::object());
    if (!r || !r->is_string()) co_return std::nullopt;
    co_return r->get<std::string>();
}

QCoro::Task<std::optional<std::string>> OrderDialogs::changeQuantity() {
    RouteResult r = co_await ask(dialogkind::kChangeQuantity, false, Json::object());
    if (!r || !r->is_string()) co_return std::nullopt;
    co_return r->get<std::string>();
}

QCoro::Task<std::optional<int64_t>> OrderDialogs::seatCount() {
    RouteResult r = co_await ask(dialogkind::kSeatCount, true, Json::object(), false);
    if (!r || !r->is_number_integer()) co_return std::nullopt;
    co_return r->get<int64_t>();
}

QCoro::Task<std::optional<SizeChoice>> OrderDialogs::chooseSize(std::vector<SizesObject> sizes) {
    Json list = Json::array();
    for (const auto& s : sizes) list.push_back({{"id", s.id}, {"name", s.sizeName}, {"amount", s.sizeAmount}});
    Json extra = {{"sizes", std::move(list)}};
    RouteResult r = co_await ask(dialogkind::kProductSize, true, std::move(extra), false);
    if (!r) co_return std::nullopt;
    // An answer that is no object, or lacks a member, makes at() throw, as does a name that is not
    // text; the catch turns that into "no size". Only an amount that is present but not a number
    // is let through, as 0.
    try {
        SizeChoice c;
        const Json& a = r->at("amount");
        c.amount = a.is_number() ? a.get<double>() : 0;
        c.id = r->at("id").get<int64_t>();
        c.name = r->at("name").get<std::string>();
        co_return c;
    } catch (const std::exception& e) {
        Log::debug(kArea, QStringLiteral("size dialog answer not read: %1").arg(QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<NoteAnswer>> OrderDialogs::note(std::string note, std::string price, bool showPrice) {
    Json extra = {{"note", note}, {"price", price}, {"showPrice", showPrice}};
    RouteResult r = co_await ask(dialogkind::kNote, true, std::move(extra));
    // An object without "note" counts as no answer, whereas an empty note is a valid one and
    // reaches the caller as "".
    if (!r || !r->is_object() || !r->contains("note")) co_return std::nullopt;
    co_return NoteAnswer{textOf(*r, "note"), textOf(*r, "price")};
}

QCoro::Task<std::optional<double>> OrderDialogs::weigh() {
    RouteResult r = co_await ask(dialogkind::kWeight, true, Json::object());
    if (!r || !r->is_number()) co_return std::nullopt;
    co_return r->get<double>();
}

QCoro::Task<std::optional<PriceTagPick>> OrderDialogs::choosePriceTag() {
    RouteResult r = co_await ask(dialogkind::kPriceTag, true, Json::object(), false);
    if (!r) co_return std::nullopt;
    // "Reset" comes back as a filled optional holding a pick without a tag, and a dismissal as an
    // empty optional. Callers have to test the outer optional first, or closing the dialog would
    // look like removing the tag.
    if (r->is_number_integer() && r->get<int64_t>() == 0) co_return PriceTagPick{};
    if (r->is_object()) {
        auto it = r->find("id");
        if (it != r->end() && it->is_number_integer()) co_return PriceTagPick{it->get<int64_t>()};
    }
    Log::debug(kArea, QStringLiteral("price tag dialog answer not read"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<int64_t>> OrderDialogs::choosePromotion(std::vector<std::pair<int64_t, std::string>> promotions) {
    Json list = Json::array();
    for (const auto& [id, name] : promotions) list.push_back({{"id", id}, {"name", name}});
    Json extra = {{"title", "Please Select Promo To Apply"}, {"promotions", std::move(list)}};
    RouteResult r = co_await ask(dialogkind::kPromoChoice, true, std::move(extra), false);
    if (!r || !r->is_number_integer()) co_return std::nullopt;
    co_return r->get<int64_t>();
}

// --- voids, tables, moves, order types, notes ---

std::string withPickUp(std::string note, const std::string& entry, const QDateTime& now) {
    // Everything from the first to the last bar goes, including text between two segments:
    // "a|b|c|d" becomes "ad". A single bar is removed by itself.
    const size_t a = note.find('|'), b = note.rfind('|');
    if (a != std::string::npos) {
        const std::string part = note.substr(a, b - a + 1);
        // The part holds every bar of the note, so after one removal the next search finds nothing
        // and the loop ends.
        for (size_t at = note.find(part); at != std::string::npos; at = note.find(part, at)) note.erase(at, part.size());
    }
    // An entry that does not parse counts as 0 minutes, yet it is still written into the note as
    // typed.
    const int minutes = static_cast<int>(parseInteger(entry).value_or(0));
    const QTime t = now.addSecs(int64_t{minutes} * 60).time();
    // Twelve-hour clock, where hour 0 is written as 12: an entry of 15 at 23:50 gives 00:05 and so
    // "12 : 05 AM".
    int h = t.hour() % 12;
    if (h == 0) h = 12;
    const QString at = QStringLiteral("%1 : %2 %3")
                           .arg(h, 2, 10, QLatin1Char('0'))
                           .arg(t.minute(), 2, 10, QLatin1Char('0'))
                           .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    return note + "| Pick-Up in " + entry + " min - " + at.toStdString() + "|";
}

std::string notePriceText(std::optional<double> price) {
    if (!price || !std::isfinite(*price) || *price <= 0) return {};
    // 2 gives "2.0". The bound keeps the cast within int64_t; larger values and fractions take the
    // line below, where 2.50 gives "2.5".
    if (*price == std::trunc(*price) && std::fabs(*price) < 1e15) return std::to_string(static_cast<int64_t>(*price)) + ".0";
    return QString::number(*price, 'g', 15).toStdString();
}

bool TableDialogState::pick(int64_t tableId) {
    if (!find(tableId)) return false;
    tableId_ = tableId;
    // Kept apart from tableId_, which may already be set by the constructor: picked_ is filled
    // only by a pick in the dialog.
    picked_ = tableId;
    return true;
}

const TableDialogState::Table* TableDialogState::find(std::optional<int64_t> id) const {
    if (!id) return nullptr;
    for (const auto& t : tables_)
        if (t.id == *id) return &t;
    return nullptr;
}

int64_t TableDialogState::getGuestCount() const {
    const Table* t = find(tableId_);
    // A table with 0 seats, like an unknown one, still offers one guest.
    return t && t->seats > 0 ? t->seats : 1;
}

std::string TableDialogState::tableText() const {
    // A table preset by the constructor does not count as picked, so the prompt shows even though
    // result() would already send that table's id.
    if (!picked_) return "Select Table";
    const Table* t = find(tableId_);
    return t ? t->name : std::string();
}

bool TableDialogState::showsMove() const {
    const Table* t = find(picked_);
    // Looks at the pick, not the preset table, as does showsMerge. One asks for no open tickets
    // and the other for at least one, so the two never show together.
    return t && t->openTickets == 0;
}

bool TableDialogState::showsMerge() const {
    const Table* t = find(picked_);
    return allowMerge_ && t && t->openTickets > 0;
}

Json TableDialogState::result(bool merge) const {
    // Absent values are sent as null; chooseTable reads a null table as no answer, but accepts a
    // null guest.
    return Json{{"tableId", tableId_ ? Json(*tableId_) : Json()},
                {"guest", guest_ ? Json(*guest_) : Json()},
                {"action", merge ? "merge" : "update"}};
}

std::optional<Json> OrderMoveState::press() {
    // A press without a target does not set pressed_, so the button still works after a pick. Once
    // answered, nothing resets the flag: a new dialog needs a new state.
    if (!target_ || pressed_) return std::nullopt;
    pressed_ = true;
    return Json{{"ticketId", *target_}};
}

std::vector<std::string> offeredOrderTypes(const Pref& pref) {
    std::vector<std::string> types;
    // Either setting is enough for "dining", and it is still listed once.
    if (pref.get(key::ENABLE_TABLE) || pref.get(key::alt_table_option)) types.push_back("dining");
    if (pref.get(key::ENABLE_DELIVERY)) types.push_back("delivery");
    if (pref.get(key::ENABLE_BAR)) types.push_back("bar");
    if (pref.get(key::ENABLE_TAKEOUT)) {
        types.push_back("takeout");
        types.push_back("PICKUP");
    }
    return types;
}

std::string orderTypeLabel(const std::string& type) {
    std::string s = type;
    for (size_t i = 0; i < s.size(); ++i) {
        // The cast matters for bytes above 127: toupper and tolower are undefined for negative
        // values, which a plain char may hold.
        const auto c = static_cast<unsigned char>(s[i]);
        s[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return s;
}

QCoro::Task<std::optional<std::string>> OrderDialogs::voidReason() {
    RouteResult r = co_await ask(dialogkind::kVoidReason, false, Json::object(), false);
    // Only the type is tested, so an empty reason is passed on as "" and stays distinct from a
    // cancelled dialog.
    if (!r || !r->is_string()) co_return std::nullopt;
    co_return r->get<std::string>();
}

QCoro::Task<std::optional<TableChoice>> OrderDialogs::chooseTable(std::optional<int64_t> tableId, std::optional<int64_t> guest,
                                                                  bool allowMerge) {
    Json extra = {{"tableId", tableId ? Json(*tableId) : Json()}, {"guest", guest ? Json(*guest) : Json()}, {"allowMerge", allowMerge}};
    RouteResult r = co_await ask(dialogkind::kTableDialog, true, std::move(extra), false);
    if (!r || !r->is_object()) co_return std::nullopt;
    auto table = r->find("tableId");
    if (table == r->end() || !table->is_number_integer()) co_return std::nullopt;
    TableChoice c;
    c.tableId = table->get<int64_t>();
    auto g = r->find("guest");
    if (g != r->end() && g->is_number_integer()) c.guest = g->get<int64_t>();
    // Any action other than "merge", a missing one included, is taken as a move.
    c.merge = textOf(*r, "action") == "merge";
    co_return c;
}

QCoro::Task<std::optional<std::string>> OrderDialogs::chooseMoveTarget(std::vector<OrderModel> lines, std::string sourceTicketId) {
    Json list = Json::array();
    for (const auto& l : lines) list.push_back(l.toJson());
    Json extra = {{"lines", std::move(list)}, {"ticketId", sourceTicketId}};
    RouteResult r = co_await ask(dialogkind::kOrderMove, true, std::move(extra), false);
    if (!r || !r->is_object()) co_return std::nullopt;
    std::string target = textOf(*r, "ticketId");
    // An empty id is no target, so it is treated like a closed dialog.
    if (target.empty()) co_return std::nullopt;
    co_return target;
}

QCoro::Task<std::optional<OrderTypeChoice>> OrderDialogs::chooseOrderType(std::vector<std::string> types, bool askCovers) {
    // The screen (and this object with it) may go while the first dialog is open: the guest question
    // after it goes through the program-long dialogs alone.
    Dialogs& dialogs = dialogs_;
    Json extra = {{"title", "Select the order type"}, {"types", types}};
    RouteResult r = co_await ask(dialogkind::kOrderType, true, std::move(extra), false);
    if (!r || !r->is_object()) co_return std::nullopt;
    OrderTypeChoice c;
    c.type = textOf(*r, "type");
    auto table = r->find("table");
    if (table != r->end() && table->is_number_integer()) c.table = table->get<int64_t>();
    const std::string ticket = textOf(*r, "ticket_id");
    if (!ticket.empty()) c.ticketId = ticket;
    // Guests matter only for "dining" at a chosen table; otherwise the guest count stays 0 and no
    // second dialog opens.
    if (c.type == "dining" && c.table) {
        if (!askCovers) {
            c.guest = 1;
        } else {
            // This object lives in the coroutine's frame, so it outlasts the wait for the seat
            // count. A closed keypad gives 0 guests and does not cancel the chosen order type.
            OrderDialogs guests(dialogs);
            std::optional<int64_t> n = co_await guests.seatCount();
            c.guest = n.value_or(0);
        }
    }
    co_return c;
}

}  // namespace vorn

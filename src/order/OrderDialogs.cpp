#include "order/OrderDialogs.h"

#include "core/Log.h"
#include "core/ParseInteger.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("order");

bool isKeypadChar(const std::string& key) { return key == "." || (key.size() == 1 && key[0] >= '0' && key[0] <= '9'); }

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
    price.press(key);
}

Json AskPriceState::result() const { return Json{{"price", price.text()}, {"quantity", quantity.text()}, {"weight", weight.text()}}; }

void SeatCountState::press(const std::string& key) {
    if (key == "Clear") {
        text_.clear();
    } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        text_ += key;
    }
}

int64_t SeatCountState::count() const {
    std::optional<int64_t> n = parseInteger(text_);
    return n ? *n : 1;
}

bool CountStepperState::minus() {
    if (count_ <= 0) return false;
    --count_;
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
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return args;
}

QCoro::Task<RouteResult> OrderDialogs::ask(std::string kind, bool dismissible, Json extra, bool closeIcon) {
    QString route = QStringLiteral("dialog:") + QString::fromStdString(kind);
    Json args = argsFor(kind, dismissible, std::move(extra), closeIcon);
    RouteResult r = co_await dialogs_.navigator().push(std::move(route), std::move(args));
    co_return r;
}

QCoro::Task<std::optional<AskPriceAnswer>> OrderDialogs::askPrice(ProductObject product, bool scale) {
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

}  // namespace vorn

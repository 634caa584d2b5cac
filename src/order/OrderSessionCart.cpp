// The order session's cart: adding products, modifiers, selection and picks, quantity steps and removal.
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "order/OrderSettings.h"
#include "core/Log.h"
#include "core/Money.h"
#include "order/EntryLimits.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "order/PriceTagRules.h"

namespace vorn {

using namespace order_detail;

namespace {

// An absent flag counts as off, and so does every stored value other than 1.
bool flagOn(const std::optional<int64_t>& f) { return f.value_or(0) == 1; }

// Tells whether a line can absorb one more unit of the product by merging. A line in a promotion
// or combo, or with modifiers, stays apart, because a unit added to it would wrongly take over
// that deal or those modifiers.
bool sameProductPlain(const OrderModel& l, int64_t productId) {
    return l.menu.id == productId && !l.promoId && !l.comboBatch && l.modifiers.empty();
}

// Rounds a computed weight to three decimals: 2.50501 becomes 2.505.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// --- loyalty ---

std::optional<Json> OrderSession::rewardDue(int64_t productId) const {
    // Works on the counts as they stand at the call, so an answer is stale once a dialog has been
    // open or `loyalty_` has changed. Product ids are compared as text, since the eligible list
    // and the counts are keyed that way. The returned map is what `applyReward` needs.
    DataAmounts amounts(s_.data);
    PromoBenefit b = remainingCustomerPromoBenifit(loyalty_.counts(), amounts, true);
    const Json* map = std::get_if<Json>(&b);
    if (!map || !listHolds(map->value("eligibleProducts", Json::array()), std::to_string(productId))) return std::nullopt;
    return *map;
}

// Turns a line already in the cart into a free one and pays for it with the customer's counted
// purchases. The units used are kept on the line in `rewardProductIds`, which is how
// `giveBackReward` can return them when the line goes again.
void OrderSession::applyReward(OrderModel& l, const Json& reward) {
    l.isCustomerReward = true;
    if (auto it = reward.find("promo_id"); it != reward.end() && it->is_number_integer()) l.customerPromoId = it->get<int64_t>();
    l.customerId = customer_ ? std::optional<std::string>(customer_->customerId) : std::nullopt;
    l.rateOfDiscount = 100;
    l.kitchenNote = "Free Product";
    // Each counted purchase becomes one entry in `units`, then the list is cut to `eligibleCount`.
    // With counts 7:3 and 9:2, both eligible and 4 wanted, the entries 7,7,7,9,9 are cut to
    // 7,7,7,9, so product 7 loses three units and product 9 one.
    const Json eligible = reward.value("eligibleProducts", Json::array());
    const int64_t wanted = reward.value("eligibleCount", int64_t{0});
    std::vector<std::string> units;
    const Json counts = loyalty_.counts();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (!listHolds(eligible, it.key()) || !it->is_number()) continue;
        // Fractions are dropped, so a count of 2.7 gives two units, and a negative count gives
        // none.
        const auto n = static_cast<int64_t>(it->get<double>());
        for (int64_t i = 0; i < n; ++i) units.push_back(it.key());
    }
    // A missing or negative `eligibleCount` ends as 0 here, and the reward then uses up no units.
    if (static_cast<int64_t>(units.size()) > wanted) units.resize(static_cast<size_t>(std::max<int64_t>(wanted, 0)));
    // The counts are lowered before the list is moved into the line; after the move `units` no
    // longer holds the ids.
    for (const auto& u : units) loyalty_.add(u, -1);
    l.rewardProductIds = std::move(units);
}

// Counts one purchase per added product, whatever the quantity or weight of its line, and only for
// products that the eligibility check accepts.
void OrderSession::countPurchase(int64_t productId) {
    DataAmounts amounts(s_.data);
    if (productEligibilityCheckToAddForCustomerPurchase(productId, amounts)) loyalty_.add(std::to_string(productId), 1);
}

// Only the counts change here; the caller has to erase the reward line itself, or its units would
// be both returned and still used. With five ids and `keep` 1, the first four are added back. The
// size is compared before subtracting because an unsigned result below zero would wrap to a huge
// number.
void OrderSession::giveBackReward(const OrderModel& reward, size_t keep) {
    // The units a removed reward used up go back to the customer, all but the `keep` last ones.
    const size_t n = reward.rewardProductIds.size() > keep ? reward.rewardProductIds.size() - keep : 0;
    for (size_t i = 0; i < n; ++i) loyalty_.add(reward.rewardProductIds[i], 1);
}

// --- adding ---

QCoro::Task<std::optional<OrderModel>> OrderSession::addToUnorderedList(ProductObject product) {
    // Sizes are asked first, then price, quantity or weight, and only a product that needs none of
    // these can merge into an existing line. The loyalty step comes last, once it is known that
    // something was really added.
    if (cartLocked("adding a product")) co_return std::nullopt;
    // The session can be destroyed while a dialog is open. The pointer then reads null, so it is
    // tested after each wait before a member is touched.
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    const std::vector<SizesObject> sizes = data.menu().getSizeByProduct(product.id);
    // Read before anything is added, because a due reward rules out merging: the 100% discount
    // applies to a whole line, so the free unit needs a line of its own.
    const bool dueBefore = rewardDue(product.id).has_value();
    const bool scale = s_.pref.get(key::SCALE);
    std::optional<OrderModel> made;
    bool merged = false;

    if (!sizes.empty()) {
        std::optional<SizeChoice> choice = co_await dialogs_.chooseSize(sizes);
        if (!self || !choice) co_return std::nullopt;
        // A size without a positive amount passes 0, which `addNewOrder` takes as "use the
        // product's sale price".
        const double price = choice->amount > 0 ? choice->amount : 0;
        std::optional<int64_t> sizeId = choice->id;
        std::optional<std::string> sizeName = choice->name;
        made = co_await addNewOrder(product, 1, price, sizeId, sizeName);
    } else if (flagOn(product.askprice) || flagOn(product.askqty) || flagOn(product.weight)) {
        double price = 0;
        double count = 1;
        // With a scale in use the price, if asked at all, is settled first and the weight then
        // becomes the line's count. Without one, a single dialog asks for everything.
        if (flagOn(product.weight) && scale) {
            if (flagOn(product.askprice)) {
                ProductObject priceOnly = product.copyWith();
                std::optional<AskPriceAnswer> a = co_await dialogs_.askPrice(priceOnly, scale);
                if (!self || !a) co_return std::nullopt;
                price = readNumber(a->price).value_or(0);
            }
            std::optional<double> weight = co_await dialogs_.weigh();
            if (!self) co_return std::nullopt;
            // A dismissed weighing, or a scale that gives no weight, adds nothing.
            if (!weight) co_return std::nullopt;
            if (*weight <= 0) {
                s_.dialogs.toast("Scale is not available or no weight in scale");
                co_return std::nullopt;
            }
            count = *weight;
        } else {
            std::optional<AskPriceAnswer> a = co_await dialogs_.askPrice(product, scale);
            if (!self || !a) co_return std::nullopt;
            price = readNumber(a->price).value_or(0);
            // A readable weight wins over a quantity, and with neither the count stays 1. Zero and
            // negative entries are refused just below.
            if (auto w = readNumber(a->weight)) count = *w;
            else if (auto q = readNumber(a->quantity)) count = *q;
            if (count <= 0) {
                s_.dialogs.toast("Quantity must be more than 0");
                co_return std::nullopt;
            }
        }
        made = co_await addNewOrder(product, count, price);
    } else {
        // The first plain line of the product takes the unit. It has no modifiers, so raising the
        // count needs no rescaling as in `incrementOrder`.
        auto candidate =
            std::find_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& l) { return sameProductPlain(l, product.id); });
        if (candidate != unordered_.end() && settings_.mergeOrder && !dueBefore) {
            candidate->count += 1;
            merged = true;
            matchLater(*candidate);
            if (settings_.autoModifier) {
                setSelected(candidate->id);
                loadModifier();
            }
            if (!settings_.newProductView) Q_EMIT cartTabRequested(0, false);
        } else {
            made = co_await addNewOrder(product);
        }
    }
    if (!self) co_return std::nullopt;
    cartMirror();
    if (!made && !merged) co_return std::nullopt;
    // The counts may have moved during the dialogs: the reward is decided on them as they stand now.
    std::optional<Json> reward = rewardDue(product.id);
    // `made` is only a copy, so the reward is written to the cart's own line, found again by id,
    // and then copied back for the caller to see the discount.
    if (reward && made && made->id) {
        if (OrderModel* l = unsentLine(*made->id)) {
            applyReward(*l, *reward);
            made = *l;
        }
    } else if (!reward) {
        // The purchase is counted after the reward test, so it can earn a reward only for a later
        // addition, never for itself. A unit given as a reward is not counted as a purchase.
        countPurchase(product.id);
    }
    refresh();
    co_return made;
}

// A `price` of 0 or below stands for the product's sale price. The result is a copy of the new
// line; to change the line, callers look it up in the cart by the copy's id.
QCoro::Task<std::optional<OrderModel>> OrderSession::addNewOrder(ProductObject product, double count, double price,
                                                                 std::optional<int64_t> sizeId, std::optional<std::string> sizeName) {
    if (cartLocked("adding a line")) co_return std::nullopt;
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    if (!settings_.newProductView) Q_EMIT cartTabRequested(0, false);
    std::optional<std::string> note;
    std::optional<double> notePrice;
    if (flagOn(product.kitchennote)) {
        std::string preNote, prePrice;
        // The note dialog starts from the selected line's note and note price. Closing it drops
        // only the note; the line is still added.
        if (const OrderModel* sel = selectedOrder()) {
            preNote = sel->kitchenNote.value_or("");
            if (sel->notePrice) prePrice = moneyText(*sel->notePrice);
        }
        std::optional<NoteAnswer> a = co_await dialogs_.note(preNote, prePrice, true);
        if (!self) co_return std::nullopt;
        if (a) {
            note = a->note;
            notePrice = readNumber(a->price).value_or(0);
        }
        // A payment may have started while the note was open.
        if (cartLocked("adding a line")) co_return std::nullopt;
    }
    if (count <= 0) {
        Log::info(kArea, QStringLiteral("a line of count 0 or below is not added"));
        co_return std::nullopt;
    }

    OrderModel l;
    // The counter goes up with each added line and is not lowered when lines are removed, so a
    // waiting dialog or promotion match cannot find a different line under an old id.
    l.id = std::to_string(lineCounter_);
    l.count = count;
    l.tempRate = price > 0 ? price : product.salePrice;
    l.menu = product;
    l.sizeId = sizeId;
    l.size = sizeName;
    l.kitchenNote = note;
    l.notePrice = notePrice;
    l.rateOfDiscount = 0;
    l.batch = "";
    // A product with an asked price keeps the operator's figure, whatever tag is in force.
    if (priceTagId_ && !flagOn(product.askprice)) {
        if (auto row = data.menu().getProductPriceTagByTagIdAndProductId(*priceTagId_, product.id)) {
            // Only a product without sizes takes the tag's price, and only a positive one. A 10.00
            // product tagged at 8.00 gets `tempRate` 8.00 and keeps 10.00 in `untaggedRate`. A
            // sized product keeps its size price but still carries the tag.
            if (data.menu().getSizeByProduct(product.id).empty() && row->price > 0) {
                l.untaggedRate = l.tempRate;
                l.tempRate = row->price;
            }
            l.tag = priceTag_;
        }
    }
    // The cart stores a copy of `l`, so from here on changes must go through `unsentLine(id)`; a
    // change to `l` would be lost.
    unordered_.push_back(l);
    ++lineCounter_;
    const std::string id = *l.id;

    // Preselected modifiers, as many as their group's minimum.
    std::vector<ModifierGroup> groups = data.menu().getModifierGroups(product.categoryId, product.id, sizeId);
    bool mandatory = false;
    if (OrderModel* added = unsentLine(id)) {
        for (const auto& g : groups) {
            mandatory = mandatory || g.category.isMandatory == 1;
            // Without a minimum no preselected modifier is added. When several are preselected,
            // the group's limit still holds: with minimum 2, maximum 2, one unit and A and B
            // preselected, A,A becomes A,B and then B,B, because the oldest units give way.
            const int64_t times = g.category.minModifier.value_or(0);
            for (const auto& m : g.modifier) {
                if (m.preselect != 1) continue;
                for (int64_t i = 0; i < times; ++i) addModifierTo(*added, m);
            }
        }
    }
    modifierGroups_ = groups;
    // A new line normally leaves nothing selected. It is opened in the modifier panel only when
    // one of its groups is mandatory and either automatic modifiers are on or the product asks for
    // a kitchen note.
    setSelected(std::nullopt);
    if ((settings_.autoModifier || flagOn(product.kitchennote)) && mandatory) {
        setSelected(id);
        loadModifier();
    }
    Q_EMIT lineAdded(QString::fromStdString(id));
    refresh();
    cartMirror();
    // Matching starts once the line has its price, tag and modifiers. It runs at once up to its
    // first wait and may already change the cart, so the line is looked up again for the result.
    if (const OrderModel* added = unsentLine(id)) matchLater(*added);
    const OrderModel* now = unsentLine(id);
    co_return now ? std::optional<OrderModel>(*now) : std::nullopt;
}

// For "010123512504" the product code is "0123" and the price digits are "1250", which is 12.50.
// At a sale price of 4.99 per unit the count becomes 2.505. The two single digits around the price
// are not examined.
QCoro::Task<std::optional<OrderModel>> OrderSession::weightScale(std::string barcode) {
    if (barcode.size() != 12 || barcode.rfind("01", 0) != 0) co_return std::nullopt;
    const std::string code = barcode.substr(2, 4);
    const std::string digits = barcode.substr(7, 4);
    // Checked before the conversion, because `std::stoi` throws on text that does not start with a
    // number and would quietly accept "12x4" as 12.
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) co_return std::nullopt;
    std::optional<ProductObject> product = s_.data.menu().findProductByCode(code);
    if (!product) co_return std::nullopt;
    const double price = static_cast<double>(std::stoi(digits)) / 100.0;
    std::optional<OrderModel> made;
    // The label holds a price, not a weight, so the weight is worked back from the unit price.
    // Without a positive sale price that division is impossible, and one unit at the label's price
    // is added. A label price of 0 gives count 0 here, which `addNewOrder` refuses.
    if (product->salePrice > 0) {
        const double count = round3(price / product->salePrice);
        const double unit = product->salePrice;
        made = co_await addNewOrder(*product, count, unit);
    } else {
        made = co_await addNewOrder(*product, 1, price);
    }
    co_return made;
}

// --- modifiers ---

void OrderSession::addModifierTo(OrderModel& l, const ModifiersObject& m) {
    // Adds one unit first and trims the group afterwards, so a tap on a full group replaces its
    // oldest unit rather than being refused.
    const std::optional<int64_t> groupId = m.modifiersCategoryId;
    std::optional<ModifierCategoryObject> group;
    if (groupId) group = s_.data.menu().getModifierCategoy(*groupId);
    // A missing maximum means no limit, while a maximum of 0 is a real limit that lets no unit of
    // the group stay.
    const bool hasMax = group && group->maxModifier.has_value();
    const int64_t maxValue = hasMax ? *group->maxModifier : 0;
    // The maximum is per unit of the line and the product is cut to a whole number: maximum 2
    // allows 6 units at count 3, and maximum 1 allows 2 at count 2.5.
    const auto limit = static_cast<int64_t>(static_cast<double>(maxValue) * l.count);
    int64_t inGroup = 0;
    for (const auto& x : l.modifiers)
        if (x.categoryId == groupId) inGroup += x.quantity;
    // When the line's only modifier is this one and the group is full, adding and trimming would
    // just swap a unit for an equal one.
    if (hasMax && maxValue != 0 && inGroup >= limit && l.modifiers.size() == 1 && l.modifiers.front().id == m.id) return;
    auto existing = std::find_if(l.modifiers.begin(), l.modifiers.end(), [&](const ModifierModel& x) { return x.id == m.id; });
    if (existing == l.modifiers.end()) {
        ModifierModel mm;
        mm.id = m.id;
        mm.quantity = 1;
        mm.name = m.modifiersName;
        mm.price = m.price.value_or(0);
        mm.categoryId = groupId;
        l.modifiers.push_back(std::move(mm));
    } else {
        existing->quantity += 1;
    }
    if (!hasMax) return;
    // The group's units beyond its limit go, the earliest first.
    std::vector<const ModifierModel*> units;
    // `units` points into `l.modifiers`, so that list must stay untouched until `kept` is built.
    // Modifiers of other groups are set aside whole.
    std::vector<ModifierModel> others;
    for (const auto& x : l.modifiers) {
        if (x.categoryId == groupId)
            for (int64_t i = 0; i < x.quantity; ++i) units.push_back(&x);
        else others.push_back(x);
    }
    if (static_cast<int64_t>(units.size()) <= limit) return;
    std::vector<ModifierModel> kept;
    // Keeps the last `limit` units and counts equal ones together again. With a limit of 3, A
    // twice and B once, adding C gives A,A,B,C and leaves one each of A, B and C.
    for (size_t i = units.size() - static_cast<size_t>(std::max<int64_t>(limit, 0)); i < units.size(); ++i) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](const ModifierModel& k) { return k.id == units[i]->id; });
        if (it == kept.end()) {
            ModifierModel k = *units[i];
            k.quantity = 1;
            kept.push_back(std::move(k));
        } else {
            it->quantity += 1;
        }
    }
    // After a trim the group's modifiers stand ahead of those of other groups, so the order on the
    // line can change.
    kept.insert(kept.end(), others.begin(), others.end());
    l.modifiers = std::move(kept);
}

void OrderSession::addModifier(const ModifiersObject& modifier) {
    if (!selectedId_ || cartLocked("adding a modifier")) return;
    OrderModel* l = line(*selectedId_);
    if (!l) return;
    addModifierTo(*l, modifier);
    cartMirror();
    refresh();
}

// Stops at the first group that fails, tells the operator and opens that line in the modifier
// panel. The loop is never resumed after the alert, which matters because the cart may have
// changed while it was open.
QCoro::Task<bool> OrderSession::modifierValidation() {
    if (!s_.pref.get(key::MODIFIER_VALIDATION)) co_return true;
    QPointer<OrderSession> self(this);
    for (const auto& l : unordered_) {
        for (const auto& g : s_.data.menu().getModifierGroups(l.menu.categoryId, l.menu.id, l.sizeId)) {
            if (g.category.isMandatory == 0) continue;
            int64_t units = 0;
            for (const auto& m : l.modifiers)
                if (m.categoryId == g.category.modicatId) units += m.quantity;
            // A mandatory group is checked only when both its limits are set.
            if (!g.category.maxModifier || !g.category.minModifier) continue;
            // Both limits grow with the line's count, cut to whole numbers: with minimum 1 and
            // maximum 2, a line of count 3 needs 3 to 6 units.
            const auto max = static_cast<int64_t>(static_cast<double>(*g.category.maxModifier) * l.count);
            const auto min = static_cast<int64_t>(static_cast<double>(*g.category.minModifier) * l.count);
            std::string text;
            if (units > max)
                text = "Select " + l.menu.name + " exeeds maximum modifier count of " + std::to_string(max) + " in modifier group " +
                       g.category.modifierscategoriesName;
            else if (units < min)
                text = "Select " + l.menu.name + " exeeds lacks minimum modifier count of " + std::to_string(min) + " in modifier group " +
                       g.category.modifierscategoriesName + " ";
            if (text.empty()) continue;
            // Copied before the wait, since `l` refers into the cart and may be gone when the
            // alert closes.
            const std::optional<std::string> id = l.id;
            std::string title = "Alert";
            co_await s_.dialogs.showAlert(std::move(text), std::move(title));
            if (!self) co_return false;
            if (id && unsentLine(*id)) {
                setSelected(id);
                loadModifier();
            }
            refresh();
            co_return false;
        }
    }
    co_return true;
}

// --- selection and picks ---

void OrderSession::onOrderSelect(const std::string& lineId) {
    // Selecting works as a toggle: a second tap on the selected line clears the selection. Leaving
    // a selected line, either way, starts the modifier check, while the first selection does not.
    if (!line(lineId)) return;
    if (!selectedId_) {
        setSelected(lineId);
    } else {
        setSelected(*selectedId_ == lineId ? std::nullopt : std::optional<std::string>(lineId));
        modifierValidation();  // not awaited: its alert comes later and selects the failing line
    }
    if (selectedId_) loadModifier();
    refresh();
}

void OrderSession::moreOptions(const std::string& sentLineId) {
    auto it = std::find_if(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == sentLineId; });
    if (it == ordered_.end()) return;
    // Each tap picks one unit more until the count is passed: a line of count 2 goes to 1, then 2,
    // and the third tap removes the pick.
    const int64_t picked = pickedCount(sentLineId) + 1;
    const bool stillPicked = static_cast<double>(picked) <= it->count;
    if (stillPicked) picked_[sentLineId] = picked;
    else picked_.erase(sentLineId);
    // A combo is picked or unpicked as a whole. The loop also covers the tapped line and sets it
    // to its full count, so the next tap goes past the count and unpicks every line of the combo.
    if (it->comboBatch) {
        for (const auto& l : ordered_) {
            if (!l.id || l.comboBatch != it->comboBatch) continue;
            if (stillPicked) picked_[*l.id] = static_cast<int64_t>(l.count);
            else picked_.erase(*l.id);
        }
    }
    refresh();
}

void OrderSession::sentLineTapped(const std::string& sentLineId) {
    auto it = std::find_if(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == sentLineId; });
    if (it == ordered_.end() || it->voidItem == 1 || it->count == static_cast<double>(it->paidCount)) return;
    if (settings_.submittedOrderEditable) onOrderSelect(sentLineId);
    else moreOptions(sentLineId);
}

// --- steps and removal ---

QCoro::Task<void> OrderSession::incrementOrder(std::string lineId) {
    // A step on a product that is due as a reward adds a separate free line and leaves this line's
    // count alone. Otherwise the line and its modifiers grow together.
    if (cartLocked("a quantity step")) co_return;
    QPointer<OrderSession> self(this);
    const OrderModel* found = unsentLine(lineId);
    if (!found) co_return;
    const int64_t productId = found->menu.id;
    {
        DataAmounts amounts(s_.data);
        PromoBenefit b = remainingCustomerPromoBenifit(loyalty_.counts(), amounts, true);
        if (const Json* map = std::get_if<Json>(&b);
            map && listHolds(map->value("eligibleProducts_result", Json::array()), std::to_string(productId))) {
            const Json reward = *map;
            ProductObject product = found->menu;
            std::optional<OrderModel> made = co_await addNewOrder(product);
            if (!self || !made || !made->id) co_return;
            if (OrderModel* l = unsentLine(*made->id)) applyReward(*l, reward);
            refresh();
            co_return;
        }
    }
    OrderModel* l = unsentLine(lineId);
    if (!l) co_return;
    // Their quantities belong to the deal they came from, so a step is refused. The test comes
    // after the reward branch, so a due reward can still be added from such a line.
    if (l->promoId) {
        s_.dialogs.snackbar("Alert", "Promo order cannot be changed");
        co_return;
    }
    if (l->comboId) {
        s_.dialogs.snackbar("Alert", "Combo order cannot be changed");
        co_return;
    }
    const double c = l->count;
    // A count of 0 or below has no units to scale by.
    if (c > 0) {
        // Modifiers keep their whole number per unit: 4 on a count of 2 is 2 each and becomes 6 at
        // count 3. One modifier on a count of 2 works out as 0 per unit, and the floor of 1 keeps
        // it from vanishing.
        for (auto& m : l->modifiers) {
            const auto perUnit = static_cast<int64_t>(static_cast<double>(m.quantity) / c);
            const auto q = static_cast<int64_t>((c + 1) * static_cast<double>(perUnit));
            m.quantity = q == 0 ? 1 : q;
        }
    }
    l->count = c + 1;
    matchLater(*l);
    cartMirror();
    const std::string key = std::to_string(productId);
    // Only a product already in the counts is raised here; a product gets its first entry through
    // `countPurchase`.
    if (loyalty_.has(key)) loyalty_.add(key, 1);
    refresh();
}

void OrderSession::removeOrder(const std::string& lineId) {
    // Takes one unit off the line and then undoes what that unit had earned: its share of the
    // modifiers, a promotion that no longer fits, and a customer reward paid for with this
    // product.
    if (cartLocked("a quantity step")) return;
    OrderModel* l = unsentLine(lineId);
    if (!l) return;
    if (l->promoId) {
        s_.dialogs.snackbar("Alert", "Promo order cannot be changed");
        return;
    }
    if (l->comboId) {
        s_.dialogs.snackbar("Alert", "Combo order cannot be changed");
        return;
    }
    const double c = l->count;
    // Each modifier loses the share of one unit: 6 on a count of 3 becomes 4. A quantity that does
    // not divide evenly, such as 4 on a count of 3, has no clear share and the modifier is
    // dropped. At count 1 or below the whole line goes, so this is skipped.
    if (c > 1) {
        std::vector<ModifierModel> kept;
        for (auto m : l->modifiers) {
            const double q = static_cast<double>(m.quantity);
            if (std::fmod(q, c) != 0) continue;
            m.quantity -= static_cast<int64_t>(q / c);
            if (m.quantity > 0) kept.push_back(std::move(m));
        }
        l->modifiers = std::move(kept);
    }
    l->count = c - 1;
    // Uses the groups last loaded into the modifier panel; a modifier whose group is not among
    // them keeps its quantity.
    for (auto& m : l->modifiers) {
        auto g = std::find_if(modifierGroups_.begin(), modifierGroups_.end(),
                              [&](const ModifierGroup& x) { return m.categoryId && x.category.modicatId == *m.categoryId; });
        if (g == modifierGroups_.end()) continue;
        const double max = static_cast<double>(g->category.maxModifier.value_or(0)) * l->count;
        if (static_cast<double>(m.quantity) > max) m.quantity -= 1;
    }
    const int64_t productId = l->menu.id;
    // Copied because erasing the line invalidates `l`, while the promotion matching still needs
    // its values.
    const OrderModel stepped = *l;
    // A count at 0 or below leaves no line.
    if (l->count <= 0) {
        unordered_.erase(std::remove_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) { return x.id == lineId; }),
                         unordered_.end());
        setSelected(std::nullopt);
    }
    matchLater(stepped);
    cartMirror();
    const std::string key = std::to_string(productId);
    // A reward that used up this product goes as well, since one of its purchases is being taken
    // back. With ids 7,7,7 and one unit of 7 removed, two units return to the counts and the third
    // is the one just removed.
    auto reward = std::find_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) {
        return x.isCustomerReward && std::find(x.rewardProductIds.begin(), x.rewardProductIds.end(), key) != x.rewardProductIds.end();
    });
    if (reward != unordered_.end()) {
        giveBackReward(*reward, 1);
        unordered_.erase(reward);
    } else if (loyalty_.has(key)) {
        for (const auto& x : unordered_)
            if (x.isCustomerReward) giveBackReward(x, 0);
        unordered_.erase(std::remove_if(unordered_.begin(), unordered_.end(), [](const OrderModel& x) { return x.isCustomerReward; }),
                         unordered_.end());
        loyalty_.add(key, -1);
    }
    refresh();
}

QCoro::Task<void> OrderSession::deleteOrder(std::string lineId) {
    // A promotion line first asks whether the product or just the promotion should go. Removing a
    // line also settles its loyalty units, takes the rest of its combo along and ends its
    // promotion on the remaining lines.
    if (cartLocked("removing a line")) co_return;
    QPointer<OrderSession> self(this);
    const OrderModel* found = unsentLine(lineId);
    if (!found) co_return;
    if (found->promoId) {
        DialogForm form;
        form.kind = "RemovePromo";
        form.text = "Would you like to Remove the product or Remove promo";
        form.dismissible = false;
        form.closeIcon = true;
        form.buttons = {DialogButton("Remove Product", Json("product"), "danger"), DialogButton("Remove Promo", Json("promo"), "ok")};
        RouteResult r = co_await s_.dialogs.ask(std::move(form));
        // While the question was open a payment may have locked the cart or the line may have
        // gone, so both are checked again and the old pointer is replaced.
        if (!self || cartLocked("removing a line")) co_return;
        found = unsentLine(lineId);
        if (!found) co_return;
        if (r && r->is_string() && r->get<std::string>() == "promo") {
            // A copy is needed because the loop clears this line's own `promoId`. Compared with
            // the cleared field, every later line without a promotion would match and lose its
            // discount.
            const std::optional<std::string> promo = found->promoId;
            for (auto& x : unordered_)
                if (x.promoId == promo) {
                    x.promoId.reset();
                    x.rateOfDiscount = 0;
                }
            setSelected(std::nullopt);
            refresh();
            co_return;
        }
    }
    const OrderModel removed = *found;
    const std::string key = std::to_string(removed.menu.id);
    // The purchase counts follow the lines that really leave the cart.
    if (removed.isCustomerReward) {
        giveBackReward(removed, 0);
    } else {
        DataAmounts amounts(s_.data);
        if (productEligibilityCheckToAddForCustomerPurchase(removed.menu.id, amounts)) {
            auto reward = std::find_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) {
                return x.isCustomerReward &&
                       std::find(x.rewardProductIds.begin(), x.rewardProductIds.end(), key) != x.rewardProductIds.end();
            });
            if (reward != unordered_.end()) {
                // The removed units are purchases that no longer exist, so only the rest of the
                // reward's units go back: with five used and a removed count of 3, two are
                // returned. A fractional count is cut, 2.7 to 2.
                const auto n = static_cast<size_t>(std::max(0.0, std::trunc(removed.count)));
                if (n <= reward->rewardProductIds.size()) {
                    giveBackReward(*reward, n);
                    unordered_.erase(reward);
                }
            } else if (loyalty_.has(key)) {
                loyalty_.add(key, -removed.count);
            }
        }
    }
    // Combo lines leave together. The batch must be present, because two absent batches compare
    // equal and would take every line outside a combo with them.
    if (removed.comboId && removed.comboBatch) {
        unordered_.erase(
            std::remove_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) { return x.comboBatch == removed.comboBatch; }),
            unordered_.end());
    } else {
        unordered_.erase(std::remove_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) { return x.id == lineId; }),
                         unordered_.end());
    }
    // The promotion loses one of its products, so the lines that shared it return to full price.
    // The matching below can then offer a promotion that the smaller cart still meets.
    if (removed.promoId) {
        for (auto& x : unordered_)
            if (x.promoId == removed.promoId) {
                x.promoId.reset();
                x.rateOfDiscount = 0;
            }
    }
    setSelected(std::nullopt);
    matchLater(removed);
    refresh();
    cartMirror();
}

QCoro::Task<void> OrderSession::clearCart() {
    // The lock is tested before and after the question, since a send or payment can start while it
    // is open.
    if (unordered_.empty() || cartLocked("clearing the cart")) co_return;
    QPointer<OrderSession> self(this);
    std::string text = "Sure you want to empty cart?";
    RouteResult r = co_await s_.dialogs.confirmAlert(std::move(text));
    if (!self || !answeredTrue(r) || cartLocked("clearing the cart")) co_return;
    unordered_.clear();
    // Only what this cart changed is dropped; the customer's stored counts stay as they are.
    loyalty_.dropChange();
    setSelected(std::nullopt);
    refresh();
}

QCoro::Task<void> OrderSession::selectChangePrice() {
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Discount");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    // The selection is read after the PIN check and its id kept through the price dialog, so the
    // new price goes to the line that was selected when the dialog opened, even if another is
    // selected meanwhile.
    if (!self || !may || !selectedId_) co_return;
    const std::string id = *selectedId_;
    std::optional<std::string> text = co_await dialogs_.changePrice();
    if (!self || !text || cartLocked("a price change")) co_return;
    OrderModel* l = line(id);
    if (!l) co_return;
    const EntryCheck price = checkPrice(*text);
    if (!price.value) {
        s_.dialogs.toast(price.problem);
        co_return;
    }
    priceSetByHand(*l, *price.value);
    cartMirror();
    refresh();
}

QCoro::Task<void> OrderSession::selectChangeQuanity() {
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Discount");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self || !may || !selectedId_) co_return;
    const std::string id = *selectedId_;
    std::optional<std::string> text = co_await dialogs_.changeQuantity();
    // A cancelled dialog does not return here, unlike in `selectChangePrice`; it skips the change
    // and goes on to the matching and the redraw.
    if (!self || cartLocked("a quantity change")) co_return;
    if (text) {
        const EntryCheck quantity = checkQuantity(*text);
        const std::optional<double> v = quantity.value;
        OrderModel* l = line(id);
        if (!v) {
            s_.dialogs.toast(quantity.problem);
        } else if (l && *v <= 0) {
            if (unsentLine(id)) {
                // A count of 0 or below leaves no line; a sent line is voided instead, never removed.
                unordered_.erase(std::remove_if(unordered_.begin(), unordered_.end(), [&](const OrderModel& x) { return x.id == id; }),
                                 unordered_.end());
                setSelected(std::nullopt);
            } else {
                s_.dialogs.toast("Quantity must be more than 0");
            }
        } else if (l) {
            // Sets the count alone: the modifiers keep their quantities, where the plus and minus
            // steps rescale them.
            l->count = *v;
        }
    }
    // The count may have changed: the promotions are matched again, also after a cancelled dialog.
    if (const OrderModel* l = unsentLine(id)) matchLater(*l);
    cartMirror();
    refresh();
}

}  // namespace vorn

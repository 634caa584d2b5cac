/*
 * Turns products and combos set up by the customer into cart lines and works out what they cost. A
 * single product goes through productLine; a combo goes through comboEntries, which finds the
 * extra prices, then comboLines, which takes the price from comboTotal and splits it over the
 * lines. Both build on baseLine, and KioskKeys supplies the ids that tie a combo's lines together.
 * For a later edit, productForEdit turns a line back into a product and applyEditedProduct writes
 * the result into the same line. Prices are summed in whole cents, so that rounding cannot make
 * the lines and the total drift apart.
 */
#include "kiosk/KioskLines.h"

#include <cmath>
#include <random>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/ParseInteger.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/CartAmounts.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskPorts.h"

namespace vorn {

namespace {

int randomBelow100() {
    // One generator serves every cart and has no lock, so calls must stay on one thread.
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(gen);
}

std::vector<ModifierModel> modifiersOf(const ProductObject& p) {
    std::vector<ModifierModel> out;
    out.reserve(p.selectedModifiers.size());
    for (const auto& m : p.selectedModifiers) {
        ModifierModel mm;
        mm.id = m.id;
        mm.quantity = m.count;
        mm.name = m.modifiersName;
        mm.price = m.price.value_or(0);
        mm.categoryId = m.modifiersCategoryId;
        out.push_back(std::move(mm));
    }
    return out;
}

void setSize(OrderModel& line, const ProductObject& p) {
    if (p.selectedSize) {
        line.size = p.selectedSize->sizeName;
        line.sizeId = p.selectedSize->id;
    } else {
        line.size.reset();
        line.sizeId.reset();
    }
}

// Fills what single products and combo products share. The callers still have to set tempRate, and
// comboLines also sets the id and the combo fields.
OrderModel baseLine(const ProductObject& p, int64_t staffId, std::string batch) {
    OrderModel l;
    l.count = static_cast<double>(p.count);
    l.menu = p;
    setSize(l, p);
    l.modifiers = modifiersOf(p);
    l.batch = std::move(batch);
    l.voidReason = "";
    l.kitchenNote = "";
    l.notePrice = 0.0;
    l.rateOfDiscount = 0.0;
    l.refund = 0;
    l.createBy = staffId;
    return l;
}

}  // namespace

std::string KioskKeys::fresh(bool withSuffix) {
    for (;;) {
        // Microseconds that never run backwards within this cart, so a clock set back cannot repeat a key.
        int64_t us = clock_.nowMs() * 1000;
        // Two calls at clock time 5 ms give 5000 and then 5001. As last_ grows on each pass, a
        // text already used is not tried again forever.
        if (us <= last_) us = last_ + 1;
        last_ = us;
        std::string key = std::to_string(us);
        if (withSuffix) key += std::to_string(randomBelow100());
        if (used_.insert(key).second) return key;
    }
}

std::string KioskKeys::lineId() { return fresh(true); }
std::string KioskKeys::comboKey() { return fresh(false); }

int64_t kioskStaffId(const Pref& pref, int64_t fallback) { return parseInteger(pref.get(key::STAFF_ID)).value_or(fallback); }

OrderModel productLine(const ProductObject& p, int64_t staffId, std::string batch) {
    OrderModel l = baseLine(p, staffId, std::move(batch));
    // The size's price replaces the sale price and is not added to it; modifier prices stay on the
    // modifiers.
    l.tempRate = p.selectedSize ? p.selectedSize->sizeAmount : p.salePrice;
    return l;
}

double comboExtraPrice(MenuQueries& menu, int64_t groupId, int64_t productId) {
    for (const auto& row : menu.groupProductCategoryObjects(groupId))
        if (row.productId == productId) return row.extraPricee.value_or(0);
    return 0;
}

std::vector<ComboEntry> comboEntries(MenuQueries& menu, const std::vector<ComboGroupCart>& groups) {
    std::vector<ComboEntry> out;
    for (const auto& g : groups) {
        // Read once per group, as the same product can carry a different extra price in another
        // group. A product without a row here is kept, at no extra.
        const auto rows = menu.groupProductCategoryObjects(g.comboGroupObject.id);
        for (const auto& p : g.products) {
            double extra = 0;
            for (const auto& row : rows)
                if (row.productId == p.id) {
                    extra = row.extraPricee.value_or(0);
                    break;
                }
            out.push_back(ComboEntry{p, extra});
        }
    }
    return out;
}

double comboTotal(const ComboObject& combo, const std::vector<ComboEntry>& entries, const ProductObject* offered) {
    // A combo of 20.00 with an extra of 1.50 on two units and one offered product of 5.00 gives
    // 2000 + 300 + 500 cents, so 28.00. Modifier prices are not part of it.
    int64_t cents = toCents(combo.comboPrice);
    for (const auto& e : entries) cents += toCents(e.extraPrice) * e.product.count;
    if (offered) cents += toCents(offered->salePrice) * offered->count;
    return fromCents(cents);
}

std::vector<OrderModel> comboLines(const ComboObject& combo, const std::vector<ComboEntry>& entries, const ProductObject* offered,
                                   KioskKeys& keys, int64_t staffId, const std::string& batch) {
    std::vector<ProductObject> products;
    products.reserve(entries.size() + 1);
    for (const auto& e : entries) products.push_back(e.product);
    // Must stay last: KioskMenuState::checkForCombo takes the last line as the offered product's.
    if (offered) products.push_back(*offered);
    const double total = comboTotal(combo, entries, offered);
    double priced = 0;  // the sale prices times units
    int64_t units = 0;
    for (const auto& p : products) {
        priced += p.salePrice * static_cast<double>(p.count);
        units += p.count;
    }
    // Keeps the split below from dividing by a price sum of zero. Free products of 2 and 1 units
    // then share 900 cents as 600 and 300.
    const bool byUnits = toCents(priced) == 0;
    // Each line takes a whole-cent share and the last one with units the rest, so the lines' cents (what
    // the bill prints) add up to the combo's price.
    const int64_t totalCents = toCents(total);
    // Stays one past the end when no product has units; then no line takes the rest and all rates
    // are 0.
    size_t last = products.size();
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].count > 0) last = i;
    int64_t given = 0;
    const std::string comboKey = keys.comboKey();
    std::vector<OrderModel> out;
    out.reserve(products.size());
    for (size_t i = 0; i < products.size(); ++i) {
        const auto& p = products[i];
        OrderModel l = baseLine(p, staffId, batch);
        l.id = keys.lineId();
        // The share of the total always starts from the sale price, also for a product in a size.
        int64_t share = 0;
        if (p.count <= 0) share = 0;
        else if (i == last) share = totalCents - given;
        else if (byUnits) share = std::llround(static_cast<double>(totalCents) * static_cast<double>(p.count) / static_cast<double>(units));
        else share = std::llround(static_cast<double>(totalCents) * p.salePrice * static_cast<double>(p.count) / priced);
        // Three single units at equal prices share 1000 cents as 333, 333 and, for the last, 1000
        // - 666 = 334.
        given += share;
        // The unit rate is not rounded: 333 cents over 2 units is 1.665, which times 2 gives the
        // share back.
        l.tempRate = p.count > 0 ? fromCents(share) / static_cast<double>(p.count) : 0;
        l.comboId = std::to_string(combo.comboId);
        l.comboBatch = comboKey;
        out.push_back(std::move(l));
    }
    return out;
}

// The cart's figures are the ones the stored ticket's bill and payment work out, line by line in cents.
double cartSubtotal(const std::vector<OrderModel>& lines) { return fromCents(TicketMoney::of(amountLinesOf(lines), {}, 0).subtotalCents); }

double cartTotal(const std::vector<OrderModel>& lines, double surchargePercent, double couponDiscount) {
    return fromCents(TicketMoney::of(amountLinesOf(lines), {surchargePercent, couponDiscount, 0}, 0).totalCents);
}

void rescaleModifiers(OrderModel& line, double oldCount, double newCount) {
    // Without a positive old count there is no per-unit share, so the quantities stay as they are.
    if (oldCount <= 0) return;
    for (auto& m : line.modifiers) {
        // Going from 2 units to 3, a quantity of 4 is 2 per unit and becomes 6. A remainder is
        // dropped: 3 over 2 units counts as 1 per unit and becomes 3.
        const double perUnit = std::trunc(static_cast<double>(m.quantity) / oldCount);
        m.quantity = static_cast<int64_t>(std::trunc(newCount * perUnit));
    }
}

ProductObject productForEdit(const OrderModel& line, MenuQueries& menu) {
    ProductObject p = line.menu;
    p.count = static_cast<int64_t>(line.count);
    // The line's own rate stands in for the catalogue price, so a combo product shows its share
    // and a line without a size keeps its rate when applyEditedProduct writes it back.
    p.salePrice = line.tempRate;
    p.selectedModifiers.clear();
    for (const auto& m : line.modifiers) {
        ModifiersObject o;
        o.id = m.id;
        o.modifiersCategoryId = m.categoryId.value_or(0);
        o.modifiersName = m.name;
        o.price = m.price;
        o.position += '0';  // appended: GCC 12 warns wrongly on assigning the literal in release builds
        o.count = m.quantity;
        o.hideOnline = 0;
        o.is_sync = 0;
        o.preselect = 0;
        p.selectedModifiers.push_back(std::move(o));
    }
    p.selectedSize.reset();
    if (line.sizeId) p.selectedSize = menu.getSizeBySizeId(*line.sizeId);
    return p;
}

// Leaves the line's id, batch, combo fields, notes and discount alone, so an edited product stays
// in its combo.
void applyEditedProduct(OrderModel& line, const ProductObject& p) {
    line.menu = p;
    line.count = static_cast<double>(p.count);
    line.tempRate = p.selectedSize ? p.selectedSize->sizeAmount : p.salePrice;
    line.modifiers = modifiersOf(p);
    line.size = p.selectedSize ? std::optional<std::string>(p.selectedSize->sizeName) : std::nullopt;
    // A line without a size gets 0 here, while setSize leaves the id empty.
    line.sizeId = p.selectedSize ? p.selectedSize->id : 0;
}

}  // namespace vorn

#pragma once
// The kiosk cart's lines and money: a set-up product as a cart line, a combo as priced lines, the cart's
// totals with today's surcharge and the coupon, and the modifier counts that follow a line's count.
//
//   OrderModel line = productLine(product, staffId, uuidV1());
//   auto lines = comboLines(combo, chosen, &mainProduct, keys, staffId, uuidV1());
//   double total = cartTotal(cart, surchargePercent, couponDiscount);
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"
#include "deals/ComboObject.h"

namespace vorn {

class Clock;
class MenuQueries;
class Pref;
struct ComboGroupCart;

// Line ids and combo keys of one cart: the clock's microseconds (and for a line a number 0 to 99 after
// them), taken again until the text is not used in this cart yet, so two combos of one microsecond
// never share their lines.
class KioskKeys {
public:
    explicit KioskKeys(const Clock& clock) : clock_(clock) {}
    std::string lineId();
    std::string comboKey();

private:
    std::string fresh(bool withSuffix);
    const Clock& clock_;
    std::set<std::string> used_;
    int64_t last_ = 0;
};

// The cart of one kiosk visit, owned by the menu page and edited by the cart page.
struct KioskCart {
    explicit KioskCart(const Clock& clock) : keys(clock) {}
    std::vector<OrderModel> lines;
    // combo key -> the line id of the product the combo was offered with, for combos taken as an upgrade
    std::map<std::string, std::string> offeredWith;
    KioskKeys keys;
};

// "STAFF_ID" as a whole number; `fallback` when it is none.
int64_t kioskStaffId(const Pref& pref, int64_t fallback);

// The product page's answer as one cart line: its units, its size's price (else its sale price), its
// modifiers, the batch given.
OrderModel productLine(const ProductObject& p, int64_t staffId, std::string batch);

// One chosen product of a combo with what it adds per unit.
struct ComboEntry {
    ProductObject product;  // `count` holds its units
    double extraPrice = 0;
};

// The extra price of a product in a combo group: its first entry there, 0 when it has none.
double comboExtraPrice(MenuQueries& menu, int64_t groupId, int64_t productId);
// The groups' chosen products, in group order, each with its extra price.
std::vector<ComboEntry> comboEntries(MenuQueries& menu, const std::vector<ComboGroupCart>& groups);

// What the combo costs: its price, every entry's extra price per unit, and the offered product at its own
// price per unit (none: a combo taken from the menu or rebuilt from the cart).
double comboTotal(const ComboObject& combo, const std::vector<ComboEntry>& entries, const ProductObject* offered);

// The combo as cart lines, the offered product last: the total shared out in proportion to the sale prices
// so the lines add up to it; when those prices add up to 0, shared out by units. Every line gets its own
// id, all share `batch` and one combo key.
std::vector<OrderModel> comboLines(const ComboObject& combo, const std::vector<ComboEntry>& entries, const ProductObject* offered,
                                   KioskKeys& keys, int64_t staffId, const std::string& batch);

// The cart's subtotal: every line's amount (core/Money's rule).
double cartSubtotal(const std::vector<OrderModel>& lines);
// The subtotal with the surcharge added and the coupon taken off, both percent of the subtotal; cents.
double cartTotal(const std::vector<OrderModel>& lines, double surchargePercent, double couponDiscount);

// A line's modifier quantities after its count moved from `oldCount` to `newCount`: each keeps its per-unit
// share (whole units) times the new count.
void rescaleModifiers(OrderModel& line, double oldCount, double newCount);

// The line's product ready for the product page: its units, its unit price, its modifiers as a selection.
ProductObject productForEdit(const OrderModel& line, MenuQueries& menu);
// The product page's answer written into the line.
void applyEditedProduct(OrderModel& line, const ProductObject& p);

}  // namespace vorn

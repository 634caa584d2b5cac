#pragma once
// The automatic promotions as pure rules over the deal records: which promotions the unsent cart meets
// (the candidates), and what the chosen one does to the cart. The choice between candidates is the
// caller's (the order screen asks the operator); nothing here reads the database or waits.
//
//   PromotionSet set = PromotionSet::load(db);                // once, until the next download
//   std::vector<const Promotion*> offer = candidates(set, cart, exclusions);
//   Result<std::vector<PromoCartLine>> after = applyPromotion(*offer[0], cart, exclusions, salePrice);
//
// Every rate a promotion gives is a percentage of the line's amount (unit price times count), kept within
// 0 to 100: a money discount never takes more than the lines it applies to, and a line of amount 0 (or a
// set whose value is 0) gets 0 %.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "store/Store.h"

namespace vorn::deals {

struct PromoRule {
    int64_t promoId = 0;
    std::optional<int64_t> productId;
    std::vector<std::string> productIds;  // grouped discounts: the products of the group, as decimal text
    int64_t quantity = 0;
};

struct Promotion {
    int64_t id = 0;
    std::string name;
    std::string type;    // promoType::...
    std::string clause;  // read by type when applied
    std::vector<PromoRule> rules;
};

// The live, active promotions with their live rules, in the order matching examines them.
class PromotionSet {
public:
    static PromotionSet load(store::Store& db);
    const std::vector<Promotion>& promotions() const { return promotions_; }
    const Promotion* find(int64_t id) const;
    void add(Promotion p) { promotions_.push_back(std::move(p)); }

private:
    std::vector<Promotion> promotions_;
};

// Keeps the promotion set until a download changes the promotions or their rules.
class PromotionCache {
public:
    explicit PromotionCache(store::Store& db);
    const PromotionSet& get();
    void invalidate() { loaded_.reset(); }

private:
    store::Store& db_;
    std::optional<PromotionSet> loaded_;
    store::WatchHandle promotionsWatch_;
    store::WatchHandle rulesWatch_;
};

// A cart line as the promotions see it.
struct PromoCartLine {
    std::string key;  // the cart's id of the line; empty on a line the promotion adds
    int64_t productId = 0;
    double count = 0;
    double unitPrice = 0;
    std::optional<std::string> size;
    std::optional<std::string> promoId;  // a line with one is never matched again
    double rateOfDiscount = 0;
    // On an added line: the key of the line it was split from (same product and price), or none for a free
    // product of the catalogue.
    std::optional<std::string> splitFrom;
    double amount() const { return unitPrice * count; }
};

// The "PROMO_EXCLUSIONS" setting: texts that keep lines of such sizes out of the promotions.
struct PromoExclusions {
    std::vector<std::string> entries;  // the setting split at commas (an empty setting gives one empty entry)
    static PromoExclusions of(const std::string& setting);
    // Whether a size holds an entry (an empty entry is held by every size).
    bool containedIn(const std::optional<std::string>& size) const;
    // Whether a size, lower-cased ("null" for none), is itself an entry.
    bool equals(const std::optional<std::string>& size) const;
};

// The catalogue's sale price of a product; none when the product is not in the catalogue.
using SalePrice = std::function<std::optional<double>(int64_t productId)>;

// Whether a change of this line starts a matching: not with "PROMO_AUTO_APPLY_OFF" (unless asked for by
// hand), nor for a line whose size an exclusion names.
bool startsMatching(const PromoCartLine& line, bool autoApplyOff, bool byHand, const PromoExclusions& ex);

// The promotions the cart meets, in the set's order.
std::vector<const Promotion*> candidates(const PromotionSet& set, const std::vector<PromoCartLine>& cart, const PromoExclusions& ex,
                                         const SalePrice& salePrice);

// The cart after the promotion: lines it changed, and the lines it added at the end. An unreadable clause,
// a free product missing from the catalogue or a COMBO_OFF rule without a product fails, and the cart is
// then left as it was.
Result<std::vector<PromoCartLine>> applyPromotion(const Promotion& p, std::vector<PromoCartLine> cart, const PromoExclusions& ex,
                                                  const SalePrice& salePrice);

// A rate of the line amount kept within 0 to 100 (0 for anything that is not a finite number).
double clampRate(double rate);

}  // namespace vorn::deals

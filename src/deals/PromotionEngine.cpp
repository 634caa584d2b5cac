/*
 * Decides which promotions a cart qualifies for and rewrites the cart with a chosen one.
 * PromotionSet::load() joins live rules to active promotions, and PromotionCache keeps that set
 * until either collection changes. candidates() tests the set against the cart; applyPromotion()
 * works on its own copy of the cart and returns the new lines or an error. Both pass over lines
 * that already have a promoId, so a line belongs to one promotion at a time. Discounts are stored
 * as percentages from 0 to 100, even when the promotion is an amount of money.
 */
#include "deals/PromotionEngine.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/Log.h"
#include "deals/DealQueries.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "record/Value.h"

namespace vorn::deals {

namespace {

const QString kArea = QStringLiteral("promotions");

// Empty pieces are kept: "12,,15" gives three pieces, the middle one empty. Callers that don't
// want them must drop them, as PromotionSet::load() does.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    for (const QString& p : QString::fromStdString(text).split(QLatin1Char(sep))) out.push_back(p.toStdString());
    return out;
}

// Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte
// conversion of UTF-8 could not do.
std::string lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

bool holds(const std::vector<std::string>& list, const std::string& s) { return std::find(list.begin(), list.end(), s) != list.end(); }

// The whole of the text as a number; none for anything else.
std::optional<double> number(const std::string& text) {
    const QString t = QString::fromStdString(text).trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Clauses may hold a number bare or in quotes, so 3 and "3" read the same. A missing key arrives
// as null and gives none.
std::optional<double> numberIn(const Json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return number(j.get<std::string>());
    return std::nullopt;
}

double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A money amount off a set worth `value`, as a percentage; 0 when the set is worth nothing.
double moneyRate(double off, double value) { return value > 0 ? clampRate(off / value * 100.0) : 0.0; }

// The group-select fixed price: the lines it takes and the amount off them, when the rules reach the count
// exactly and the lines are worth more than the price.
struct GroupPrice {
    // Positions in the cart that was passed in, so they hold only while that cart's lines keep
    // their order.
    std::vector<size_t> lines;
    double value = 0;  // what the taken lines cost at the catalogue's prices
    double off = 0;
};

// Has three outcomes: an error for an unreadable clause, an empty optional when the set is not
// complete or brings no discount, and otherwise the lines with the amount off. With count 3 and
// price 10, two of product 7 at 5 and one of product 9 at 4 reach 3 items worth 14, so off is 4.
Result<std::optional<GroupPrice>> groupPrice(const Promotion& p, const std::vector<PromoCartLine>& cart, const SalePrice& salePrice) {
    // With exceptions turned off, broken JSON gives a discarded value, which the object test below
    // also catches.
    const Json clause = Json::parse(p.clause, nullptr, false);
    if (!clause.is_object())
        return fail("promotion " + std::to_string(p.id) + ": the clause is no {\"count\", \"price\"}", Error::Code::Decode);
    const std::optional<double> n = numberIn(clause.value("count", Json()));
    const std::optional<double> price = numberIn(clause.value("price", Json()));
    if (!n || !price) return fail("promotion " + std::to_string(p.id) + ": the clause lacks a count or a price", Error::Code::Decode);
    GroupPrice g;
    double taken = 0;
    for (const PromoRule& r : p.rules) {
        if (!r.productId) continue;
        for (size_t i = 0; i < cart.size(); ++i) {
            const PromoCartLine& l = cart[i];
            if (l.productId != *r.productId || l.promoId || l.count < static_cast<double>(r.quantity)) continue;
            // A line counts once, however many rules name its product.
            if (std::find(g.lines.begin(), g.lines.end(), i) != g.lines.end()) continue;
            g.lines.push_back(i);
            g.value += salePrice(*r.productId).value_or(0) * l.count;
            // The line's whole count is added, not the rule's quantity, and the comparison below
            // wants equality. With a count of 2, a single line of 3 overshoots and the set stays
            // incomplete.
            taken += l.count;
            // One line per rule: the next line of the same product is left for another rule that
            // names it.
            break;
        }
        // Tested after each rule, so the set closes as soon as the count is reached and later
        // rules take nothing.
        if (taken == *n) {
            g.off = g.value - *price;
            // A fixed price at or above what the lines cost is no discount.
            if (g.off <= 0 || g.value <= 0) return std::optional<GroupPrice>{};
            return std::optional<GroupPrice>{g};
        }
    }
    return std::optional<GroupPrice>{};
}

// The lines a grouped discount takes for each rule, in cart order, while the rule's count is short.
std::vector<size_t> groupedLines(const Promotion& p, const std::vector<PromoCartLine>& cart, const PromoExclusions& ex) {
    std::vector<size_t> taken;
    for (const PromoRule& r : p.rules) {
        double sum = 0;
        for (size_t i = 0; i < cart.size(); ++i) {
            const PromoCartLine& l = cart[i];
            if (l.promoId || !holds(r.productIds, std::to_string(l.productId)) || ex.equals(l.size)) continue;
            // Checked before a line is added, so the last one may overshoot. For a quantity of 3
            // and lines of 2, 2 and 1, the first two are taken whole and the third is left.
            if (sum >= static_cast<double>(r.quantity)) break;
            taken.push_back(i);
            sum += l.count;
        }
    }
    return taken;
}

bool groupedRuleMet(const PromoRule& r, const std::vector<PromoCartLine>& cart, const PromoExclusions& ex) {
    // A grouped rule needs a choice of at least two products; with fewer, the whole promotion is
    // not offered.
    if (r.productIds.size() < 2) return false;
    double sum = 0;
    // Counts add up over lines and over the rule's products, so one each of two listed products
    // meets a quantity of 2. ruleMet() is stricter and wants it all on one line.
    for (const auto& l : cart)
        if (!l.promoId && !ex.containedIn(l.size) && holds(r.productIds, std::to_string(l.productId))) sum += l.count;
    Log::debug(kArea, QStringLiteral("%1 Match, %2 Rule").arg(sum).arg(r.quantity));
    return std::trunc(sum) >= static_cast<double>(r.quantity);
}

bool ruleMet(const PromoRule& r, const std::vector<PromoCartLine>& cart) {
    if (!r.productId) return false;
    // Two lines of 1 do not meet a quantity of 2. applyPromotion() looks for its line with the
    // same test, so change both together, or a promotion may be offered that then finds no line.
    return std::any_of(cart.begin(), cart.end(), [&](const PromoCartLine& l) {
        return !l.promoId && l.productId == *r.productId && l.count >= static_cast<double>(r.quantity);
    });
}

}  // namespace

double clampRate(double rate) {
    // Must come before the clamp, which would let NaN through. An infinite rate becomes 0 as well,
    // not 100.
    if (!std::isfinite(rate)) return 0;
    return std::clamp(rate, 0.0, 100.0);
}

// --- the set ---

PromotionSet PromotionSet::load(store::Store& db) {
    PromotionSet set;
    const std::vector<PromotionRulesObject> rules = liveRules(db);
    std::vector<int64_t> ids;
    std::map<int64_t, std::vector<PromoRule>> byPromo;
    for (const auto& r : rules) {
        // Several rules can share a promotion; each id is listed once, in the order first seen.
        if (std::find(ids.begin(), ids.end(), r.promoId) == ids.end()) ids.push_back(r.promoId);
        PromoRule pr;
        pr.promoId = r.promoId;
        pr.productId = r.productId;
        // The ids stay text because they are compared with std::to_string() of a line's product.
        // "12,,15" gives "12" and "15"; blanks around a piece are not cut, so they would prevent a
        // match.
        if (r.productIds)
            for (const auto& piece : splitAt(*r.productIds, ','))
                if (!piece.empty()) pr.productIds.push_back(piece);
        pr.quantity = r.quantity;
        byPromo[r.promoId].push_back(std::move(pr));
    }
    // Needed because activePromotions() reads an empty list as "all active", which would bring in
    // promotions that have no rule.
    if (ids.empty()) return set;
    for (const PromotionsObject& p : activePromotions(db, ids)) {
        Promotion out;
        out.id = p.id;
        out.name = p.promoName;
        out.type = p.promoType;
        out.clause = p.ruleClause;
        // Promotions that are not active never get here, so their grouped rules are simply dropped
        // with the map.
        out.rules = byPromo[p.id];
        set.promotions_.push_back(std::move(out));
    }
    return set;
}

// The pointer leads into this set and is good only as long as the set is.
const Promotion* PromotionSet::find(int64_t id) const {
    for (const auto& p : promotions_)
        if (p.id == id) return &p;
    return nullptr;
}

PromotionCache::PromotionCache(store::Store& db) : db_(db) {
    // A change only drops the loaded set; the next get() reads it again, so a download writing
    // many records causes no reload for each. Both callbacks hold this, so the cache must stay at
    // its address while they are registered.
    promotionsWatch_ = db_.watchCollection<PromotionsObject>([this]() { loaded_.reset(); });
    rulesWatch_ = db_.watchCollection<PromotionRulesObject>([this]() { loaded_.reset(); });
}

// The reference, and Promotion pointers taken from it, end when a change in the store resets the
// set. Don't keep them across a write to promotions or rules.
const PromotionSet& PromotionCache::get() {
    if (!loaded_) loaded_ = PromotionSet::load(db_);
    return *loaded_;
}

// --- exclusions and the gate ---

PromoExclusions PromoExclusions::of(const std::string& setting) { return PromoExclusions{splitAt(setting, ',')}; }

bool PromoExclusions::containedIn(const std::optional<std::string>& size) const {
    if (!size) return false;
    const std::string s = lower(*size);
    // A part of the size is enough: the entry "large" also excludes "Extra Large". Only the size
    // is lowered, so entries must already be in lower case.
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return s.find(e) != std::string::npos; });
}

bool PromoExclusions::equals(const std::optional<std::string>& size) const {
    // Here the whole size must match, so "large" does not exclude "Extra Large". A line without a
    // size is compared as the word "null", whereas containedIn() never excludes such a line.
    return holds(entries, size ? lower(*size) : std::string("null"));
}

bool startsMatching(const PromoCartLine& line, bool autoApplyOff, bool byHand, const PromoExclusions& ex) {
    // Choosing by hand overrides the switched-off automatic matching, but not the size exclusion
    // below.
    if (autoApplyOff && !byHand) return false;
    return !ex.containedIn(line.size);
}

// --- candidates ---

std::vector<const Promotion*> candidates(const PromotionSet& set, const std::vector<PromoCartLine>& cart, const PromoExclusions& ex,
                                         const SalePrice& salePrice) {
    // The results point into the given set, which must outlive them.
    std::vector<const Promotion*> out;
    for (const Promotion& p : set.promotions()) {
        bool met = false;
        if (p.type == promoType::GROUP_SELECT_FIXED_PRICE) {
            // Offered only when taking it would complete the set with something off.
            auto g = groupPrice(p, cart, salePrice);
            // An unreadable clause counts as not met here, so one bad promotion doesn't stop the
            // others; applyPromotion() reports the same fault as an error.
            met = g && g->has_value();
        } else if (p.type == promoType::GROUPED_DISCOUNT) {
            met = std::all_of(p.rules.begin(), p.rules.end(), [&](const PromoRule& r) { return groupedRuleMet(r, cart, ex); });
        } else {
            met = std::all_of(p.rules.begin(), p.rules.end(), [&](const PromoRule& r) { return ruleMet(r, cart); });
        }
        // all_of() is true for an empty list, so without the second test a promotion with no rules
        // would fit every cart.
        if (met && !p.rules.empty()) out.push_back(&p);
    }
    return out;
}

// --- application ---

Result<std::vector<PromoCartLine>> applyPromotion(const Promotion& p, std::vector<PromoCartLine> cart, const PromoExclusions& ex,
                                                  const SalePrice& salePrice) {
    // Works in stages: read the clause, treat the lines by promotion type, then run the rule pass
    // at the end. The group-select price returns before that pass. Since the cart is a copy, an
    // error leaves the caller's lines untouched.
    const std::string promo = std::to_string(p.id);
    double clauseValue = 0;   // money off each rule line
    double percentValue = 0;  // percentage off each rule line
    double comboOff = 0;      // money off the whole set, spread as one rate
    auto clauseNumber = [&]() -> Result<double> {
        std::optional<double> v = number(p.clause);
        if (!v) return fail("promotion " + promo + ": the clause \"" + p.clause + "\" is no number", Error::Code::Decode);
        return *v;
    };

    // These four types have a bare number as their clause. For the others the three amounts stay
    // 0, which the rule pass takes as "no rate to set".
    if (p.type == promoType::FIXED_DISCOUNT || p.type == promoType::PERCENTAGE_DISCOUNT || p.type == promoType::COMBO_OFF ||
        p.type == promoType::GROUPED_DISCOUNT) {
        Result<double> v = clauseNumber();
        if (!v) return v.error();
        if (p.type == promoType::FIXED_DISCOUNT) clauseValue = *v;
        else if (p.type == promoType::PERCENTAGE_DISCOUNT) percentValue = *v;
        else if (p.type == promoType::COMBO_OFF) comboOff = *v;
        else clauseValue = *v;
    }

    if (p.type == promoType::GROUPED_DISCOUNT) {
        const std::vector<size_t> taken = groupedLines(p, cart, ex);
        double total = 0;
        for (size_t i : taken) total += cart[i].amount();
        // One rate serves all taken lines, so each bears its share: 5 off lines of 12 and 18 is 5
        // / 30, or 16.67 percent on both.
        const double rate = round2(moneyRate(clauseValue, total));
        for (size_t i : taken) {
            // The mark also keeps the rule pass below from picking these lines again.
            cart[i].promoId = promo;
            cart[i].rateOfDiscount = rate;
        }
    } else if (p.type == promoType::GROUP_SELECT_FIXED_PRICE) {
        // Worked out afresh on the cart given, so the result doesn't depend on an earlier
        // candidates() call.
        auto g = groupPrice(p, cart, salePrice);
        if (!g) return g.error();
        if (!g->has_value()) return cart;  // the set is not complete: nothing changes
        const GroupPrice& gp = **g;
        for (size_t i : gp.lines) {
            PromoCartLine& l = cart[i];
            // The amount off is shared by what each line is worth at the catalogue's price.
            const double share = gp.off * (salePrice(l.productId).value_or(0) * l.count / gp.value);
            // The share is turned into a rate on the line's own amount. With 4 off a set worth 14,
            // a line worth 10 gets 2.86, which is 28.57 percent if its amount is also 10. gp.value
            // is above 0 here because groupPrice() returns no set otherwise; a line amount of 0
            // gets rate 0.
            l.rateOfDiscount = l.amount() > 0 ? clampRate(share / l.amount() * 100.0) : 0.0;
            l.promoId = promo;
        }
        return cart;
    } else if (p.type == promoType::COMBO_FREE || p.type == promoType::BUY_N_GET_M_FREE) {
        // The clause is a list such as [{"productid": 7, "quantity": 1}], and one bad entry fails
        // the whole promotion.
        const Json list = Json::parse(p.clause, nullptr, false);
        if (!list.is_array()) return fail("promotion " + promo + ": the clause is no list of free products", Error::Code::Decode);
        std::vector<PromoCartLine> free;
        for (const Json& entry : list) {
            if (!entry.is_object()) return fail("promotion " + promo + ": a free product is no object", Error::Code::Decode);
            const std::optional<double> id = numberIn(entry.value("productid", Json()));
            const std::optional<double> quantity = numberIn(entry.value("quantity", Json()));
            // A fractional id such as 7.5 is refused rather than cut to 7, which would give away
            // another product.
            if (!id || !quantity || *id != std::trunc(*id))
                return fail("promotion " + promo + ": a free product lacks its id or quantity", Error::Code::Decode);
            const auto productId = static_cast<int64_t>(*id);
            const std::optional<double> price = salePrice(productId);
            if (!price)
                return fail("promotion " + promo + ": free product " + std::to_string(productId) + " is not in the catalogue",
                            Error::Code::NotFound);
            PromoCartLine l;
            l.productId = productId;
            l.count = *quantity;
            // The line keeps its catalogue price and becomes free through the rate of 100.
            l.unitPrice = *price;
            l.rateOfDiscount = 100;
            // Set before the rule pass runs: when the free product is also the one to be bought,
            // the pass must mark the paid line, not this one.
            l.promoId = promo;
            free.push_back(std::move(l));
        }
        cart.insert(cart.end(), free.begin(), free.end());
    }

    // The rule pass: each rule's line carries the promotion (split off when it holds more than the rule).
    double setValue = 0;
    if (comboOff > 0) {
        for (const PromoRule& r : p.rules) {
            // The pass below can skip a rule without a product, but here it would make the set's
            // value too low and the shared rate too high.
            if (!r.productId) return fail("promotion " + promo + ": a rule has no product", Error::Code::Invalid);
            // The rate is based on what the rules ask for, not on the cart. With rules for two at
            // 5 and one at 10 the set is worth 20, so 6 off gives 30 percent on each rule's line.
            setValue += salePrice(*r.productId).value_or(0) * static_cast<double>(r.quantity);
        }
    }
    for (const PromoRule& r : p.rules) {
        if (!r.productId) continue;
        auto it = std::find_if(cart.begin(), cart.end(), [&](const PromoCartLine& l) {
            return !l.promoId && l.productId == *r.productId && l.count >= static_cast<double>(r.quantity);
        });
        // A rule that finds no line is passed over and the remaining rules still apply.
        if (it == cart.end()) continue;
        const auto q = static_cast<double>(r.quantity);
        size_t target = static_cast<size_t>(it - cart.begin());
        // Only the rule's quantity gets the promotion: a line of 5 under a rule of 2 keeps 3
        // without it, and a new line of 2 is added at the end. splitFrom records the key of the
        // line it came from.
        if (it->count > q) {
            PromoCartLine split;
            split.productId = it->productId;
            split.count = q;
            split.unitPrice = it->unitPrice;
            split.promoId = std::to_string(r.promoId);
            split.splitFrom = it->key;
            it->count -= q;
            cart.push_back(std::move(split));
            // push_back() may move the lines and leave the iterator invalid, so from here on the
            // line is reached by its position.
            target = cart.size() - 1;
        } else {
            it->promoId = std::to_string(r.promoId);
        }
        PromoCartLine& t = cart[target];
        // At most one of the three amounts is above 0, so these tests don't compete. For a fixed
        // discount, 3 off a line of 12 gives 25 percent, and 15 off it is held at 100. For the
        // free-product types none applies, and the bought line gets the mark alone.
        if (comboOff > 0) t.rateOfDiscount = moneyRate(comboOff, setValue);
        if (percentValue > 0) t.rateOfDiscount = clampRate(percentValue);
        if (clauseValue > 0) t.rateOfDiscount = moneyRate(clauseValue, t.amount());
    }
    return cart;
}

}  // namespace vorn::deals

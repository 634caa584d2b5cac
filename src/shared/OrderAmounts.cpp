/*
 * Works out ticket and cart prices, today's automatic surcharge, promotion hints and the closing
 * bytes of a printout. Nothing is kept between calls: records come in as arguments or through
 * AmountData, and settings through Pref. The promotion functions share one reading of the stored
 * comma lists, compared with product ids as text.
 */
#include "shared/OrderAmounts.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "core/Clock.h"
#include "core/Log.h"

namespace vorn {

namespace {

// Empty pieces stay and blanks are not trimmed: "4,,9" gives three pieces, and "4, 9" gives "4"
// and " 9", which does not equal the id "9" where pieces are compared as text.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> out;
    for (const QString& p : QString::fromStdString(text).split(QLatin1Char(','))) out.push_back(p.toStdString());
    return out;
}

}  // namespace

// The discounted unit price is rounded before it is multiplied by the count; the note price is
// added once per line. Two at 10.00 with 15% off and a note price of 1.00, without modifiers, give
// 8.50 * 2 + 1.00 = 18.00. No line is skipped here, so the list passed in decides what counts.
double ticketPrice(const TicketAmounts& ticket, const std::vector<AmountLine>& lines, bool withoutAdjustments) {
    double subtotal = 0;
    for (const auto& line : lines) {
        const double rate = line.rateOfDiscount.value_or(0);
        const double unit = roundTwoDecimals(line.tempRate - line.tempRate / 100 * rate);
        subtotal += unit * line.count + line.notePrice.value_or(0) + modifiersAmount(line);
        // Four debug lines a line, on every tile of every list: nothing is made of them below the log's level.
        if (Log::enabled(Log::Level::Debug)) {
            const QString area = QStringLiteral("amounts");
            Log::debug(area, QString::fromStdString(line.productName));
            Log::debug(area, QString::number(rate));
            Log::debug(area, QString::number(line.tempRate));
            Log::debug(area, QString::number(line.count * unit));
        }
    }
    if (withoutAdjustments) return subtotal;
    // The percentages are netted first and applied once, not one on top of the other: 18.00 with a
    // 10% surcharge and a 5% discount gives 18.00 + 18.00 * 5 / 100 = 18.90. The result is not
    // rounded here.
    return subtotal + subtotal * (ticket.gratuity + ticket.surcharge - ticket.discount) / 100;
}

double ticketPrice(const TicketAmounts& ticket, AmountData& data, bool withoutAdjustments) {
    return ticketPrice(ticket, data.getTickets(ticket.ticketId), withoutAdjustments);
}

std::string getTotalSum(const std::vector<AmountLine>& first, const std::vector<AmountLine>& second) {
    double total = linesTotal(first);
    for (const auto& l : second)
        if (l.voidItem == 0) total += lineAmount(l);
    return moneyText(total);
}

double getProductPriceByPriceTag(std::optional<int64_t> priceTagId, const ProductObject& product, AmountData& data) {
    if (!priceTagId) return product.salePrice;
    auto row = data.getProductPriceTagByTagIdSingle(*priceTagId, product.id);
    // A stored price of 0 counts as no price for this tag, so the product's sale price is used.
    if (row && row->price != 0) return row->price;
    return product.salePrice;
}

// The first rule in stored order that names today's weekday wins, and rules are never added
// together. With "1,2" at 5 before "2,3" at 10, a Tuesday gives 5. A rule without days never
// applies, and a piece that does not read as a number matches no day.
double getSurcharge(AmountData& data, const Clock& clock) {
    const std::vector<SurchargeRule> rules = data.getSurcharges();
    if (rules.empty()) return 0;
    const int64_t today = clock.now().date().dayOfWeek();
    for (const auto& r : rules) {
        if (!r.activeDays) continue;
        for (const std::string& piece : splitComma(*r.activeDays))
            if (parseInteger(piece) == today) return static_cast<double>(r.value);
    }
    return 0;
}

// The first live promotion with at least one of its products in the cart decides the answer, even
// when that answer is nothing; later ones are not looked at. With rule set "4,9", a count of 3 and
// the cart {"4": 1, "9": 1}, 2 are held and the hint says 1 more.
PromoBenefit remainingCustomerPromoBenifit(const Json& quantities, AmountData& data, bool eligibilityCheck) {
    if (!quantities.is_object()) return std::monostate{};
    for (const CustomerPromotion& promo : data.getAllLiveCustomerPromotions()) {
        const std::vector<std::string> rule = splitComma(promo.ruleSet);
        auto isRule = [&](const std::string& id) { return std::find(rule.begin(), rule.end(), id) != rule.end(); };
        double held = 0;
        bool decides = false;
        for (auto it = quantities.begin(); it != quantities.end(); ++it) {
            if (!isRule(it.key())) continue;
            if (!it->is_number()) return std::monostate{};  // a malformed cart answers nothing
            held += it->get<double>();
            decides = true;
        }
        if (!decides) continue;
        if (!promo.ruleCount) return std::monostate{};
        const double needed = static_cast<double>(*promo.ruleCount) - held;
        if (needed > 0) {
            std::string hint = " ";
            hint += std::to_string(std::llround(needed));
            hint += " more ";
            hint += promo.name;
            hint += " ";
            return hint;
        }
        // Reached only once enough is held; the flag chooses between the map and the label, and
        // has no effect on the hint above.
        if (eligibilityCheck) {
            Json eligible = Json::array(), result = Json::array();
            for (const auto& r : rule) eligible.push_back(r);
            for (const auto& r : splitComma(promo.resultSet)) result.push_back(r);
            return Json{{"eligibleProducts", eligible},
                        {"eligibleCount", *promo.ruleCount},
                        {"promo_id", promo.id},
                        {"eligibleProducts_result", result}};
        }
        return "Eligibility for  " + promo.name + " ";
    }
    return std::monostate{};
}

// True when any live promotion counts this product, whatever the cart holds. The id is compared as
// text, so "07" in a rule set does not match product 7.
bool productEligibilityCheckToAddForCustomerPurchase(int64_t productId, AmountData& data) {
    const std::string id = std::to_string(productId);
    for (const CustomerPromotion& promo : data.getAllLiveCustomerPromotions())
        for (const std::string& piece : splitComma(promo.ruleSet))
            if (piece == id) return true;
    return false;
}

bool useDeletedOrHiddenProductInCombo(const Pref& pref) { return pref.get(key::use_delete_combo_items); }

std::string itemMultiplierCharachter(const Pref& pref) { return pref.get(key::ITEM_COUNT_CHARACHTER); }

// The feed comes first so that the last printed lines are past the cutter. An empty setting uses
// the generator's own cut, "1" a fixed pair of bytes, and any other text is sent as it stands.
std::vector<uint8_t> cutCommand(ReceiptCommands& generator, const Pref& pref) {
    std::vector<uint8_t> out = generator.feed(2);
    const std::string setting = pref.get(key::PAPER_CUT_COMMAND);
    if (setting.empty()) {
        const auto cut = generator.cut();
        out.insert(out.end(), cut.begin(), cut.end());
    } else if (setting == "1") {
        out.push_back(27);
        out.push_back(109);
    } else {
        // One byte per character; a character beyond one byte goes out as its UTF-8 bytes.
        for (const QChar c : QString::fromStdString(setting)) {
            // "é" (code 233) leaves as the single byte 233, while "€" leaves as three bytes.
            if (c.unicode() < 256) out.push_back(static_cast<uint8_t>(c.unicode()));
            else
                for (char b : QString(c).toUtf8()) out.push_back(static_cast<uint8_t>(b));
        }
    }
    return out;
}

}  // namespace vorn

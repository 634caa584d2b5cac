#pragma once
// Ticket and cart amounts, cash rounding, prices under a price tag, the day's automatic surcharge,
// loyalty-promotion hints and the bytes that end a printout. Pure functions over plain views of the
// records; what they read from storage comes through AmountData.
//
//   double due = ticketPrice(ticket, lines);                 // with the ticket's percentages
//   std::string shown = getTotalSum(cartLines, heldLines);   // "27.50"
//   double pct = getSurcharge(data);                         // today's automatic surcharge, 0 when none
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "core/Money.h"
#include "record/Value.h"

namespace vorn {

class Clock;
class Pref;

// The ticket-level adjustments, each in percent of the subtotal.
struct TicketAmounts {
    std::string ticketId;
    double surcharge = 0;
    double discount = 0;
    double gratuity = 0;
};
struct SurchargeRule {
    int64_t value = 0;                      // percent
    std::optional<std::string> activeDays;  // "1,2,3": 1 = Monday ... 7 = Sunday
};
struct CustomerPromotion {
    int64_t id = 0;
    std::string name;
    std::string ruleSet;  // product ids that count, comma-separated
    std::optional<int64_t> ruleCount;
    std::string resultSet;  // reward product ids, comma-separated
};

// The data service's answers the amounts need.
class AmountData {
public:
    virtual ~AmountData() = default;
    virtual std::vector<AmountLine> getTickets(const std::string& ticketId) = 0;
    virtual std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t tagId, int64_t productId) = 0;
    virtual std::vector<SurchargeRule> getSurcharges() = 0;  // the automatic ones, in stored order
    virtual std::vector<CustomerPromotion> getAllLiveCustomerPromotions() = 0;
};

// Without `lines`, the ticket's lines are rebuilt by the data service.
double ticketPrice(const TicketAmounts& ticket, const std::vector<AmountLine>& lines, bool withoutAdjustments = false);
double ticketPrice(const TicketAmounts& ticket, AmountData& data, bool withoutAdjustments = false);
// Every line of the first list, and the live lines of the second.
std::string getTotalSum(const std::vector<AmountLine>& first, const std::vector<AmountLine>& second);
double getProductPriceByPriceTag(std::optional<int64_t> priceTagId, const ProductObject& product, AmountData& data);
// Today's weekday is the clock's.
double getSurcharge(AmountData& data, const Clock& clock);

// A hint label, the eligibility map, or nothing.
using PromoBenefit = std::variant<std::monostate, std::string, Json>;
// `quantities`: a JSON object from product id (text) to quantity, in cart order.
PromoBenefit remainingCustomerPromoBenifit(const Json& quantities, AmountData& data, bool eligibilityCheck = false);
bool productEligibilityCheckToAddForCustomerPurchase(int64_t productId, AmountData& data);

bool useDeletedOrHiddenProductInCombo(const Pref& pref);
std::string itemMultiplierCharachter(const Pref& pref);

// The printer's command generator, as far as the end of a printout needs it.
class ReceiptCommands {
public:
    virtual ~ReceiptCommands() = default;
    virtual std::vector<uint8_t> feed(int lines) = 0;
    virtual std::vector<uint8_t> cut() = 0;
};
// Feed 2 lines, then the cut that "PAPER_CUT_COMMAND" asks for.
std::vector<uint8_t> cutCommand(ReceiptCommands& generator, const Pref& pref);

}  // namespace vorn

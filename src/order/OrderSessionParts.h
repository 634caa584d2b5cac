#pragma once
// What the order session's source files share; not for use outside them.
#include <QString>
#include <optional>
#include <string>

#include "base/Pref.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "shared/OrderAmounts.h"

namespace vorn {

namespace order_detail {
extern const QString kArea;
// A decimal number with blanks around it allowed; nothing for any other text.
std::optional<double> readNumber(const std::string& text);
// A setting read as a whole number; 0 when it is none.
int64_t wholeSetting(const Pref& pref, const Setting<std::string>& setting);
// Whether a JSON list holds the id (as text or number).
bool listHolds(const Json& list, const std::string& id);

// The customer-promotion records as the amount helpers read them.
class DataAmounts : public AmountData {
public:
    explicit DataAmounts(DatabaseController& data) : data_(data) {}
    std::vector<AmountLine> getTickets(const std::string& ticketId) override { return amountLinesOf(data_.tickets().getTickets(ticketId)); }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t tagId, int64_t productId) override {
        return data_.menu().getProductPriceTagByTagIdAndProductId(tagId, productId);
    }
    std::vector<SurchargeRule> getSurcharges() override { return {}; }
    std::vector<CustomerPromotion> getAllLiveCustomerPromotions() override {
        std::vector<CustomerPromotion> out;
        for (const auto& p : data_.deals().getAllLiveCustomerPromotions()) {
            CustomerPromotion c;
            c.id = p.idd.value_or(0);
            c.name = p.name.value_or("");
            c.ruleSet = p.rule_set.value_or("");
            c.ruleCount = p.rule_count;
            c.resultSet = p.result_set.value_or("");
            out.push_back(std::move(c));
        }
        return out;
    }

private:
    DatabaseController& data_;
};

}  // namespace order_detail

}  // namespace vorn

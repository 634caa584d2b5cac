#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "customerdisplay/Menu.h"
#include "customerdisplay/Modifier.h"
#include "record/Value.h"

namespace vorn::customerdisplay {

// One cart line as the terminal sends it (its cart-line JSON). A line that lacks a required member, or
// holds a text where a number belongs, does not read: the whole message it came in is dropped.
struct TicketObject {
    std::optional<std::string> id;
    double count = 0;
    std::optional<int64_t> voidItem;
    Json voidReason;
    std::optional<std::string> kitchenNote;
    double notePrice = 0;
    double rateOfDiscount = 0;
    double tempRate = 0;
    Menu menu;
    std::optional<std::string> size;
    std::optional<int64_t> paidcount;
    std::optional<std::string> comboName;
    std::optional<std::string> comboBatchId;  // an empty text reads as none
    Json tag;
    std::vector<Modifier> modifiers;
    double comboCombinedPrice = 0;

    static Result<TicketObject> fromJson(const Json& j);

    bool voided() const { return voidItem.value_or(0) != 0; }
    bool inCombo() const { return comboBatchId.has_value(); }
    // The line as the terminal's amounts read it.
    AmountLine amountLine() const;
};

}  // namespace vorn::customerdisplay

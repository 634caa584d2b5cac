#pragma once
// The figures of the payment screens: a ticket's total and amount due from its subtotal and percentages,
// the amounts shown for them, the cash rounding of an amount due, the day's automatic surcharge and the
// amount of a selection of lines. Every comparison of amounts is made in whole cents.
//
//   PaymentFigures f{subTotal, surcharge, discount, gratuity, paid};
//   label->setText(QString::fromStdString("$" + currencyRound(f.due(), paymentType)));
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/OrderModel.h"
#include "deals/SurchargeObject.h"
#include "sales/PaymentSplitModel.h"

namespace vorn {

// The figures of the ticket's money model (core/TicketMoney) for a subtotal, its percentages and its
// paid total, in the doubles the records hold.
struct PaymentFigures {
    double subTotal = 0;
    double surchargePercent = 0;
    double discountPercent = 0;
    double gratuityPercent = 0;
    double paid = 0;
    TaxRule tax{};          // the venue's (data/TicketTax)
    bool tookCash = false;  // cash is among the payments: a due within the cash rounding is settled

    TicketMoney money() const {
        const TicketMoney m =
            TicketMoney::ofSubtotal(toCents(subTotal), {surchargePercent, discountPercent, gratuityPercent}, toCents(paid), tax);
        return tookCash ? m.afterCash() : m;
    }
    // The subtotal with its percentages, before payments.
    double total() const { return fromCents(money().totalCents); }
    double due() const { return fromCents(money().dueCents); }
    double surchargeAmount() const { return fromCents(money().surchargeCents); }
    double discountAmount() const { return fromCents(money().discountCents); }
    double gratuityAmount() const { return fromCents(money().gratuityCents); }
    // The tax the subtotal less the discount holds, by the tax rule.
    double taxAmount() const { return fromCents(money().taxCents); }
};

// Exactly two decimals of the amount's whole cents (halves away from zero), no symbol: 7.7 -> "7.70".
std::string amountText(double amount);
// An amount due as the payment screens show it for the chosen payment type: for "Cash" rounded to the
// nearest 10 cents first (halves away from zero), otherwise only written with two decimals.
std::string currencyRound(double amount, const std::string& paymentType);
// The same, as a number.
double currencyRoundValue(double amount, const std::string& paymentType);
// A typed amount: a decimal number ("12", "12.5", ".5", "5."); nothing for anything else.
std::optional<double> typedAmount(const std::string& text);

// The percent of the first automatic surcharge active on `weekday` (1 Monday ... 7 Sunday), 0 for none.
double automaticSurcharge(const std::vector<SurchargeObject>& automatic, int weekday);

// A ticket's stored parts as the money model reads them, and the model's parts written back over them.
std::vector<MoneyPart> moneyParts(const std::vector<PaymentSplitModel>& parts);
// False when nothing changed.
bool applyMoneyParts(std::vector<PaymentSplitModel>& parts, const std::vector<MoneyPart>& money);

// A selected quantity of one line.
struct LineSelection {
    OrderModel line;
    double quantity = 0;
};
// What the selected quantities cost: unit price times quantity less the line's discount percent, the
// line's note price, and its modifiers shared out over the line's count.
double selectionAmount(const std::vector<LineSelection>& selection);

}  // namespace vorn

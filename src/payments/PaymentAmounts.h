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

#include "data/OrderModel.h"
#include "deals/SurchargeObject.h"

namespace vorn {

struct PaymentFigures {
    double subTotal = 0;
    double surchargePercent = 0;
    double discountPercent = 0;
    double gratuityPercent = 0;
    double paid = 0;

    // The subtotal with its percentages, before payments.
    double total() const { return subTotal + subTotal * (surchargePercent + gratuityPercent - discountPercent) / 100; }
    double due() const { return total() - paid; }
    double surchargeAmount() const { return subTotal * surchargePercent / 100; }
    double discountAmount() const { return subTotal * discountPercent / 100; }
    double gratuityAmount() const { return subTotal * gratuityPercent / 100; }
    // The tax a total contains at a fixed 15 per cent.
    double tax() const { return total() * 3 / 23; }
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

// A selected quantity of one line.
struct LineSelection {
    OrderModel line;
    double quantity = 0;
};
// What the selected quantities cost: unit price times quantity less the line's discount percent, the
// line's note price, and its modifiers shared out over the line's count.
double selectionAmount(const std::vector<LineSelection>& selection);

}  // namespace vorn

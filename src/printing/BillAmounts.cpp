#include "printing/BillAmounts.h"

#include <QString>
#include <cmath>

#include "base/Pref.h"
#include "printing/PrintingSettings.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"

namespace vorn {

BillAmounts BillAmounts::of(const Pref& pref, const TicketsObject& t, const std::vector<OrderModel>& lines) {
    BillAmounts a;
    const double s = t.subtotal;
    const double net = s - s / 100 * t.discount;
    a.tax = std::round(net * 3 / 23 * 100) / 100;
    if (pref.get(key::VARIABLE_TAX)) {
        bool ok = false;
        const double rate = QString::fromStdString(pref.get(key::TAX_PERCENT)).trimmed().toDouble(&ok);
        if (ok && std::isfinite(rate) && rate > -100) a.tax = net - net / (1 + rate / 100);
        else Log::debug(QStringLiteral("print"), QStringLiteral("the tax rate is no number: the fixed rate is used"));
    }
    for (const auto& l : lines) {
        const double rate = l.rateOfDiscount.value_or(0);
        if ((!l.comboBatch || l.comboBatch->empty()) && rate > 0) a.itemDiscounts += l.tempRate * l.count / 100 * rate;
    }
    // The total the payment screen charges: each percentage of the subtotal rounded once to a cent.
    a.total = fromCents(TicketMoney::ofSubtotal(toCents(s), {t.surcharge, t.discount, t.gratuity}, 0).totalCents);
    return a;
}

double BillAmounts::taxIn(const Pref& pref, double amount) {
    if (pref.get(key::VARIABLE_TAX)) {
        bool ok = false;
        const double rate = QString::fromStdString(pref.get(key::TAX_PERCENT)).trimmed().toDouble(&ok);
        if (ok && std::isfinite(rate) && rate > -100) return amount - amount / (1 + rate / 100);
        Log::debug(QStringLiteral("print"), QStringLiteral("the tax rate is no number: the fixed rate is used"));
    }
    return amount * 3 / 23;
}

}  // namespace vorn

/*
 * Reads the tax rule from the settings text, accepting a rate only when it is a finite number
 * above -100, since at -100 a tax-inclusive factor of 1 + rate/100 would be zero.
 */
#include "data/TicketTax.h"

#include <QString>
#include <cmath>

#include "base/Pref.h"
#include "core/Log.h"
#include "data/DataSettings.h"

namespace vorn {

TaxRule taxRuleOf(const Pref& pref) {
    if (!pref.get(key::VARIABLE_TAX)) return {};
    bool ok = false;
    const double rate = QString::fromStdString(pref.get(key::TAX_PERCENT)).trimmed().toDouble(&ok);
    if (ok && std::isfinite(rate) && rate > -100) return TaxRule{rate};
    Log::debug(QStringLiteral("money"), QStringLiteral("the tax rate is no number: the fixed rate is used"));
    return {};
}

}  // namespace vorn

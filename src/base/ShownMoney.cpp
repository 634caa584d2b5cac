#include "base/ShownMoney.h"

#include "base/Config.h"
#include "core/Money.h"

namespace vorn {

QString shownMoney(double amount) {
    // Rounded in whole cents first: "%.2f" alone rounds a half to even (0.125 -> "0.12") and shows "-0.00".
    const std::string digits = moneyText(fromCents(toCents(amount)));
    const QString sign = QString::fromStdString(Config::currency());
    if (!digits.empty() && digits.front() == '-') return QStringLiteral("-") + sign + QString::fromStdString(digits.substr(1));
    return sign + QString::fromStdString(digits);
}

}  // namespace vorn

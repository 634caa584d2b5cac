#include "base/ShownMoney.h"

#include "base/Config.h"
#include "core/Money.h"

namespace vorn {

QString shownMoney(double amount) {
    // Rounded in cents first: "%.2f" alone would round 2.675 down and could show "-0.00".
    const std::string digits = moneyText(fromCents(toCents(amount)));
    const QString sign = QString::fromStdString(Config::currency());
    if (!digits.empty() && digits.front() == '-') return QStringLiteral("-") + sign + QString::fromStdString(digits.substr(1));
    return sign + QString::fromStdString(digits);
}

}  // namespace vorn

#include "shared/CustomerDetailsForm.h"

#include <QRegularExpression>

namespace vorn {

bool CustomerDetailsForm::emailValid(const QString& email) {
    // Anchored on the whole text: a "$" alone would also let a final line break through.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,})))")));
    return rule.match(email).hasMatch();
}

std::optional<Json> CustomerDetailsForm::share() {
    nameError_ = nameValid(name) ? QString() : QStringLiteral("Enter Customer Name");
    emailError_ = emailValid(email) ? QString() : QStringLiteral("Enter Valid email");
    if (!nameError_.isEmpty() || !emailError_.isEmpty()) return std::nullopt;
    return Json{{"name", name.toStdString()}, {"email", email.toStdString()}};
}

}  // namespace vorn

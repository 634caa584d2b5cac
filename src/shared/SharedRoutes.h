#pragma once
#include <QString>

// The route names of the dialogs several areas open.
namespace vorn::routes {
// "Customer Details": a name and an e-mail address for a ticket shared without a customer. Answers
// {"name", "email"} once both pass, nothing on "Skip" or a tap beside it.
inline const QString kCustomerDetails = QStringLiteral("/customer-details");
}  // namespace vorn::routes

#pragma once
#include <QWidget>
#include <optional>

#include "base/Navigator.h"
#include "customers/CustomerServices.h"
#include "customers/CustomerStatement.h"

namespace vorn::ui {

// The customer statement: every payment record of the account with its credit and debit, the totals, and
// the printed statement or a single record's receipt.
class StatementPage : public QWidget {
    Q_OBJECT
public:
    StatementPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);
    // The page's statement from its route's arguments; none when they do not read.
    static std::optional<CustomerStatement> fromArgs(const Json& args);

private:
    CustomerServices& s_;
    int id_;
};

}  // namespace vorn::ui

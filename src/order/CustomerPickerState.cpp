#include "order/CustomerPickerState.h"

#include "data/CustomerOperations.h"

namespace vorn {

// The first page: every live customer holds the empty text, so the bound search with its limit reads just
// that page, never every customer.
void CustomerPickerState::loadData() { list_ = customers_.filterCustomer(std::string(), kRows); }

void CustomerPickerState::check(std::string text) {
    text_ = std::move(text);
    if (text_.empty()) {
        selected_.reset();
        loadData();
    } else {
        list_ = customers_.filterCustomer(text_, kRows);
    }
}

void CustomerPickerState::tap(const CustomerObject& customer) {
    selected_ = customer;
    check(customer.name);
}

std::optional<QString> CustomerPickerState::letter(const CustomerObject& c) {
    const QString name = QString::fromStdString(c.name);
    if (name.size() < 2) return std::nullopt;
    return name.left(1).toUpper();
}

}  // namespace vorn

#pragma once
// The customer picker, without widgets: a live search over the customers answered per keystroke (an
// empty text shows the first page and drops the selection), a tapped customer selected with its name in
// the search, and the confirmation that gives the selected customer back or asks for a new one.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "venue/CustomerObject.h"

namespace vorn {

class CustomerOperations;

class CustomerPickerState {
public:
    static constexpr int kRows = 20;
    explicit CustomerPickerState(CustomerOperations& customers) : customers_(customers) {}

    void loadData();
    // Every change of the search text.
    void check(std::string text);
    // A tapped row: selected, and its name becomes the search text.
    void tap(const CustomerObject& customer);

    const std::string& text() const { return text_; }
    const std::vector<CustomerObject>& customers() const { return list_; }
    const std::optional<CustomerObject>& selected() const { return selected_; }
    bool isSelected(const CustomerObject& c) const { return selected_ && selected_->id == c.id; }
    // The round "+" shows only while nobody is selected.
    bool showsAdd() const { return !selected_; }
    // The letter circle: a name of at least two characters shows its first.
    static std::optional<QString> letter(const CustomerObject& c);

private:
    CustomerOperations& customers_;
    std::string text_;
    std::vector<CustomerObject> list_;
    std::optional<CustomerObject> selected_;
};

}  // namespace vorn

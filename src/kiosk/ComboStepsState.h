#pragma once
// The kiosk combo page's state: the combo's choice groups filled one after the other. A required group
// that leaves no choice fills itself, an optional one is offered with a question, and the page closes
// with the chosen groups once every group holds its minimum.
//
//   ComboStepsState page({data, dialogs, screens, bypass}, combo, false);
//   co_await page.loaddata();
//   co_await page.tapProduct(friesId);
//   if (page.closed()) use(*page.result());
#include <QCoroTask>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deals/ComboObject.h"
#include "kiosk/KioskPorts.h"

namespace vorn {

class DatabaseController;
class Dialogs;

class ComboStepsState {
public:
    struct Services {
        DatabaseController& data;
        Dialogs& dialogs;
        KioskScreens& screens;
        // The server lets products with modifiers into a combo without their page (not when editing).
        std::function<bool()> bypassProductModification;
    };
    ComboStepsState(Services s, ComboObject combo, bool isEdit);

    // One empty cart per choice group, then the first group's step.
    QCoro::Task<void> loaddata();
    // Handles the current group as the page arrives at it.
    QCoro::Task<void> checkForNext();
    // A product tile of the current group.
    QCoro::Task<void> tapProduct(int64_t productId);
    // One unit of the product less in the current group.
    void minus(int64_t productId);
    // A group tab: only groups reached so far.
    void selectGroup(size_t index);
    void setCategoryFilter(std::optional<int64_t> categoryId) { filter_ = categoryId; }
    // "Add To Cart": closes with the groups when each holds its minimum, else names the first short one.
    QCoro::Task<void> cartValidation();
    void cancel();

    // The price shown: the combo price and every chosen unit's extra price.
    double getComboPrice() const;
    // That price as the header writes it: "13.5", "10.0".
    std::string priceText() const;
    double getextraPrice(int64_t groupId, int64_t productId) const;
    int64_t productsInTheGroup(int64_t groupId) const;
    // The heading of a group page.
    std::string heading(size_t index) const;

    const std::vector<ComboGroupCart>& groups() const { return groups_; }
    size_t current() const { return current_; }
    size_t furthest() const { return furthest_; }
    std::optional<int64_t> categoryFilter() const { return filter_; }
    const ComboObject& combo() const { return combo_; }
    bool closed() const { return closed_; }
    // The chosen groups once closed by completion; nothing when cancelled.
    const std::optional<std::vector<ComboGroupCart>>& result() const { return result_; }
    // Called once when the page closes, with its result.
    std::function<void(std::optional<std::vector<ComboGroupCart>>)> onClose;

private:
    // Moves to the next group; false when the current one is the last.
    bool advance();
    QCoro::Task<void> addToCartDialog();
    void close(std::optional<std::vector<ComboGroupCart>> result);

    Services s_;
    ComboObject combo_;
    bool isEdit_;
    std::vector<ComboGroupCart> groups_;
    size_t current_ = 0;
    size_t furthest_ = 0;
    std::optional<int64_t> filter_;
    bool closed_ = false;
    std::optional<std::vector<ComboGroupCart>> result_;
};

}  // namespace vorn

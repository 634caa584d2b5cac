/*
 * Leads the customer through a combo's choice groups, keeping one cart per group. loaddata() has
 * to run first to make the carts; checkForNext() then passes over groups that need no tap and
 * stops where the customer must choose. tapProduct() fills the current cart and, once it holds
 * exactly its minimum, moves on or asks whether to finish. Cancelling, a completed selection and a
 * No to a last optional group all end in close(), which takes effect once.
 */
#include "kiosk/ComboStepsState.h"

#include "kiosk/KioskQuestion.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "core/Money.h"
#include "kiosk/KioskLines.h"

namespace vorn {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ComboStepsState::ComboStepsState(Services s, ComboObject combo, bool isEdit)
    : s_(std::move(s)), combo_(std::move(combo)), isEdit_(isEdit) {}

QCoro::Task<void> ComboStepsState::loaddata() {
    groups_.clear();
    for (auto& g : s_.data.deals().getComboGroupbyComboId(combo_.comboId)) groups_.push_back(ComboGroupCart{std::move(g), {}});
    filter_.reset();
    co_await checkForNext();
}

bool ComboStepsState::advance() {
    filter_.reset();
    if (current_ + 1 >= groups_.size()) return false;
    ++current_;
    furthest_ = std::max(furthest_, current_);
    return true;
}

QCoro::Task<void> ComboStepsState::checkForNext() {
    while (!closed_ && current_ < groups_.size()) {
        ComboGroupCart& g = groups_[current_];
        const bool last = current_ + 1 == groups_.size();
        if (g.comboGroupObject.min != 0) {
            auto rows = s_.data.menu().groupProductCategoryObjects(g.comboGroupObject.id);
            if (rows.empty()) co_return;
            auto first = s_.data.menu().getFoodById(rows.front().productId);
            if (!first) co_return;
            const auto mods = s_.data.menu().getModifierGroups(first->categoryId, first->id, std::nullopt, true);
            if (rows.size() != 1 || !mods.empty()) co_return;  // the customer chooses
            ProductObject only = *first;
            if (only.is_inactive.value_or(0) != 1) only.count = g.comboGroupObject.max;
            if (only.isHidden.value_or(0) == 0) g.products.push_back(only);
            const int64_t min = g.comboGroupObject.min;
            const int64_t chosen = g.units();
            if (last) {
                // With min 2 and max 2 the lone product fills the group with 2 and the question is
                // asked; with min 1 and max 2 it also puts in 2, so the page waits.
                if (min == chosen) co_await addToCartDialog();
                co_return;
            }
            advance();
            continue;
        }
        std::string title = ".";
        std::string text = "Would you like to add optional " + lower(g.comboGroupObject.groupName) + " for extra cost ?";
        std::vector<DialogButton> buttons = {DialogButton("Yes", Json(true)), DialogButton("No", Json(false))};
        RouteResult answer = co_await askCustomer(s_.dialogs, std::move(title), std::move(text), std::move(buttons), false);
        // Yes, no answer and an answer that is not a boolean all stay on this group; a clear No
        // goes past it.
        if (!answer || !answer->is_boolean() || answer->get<bool>()) co_return;
        if (last) {
            close(groups_);
            co_return;
        }
        advance();
    }
}

QCoro::Task<void> ComboStepsState::tapProduct(int64_t productId) {
    if (closed_ || current_ >= groups_.size()) co_return;
    auto product = s_.data.menu().getFoodById(productId);
    if (!product || product->is_inactive.value_or(0) != 0) co_return;  // sold out: no touch
    // Kept because current_ can change while the product page is open; the product still goes into
    // the group it was tapped in.
    const size_t at = current_;
    const int64_t max = groups_[at].comboGroupObject.max;
    const auto mods = s_.data.menu().getModifierGroups(product->categoryId, product->id, std::nullopt, true);
    if (!mods.empty()) {
        ProductObject p = *product;
        p.count = 0;
        p.selectedModifiers.clear();
        p.selectedSize.reset();
        if (isEdit_ || !(s_.bypassProductModification && s_.bypassProductModification())) {
            std::optional<ComboGroupCart> group = groups_[at];
            std::optional<ProductObject> set = co_await s_.screens.productPage(std::move(p), false, std::move(group));
            if (!set || closed_) co_return;
            p = std::move(*set);
        }
        if (p.count == 0) p.count = 1;
        // Products with modifiers are refused rather than pushing others out: with max 3 and 2
        // chosen, adding 2 makes 4 and is turned away.
        if (groups_[at].units() + p.count > max) {
            s_.dialogs.toast("Maximum Product Reached for this Group");
            co_return;
        }
        groups_[at].products.push_back(std::move(p));
    } else {
        auto& list = groups_[at].products;
        auto it = std::find_if(list.begin(), list.end(), [&](const ProductObject& e) { return e.id == productId; });
        if (it != list.end()) {
            it->count += 1;
        } else {
            ProductObject p = *product;
            p.count = 1;
            list.push_back(std::move(p));
        }
        // Over the maximum: the oldest units give way to the newest choice.
        int64_t excess = groups_[at].units() - max;
        // Max 2 with one A and one B, then a tap on C: the excess is 1, so A drops to 0 and is
        // erased, leaving B and C.
        for (auto e = list.begin(); excess > 0 && e != list.end();) {
            if (e->id == productId) {
                ++e;
                continue;
            }
            const int64_t take = std::min(excess, e->count);
            e->count -= take;
            excess -= take;
            if (e->count == 0) e = list.erase(e);
            else ++e;
        }
        // No other line was left to take from, so the tapped product gives way itself: max 2, A at
        // 2, a tap on A makes 3 and returns to 2.
        if (excess > 0)
            for (auto& e : list)
                if (e.id == productId) e.count -= excess;
    }
    // Exactly the minimum moves the page on: with min 1 and max 3 the first unit does, while a
    // second one added on coming back does not.
    if (groups_[at].units() != groups_[at].comboGroupObject.min || at != current_) co_return;
    if (at + 1 == groups_.size()) {
        co_await addToCartDialog();
        co_return;
    }
    advance();
    co_await checkForNext();
}

void ComboStepsState::minus(int64_t productId) {
    if (current_ >= groups_.size()) return;
    auto& list = groups_[current_].products;
    // Searched from the back, so the newest line goes down first when a product with modifiers has
    // several.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const ProductObject& e) { return e.id == productId; });
    if (it == list.rend()) return;
    // base() points one past the reverse iterator's element, hence the extra step to erase the
    // right line.
    if (--it->count <= 0) list.erase(std::next(it).base());
}

void ComboStepsState::selectGroup(size_t index) {
    if (index > furthest_ || index >= groups_.size()) return;
    current_ = index;
    filter_.reset();
}

QCoro::Task<void> ComboStepsState::addToCartDialog() {
    std::string title;
    std::string text = "Would you like to complete your selection ?";
    std::vector<DialogButton> buttons = {DialogButton("Yes", Json(true)), DialogButton("No", Json(false))};
    RouteResult answer = co_await askCustomer(s_.dialogs, std::move(title), std::move(text), std::move(buttons), false);
    // Yes still goes through the check of all groups, as minus() may have left an earlier one
    // short.
    if (answer && answer->is_boolean() && answer->get<bool>()) co_await cartValidation();
}

QCoro::Task<void> ComboStepsState::cartValidation() {
    if (closed_) co_return;
    for (size_t i = 0; i < groups_.size(); ++i) {
        const auto& g = groups_[i];
        if (g.units() >= g.comboGroupObject.min) continue;
        // The first short group becomes current before the message, so the page is already on the
        // group it names.
        current_ = i;
        filter_.reset();
        std::string title;
        std::string text = g.comboGroupObject.groupName + " need a minimum of " + std::to_string(g.comboGroupObject.min) + " products";
        std::vector<DialogButton> buttons = {DialogButton("Close", std::nullopt, "close")};
        co_await askCustomer(s_.dialogs, std::move(title), std::move(text), std::move(buttons), true);
        co_return;
    }
    close(groups_);
}

void ComboStepsState::cancel() { close(std::nullopt); }

void ComboStepsState::close(std::optional<std::vector<ComboGroupCart>> result) {
    if (closed_) return;
    // Set before the callback, so a cancel() made from inside it does nothing.
    closed_ = true;
    result_ = std::move(result);
    if (onClose) onClose(result_);
}

double ComboStepsState::getextraPrice(int64_t groupId, int64_t productId) const {
    return comboExtraPrice(s_.data.menu(), groupId, productId);
}

double ComboStepsState::getComboPrice() const {
    // Summed in whole cents, so repeated adding gathers no binary fractions: 10.00 with two units
    // at 1.75 extra is 1000 + 350, which gives 13.5.
    int64_t cents = toCents(combo_.comboPrice);
    for (const auto& g : groups_)
        for (const auto& p : g.products) cents += toCents(getextraPrice(g.comboGroupObject.id, p.id)) * p.count;
    return fromCents(cents);
}

std::string ComboStepsState::priceText() const {
    QString t = QString::number(getComboPrice(), 'g', 15);
    // The 'g' format drops trailing zeros, so 10 comes out as "10" and gets its ".0" here; a
    // number in exponent form is left alone.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += QStringLiteral(".0");
    return t.toStdString();
}

int64_t ComboStepsState::productsInTheGroup(int64_t groupId) const {
    for (const auto& g : groups_)
        if (g.comboGroupObject.id == groupId) return g.units();
    return 0;
}

std::string ComboStepsState::heading(size_t index) const {
    if (index >= groups_.size()) return {};
    const auto& g = groups_[index].comboGroupObject;
    const int64_t c = groups_[index].units();
    // Counts down from the first unit to the minimum: min 3 with 1 chosen says 2, with 3 chosen 0.
    // With none, or more than the minimum, the general line is used.
    if (c >= 1 && c <= g.min) return std::to_string(g.min - c) + "  Remaing to Select";
    return "Choose Your Choice of " + std::to_string(g.min) + " " + g.groupName + " options";
}

}  // namespace vorn

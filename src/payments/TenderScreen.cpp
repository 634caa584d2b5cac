/*
 * Passes the keypad's edits to the tender step and redraws only when the step accepted them. Quick
 * cash and the keypad's OK key both end in the derived screen's `paymentUpdate`, which does the
 * tendering. The coroutines that tender or show an error first take `hold()`, so the screen
 * outlives their waits.
 */
#include "payments/TenderScreen.h"

#include "access/PinGate.h"
#include "base/Config.h"

namespace vorn {

std::string TenderScreen::currency() const { return Config::currency(); }

void TenderScreen::choose(const std::string& type) {
    if (step_.open(type)) redraw();
}

void TenderScreen::closeKeypad() {
    if (step_.close()) redraw();
}

void TenderScreen::setQuickAmount(const std::string& amount) {
    if (step_.setAmount(amount)) redraw();
}

void TenderScreen::incrementPay(const std::string& key) {
    if (step_.key(key)) redraw();
}

void TenderScreen::clear() {
    if (step_.clear()) redraw();
}

void TenderScreen::clearOneStep() {
    if (step_.clearOneStep()) redraw();
}

QCoro::Task<void> TenderScreen::quickCash(std::string amount) {
    auto self = hold();
    if (!step_.setAmount(amount)) co_return;
    std::string cash = "Cash";
    co_await paymentUpdate(cash);
}

QCoro::Task<void> TenderScreen::keypadOk() {
    auto self = hold();
    if (tendering()) co_return;
    // Hiding leaves the chosen payment type in place, which `close` would clear, so it can still
    // be read for the tender below.
    step_.hideKeypad();
    redraw();
    std::string type = paymentType();
    co_await paymentUpdate(type);
}

QCoro::Task<bool> TenderScreen::mayOpenDrawer() {
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Open Drawer");
    const bool may = co_await step_.gate().validateLockScreenPin(force, permission);
    co_return may;
}

QCoro::Task<void> TenderScreen::error(std::string text) {
    auto self = hold();
    std::string title = "Error";
    co_await step_.showError(text);
}

}  // namespace vorn

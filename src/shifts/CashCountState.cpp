/*
 * Keeps the texts of one count page and decides which keys may change them. A tap picks the
 * target; each later key is tried on a copy, tested by refusal and stored only if it passes, and
 * changed tells listeners. The field methods are virtual so that a derived page can add fields of
 * its own, and save is left to it. done sets a flag so that next_ is called at most once.
 */
#include "shifts/CashCountState.h"

#include "base/Config.h"
#include "core/Money.h"

namespace vorn {

CashCountState::CashCountState(ShiftServices services, Terminal terminal, bool skipped, std::function<void()> next, QObject* parent)
    : QObject(parent), s_(std::move(services)), terminal_(std::move(terminal)), skipped_(skipped), next_(std::move(next)) {}

std::string CashCountState::currency() const { return Config::currency(); }

bool CashCountState::takesTyping(int field) const { return (field >= 0 && field < kDenominationCount) || field == kFloatField; }

std::string CashCountState::fieldText(int field) const {
    if (field == kFloatField) return float_;
    if (field >= 0 && field < kDenominationCount) return counts_[static_cast<size_t>(field)];
    return {};
}

void CashCountState::setFieldText(int field, const std::string& text) {
    if (field == kFloatField) float_ = text;
    else if (field >= 0 && field < kDenominationCount) counts_[static_cast<size_t>(field)] = text;
}

std::string CashCountState::refusal(int field, const std::string& text) const {
    if (field >= 0 && field < kDenominationCount) return CashCount::countRefusal(text);
    // A point typed first is the start of an amount such as .50.
    if (text.empty() || text == ".") return {};
    const Result<int64_t> cents = typedCents(text);
    return cents ? std::string() : cents.error().message;
}

void CashCountState::tap(int field) {
    if (busy_ || !takesTyping(field)) return;
    target_ = field;
    notice_.clear();
    Q_EMIT changed();
}

void CashCountState::key(const std::string& key) {
    if (busy_ || done_) return;
    if (key == "Save") {
        save();
        return;
    }
    if (target_ == kNoField) return;
    const std::string before = fieldText(target_);
    const std::string after = CashCount::applyKey(before, key);
    // Backspace on an empty field ends here and leaves any notice standing.
    if (after == before) return;
    if (std::string why = refusal(target_, after); !why.empty()) {
        notice_ = std::move(why);
        Q_EMIT changed();
        return;
    }
    notice_.clear();
    setFieldText(target_, after);
    // The new text is already stored and changed is still to come, so an override can adjust other
    // fields first.
    fieldChanged(target_);
    Q_EMIT changed();
}

void CashCountState::openDrawer() { s_.printing.openDrawer(); }

void CashCountState::skip() {
    if (busy_ || done_) return;
    target_ = kNoField;
    done();
}

void CashCountState::clearCounts() {
    for (auto& c : counts_) c.clear();
    float_.clear();
    target_ = kNoField;
}

void CashCountState::done() {
    if (done_) return;
    // Set before the signal and next_, so that a key or skip arriving from either is ignored and
    // cannot move the sequence on twice.
    done_ = true;
    Q_EMIT changed();
    if (next_) next_();
}

}  // namespace vorn

/*
 * Edits an amount held as text, one key at a time, for two keypads that share the trimming
 * helpers.
 */
#include "shared/PaymentKeypad.h"

namespace vorn {

namespace {

// "05" becomes "5", while "0.5" and a lone "0" stay as they are.
void dropOneLeadingZero(std::string& s) {
    if (s.size() >= 2 && s[0] == '0' && s[1] != '.') s.erase(0, 1);
}

void dropLast(std::string& s) {
    if (s.size() <= 1) s.assign(1, '0');  // assigning the literal trips a false overlap warning of GCC 12
    else s.pop_back();
}

}  // namespace

void PayEntry::key(const std::string& k) {
    if (!started) {
        started = true;
        pay = k;
        return;
    }
    if (k == "." && pay.find('.') != std::string::npos) return;
    pay += k;
    dropOneLeadingZero(pay);
}

void PayEntry::clearOneStep() { dropLast(pay); }

void CashKeypad::key(const std::string& k) {
    if (!started_) {
        started_ = true;
        pay_ = k;
    } else if (k == "." && pay_.find('.') != std::string::npos) {
        return;
    } else if (pay_ != "0" || k == ".") {
        pay_ += k;
    } else {
        // Only a lone "0" gets here: "7" replaces it, and "00" does too but is cut back to "0"
        // below.
        pay_ = k;
    }
    dropOneLeadingZero(pay_);
}

void CashKeypad::clearOneStep() { dropLast(pay_); }

}  // namespace vorn

#pragma once
// The amount keypads of the payment screens. Keys are the texts "0" to "9", "00" and ".".
//
//   PayEntry e;                      // "0", not started: the first key replaces the amount
//   e.key("5"); e.key("0");          // "50"
//   CashKeypad k("0"); k.key("."); k.key("5");  // ".5"
#include <string>

namespace vorn {

// The amount typed on the payment screen's keypad card.
struct PayEntry {
    std::string pay = "0";
    bool started = false;  // false: the next key replaces the amount

    // The first key since the amount was last offered replaces it; later keys append, a second "." is
    // ignored, and one leading zero is dropped per key ("00" then "7" gives "07").
    void key(const std::string& k);
    // Drops the last character; a one-character amount becomes "0".
    void clearOneStep();
    // "0"; `started` stays, so the next key appends to the zero and the zero goes.
    void clear() { pay.assign(1, '0'); }
};

// The cash keypad dialog's amount: it starts from the opener's amount, which the first key replaces.
class CashKeypad {
public:
    explicit CashKeypad(std::string amount) : pay_(std::move(amount)) {}
    const std::string& pay() const { return pay_; }
    bool started() const { return started_; }

    // The first key replaces the amount. After it a digit key replaces a lone "0", any other key is
    // appended, and a leading zero before a digit is dropped. A second "." is refused: an amount with two
    // points could not be read by any caller.
    void key(const std::string& k);
    void clearOneStep();
    void clear() { pay_.assign(1, '0'); }

private:
    std::string pay_;
    bool started_ = false;
};

}  // namespace vorn

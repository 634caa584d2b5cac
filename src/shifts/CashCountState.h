#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "shifts/CashCount.h"
#include "shifts/ShiftServices.h"

namespace vorn {

// One terminal's drawer count page: the ten count rows, the float field, the keypad that types into the
// field tapped last, and the header's skip and drawer actions. The float count at a shift start and the
// cash-up at its end build on it.
class CashCountState : public QObject {
    Q_OBJECT
public:
    // The field the keypad types into: a count row (0..9, the order of kDenominations), the float, or a
    // payment type's row (kPaymentField + its index).
    static constexpr int kNoField = -1;
    static constexpr int kFloatField = 10;
    static constexpr int kPaymentField = 100;

    struct Terminal {
        int64_t id = 0;
        std::string name;
    };
    CashCountState(ShiftServices services, Terminal terminal, bool skipped, std::function<void()> next, QObject* parent = nullptr);

    const Terminal& terminal() const { return terminal_; }
    std::string title() const { return "Cash Denomination for " + terminal_.name; }
    std::string currency() const;
    // The terminal is in the skip list: its page saves by itself.
    bool skipped() const { return skipped_; }
    // A save is on its way to the back office: the page takes no input.
    bool busy() const { return busy_; }

    const CountTexts& counts() const { return counts_; }
    const std::string& floatText() const { return float_; }
    int target() const { return target_; }
    // Why the last key was refused, as the page shows it; empty once a key is taken.
    const std::string& notice() const { return notice_; }
    std::string rowLabel(int row) const { return kDenominations[static_cast<size_t>(row)].label(currency()); }
    int64_t rowCents(int row) const {
        return CashCount::rowCents(kDenominations[static_cast<size_t>(row)], counts_[static_cast<size_t>(row)]);
    }
    int64_t countedCents() const { return CashCount::totalCents(counts_); }
    // The float as a number: 0 when empty or unreadable.
    int64_t floatCents() const { return CashCount::amountCents(float_).value_or(0); }

    // A tap on a field makes it the keypad's target (a field that takes no typing stays out).
    virtual void tap(int field);
    // One keypad key: "Save" saves, the others act on the target.
    void key(const std::string& key);
    // Header: the drawer's pulse (logged like every opening) and the skip, which saves nothing.
    void openDrawer();
    void skip();
    virtual void save() = 0;

Q_SIGNALS:
    void changed();

protected:
    virtual bool takesTyping(int field) const;
    virtual std::string fieldText(int field) const;
    virtual void setFieldText(int field, const std::string& text);
    // Why `text` cannot stand in `field`; empty when it can. A count takes whole pieces, the float and the
    // amounts whole cents.
    virtual std::string refusal(int field, const std::string& text) const;
    // Called after any field's text changed.
    virtual void fieldChanged(int field) { (void)field; }
    void clearCounts();
    void done();  // the sequence moves on

    ShiftServices s_;
    Terminal terminal_;
    bool skipped_ = false;
    bool busy_ = false;
    bool done_ = false;
    CountTexts counts_;
    std::string float_;
    int target_ = kNoField;
    std::string notice_;
    std::function<void()> next_;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <optional>
#include <vector>

#include "sales/PaymentTypeObject.h"
#include "shifts/CashCountState.h"
#include "shifts/Report.h"

namespace vorn {

// The cash-up of one terminal at a shift end: the drawer counted by denomination against the cash the
// terminal should hold (its cash takings plus the cash put in, less the cash taken out and what its card
// cash-outs handed over, in the shift), the takings per payment type with what was counted for each, the
// variance and its reason, and the record posted to the back office. A skipped terminal saves itself once both its report and its payment types
// are in; a post that got no answer keeps every count and offers the post again.
class CashUpState : public CashCountState {
    Q_OBJECT
public:
    struct Shift {
        int64_t startMicros = 0;
        int64_t endMicros = 0;
        std::optional<int64_t> shiftId;
    };
    struct PaymentRow {
        PaymentTypeObject type;
        std::string entered;  // what was counted, as typed
        int64_t expectedCents = 0;
    };

    CashUpState(ShiftServices services, Terminal terminal, Shift shift, bool skipped, std::function<void()> next,
                QObject* parent = nullptr);

    // Takes the stored float of the terminal (used once) and starts both loads, each delivered on its own.
    void start();
    // The loads' arrivals (start() delivers them; a test may too).
    void reportArrived(const ReportTotals& totals);
    void paymentTypesArrived(std::vector<PaymentTypeObject> types);
    bool reportIn() const { return reportIn_; }
    bool paymentTypesIn() const { return typesIn_; }

    const std::vector<PaymentRow>& paymentRows() const { return rows_; }
    int64_t expectedCents() const { return cashTakings_ + cashInCents_ - cashOutCents_; }
    int64_t cardCashOutCents() const { return cardCashOutCents_; }
    int64_t cashInCents() const { return cashInCents_; }
    int64_t cashOutCents() const { return cashOutCents_; }
    int64_t actualCents() const { return countedCents() - floatCents(); }
    int64_t varianceCents() const { return countedCents() - floatCents() - expectedCents(); }
    // "We have a Cash Variance of $ -10.00, would you like to give a reason?"
    std::string varianceQuestion() const;
    // The record as it would be posted now with this reason; none when a payment type's amount is no
    // number (its name in `badType`).
    std::optional<Json> record(const std::string& reason, std::string* badType = nullptr) const;
    void save() override;

protected:
    bool takesTyping(int field) const override;
    std::string refusal(int field, const std::string& text) const override;
    std::string fieldText(int field) const override;
    void setFieldText(int field, const std::string& text) override;

private:
    QCoro::Task<void> run();
    void maybeSaveSkipped();

    Shift shift_;
    int64_t cashTakings_ = 0;  // net of the card cash-outs
    int64_t cardCashOutCents_ = 0;
    int64_t cashInCents_ = 0;
    int64_t cashOutCents_ = 0;
    int64_t ticketCount_ = 0;
    double voidCount_ = 0;
    bool reportIn_ = false;
    bool typesIn_ = false;
    bool started_ = false;
    std::vector<PaymentRow> rows_;
};

}  // namespace vorn

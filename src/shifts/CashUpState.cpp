/*
 * Works out what a terminal's drawer and payment types should hold for a shift, compares that with
 * what was counted, and posts the result. start() takes the stored float and queues two loads;
 * reportArrived() fills the cash figures and paymentTypesArrived() the rows, in either order.
 * Payment rows extend the base class's field numbers from kPaymentField upward. run() asks for a
 * reason for a variance, builds the record once and posts it until it is answered or cancelled.
 */
#include "shifts/CashUpState.h"

#include <QPointer>
#include <cstdlib>
#include <QTimeZone>
#include <QTimer>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "printing/PrintDate.h"
#include "shifts/CashUpPost.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");
constexpr const char* kCashMoveName = "CashInRecord";
}  // namespace

CashUpState::CashUpState(ShiftServices services, Terminal terminal, Shift shift, bool skipped, std::function<void()> next, QObject* parent)
    : CashCountState(std::move(services), std::move(terminal), skipped, std::move(next), parent), shift_(shift) {}

void CashUpState::start() {
    if (started_) return;
    started_ = true;
    // The float counted at the start serves the first cash-up page of the terminal, saved or skipped.
    const auto stored = key::floatCashup(std::to_string(terminal_.id));
    // The text is read before the key is removed, so a later cash-up of this terminal does not
    // find the same float again. Without a stored float float_ keeps the value it had; a failed
    // removal is only logged and the count goes on.
    if (s_.pref.contains(stored.key)) {
        float_ = s_.pref.get(stored);
        if (Status gone = s_.pref.remove(stored.key); !gone)
            Log::error(kArea, QString::fromStdString("the stored float was not removed: " + gone.error().message));
    }
    QPointer<CashUpState> self(this);
    DatabaseController* data = &s_.data;
    // Shift times are in microseconds and the queries get milliseconds; the division drops the
    // rest, so 1714567512345678 becomes 1714567512345.
    const int64_t from = shift_.startMicros / 1000;
    const int64_t to = shift_.endMicros / 1000;
    const int64_t terminalId = terminal_.id;
    // A zero timer runs the read from the event loop, after start() has returned. With this as its
    // context the timer is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [self, data, from, to, terminalId]() {
        Result<ReportTotals> totals = Report::getRecords(*data, from, to, terminalId);
        if (!self) return;
        if (!totals) {
            Log::error(kArea, QString::fromStdString("the cash-up's report could not be read: " + totals.error().message));
            // Empty totals still count as an arrival: reportIn_ is set and the page does not wait
            // for a report that will not come.
            self->reportArrived(ReportTotals{});
            return;
        }
        self->reportArrived(*totals);
    });
    QTimer::singleShot(0, this, [self, data]() {
        if (!self) return;
        self->paymentTypesArrived(data->venue().getAllPaymentType());
    });
}

// Replaces every figure, including both cash movement sums, so a second arrival does not add to
// the first.
void CashUpState::reportArrived(const ReportTotals& totals) {
    ticketCount_ = totals.ticketCount;
    cashTakings_ = expectedCash(totals);
    // Kept apart for display: cashTakings_ is already net of it, and expectedCents() must not
    // subtract it again.
    cardCashOutCents_ = totals.terminalEftposCashOut;
    voidCount_ = totals.terminalVoidCount;
    // This drawer's own movements: the cash another terminal took in or out is not in this drawer.
    cashInCents_ = cashOutCents_ = 0;
    for (const PaymentRecordObject& m : s_.data.drawer().withdrawCashRecord(shift_.startMicros / 1000, shift_.endMicros / 1000)) {
        if (m.terminalId != terminal_.id || m.name != kCashMoveName) continue;
        // The sign alone tells in from out, as both carry the same name. An amount of 20.00 adds
        // 2000 to cashInCents_; one of -5.00 gives c = -500 and adds 500 to cashOutCents_, so both
        // sums stay at or above zero.
        const int64_t c = toCents(m.amount);
        if (c >= 0) cashInCents_ += c;
        else cashOutCents_ -= c;
    }
    reportIn_ = true;
    Q_EMIT changed();
    maybeSaveSkipped();
}

void CashUpState::paymentTypesArrived(std::vector<PaymentTypeObject> types) {
    // EFTPOS is appended to the given types so that it gets a row like the others, after them, fed
    // by payments with exactly this name.
    PaymentTypeObject eftpos;
    eftpos.id = 1;
    eftpos.userId = parseInteger(s_.pref.get(key::USER_ID)).value_or(0);
    eftpos.name = "EFTPOS";
    eftpos.color = "BLUE";
    eftpos.isDelete = 0;
    eftpos.isPos = 1;
    types.push_back(std::move(eftpos));
    const auto records = s_.data.drawer().filterPaymentsByDate(shift_.endMicros / 1000, shift_.startMicros / 1000);
    // Rows are built anew, so amounts typed before this arrival are replaced by the expected ones.
    rows_.clear();
    for (PaymentTypeObject& t : types) {
        // A stored type spelt "CASH" is the drawer's cash, counted in the expected cash: not a row again.
        if (isCashName(t.name)) continue;
        PaymentRow row;
        // Payments count only for this terminal and an exact name. Amounts of 12.50 and -2.50 give
        // 1250 - 250 = 1000 expected cents.
        for (const PaymentRecordObject& r : records)
            if (r.terminalId == terminal_.id && r.name == t.name) row.expectedCents += toCents(r.amount);
        // Starts at the expected amount, so a row nobody changes posts a difference of zero.
        row.entered = CashCount::centsText(row.expectedCents);
        // Moved last, because the name is still needed for the matching above.
        row.type = std::move(t);
        rows_.push_back(std::move(row));
    }
    typesIn_ = true;
    Q_EMIT changed();
    maybeSaveSkipped();
}

void CashUpState::maybeSaveSkipped() {
    // Called by both arrivals; the second one finds both flags set and saves. Saving after the
    // first would post a record lacking either the report's figures or the payment rows.
    if (skipped_ && reportIn_ && typesIn_) save();
}

bool CashUpState::takesTyping(int field) const {
    // The row number is the field number less kPaymentField; beyond the last row, or before the
    // types have arrived, there is nothing to type into.
    if (field >= kPaymentField) return static_cast<size_t>(field - kPaymentField) < rows_.size();
    return CashCountState::takesTyping(field);
}

// Only one leading minus is taken off before the base rules see the text: "-12.50" is judged as
// "12.50", and "--5" as "-5".
std::string CashUpState::refusal(int field, const std::string& text) const {
    // A payment type's takings may be below nothing (more given back than taken): its minus stays.
    if (field >= kPaymentField && !text.empty() && text.front() == '-') return CashCountState::refusal(field, text.substr(1));
    return CashCountState::refusal(field, text);
}

std::string CashUpState::fieldText(int field) const {
    if (field >= kPaymentField) {
        const size_t i = static_cast<size_t>(field - kPaymentField);
        return i < rows_.size() ? rows_[i].entered : std::string();
    }
    return CashCountState::fieldText(field);
}

// A payment field beyond the rows is dropped here and must not reach the base class, whose fields
// are the counts and the float.
void CashUpState::setFieldText(int field, const std::string& text) {
    if (field >= kPaymentField) {
        const size_t i = static_cast<size_t>(field - kPaymentField);
        if (i < rows_.size()) rows_[i].entered = text;
        return;
    }
    CashCountState::setFieldText(field, text);
}

std::string CashUpState::varianceQuestion() const {
    // The sign is written separately, so the amount is made absolute to avoid a second minus:
    // -1000 cents with "$" reads "-$10.00", and 1000 reads "+$10.00".
    const int64_t v = varianceCents();
    // Money as every screen shows it: the sign first, then the currency sign and two decimals.
    const char* sign = v > 0 ? "+" : v < 0 ? "-" : "";
    return std::string("We have a Cash Variance of ") + sign + currency() + CashCount::centsText(std::llabs(v)) +
           ", would you like to give a reason?";
}

namespace {
// A real in its plain record text (2.0, 1.5).
std::string realText(double v) { return Json(v).dump(); }
}  // namespace

// Changes nothing on the page. It fails on the first payment row whose text is no amount, and
// badType may be null when the caller does not need the name.
std::optional<Json> CashUpState::record(const std::string& reason, std::string* badType) const {
    Json others = Json::object();
    Json names = Json::array();
    for (const PaymentRow& r : rows_) {
        const std::optional<int64_t> entered = CashCount::amountCents(r.entered);
        if (!entered) {
            if (badType) *badType = r.type.name;
            return std::nullopt;
        }
        // The difference is expected less entered, the opposite direction to the cash "Variance":
        // 5000 expected and 4800 entered give 200, while a drawer 200 short gives -200. The
        // preview reads these keys letter for letter, so their spelling must stay the same in both
        // places.
        others[r.type.name] = Json{{"enterted", CashCount::centsNumber(*entered)},
                                   {"actual", CashCount::centsNumber(r.expectedCents)},
                                   {"diffrence", CashCount::centsNumber(r.expectedCents - *entered)}};
        names.push_back(r.type.name);
    }
    const QTimeZone zone = s_.clock.timeZone();
    // Read once, so the printed "Date" and the body's "date" describe the same moment.
    const int64_t now = s_.clock.nowMs();
    const int64_t startMs = shift_.startMicros / 1000;
    const int64_t endMs = shift_.endMicros / 1000;
    Json data = Json::object();
    data["cashmap"] = CashCount::cashMap(counts_, false, currency());
    data["TotalCash"] = CashCount::centsNumber(countedCents());
    // With 50000 cents counted, a float of 20000 and 29000 expected, the actual cash is 30000 and
    // the variance 1000.
    data["ActualCash"] = CashCount::centsNumber(actualCents());
    data["FloatMoney"] = CashCount::centsNumber(floatCents());
    data["ExpctedCash"] = CashCount::centsNumber(expectedCents());
    data["Variance"] = CashCount::centsNumber(varianceCents());
    // Both spellings are needed: the listing shows "type" first, while the preview and canView()
    // compare "Type".
    data["type"] = "END_SHIFT";
    data["variance_reason"] = reason;
    // These two stay in microseconds; the readable dates and times below are made from the
    // millisecond values.
    data["start_time"] = shift_.startMicros;
    data["end_time"] = shift_.endMicros;
    data["terminal_id"] = terminal_.id;
    data["Type"] = "End Shift";
    data["Date"] = PrintDate::format(now, zone, "dd MM yy");
    data["Start Date"] = PrintDate::format(startMs, zone, "dd - MM - yy");
    data["Start Time"] = PrintDate::format(startMs, zone, "hh : mm aa");
    data["End Date"] = PrintDate::format(endMs, zone, "dd - MM - yy");
    data["End Time"] = PrintDate::format(endMs, zone, "hh : mm aa");
    data["Terminal Name"] = terminal_.name;
    data["Total Tickets"] = std::to_string(ticketCount_);
    data["Total Voids"] = realText(voidCount_);
    data["Total Refund"] = "0";
    // Voids are a real number, so the result is written as one: 12 tickets and 2 voids give "12",
    // "2.0" and "10.0".
    data["Net Tickets"] = realText(static_cast<double>(ticketCount_) - voidCount_);
    data["Cash In"] = CashCount::centsNumber(cashInCents_);
    data["Cash Out"] = CashCount::centsNumber(cashOutCents_);
    data["OtherPaymentTypes"] = std::move(others);
    // The array holds the row order, and the preview walks it to look up each entry of
    // "OtherPaymentTypes" by name.
    data["paymentTypes"] = std::move(names);
    data["Version"] = "V2";
    Json body = Json::object();
    body["terminal_id"] = terminal_.id;
    body["staff_id"] = CashUpPost::staffId(s_.pref);
    body["date"] = CashUpPost::dateText(s_.clock, now);
    body["data"] = std::move(data);
    body["total_cost"] = CashCount::centsNumber(countedCents());
    body["cash_up_type"] = "END_SHIFT";
    // A shift without an id is sent with an explicit null, so the key is present either way.
    body["shift_id"] = shift_.shiftId ? Json(*shift_.shiftId) : Json();
    return body;
}

void CashUpState::save() {
    if (busy_ || done_) return;
    run();
}

QCoro::Task<void> CashUpState::run() {
    QPointer<CashUpState> self(this);
    ShiftServices s = s_;
    std::string reason;
    // A skipped terminal is saved without asking: nobody stands at its drawer.
    if (varianceCents() != 0 && !skipped_) {
        QString route = shiftroutes::kVarianceReason;
        Json args{{"text", varianceQuestion()}};
        RouteResult answer = co_await s.nav.push(std::move(route), std::move(args));
        if (!self) co_return;
        // Leaving the reason page without an answer stops the save before anything is posted, and
        // so does an empty reason; the counts stay.
        if (!answer || !answer->is_object() || !answer->value("reason", Json()).is_string()) co_return;
        reason = (*answer)["reason"].get<std::string>();
        if (reason.empty()) co_return;
    }
    std::string badType;
    // Built once before the loop, so a retry sends the same counts and the same date.
    std::optional<Json> body = record(reason, &badType);
    if (!body) {
        std::string text = "The amount counted for " + badType + " is not a number. Type it again, then press Save.";
        co_await s.dialogs.alertAlert(std::move(text));
        co_return;
    }
    // Set only after the last early return above, so none of those has to clear it.
    busy_ = true;
    Q_EMIT changed();
    const int64_t terminalId = terminal_.id;
    for (;;) {
        Json sent = *body;
        Result<bool> stored = co_await CashUpPost::send(s.pref, std::move(sent));
        if (!self) co_return;
        if (stored) {
            busy_ = false;
            // The counts are dropped on either verdict, stored or refused; only a post without an
            // answer keeps them.
            clearCounts();
            Q_EMIT changed();
            if (*stored && !skipped_) {
                RouteResult ok = co_await CashUpPost::doneMessage(s.dialogs);
                (void)ok;
            } else if (!*stored) {
                std::string text = "Already cash up is done and it cant be edited";
                co_await s.dialogs.alertAlert(std::move(text));
            }
            if (!self) co_return;
            done();
            co_return;
        }
        Log::warning(kArea,
                     QString::fromStdString("cash-up of terminal " + std::to_string(terminalId) + " not sent: " + stored.error().message));
        DialogForm retry;
        retry.kind = "cashUpNotSent";
        retry.title = "Cash-up not saved";
        retry.text = "The cash-up was not saved: " + stored.error().message +
                     ". Your counts are kept. Check the connection and press Retry, or Cancel to go back to the counts.";
        retry.buttons = {DialogButton("Retry", Json(true), "confirm"), DialogButton("Cancel", Json(false), "cancel")};
        retry.dismissible = false;
        RouteResult again = co_await s.dialogs.ask(std::move(retry));
        if (!self) co_return;
        // Cancel frees the page with every count in place, and a later save asks for the reason
        // again if there is still a variance.
        if (!answeredTrue(again)) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
    }
}

}  // namespace vorn

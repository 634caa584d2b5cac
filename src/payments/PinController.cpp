/*
 * Takes a payment by showing a QR code on the till and the customer display, then polling until it
 * is reported paid, fails or is closed by the operator. initiatePayment() creates a Run and waits
 * on its completion, poll() asks for the state, and end() completes it once. One Run exists at a
 * time, held in run_. The boolean passed around means not paid, so true is the failure.
 */
#include "payments/PinController.h"

#include <QRandomGenerator>
#include <QString>

#include "base/NetworkUtil.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"
#include "shared/CustomerDisplaySender.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("payments");

// Dumping through Json adds the quotes and escapes what the text contains.
std::string quoted(const std::string& s) { return Json(s).dump(); }

}  // namespace

struct PinController::Run {
    std::string merchant;
    std::string secret;
    std::string text;
    int dialogId = 0;
    bool dialogClosed = false;  // by this controller, not by the operator
    bool ended = false;
    int checks = 0;
    Completion<bool> done;
    QMetaObject::Connection watch;
};

std::string PinController::amountField(double amount) { return shortestDecimal(round2(amount)); }

// Put together by hand, which fixes the order and spacing of the fields. The amount goes in as
// text: merchant "m", amount "5" and secret "s" give {"address":"m","amount":"5","secret":
// "s","type": "pos","currency": "NZD"}.
std::string PinController::paymentText(const std::string& merchant, const std::string& amount, const std::string& secret) {
    return "{\"address\":" + quoted(merchant) + ",\"amount\":" + quoted(amount) + ",\"secret\": " + quoted(secret) +
           ",\"type\": \"pos\",\"currency\": \"NZD\"}";
}

// Twelve characters from the system's random source. The bound of 62 gives indexes 0 to 61, so the
// array's closing null is never picked.
std::string PinController::makeSecret() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 12; ++i) out += kChars[QRandomGenerator::system()->bounded(62)];
    return out;
}

QCoro::Task<bool> PinController::initiatePayment(std::string amount) {
    if (run_) {
        Log::info(kArea, QStringLiteral("a second Pay It Now payment while one runs: refused"));
        co_return true;
    }
    const std::string merchant = QString::fromStdString(s_.pref.get(key::PIN_MERCHANT)).trimmed().toStdString();
    if (merchant.empty()) {
        std::string text = "Please Add Pay It Now Merchat Key to Proceed";
        std::string title = "Error";
        co_await s_.dialogs.showAlert(text, title);
        co_return true;
    }
    const std::optional<double> number = typedAmount(amount);
    if (!number || *number <= 0) {
        Log::info(kArea, QStringLiteral("no Pay It Now payment for the amount \"%1\"").arg(QString::fromStdString(amount)));
        co_return true;
    }
    auto run = std::make_shared<Run>();
    // Set before the first wait of the payment, so a second call is refused from here until end()
    // clears it.
    run_ = run;
    run->merchant = merchant;
    run->secret = makeSecret();
    run->text = paymentText(merchant, amountField(*number), run->secret);
    if (s_.display) s_.display->showPayItNowQr(run->text);
    run->dialogId = s_.nav.open(routes::kPayItNowQr, Json{{"text", run->text}});
    // The operator's close icon closes the route: the payment ends there, and the display's copy goes.
    run->watch = connect(&s_.nav, &Navigator::changed, this, [this, w = std::weak_ptr<Run>(run)]() {
        // Navigator::changed fires for other routes too. Only a dialog that is gone without
        // closeDialog() having marked it counts as closed by the operator.
        auto r = w.lock();
        if (!r || r->ended || r->dialogClosed || s_.nav.isOpen(r->dialogId)) return;
        r->dialogClosed = true;
        if (s_.display) s_.display->closePayItNowQr();
        Log::info(kArea, QStringLiteral("Pay It Now payment closed by the operator"));
        end(*r, true);
    });
    poll(run);
    Completion<bool> done = run->done;
    const bool notPaid = co_await done.wait();
    co_return notPaid;
}

void PinController::closeDialog(Run& run) {
    if (run.dialogClosed) return;
    // Marked before the route is closed, so the watch does not take this closing for the
    // operator's.
    run.dialogClosed = true;
    if (s_.nav.isOpen(run.dialogId)) s_.nav.close(run.dialogId);
    if (s_.display) s_.display->closePayItNowQr();
}

void PinController::end(Run& run, bool notPaid) {
    if (run.ended) return;
    run.ended = true;
    disconnect(run.watch);
    // Cleared before the completion, so whoever resumes can start another payment at once. Callers
    // hold their own shared pointer, which keeps the Run valid after this reset.
    if (run_.get() == &run) run_.reset();
    run.done.complete(notPaid);
}

// Each round sleeps first, so the first check goes out one interval after the code is shown. The
// operator may close the dialog during either wait, hence the look at ended after both.
QCoro::Task<void> PinController::poll(std::shared_ptr<Run> run) {
    while (!run->ended) {
        co_await sleepFor(s_.timers, kPollInterval);
        if (run->ended) co_return;
        // Exactly kMaxChecks checks are sent; the round after them gives up.
        if (++run->checks > kMaxChecks) {
            Log::info(kArea, QStringLiteral("Pay It Now payment not reported within %1 checks: given up").arg(kMaxChecks));
            closeDialog(*run);
            end(*run, true);
            s_.dialogs.show(Dialogs::formFor("showAlert", "Payment Failed", "Error"));
            co_return;
        }
        NetworkUtil net(s_.pref);
        std::vector<std::pair<QString, QString>> fields{{QStringLiteral("address"), QString::fromStdString(run->merchant)},
                                                        {QStringLiteral("secret"), QString::fromStdString(run->secret)}};
        std::optional<Json> reply = co_await net.postFormData(std::move(fields));
        if (run->ended) co_return;
        if (!reply || !reply->is_object()) {
            Log::warning(kArea, QStringLiteral("the Pay It Now check gave no readable answer: the payment ends unpaid"));
            closeDialog(*run);
            end(*run, true);
            s_.dialogs.show(Dialogs::formFor("showAlert", "Payment Failed", "Error"));
            co_return;
        }
        const Json data = reply->value("data", Json());
        // Missing, null or false data means not paid yet; any other value counts as paid.
        if (!data.is_null() && !(data.is_boolean() && !data.get<bool>())) {
            co_await paid(run);
            co_return;
        }
        const Json message = reply->value("message", Json());
        const std::string said = message.is_string() ? message.get<std::string>() : std::string();
        // "Waiting" and an empty message stay silent. Other text is shown to the operator, and the
        // polling goes on.
        if (said != "Waiting" && !said.empty()) s_.dialogs.snackbar("Alert", said);
    }
}

// The QR dialog closes first, then the success message stays for up to a second before end()
// releases initiatePayment(). Until then run_ is still set and a new payment is refused.
QCoro::Task<void> PinController::paid(std::shared_ptr<Run> run) {
    Log::info(kArea, QStringLiteral("Pay It Now reported the payment paid"));
    closeDialog(*run);
    DialogForm told = Dialogs::formFor("showAlert", "Payment Succesfull");
    told.title.clear();
    const int alert = s_.dialogs.show(std::move(told));
    co_await sleepFor(s_.timers, std::chrono::milliseconds(1000));
    if (s_.nav.isOpen(alert)) s_.nav.close(alert);
    end(*run, false);
}

}  // namespace vorn

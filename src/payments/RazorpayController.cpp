/*
 * Takes a payment through a browser checkout and remembers its order so that a late payment can
 * still be booked. `pay` opens an order at the back office, keeps it in the settings, then shows
 * the wait screen and returns its answer. `settleKept` goes through the kept orders later and asks
 * again. The kept list lives in one setting as JSON text, and each change reads it afresh, edits
 * it and writes it back whole. `pay` leaves its entry in the list even when the answer is "paid",
 * so the caller forgets the order once it is booked.
 */
#include "payments/RazorpayController.h"

#include <QByteArray>
#include <QUrl>

#include "base/Config.h"
#include "core/Log.h"
#include "core/Result.h"
#include "core/Money.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("payments");

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

// `amountCents` goes out as the integer it is: 1250 stands for 12.50 rupees. The key id is trimmed
// here just as `pay` trims it for its check, so a key of blanks is stopped there.
Json RazorpayController::pageData(const Pref& pref, int64_t amountCents, const std::string& orderId) {
    Json d = Json::object();
    d["key"] = trimmed(pref.get(key::RAZORPAY_KEY_ID));
    d["amount"] = amountCents;
    d["currency"] = "INR";
    d["name"] = "123";
    d["description"] = "POS payment";
    d["image"] = pref.get(key::RAZORPAY_LOGO);
    d["order_id"] = orderId;
    d["theme"] = Json{{"color", "#3399cc"}};
    d["redirect"] = true;
    Json prefill = Json::object();
    prefill["name"] = "name";
    prefill["email"] = pref.get(key::RAZORPAY_EMAIL);
    prefill["contact"] = pref.get(key::RAZORPAY_CONTACT);
    d["prefill"] = prefill;
    d["handleback"] = true;
    d["escape"] = false;
    return d;
}

// The page name is appended directly, so the end point has to end in a slash: "pos/api/" becomes
// "pos/razorpay2?page_data=…".
QString RazorpayController::checkoutUrl(const QString& endPoint, const Json& pageData) {
    QString base = endPoint;
    base.remove(QStringLiteral("api/"));
    const QByteArray encoded = QByteArray::fromStdString(pageData.dump()).toBase64();
    // Base64 holds "+", "/" and "=", which a query would read otherwise.
    return base + QStringLiteral("razorpay2?page_data=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(encoded)));
}

// Drops the order id from the result. A caller that must forget the kept order after booking needs
// `pay` instead.
QCoro::Task<bool> RazorpayController::initiatePayment(double amount, std::string reference) {
    RazorpayPayment p = co_await pay(toCents(amount), std::move(reference));
    co_return p.paid;
}

QCoro::Task<RazorpayPayment> RazorpayController::pay(int64_t amountCents, std::string reference) {
    RazorpayPayment out;
    // On the path that goes on, nothing suspends between this test and `busy_ = true`, so two
    // calls on one thread cannot both get through. The refused call returns the default result:
    // not paid, no order id.
    if (busy_) {
        Log::info(kArea, QStringLiteral("a second Razorpay payment while one runs: refused"));
        co_return out;
    }
    if (amountCents <= 0) co_return out;
    // Checked before the back office is asked, so no order is opened that the checkout page could
    // not use.
    if (trimmed(s_.pref.get(key::RAZORPAY_KEY_ID)).empty()) {
        std::string text = "Razorpay is not set up on this terminal: add the Razorpay key id in the payment settings, then try again.";
        std::string title = "Error";
        co_await s_.dialogs.showAlert(text, title);
        co_return out;
    }
    busy_ = true;
    RazorpayOrders& orders = s_.orders;
    const std::string account = trimmed(s_.pref.get(key::RAZORPAY_ACCOUNT));
    std::optional<Json> opened = co_await orders.razorpayInit(amountCents, reference, account);
    // No answer, an answer that is not an object and a missing "order_id" all end as a null value
    // here, so the one test below covers them. Calling `value` on anything but an object would
    // throw.
    const Json orderId = opened && opened->is_object() ? opened->value("order_id", Json()) : Json();
    if (!orderId.is_string() || orderId.get<std::string>().empty()) {
        // Released before the alert is awaited, so an alert left open does not block the next
        // payment.
        busy_ = false;
        Log::warning(kArea, QStringLiteral("no Razorpay order for %1: nothing was charged").arg(qs(reference)));
        std::string text = "The back office did not open a Razorpay payment, so nothing was charged. Check the connection and try again.";
        std::string title = "Error";
        co_await s_.dialogs.showAlert(text, title);
        co_return out;
    }
    // From here on a result with `paid` false still carries the order id, which tells the caller
    // that an order exists and may yet be paid.
    out.orderId = orderId.get<std::string>();
    const QString url = checkoutUrl(Config::endPoint(), pageData(s_.pref, amountCents, out.orderId));
    // Kept before the browser opens: a payment finished there is found even when this program stops meanwhile.
    keep(KeptRazorpayOrder{reference, out.orderId, amountCents, s_.clock.nowMs()});
    QString route = routes::kPaymentWebView;
    Json args{{"url", url.toStdString()}, {"orderId", out.orderId}};
    RouteResult result = co_await s_.nav.push(std::move(route), std::move(args));
    out.paid = answeredTrue(result);
    busy_ = false;
    Log::info(kArea, QStringLiteral("Razorpay order %1 for %2: %3")
                         .arg(qs(out.orderId), qs(reference), out.paid ? QStringLiteral("paid") : QStringLiteral("not seen paid, kept")));
    co_return out;
}

std::vector<KeptRazorpayOrder> RazorpayController::allKept() const {
    std::vector<KeptRazorpayOrder> out;
    // The last argument turns parse exceptions off: an empty or damaged setting gives a discarded
    // value, which is no array and so reads as an empty list.
    const Json list = Json::parse(s_.pref.get(key::RAZORPAY_OPEN_ORDERS), nullptr, false);
    if (!list.is_array()) return out;
    for (const Json& j : list) {
        // An entry without both ids as text cannot be asked about or matched to a ticket. It is
        // skipped, and since `keep` and `forget` write back what was read here, their next write
        // drops it from the setting.
        if (!j.is_object() || !j.value("orderId", Json()).is_string() || !j.value("reference", Json()).is_string()) continue;
        KeptRazorpayOrder o;
        o.reference = j["reference"].get<std::string>();
        o.orderId = j["orderId"].get<std::string>();
        o.amountCents = j.value("amountCents", Json(0)).is_number_integer() ? j["amountCents"].get<int64_t>() : 0;
        o.atMs = j.value("atMs", Json(0)).is_number_integer() ? j["atMs"].get<int64_t>() : 0;
        out.push_back(o);
    }
    return out;
}

void RazorpayController::store(const std::vector<KeptRazorpayOrder>& all) {
    Json list = Json::array();
    for (const auto& o : all)
        list.push_back(Json{{"reference", o.reference}, {"orderId", o.orderId}, {"amountCents", o.amountCents}, {"atMs", o.atMs}});
    // A failed write is logged and goes no further: `pay` still opens the checkout.
    if (Status st = s_.pref.set(key::RAZORPAY_OPEN_ORDERS, list.dump()); !st)
        Log::error(kArea, QStringLiteral("the Razorpay orders to look for were not stored: %1").arg(qs(st.error().message)));
}

void RazorpayController::keep(const KeptRazorpayOrder& o) {
    auto all = allKept();
    // An order nobody paid within a week is not paid any more; its checkout page has long expired.
    constexpr int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
    // The age is measured against the new order's time. A week is 604,800,000 ms: an order exactly
    // that old stays, one a millisecond older goes.
    std::erase_if(all, [&](const KeptRazorpayOrder& k) { return o.atMs - k.atMs > kWeekMs; });
    all.push_back(o);
    store(all);
}

// One ticket can have several orders, as each attempt that reached the checkout added one. They
// come in the order they were kept.
std::vector<KeptRazorpayOrder> RazorpayController::keptOrders(const std::string& reference) const {
    std::vector<KeptRazorpayOrder> out;
    for (const auto& o : allKept())
        if (o.reference == reference) out.push_back(o);
    return out;
}

QCoro::Task<std::vector<RazorpayController::StillKept>> RazorpayController::settleKept(
    std::function<Status(const KeptRazorpayOrder&)> book) {
    std::vector<StillKept> out;
    RazorpayOrders& orders = s_.orders;
    // The loop runs over a copy, so `forget` can rewrite the setting meanwhile. An order kept
    // during one of the waits is not visited in this round, but it is not lost either, because
    // `forget` reads the list again.
    for (const KeptRazorpayOrder& o : allKept()) {
        std::string orderId = o.orderId;
        std::optional<Json> state = co_await orders.checkPayment(orderId);
        const Json status = state && state->is_object() ? state->value("status", Json()) : Json();
        if (!status.is_string()) {
            out.push_back(StillKept{o, false, "Razorpay could not be asked"});
            continue;
        }
        if (status.get<std::string>() != "paid") {
            Log::info(kArea, QStringLiteral("Razorpay order %1 of %2 is %3, not paid: no longer looked for")
                                 .arg(qs(o.orderId), qs(o.reference), qs(status.get<std::string>())));
            forget(o.orderId);
            continue;
        }
        // Without a `book` function the order counts as not booked and stays kept, so a paid order
        // is not dropped unrecorded.
        Status booked = book ? book(o) : fail("nothing books it here", Error::Code::Failed);
        if (!booked) {
            Log::error(kArea, QStringLiteral("Razorpay order %1 of %2 was paid but not booked: %3")
                                  .arg(qs(o.orderId), qs(o.reference), qs(booked.error().message)));
            out.push_back(StillKept{o, true, booked.error().message});
            continue;
        }
        Log::info(kArea,
                  QStringLiteral("Razorpay order %1 of %2 was paid after its checkout closed: booked").arg(qs(o.orderId), qs(o.reference)));
        // Forgotten only after booking. If the program stops between the two, the next round hands
        // the same order to `book` again.
        forget(o.orderId);
    }
    co_return out;
}

void RazorpayController::forget(const std::string& orderId) {
    auto all = allKept();
    std::erase_if(all, [&](const KeptRazorpayOrder& o) { return o.orderId == orderId; });
    store(all);
}

}  // namespace vorn

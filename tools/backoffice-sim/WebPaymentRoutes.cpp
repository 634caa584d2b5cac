// The web payments' far ends on loopback: the back office's Razorpay checkout page (the page data read
// back from its query, and a key that marks the order paid), and the Pay It Now payment check, which
// answers as a test (or the demo) sets it with POST /demo/payitnow/status {"status": "waiting" | "paid" |
// "broken", "message": text to answer while waiting}.
#include <QUrl>
#include <cstdio>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

// Escapes <, >, & and double quotes, so an order id or currency taken from the query shows as text
// and can't become markup in the page.
QByteArray html(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped().toUtf8(); }

}  // namespace

// Registers three handlers on sim. The two for Pay It Now share one Json state through a
// shared_ptr captured by value, so it lives on after this function returns, for as long as a
// handler holds it.
void installWebPaymentRoutes(BackofficeSim& sim) {
    sim.on(QStringLiteral("GET"), QStringLiteral("/razorpay2"), [](const BackofficeSim::Request& r) {
        const QString encoded = r.query.queryItemValue(QStringLiteral("page_data"), QUrl::FullyDecoded);
        // Bad base64 gives an empty array here instead of being decoded with the bad characters
        // skipped; empty text then fails to parse and is refused below.
        const QByteArray text = QByteArray::fromBase64(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // With exceptions off, a failed parse yields a discarded value, whose is_object() is
        // false.
        const Json data = Json::parse(text.toStdString(), nullptr, false);
        // is_object() has to come first, because value() throws on anything but an object. A
        // missing key falls back to a null Json, which is neither string nor integer, so it gets
        // the same 400.
        if (!data.is_object() || !data.value("order_id", Json()).is_string() || !data.value("amount", Json()).is_number_integer())
            return BackofficeSim::Reply{400, "the page data is no checkout", "text/plain", 0};
        const std::string order = data["order_id"].get<std::string>();
        const int64_t cents = data["amount"].get<int64_t>();
        char amount[32];
        // The amount comes in cents, and %02 keeps the leading zero: 1205 gives 12 and 5, shown as
        // "12.05".
        std::snprintf(amount, sizeof amount, "%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
        QByteArray page =
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Checkout</title></head><body>"
            "<h1>Checkout</h1><p>Order <b id=\"order\">" +
            html(order) + "</b>: <span id=\"amount\">" + html(amount) + " " + html(data.value("currency", "")) +
            "</span></p><button id=\"pay\">Pay</button><script>"
            "document.getElementById('pay').onclick = () => fetch('/demo/razorpay/status', {method: 'POST',"
            " headers: {'content-type': 'application/json'}, body: JSON.stringify({order_id: " +
            QByteArray::fromStdString(Json(order).dump()) +
            ", status: 'paid'})}).then(() => document.body.append('Paid'));</script></body></html>";
        return BackofficeSim::Reply{200, page, "text/html; charset=utf-8", 0};
    });

    // Until the first POST to /demo/payitnow/status, checks are answered as waiting.
    auto payItNow = std::make_shared<Json>(Json{{"status", "waiting"}, {"message", "Waiting"}});
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/checkPaymentComplete"), [payItNow](const BackofficeSim::Request& r) {
        QUrlQuery form(QString::fromUtf8(r.body));
        const QString address = form.queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded);
        const QString secret = form.queryItemValue(QStringLiteral("secret"), QUrl::FullyDecoded);
        // This comes before the state is looked at, so even a "broken" service answers 400 to a
        // form without both fields.
        if (address.isEmpty() || secret.isEmpty())
            return BackofficeSim::Reply::json(Json{{"data", nullptr}, {"message", "address and secret are required"}}, 400);
        // Read afresh for each request, so a change of state shows in the very next check.
        const std::string status = payItNow->value("status", "waiting");
        // The body is HTML, not JSON, so a client must cope with an answer it can't parse.
        if (status == "broken") return BackofficeSim::Reply{502, "<html>bad gateway</html>", "text/html", 0};
        if (status == "paid")
            return BackofficeSim::Reply::json(Json{
                {"data", {{"address", address.toStdString()}, {"secret", secret.toStdString()}, {"paid", true}}}, {"message", "Paid"}});
        // Any status other than "broken" or "paid" ends here and counts as waiting; data stays
        // null until the payment is done.
        return BackofficeSim::Reply::json(Json{{"data", nullptr}, {"message", payItNow->value("message", "Waiting")}});
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/payitnow/status"), [payItNow](const BackofficeSim::Request& r) {
        Json b = r.json();
        // A refused body leaves the earlier state in place. An accepted one replaces both fields,
        // so leaving out "message" brings back "Waiting".
        if (!b.is_object() || !b.value("status", Json()).is_string())
            return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "status is required"}}, 400);
        *payItNow = Json{{"status", b["status"]}, {"message", b.value("message", "Waiting")}};
        return BackofficeSim::Reply::json(Json{{"status", true}});
    });
}

}  // namespace vorn::sim

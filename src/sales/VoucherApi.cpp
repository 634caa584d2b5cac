#include "sales/VoucherApi.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <qcoro/qcoronetworkreply.h>

#include "core/Log.h"
#include "core/HttpText.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// A venue's voucher list; a claim's answer is one voucher.
constexpr size_t kVoucherListBytes = 8 * 1024 * 1024;
constexpr size_t kVoucherClaimBytes = 256 * 1024;

const QString kArea = QStringLiteral("vouchers");

// The parameters are taken by value because a coroutine's frame keeps its own copies, and these
// must outlast the wait for the network.
QCoro::Task<Result<std::string>> httpCall(QPointer<QNetworkAccessManager> nam, QUrl base, int timeoutMs, std::function<std::string()> token,
                                          VoucherRequest r) {
    QString root = base.toString();
    // Joining is plain concatenation: without the added slash, a base ending in "/api" and the
    // path "vouchers/get" would give "/apivouchers/get".
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    QUrl url(root + r.path);
    QUrlQuery query;
    // Every key and value is percent-encoded here, so a typed "&", "=", "+" or "#" stays inside its value.
    for (const auto& [k, v] : r.query)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(k)), QString::fromLatin1(QUrl::toPercentEncoding(v)));
    if (!query.isEmpty()) url.setQuery(query);
    // The manager may have been destroyed since the transport was made; the QPointer is then null
    // and the call fails here instead of using a dead object.
    if (!url.isValid() || !nam) co_return fail("no usable back-office address", Error::Code::Invalid);
    HttpTextRequest req;
    // The comparison is exact and case-sensitive: a method other than "POST" goes out as a GET.
    req.method = r.method == QLatin1String("POST") ? QByteArray("POST") : QByteArray("GET");
    req.url = url;
    if (r.body) req.body = QByteArray::fromStdString(r.body->dump());
    // The token is asked for on each call, so one renewed after the transport was made is used
    // from the next request on.
    if (token) req.bearer = token();
    req.timeoutMs = timeoutMs;
    req.anyStatus = r.anyStatus;
    // The URL holds the customer id or the typed code: only the path and the codes are logged.
    req.logArea = kArea;
    req.logLabel = r.path;
    QNetworkAccessManager* manager = nam.data();
    Result<std::string> text = co_await httpText(manager, std::move(req));
    co_return text;
}

}  // namespace

// The returned function holds copies of its settings and does not own the manager, so it may be
// kept longer than the manager lives; calls made after that fail as Invalid.
VoucherTransport VoucherApi::httpTransport(QNetworkAccessManager* nam, QUrl apiBase, int timeoutMs, std::function<std::string()> token) {
    QPointer<QNetworkAccessManager> guarded(nam);
    return [guarded, apiBase, timeoutMs, token](VoucherRequest r) { return httpCall(guarded, apiBase, timeoutMs, token, std::move(r)); };
}

// Shared by both lookups. `what` only labels the log lines. The list is filtered as JSON first and
// decoded as a whole afterwards, because one bad entry would otherwise fail the whole reply.
QCoro::Task<Result<ListVouchers>> VoucherApi::list(VoucherRequest request, QString what) {
    auto text = co_await transport_(std::move(request));
    if (!text) co_return text.error();
    Json parsed = rec::parseJsonText(*text, kVoucherListBytes);
    // A voucher the back office describes without one of its members is left out on its own: the
    // customer's other vouchers still show and still pay.
    int left = 0;
    if (parsed.is_object() && parsed.contains("data") && parsed["data"].is_array()) {
        Json kept = Json::array();
        for (const auto& v : parsed["data"]) {
            // A trial decode: the object is thrown away and the original JSON is kept for the real
            // decode below. Of three entries where one throws DecodeError, two remain.
            try {
                (void)Voucher::fromJson(v);
                kept.push_back(v);
            } catch (const rec::DecodeError& e) {
                ++left;
                Log::warning(kArea, QString::fromLatin1("%1: a voucher left out: %2").arg(what, QString::fromStdString(e.reason)));
            }
        }
        parsed["data"] = std::move(kept);
    }
    // Text that did not parse goes to decodeReply as it came, so the result for a broken reply
    // also comes from that decoder.
    auto reply = parsed.is_discarded() ? rec::decodeReply<ListVouchers>(*text) : rec::decodeReply<ListVouchers>(parsed);
    if (reply) Log::info(kArea, QString::fromLatin1("%1: %2 voucher(s)").arg(what).arg(reply->data.size()));
    co_return reply;
}

namespace {
// Built outside the coroutines: GCC cannot keep an initializer list alive across a suspension.
VoucherRequest getRequest(const char* path, const char* key, const std::string& value) {
    // The method stays at its default GET and anyStatus at false; the value is left unencoded,
    // since the transport encodes it and doing so twice would change it.
    VoucherRequest r;
    r.path = QString::fromLatin1(path);
    r.query.append({QString::fromLatin1(key), QString::fromStdString(value)});
    return r;
}
}  // namespace

QCoro::Task<Result<ListVouchers>> VoucherApi::vouchersOfCustomer(std::string customerId) {
    co_return co_await list(getRequest("vouchers/get", "cus_id", customerId), QString::fromLatin1("customer vouchers"));
}

QCoro::Task<Result<ListVouchers>> VoucherApi::voucherByCode(std::string code) {
    co_return co_await list(getRequest("vouchers/get/code", "voucher_code", code), QString::fromLatin1("voucher lookup by code"));
}

// A transport failure, an undecodable reply and a reply with a false status all end as nullopt, so
// the caller cannot tell them apart from the return value.
QCoro::Task<std::optional<CreateVouchers>> VoucherApi::createVoucher(std::string voucherCode, double value, std::string cusId,
                                                                     std::string paymentId) {
    Json body = Json::object();
    body["voucherCode"] = voucherCode;
    body["value"] = value;
    body["cusId"] = cusId;
    body["paymentId"] = paymentId;
    VoucherRequest request;
    request.method = QString::fromLatin1("POST");
    request.path = QString::fromLatin1("vouchers/create");
    // With any HTTP status accepted, the body of an error answer is decoded too, and its own
    // status field decides.
    request.anyStatus = true;
    request.body = std::move(body);
    auto text = co_await transport_(std::move(request));
    if (!text) co_return std::nullopt;
    auto reply = rec::decodeReply<CreateVouchers>(*text);
    if (!reply || !reply->status) co_return std::nullopt;
    Log::info(kArea, QString::fromLatin1("voucher sold for payment %1").arg(QString::fromStdString(paymentId)));
    co_return std::move(*reply);
}

// Unlike createVoucher, this hands back the reply even when its status reports a refusal: a value
// here means only that an object was received, and the caller must read the status.
QCoro::Task<std::optional<Json>> VoucherApi::claimVoucher(bool flowFull, std::optional<std::string> cusId, double voucherValue,
                                                          double amount, std::string voucherCode, std::string newCode) {
    Json body = Json::object();
    body["flowFull"] = flowFull;
    // The key is sent as null when there is no customer, rather than left out.
    body["cusId"] = cusId ? Json(*cusId) : Json(nullptr);
    body["voucherValue"] = voucherValue;
    body["amount"] = amount;
    // This key is in snake case, while createVoucher sends "voucherCode"; the two calls use
    // different names and cannot share a body.
    body["voucher_code"] = voucherCode;
    body["newCode"] = newCode;
    VoucherRequest request;
    request.method = QString::fromLatin1("POST");
    request.path = QString::fromLatin1("vouchers/claim");
    request.anyStatus = true;
    request.body = std::move(body);
    auto text = co_await transport_(std::move(request));
    if (!text) {
        Log::warning(kArea, QString::fromLatin1("voucher claim failed: %1").arg(QString::fromStdString(text.error().message)));
        co_return std::nullopt;
    }
    Json reply = rec::parseJsonText(*text, kVoucherClaimBytes);
    // Text that does not parse is caught here too. The check must precede value() below, which
    // throws on anything but an object.
    if (!reply.is_object()) {
        Log::warning(kArea, QString::fromLatin1("voucher claim: the reply is no JSON object"));
        co_return std::nullopt;
    }
    // A missing status becomes JSON null and is logged as "null"; dump() prints it whatever its
    // type.
    const Json status = reply.value("status", Json());
    Log::info(kArea, QString::fromLatin1("voucher claim answered, status %1").arg(QString::fromStdString(status.dump())));
    co_return reply;
}

}  // namespace vorn

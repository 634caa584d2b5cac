/*
 * Sends the requests about online orders and turns the replies into typed results or logged
 * failures. Reads go through getOrNothing, which folds a failure into none, or straight through
 * BackOffice where the caller is to see the error. Writes go through postAnyStatus, which hands
 * back JSON of any HTTP status, so a refusal counts as a failure only in the methods that test for
 * it. Methods with more to do after a wait first copy the members they need into locals. The
 * objects given to the constructor are borrowed and have to outlive the requests still running.
 */
#include "online/OnlineOrderService.h"

#include <QTimer>
#include <QUrlQuery>
#include <initializer_list>
#include <utility>

#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "record/JsonParse.h"
#include "sync/BackOffice.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("online");

using Items = std::initializer_list<std::pair<const char*, std::string>>;

// The base must not carry a query yet, because the question mark is added here every time. Values
// are percent-encoded: the space in "2024-05-01 09:00:00.000" goes out as %20. Being a plain
// function and not a coroutine, it is done with items before the caller's temporary list goes
// away.
QString withQuery(QString base, Items items) {
    QUrlQuery q;
    for (const auto& [k, v] : items) q.addQueryItem(QString::fromLatin1(k), QString::fromStdString(v));
    return base + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

QString api(const char* path) { return BackOffice::address(path); }
QString node(const char* path) { return Config::vornNode() + QLatin1String(path); }

void printed(const char* what, const Error& e) {
    Log::warning(kArea, QStringLiteral("%1 failed: %2").arg(QLatin1String(what), QString::fromStdString(e.message)));
}

// The url is taken by value so that the coroutine frame owns it, while pref and what stay pointers
// that must last through the wait; callers pass string literals for what. The shape of the reply
// is not checked, so a filled result may still be something other than an object.
QCoro::Task<std::optional<Json>> getOrNothing(const Pref* pref, QString url, const char* what) {
    BackOffice office(*pref);
    Result<Json> reply = co_await office.getJson(url);
    if (!reply) {
        printed(what, reply.error());
        co_return std::nullopt;
    }
    co_return std::move(*reply);
}

// POST whose reply of any status is read; only no answer or no JSON is a failure.
QCoro::Task<Result<Json>> postAnyStatus(const Pref* pref, QString url, Json body) {
    // For example, a 500 with a JSON body is a success here, while a 200 with an HTML page is a
    // Decode error. A caller to whom a refusal matters has to test the reply with
    // BackOffice::accepted.
    NetworkUtil net(*pref);
    Result<NetworkUtil::RawReply> raw = co_await net.postRaw(url, std::move(body));
    if (!raw) co_return raw.error();
    // The view borrows the bytes of raw->body, so raw has to stay alive until the parse is done.
    // Unreadable text comes back as a discarded value.
    Json reply = rec::parseJsonText(std::string_view(raw->body.constData(), static_cast<size_t>(raw->body.size())));
    if (reply.is_discarded())
        co_return fail("the reply is not JSON (HTTP status " + std::to_string(raw->status) + ")", Error::Code::Decode);
    co_return reply;
}

}  // namespace

// The time is written in whatever zone t carries, with no conversion and no offset in the text:
// five past two in the afternoon becomes "14:05:00.000" after its date.
QString OnlineOrderService::wireDate(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

QCoro::Task<Result<online::OnlineOrderList>> OnlineOrderService::onlineOrder(std::string status, QDateTime from, QDateTime to) {
    const QString url = withQuery(
        api("get_online_list"), {{"status", status}, {"from_date", wireDate(from).toStdString()}, {"to_date", wireDate(to).toStdString()}});
    const rec::DecodeContext ctx = decodeContextOf(pref_, clock_);
    BackOffice office(pref_);
    // Read as the text comes, without a document of it: a list of 200 orders is a large one.
    std::optional<Result<online::OnlineOrderList>> list;
    // The reader fills list while the request is awaited. It captures list and ctx by reference,
    // which holds because both live in this coroutine's frame until the wait is over.
    Status got = co_await office.getRead(url, [&list, &ctx](std::string_view body) {
        list = online::readOnlineOrderList(body, ctx);
        return list.has_value();
    });
    // Tested before list is dereferenced, since list is still empty when the reader never ran. The
    // fetch's own error code is passed on.
    if (!got) co_return fail("the " + status + " online orders could not be fetched: " + got.error().message, got.error().code);
    co_return std::move(*list);
}

QCoro::Task<std::optional<int64_t>> OnlineOrderService::getPendingOrderCount() {
    const QString url = withQuery(api("get_pending_order_count"), {{"type", "type"}});
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the pending order count");
    if (!reply || !reply->is_object()) co_return std::nullopt;
    auto c = reply->find("count");
    // Only a JSON integer counts: {"count": 0} gives 0, while a missing count, "3" as text or 3.0
    // gives none, so a caller can tell an empty queue from an unknown one.
    if (c == reply->end() || !c->is_number_integer()) co_return std::nullopt;
    co_return c->get<int64_t>();
}

QCoro::Task<Result<Json>> OnlineOrderService::acceptRejectOnlineOrder(std::string status, std::string orderId, std::string responseText,
                                                                      std::string shortId, QDateTime at) {
    Json body = Json::object();
    body["order_id"] = orderId;
    body["status"] = status;
    body["response_text"] = responseText;
    body["short_id"] = shortId;
    body["datetime"] = at.toUTC().toString(Qt::ISODateWithMs).toStdString();
    // From here on the coroutine uses these copies and no longer touches the members, however long
    // the retry dialog stays open.
    const Pref* pref = &pref_;
    Dialogs* dialogs = dialogs_;
    const std::function<void()> after = afterReport_;
    const bool rejecting = status == "REJECTED";
    Result<Json> reply = fail("not sent", Error::Code::Failed);
    // Each round is one post, and the loop ends on a reply, on a missing dialogs pointer or on a
    // dialog that was not confirmed. A refused acceptance leaves as a normal reply, so the caller
    // has to look into it; only a refused rejection becomes an error.
    for (;;) {
        const QString url = api("update_online_status");
        // The post consumes its body by move, so each round sends a fresh copy. A retry therefore
        // carries the same datetime as the first attempt.
        Json sent = body;
        reply = co_await postAnyStatus(pref, url, std::move(sent));
        // A rejection the back office refused leaves the order pending there, waiting for the venue.
        if (rejecting && reply && !BackOffice::accepted(*reply)) reply = fail(BackOffice::refusal(*reply), Error::Code::Refused);
        if (reply || !dialogs) break;
        printed("the online order report", reply.error());
        std::string title = "Alert";
        std::string text = rejecting ? rejectingFailed(orderId) : "Order Accepting failed for " + orderId;
        std::vector<DialogButton> buttons{DialogButton("Retry", Json(true), "confirm")};
        RouteResult again = co_await dialogs->message(std::move(title), std::move(text), std::move(buttons));
        // A dialog closed without an answer, or answered with something other than true, ends the
        // retries and leaves the last error in reply. The type is tested before get, which throws
        // on a value that is not a boolean.
        if (!again || !again->is_boolean() || !again->get<bool>()) break;
    }
    if (!reply) printed("the online order report", reply.error());
    // A zero timer runs the callback from the event loop, so the caller is not held up by it. The
    // lambda owns its copy, and the test is needed because calling an empty std::function throws.
    if (after) QTimer::singleShot(0, [after]() { after(); });
    co_return reply;
}

QCoro::Task<std::optional<online::OnlineOrderMeta>> OnlineOrderService::onlineOrderMeta() {
    const rec::DecodeContext ctx = decodeContextOf(pref_, clock_);
    const QString url = api("getonlineMetadata");
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the online order settings");
    if (!reply) co_return std::nullopt;
    // A reply that does not decode ends in the same none as a failed request; only the log tells
    // the two apart.
    try {
        co_return online::OnlineOrderMeta::fromJson(*reply, ctx);
    } catch (const rec::DecodeError& e) {
        Log::warning(kArea, QStringLiteral("the online order settings do not read: %1").arg(QString::fromStdString(e.reason)));
        co_return std::nullopt;
    }
}

// Success means that some JSON came back, whatever its status; the content is not examined.
QCoro::Task<Status> OnlineOrderService::updateOnlineOrderMeta(Json body) {
    const QString url = api("updateonlineMetadata");
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    if (!reply) {
        printed("the online order settings update", reply.error());
        co_return reply.error();
    }
    co_return Status{};
}

QCoro::Task<Status> OnlineOrderService::setOnlineStatus(bool enabled) {
    const QString url = api("setonlinestatus");
    Json body = Json::object();
    body["enabled"] = enabled ? 1 : 0;
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    if (!reply) {
        printed("the online ordering link switch", reply.error());
        co_return reply.error();
    }
    co_return Status{};
}

QCoro::Task<std::optional<Json>> OnlineOrderService::sendOrderReadyPush(std::string orderId) {
    const QString url = api("mark_as_ready");
    Json body = Json::object();
    body["order_id"] = orderId;
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    if (!reply) {
        printed("the ready push", reply.error());
        co_return std::nullopt;
    }
    // The reply has to be logged before the next statement moves it out.
    Log::info(kArea, QStringLiteral("ready push for %1: %2").arg(QString::fromStdString(orderId), QString::fromStdString(reply->dump())));
    co_return std::move(*reply);
}

QCoro::Task<Status> OnlineOrderService::markOrderAsTakeOut(std::string orderId) {
    const QString url = api("outfor");
    Json body = Json::object();
    body["order_id"] = orderId;
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    if (!reply) {
        printed("the out-for-delivery mark", reply.error());
        co_return reply.error();
    }
    co_return Status{};
}

QCoro::Task<std::optional<Json>> OnlineOrderService::updatePickupTime(std::string orderId, QDateTime readyAt) {
    const QString url = api("uber_order_ready_time");
    Json body = Json::object();
    body["order_id"] = orderId;
    // Converted to UTC first: 18:30 on a clock two hours ahead is sent as 16:30 with a trailing Z.
    body["ready_time"] = readyAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    if (!reply) {
        printed("the delivery platform's ready time", reply.error());
        co_return std::nullopt;
    }
    co_return std::move(*reply);
}

std::string OnlineOrderService::rejectingFailed(const std::string& orderId) {
    return "Order Rejecting failed for " + orderId + ". It stays pending; Retry sends the rejection again.";
}

QCoro::Task<Status> OnlineOrderService::rejectUber(std::string orderId, std::string details) {
    // An overlay of 0 stands for no dialog shown, and the close below is then skipped.
    int overlay = dialogs_ ? dialogs_->showLoadingDialog("Rejecting uber order") : 0;
    Dialogs* dialogs = dialogs_;
    const QString url = withQuery(node("uber/rejectOrder"), {{"orderId", orderId}});
    Json body = Json::object();
    body["reason"] = "Reject";
    body["details"] = details;
    Result<Json> reply = co_await postAnyStatus(&pref_, url, std::move(body));
    // Closed before the reply is judged, so that the loading dialog goes away on failure as well
    // as on success.
    if (dialogs && overlay) dialogs->navigator().close(overlay, std::nullopt);
    if (reply && !BackOffice::accepted(*reply)) reply = fail(BackOffice::refusal(*reply), Error::Code::Refused);
    if (!reply) {
        printed("the delivery platform's reject", reply.error());
        co_return reply.error();
    }
    co_return Status{};
}

QCoro::Task<std::optional<Json>> OnlineOrderService::getAllOnlineOrdersInProcessing() {
    const QString url = api("get_all_processing_online_orders_for_pos");
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the orders waiting for payment");
    co_return reply;
}

QCoro::Task<std::optional<Json>> OnlineOrderService::retryPaymentCheck(std::string orderId) {
    const QString url = withQuery(api("retry_online_order_payment_status_check"), {{"order_id", orderId}});
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the payment check");
    co_return reply;
}

// This address takes the order under "id", where its neighbours use "order_id".
QCoro::Task<std::optional<Json>> OnlineOrderService::forcePushOrder(std::string orderId) {
    const QString url = withQuery(api("force_push_order"), {{"id", orderId}});
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the forced push");
    co_return reply;
}

QCoro::Task<std::optional<Json>> OnlineOrderService::recheckStripePaymentStatus(std::string orderId) {
    const QString url = withQuery(api("stripe_order_status_check"), {{"order_id", orderId}});
    std::optional<Json> reply = co_await getOrNothing(&pref_, url, "the card payment check");
    co_return reply;
}

QCoro::Task<Result<online::OrderData>> OnlineOrderService::getSingleOrder(std::string orderId) {
    const QString url = withQuery(node("customer/get_order_single"), {{"order_id", orderId}});
    const rec::DecodeContext ctx = decodeContextOf(pref_, clock_);
    BackOffice office(pref_);
    Result<Json> reply = co_await office.getJson(url);
    if (!reply) co_return fail("online order " + orderId + " could not be fetched: " + reply.error().message, reply.error().code);
    // The order sits two levels deep, as {"data": {"data": ...}}. Each key is tested before it is
    // indexed, since indexing a missing key would insert a null. outer points into reply, which
    // must therefore stay alive.
    const Json* outer = reply->is_object() && reply->contains("data") ? &(*reply)["data"] : nullptr;
    if (!outer || !outer->is_object() || !outer->contains("data"))
        co_return fail("the back office holds no online order " + orderId, Error::Code::Refused);
    Json inner = (*outer)["data"];
    // An inner value that is already an object is used as it is. Text that does not parse is no
    // object either, so the next test catches both cases as a Decode error.
    if (inner.is_string()) inner = rec::parseJsonText(inner.get_ref<const std::string&>());
    if (!inner.is_object()) co_return fail("online order " + orderId + " is not an order", Error::Code::Decode);
    try {
        co_return online::OrderData::fromJson(inner, ctx);
    } catch (const rec::DecodeError& e) {
        co_return fail("online order " + orderId + " does not read: " + e.reason, Error::Code::Decode);
    }
}

}  // namespace vorn

/*
 * Makes the order lists' calls to the back office and turns the replies into results or worded
 * errors. Each call builds a short-lived client from the settings, waits for the reply, then
 * checks first that it arrived and next that its content is usable. A downloaded ticket is also
 * decoded and stored through the data service's ingest. The refund port at the end hands the
 * request to the payments' refund controller.
 */
#include "app/OrderListOffice.h"

#include <QUrlQuery>

#include "base/Pref.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "sync/BackOffice.h"
#include "sync/GroupSyncModel.h"

namespace vorn {

namespace {
// The back office reads these dates on the 24-hour clock.
QString wireDate(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

// Folds two kinds of failure into one Status. A call that failed keeps its own error code; a reply
// that arrived but was not accepted becomes Refused. With the message "Closed", the text ends in
// "the back office refused it (Closed)".
Status accepted(const Result<Json>& reply, const std::string& what) {
    if (!reply) return fail(what + ": " + reply.error().message, reply.error().code);
    if (!BackOffice::accepted(*reply)) {
        std::string why = "the back office refused it";
        if (reply->is_object())
            if (auto m = reply->find("message"); m != reply->end() && m->is_string()) why += " (" + m->get<std::string>() + ")";
        return fail(what + ": " + why, Error::Code::Refused);
    }
    return {};
}
}  // namespace

QCoro::Task<Result<Json>> OrderListOffice::onlineOrders(std::string status, QDateTime from, QDateTime to) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QString::fromStdString(status));
    query.addQueryItem(QStringLiteral("from_date"), wireDate(from));
    query.addQueryItem(QStringLiteral("to_date"), wireDate(to));
    // Full encoding is needed because the dates contain a space, which must not stand raw in an
    // address.
    const QString url = BackOffice::address("get_online_list") + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    BackOffice office(pref_);
    Result<Json> reply = co_await office.getJson(url);
    if (!reply) co_return fail("The online orders could not be fetched: " + reply.error().message, reply.error().code);
    if (!reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_array())
        co_return fail("The online orders could not be read: the back office's reply holds no list of orders", Error::Code::Decode);
    // An empty list passes the check above and is a valid answer: no orders in that span.
    co_return (*reply)["data"];
}

QCoro::Task<Status> OrderListOffice::downloadTicket(std::string ticketId) {
    const QString url = BackOffice::address("ticket_one") + QStringLiteral("?ticket_id=") + BackOffice::queryValue(ticketId);
    BackOffice office(pref_);
    Result<std::string> text = co_await office.getText(url);
    if (!text) co_return fail("The ticket could not be fetched: " + text.error().message, text.error().code);
    // Decoding gets a context made from the settings and the clock.
    Result<GroupSyncModel> model = groupSyncModelFromJson(*text, decodeContextOf(pref_, clock_));
    if (!model) co_return fail("The ticket could not be read: " + model.error().message, Error::Code::Decode);
    // Two ways to be told there is no such ticket: a false status, or a good status with an empty
    // ticket list. Both end as Refused, before anything is stored.
    if (!model->status) co_return fail("The back office did not find ticket " + ticketId, Error::Code::Refused);
    GroupSyncModel::Data& d = model->data;
    if (d.ticket.empty()) co_return fail("The back office has no ticket " + ticketId, Error::Code::Refused);
    auto& in = data_.ingest();
    // Lines after their tickets, modifiers after their lines.
    if (Status st = in.take(std::move(d.ticket)); !st) co_return st;
    // The first kind that fails ends the download with its error, and the kinds after it are not
    // taken.
    if (Status st = in.take(std::move(d.orders)); !st) co_return st;
    if (Status st = in.take(std::move(d.ordermodifier)); !st) co_return st;
    if (Status st = in.take(std::move(d.customer)); !st) co_return st;
    if (Status st = in.take(std::move(d.paymentRecord)); !st) co_return st;
    co_return Status{};
}

QCoro::Task<Status> OrderListOffice::markOrderAsTakeOut(std::string ticketId) {
    BackOffice office(pref_);
    Json body = Json::object();
    // The ticket id travels under the name order_id, here and in the ready time call.
    body["order_id"] = ticketId;
    QString url = BackOffice::address("outfor");
    Result<Json> reply = co_await office.post(std::move(url), std::move(body));
    co_return accepted(reply, "The back office was not told");
}

QCoro::Task<Status> OrderListOffice::updatePickupTime(std::string ticketId, std::string readyTimeUtc) {
    BackOffice office(pref_);
    Json body = Json::object();
    body["order_id"] = ticketId;
    // Sent as given, so the caller must already have it in UTC and in the form the back office
    // reads.
    body["ready_time"] = readyTimeUtc;
    QString url = BackOffice::address("uber_order_ready_time");
    Result<Json> reply = co_await office.post(std::move(url), std::move(body));
    co_return accepted(reply, "The ready time was not sent");
}

QCoro::Task<Status> ShellRefunds::refund(RefundRequest request) {
    RefundOutcome out =
        co_await ops_.refund(std::move(request.ticket), std::move(request.byLine), std::move(request.lines), request.amountCents);
    (void)out;
    // Success here says that the attempt has ended, not that money went back; the outcome is
    // dropped on purpose, as the refund controller tells the user itself.
    co_return Status{};
}

}  // namespace vorn

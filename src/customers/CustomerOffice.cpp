/*
 * Sends two requests to the back office and turns the replies into typed results. A failed call is
 * handed on as its own error, and a reply of the wrong shape becomes an error too, so callers have
 * a single check to make.
 */
#include "customers/CustomerOffice.h"

#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// One customer's figures; one ticket with its lines, payments and modifiers.
constexpr size_t kCustomerReplyBytes = 1024 * 1024;
constexpr size_t kTicketReloadBytes = 8 * 1024 * 1024;
const QString kArea = QStringLiteral("customers");
}  // namespace

// The id is taken by value so that it lives in the coroutine while the call is awaited.
QCoro::Task<Result<CustomerAggragationRoot>> CustomerOffice::aggregate(std::string customerId) {
    VoucherRequest r;
    r.method = QStringLiteral("POST");
    r.path = QStringLiteral("get_customer_aggargate");
    r.body = Json{{"cus_id", customerId}};
    Result<std::string> text = co_await api_.call(std::move(r));
    if (!text) co_return text.error();
    Json j = rec::parseJsonText(*text, kCustomerReplyBytes);
    // The reply's shape is checked before it is converted, so an answer without a "data" object is
    // reported as a missing customer.
    if (!j.is_object() || !j.contains("data") || !j["data"].is_object()) co_return fail("the back office sent no customer record");
    Result<CustomerAggragationRoot> root = customerAggragationRootFromJson(*text);
    if (!root) Log::warning(kArea, QStringLiteral("customer aggregate unreadable: %1").arg(QString::fromStdString(root.error().message)));
    co_return root;
}

QCoro::Task<Result<RefreshTicket>> CustomerOffice::reloadTicket(std::string ticketId) {
    VoucherRequest r;
    r.path = QStringLiteral("ticketsreload");
    r.query.append({QStringLiteral("ticket_id"), QString::fromStdString(ticketId)});
    Result<std::string> text = co_await api_.call(std::move(r));
    if (!text) co_return text.error();
    Json j = rec::parseJsonText(*text, kTicketReloadBytes);
    // Text that does not parse is refused here, before fromJson() sees it.
    if (j.is_discarded()) co_return fail("the ticket reload is no JSON", Error::Code::Decode);
    Result<RefreshTicket> reply = RefreshTicket::fromJson(j);
    co_return reply;
}

}  // namespace vorn

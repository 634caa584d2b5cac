/*
 * Builds the JSON for a receipt and posts it through the sync controller. send() starts from
 * body(), adds the customer's details from the database or from a form, and then tells the user
 * the outcome. Both sources fill the same three customer keys, so the posting step need not know
 * which one was used.
 */
#include "app/ReceiptMail.h"

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/OrderModel.h"
#include "shared/SharedRoutes.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("mail");
}  // namespace

Json ReceiptMail::body(const TicketsObject& ticket) const {
    // The caller's ticket is const, so a copy is altered. Its lines are dropped and read again
    // from the database, which makes the stored lines the ones sent, whatever the caller had in
    // memory.
    TicketsObject t = ticket;
    t.orders.clear();
    for (const OrderModel& l : data_.tickets().getTickets(t.ticketId)) t.orders.push_back(l.toJson());
    Json b = t.toJsonN();
    // Starting from an array keeps the key an empty list, not null, when the ticket has no payment
    // records.
    Json records = Json::array();
    for (const PaymentRecordObject& r : data_.payments().getPaymentRecordByTicket(t.ticketId)) records.push_back(r.toJson());
    b["payment_records"] = std::move(records);
    return b;
}

QCoro::Task<void> ReceiptMail::send(TicketsObject ticket) {
    // Pointers are taken before the first suspension and `this` is not used after it, so this
    // object may go away while the form or the request is pending. The four services must still
    // outlive the coroutine.
    DatabaseController* data = &data_;
    SyncController* sync = &sync_;
    Navigator* nav = &nav_;
    Dialogs* dialogs = &dialogs_;
    Json b = body(ticket);
    if (std::optional<CustomerObject> c = data->customers().getCustomerById(ticket.customerId)) {
        b["customer_email"] = c->email;
        b["customer_name"] = c->name;
        // The street line is where a receipt's address is read from; the rest of it stays on the record.
        b["customer_adddress"] = c->addressLine1.value_or("");
    } else {
        QString route = routes::kCustomerDetails;
        RouteResult asked = co_await nav->push(route);
        if (!asked || !asked->is_object()) co_return;  // skipped: nothing is sent
        b["customer_email"] = asked->value("email", "");
        b["customer_name"] = asked->value("name", "");
        b["customer_adddress"] = "";
    }
    const int loading = dialogs->showLoadingDialog();
    Json wrapped{{"data", std::move(b)}};
    Result<Json> r = co_await sync->shareTicketsToEmail(std::move(wrapped));
    // Closed before the result is looked at, so a success and an error both take the loading
    // dialog down.
    nav->close(loading);
    if (r) {
        Log::info(kArea, QStringLiteral("receipt e-mailed for %1").arg(QString::fromStdString(ticket.ticketId)));
        dialogs->toast("Receipt sent by e-mail.");
        co_return;
    }
    Log::warning(kArea, QString::fromStdString(r.error().message));
    // The sync layer's message already says that the receipt was not e-mailed, and why.
    std::string text = r.error().message + ". Check the connection and try again, or tap Print Receipt for a paper one.";
    std::string title = "Email Receipt";
    co_await dialogs->showAlert(std::move(text), std::move(title));
}

}  // namespace vorn

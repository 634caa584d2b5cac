/*
 * Carries out the status menu's choices as coroutines that return either the text to show or an
 * error. Marking ready calls the back office first and then stores the state; completing touches
 * only the local store; a new ready time goes only to the back office.
 */
#include "orderlists/OrderStatusActions.h"

#include <QDateTime>

#include "data/DatabaseController.h"
#include "orderlists/OrderListPorts.h"

namespace vorn {

std::string readyTimeUtc(QDate day, QTime time, const QTimeZone& zone) {
    // Seconds are dropped by rebuilding the time: 10:00:45 on 2024-05-03 in a zone at UTC+5:30
    // gives 2024-05-03T04:30:00.000Z.
    const QDateTime local(day, QTime(time.hour(), time.minute()), zone);
    return local.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QCoro::Task<Result<std::string>> markReady(DatabaseController& data, OrderListBackOffice& office, std::string ticketId) {
    // The call consumes this copy, as ticketId is needed again for the local change.
    std::string id = ticketId;
    Status told = co_await office.markOrderAsTakeOut(std::move(id));
    if (!told)
        co_return fail("The order was not marked ready: " + told.error().message + ". Its state is unchanged; try again.",
                       told.error().code);
    std::string state = "ready";
    Status st = co_await data.updates().changeTicketStatus(ticketId, std::move(state));
    // By now the back office has accepted, so this message must differ from the earlier one, which
    // says nothing has changed.
    if (!st) co_return fail("The back office knows the order is ready, but this terminal could not store it: " + st.error().message);
    data.databaseEvents().fire(UIUPDATEEVENT{});
    co_return std::string("Order marked as ready");
}

QCoro::Task<Result<std::string>> markCompleted(DatabaseController& data, std::string ticketId) {
    std::string state = "completed";
    Status st = co_await data.updates().changeTicketStatus(std::move(ticketId), std::move(state));
    if (!st) co_return fail("The order was not marked completed: " + st.error().message);
    data.databaseEvents().fire(UIUPDATEEVENT{});
    co_return std::string("Order marked as completed");
}

QCoro::Task<Result<std::string>> updateReadyTime(OrderListBackOffice& office, std::string ticketId, QDate today, QTime chosen,
                                                 QTimeZone zone) {
    std::string at = readyTimeUtc(today, chosen, zone);
    Status st = co_await office.updatePickupTime(std::move(ticketId), std::move(at));
    if (!st) co_return fail("Something went wrong please try again (" + st.error().message + ")", st.error().code);
    co_return std::string("Time Update Succesfully");
}

}  // namespace vorn

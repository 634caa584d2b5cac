#pragma once
// The ticket tile's status menu: "Ready", "Completed" and "Update Ready Time". What the back office
// must know is asked first, and the ticket's state changes only once it has said yes, so a refused or
// lost call leaves the ticket as it was and the answer says what failed.
#include <QCoroTask>
#include <QDate>
#include <QTime>
#include <QTimeZone>
#include <string>

#include "core/Result.h"

namespace vorn {

class DatabaseController;
class OrderListBackOffice;

enum class OrderStatusChoice { Ready = 1, Completed = 2, UpdateReadyTime = 3 };

// The text to show when it went through; an error whose message says what failed.
QCoro::Task<Result<std::string>> markReady(DatabaseController& data, OrderListBackOffice& office, std::string ticketId);
QCoro::Task<Result<std::string>> markCompleted(DatabaseController& data, std::string ticketId);
QCoro::Task<Result<std::string>> updateReadyTime(OrderListBackOffice& office, std::string ticketId, QDate today, QTime chosen,
                                                 QTimeZone zone);
// The day at that hour and minute in the zone, in UTC: "2024-05-03T04:30:00.000Z".
std::string readyTimeUtc(QDate day, QTime time, const QTimeZone& zone);

}  // namespace vorn

#pragma once
// What a ticket card's header says, built from the ticket and the stored records it names, so the view
// only draws it and a test can read it.
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "sales/TicketsObject.h"

namespace vorn {

class DatabaseController;

struct CartHeaderFacts {
    QString identity;  // "Table T4 , 2 guests" for dine-in, else the type in capitals
    std::optional<QString> pager;
    QString invoice;  // " #<ticket id>"
    QString created;  // "2024-05-03  01:05 PM , Aroha"
    std::optional<QString> kioskPromised;
    std::optional<QString> pay;
    std::vector<std::pair<QString, QString>> adjustments;  // ("Discount : ", "5.00") ...
    std::optional<QString> customerLine;                   // "name - tel - e-mail"
    std::optional<QString> addressLine;
    std::optional<QString> delivery;  // "ASAP", "SCHEDULED - 03-05-2024 01:05 PM"
};

CartHeaderFacts cartHeaderFacts(const TicketsObject& ticket, DatabaseController& data, const QTimeZone& zone);
// "2024-05-03  01:05 PM": 12-hour, midnight as 12.
QString headerStamp(int64_t epochMs, const QTimeZone& zone);

}  // namespace vorn

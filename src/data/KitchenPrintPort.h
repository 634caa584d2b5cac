#pragma once
#include <QCoroTask>
#include <string>

namespace vorn {

// The print controller's kitchen entry, which lives above the data service: set once printing exists.
class KitchenPrintPort {
public:
    virtual ~KitchenPrintPort() = default;
    virtual QCoro::Task<void> printToKitchen(std::string ticketId, bool autoPrint) = 0;
};

}  // namespace vorn

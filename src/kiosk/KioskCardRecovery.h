#pragma once
// What becomes of a kiosk order whose card payment the start-up recovery settled: the kiosk stored it
// unpaid and unsent before asking the terminal, so a booked payment sends it to the kitchen and prints its
// receipt, and a declined one voids it. Tickets of the till are left as they are, for staff.
//
//   PaymentRecovery recovery{{..., [&](const std::string& id, bool booked) { kioskCards.settled(id, booked); }}};
#include <string>

namespace vorn {

class DatabaseController;
class KioskServices;

class KioskCardRecovery {
public:
    KioskCardRecovery(DatabaseController& data, KioskServices& services) : data_(data), services_(services) {}
    void settled(const std::string& ticketId, bool booked);

private:
    DatabaseController& data_;
    KioskServices& services_;
};

}  // namespace vorn

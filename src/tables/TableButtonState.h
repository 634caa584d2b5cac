#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/TableDataModel.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;

// What a table button needs besides its model: the time, this terminal, and the two answers the database
// gives about the table (is the first ticket's kitchen print overdue, is a booking due).
struct TableButtonFacts {
    int64_t nowMs = 0;
    int64_t thisTerminal = 0;
    bool unprintedColour = true;        // "ColorAletForUnprintedOrderInTableButton"
    bool firstTicketUnprinted = false;  // the first open ticket waits for the kitchen (only asked when occupied)
    bool bookingDue = false;            // an accepted booking of today starts within 15 minutes either side

    // Asks the data service and the settings, as each button does when it is drawn.
    static TableButtonFacts gather(DatabaseController& data, const Pref& pref, const Clock& clock, const TableDataModel& model);
};

// Everything a table button shows, derived from its model once per drawing. The first open ticket (in the
// controller's order) decides the name, the elapsed time, the unprinted colour and the lock.
struct TableButtonState {
    enum class Fill { Free, Occupied, Unprinted };

    std::string tableName;
    bool occupied = false;
    int64_t elapsedMs = 0;
    int64_t guests = 0;
    double amount = 0;
    bool unprinted = false;
    bool bookingDue = false;
    bool inactive = false;
    bool lockedElsewhere = false;
    std::optional<int64_t> lockHolder;  // the terminal that has the first ticket open
    bool overAlertTime = false;
    std::optional<std::string> customerId;  // the first ticket's customer, whose name is shown
    std::optional<int64_t> staffId;         // otherwise the staff member who made it

    Fill fill() const;
    std::string elapsedText() const;  // "00:00" on a free table
    std::string amountText() const;   // "$14.75"

    static TableButtonState derive(const TableDataModel& model, const TableButtonFacts& facts);
};

}  // namespace vorn

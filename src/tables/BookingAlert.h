#pragma once
#include <QCoroTask>

#include "tables/BookingServices.h"

namespace vorn {

// The question of a booking pushed by the back office ("TABLE_RESERVED"): the guest's details with
// "Accept" and "Decline". Accept answers the back office and, once it took it, prints the booking on the receipt printer;
// a refused or failed answer says so and the booking stays pending. A tap beside the buttons closes it
// unanswered.
class BookingAlert {
public:
    // The six rows of the question, label and value as the payload's "data" holds them.
    static std::string text(const Json& payload);
    // Shows the question and carries out the answer; answers once it is done.
    static QCoro::Task<void> show(BookingServices s, Json payload);
};

}  // namespace vorn

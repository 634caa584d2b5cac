#pragma once
#include <memory>

#include "shared/ui/DialogCard.h"
#include "tables/BookingServices.h"

namespace vorn {
class BookingEditState;
}

namespace vorn::ui {

// "Accept/Reject Reservation" (kind "TableBookingEdit") over a booking screen: the guest, the two times
// (the start opens the time pickers), the notes, an accepted booking's table, and the answers.
class BookingEditView : public DialogCard {
    Q_OBJECT
public:
    BookingEditView(Navigator& nav, const RouteEntry& e, QWidget* window, const BookingServices& s);
    ~BookingEditView() override;
    BookingEditState& state() { return *state_; }

private:
    std::unique_ptr<BookingEditState> state_;
};

}  // namespace vorn::ui

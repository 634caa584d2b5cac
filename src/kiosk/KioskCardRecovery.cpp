/*
 * Takes a ticket id and the verdict on its card payment, reads the ticket back from the data layer
 * and acts only if its type is one of the two kiosk types. The stored status and paid amount, not
 * the caller, decide whether a void is still due.
 */
#include "kiosk/KioskCardRecovery.h"

#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/TicketQueries.h"
#include "data/Voids.h"
#include "kiosk/KioskPorts.h"

namespace vorn {

void KioskCardRecovery::settled(const std::string& ticketId, bool booked) {
    std::optional<TicketsObject> t = data_.tickets().getTicketById(ticketId);
    if (!t || (t->ticketType != kKioskDineIn && t->ticketType != kKioskTakeout)) return;
    const QString id = QString::fromStdString(ticketId);
    if (booked) {
        // Only the lines not yet sent go to the kitchen, so telling it twice sends nothing twice.
        Log::info(QStringLiteral("kiosk"), QStringLiteral("kiosk order %1 paid by the recovered card payment: sent on").arg(id));
        services_.printReceipt(*t);
        services_.printKitchen(ticketId);
        return;
    }
    // A ticket with no status counts as not UNPAID, and one with anything paid on it is kept, so
    // neither is voided here.
    if (t->ticketStatus.value_or("") != "UNPAID" || t->paid > 0) return;
    if (Status st = data_.voids().voidTicket(ticketId, "card payment declined"); !st)
        Log::error(QStringLiteral("kiosk"),
                   QStringLiteral("kiosk order %1 not voided: %2").arg(id, QString::fromStdString(st.error().message)));
    else Log::info(QStringLiteral("kiosk"), QStringLiteral("kiosk order %1 voided: its card payment was declined").arg(id));
}

}  // namespace vorn

#pragma once
// What may still change on a stored ticket, and how its stored figures follow from what it holds.
//
// Every change of a stored ticket is one operation of the data service, in one transaction: it reads the
// stored ticket, asks `allowOperation` whether the ticket's status takes that operation, applies what the
// person asked for, and derives the ticket's subtotal, paid total and (for a tender) its status from the
// stored lines, percentages and payment records (`deriveFigures`). No caller hands in a figure: a screen's
// copy of a ticket is for drawing only.
//
//                     UNPAID  HOLD  LATER  PAID  VOID  REFUND  MERGED
//   add lines          yes    yes    -      -     -      -       -
//   edit a sent line   yes    yes    -      -     -      -       -
//   edit a line        yes    yes    -      -     -      -       -      (void, price, discount of a line)
//   move lines, merge  yes    yes    -      -     -      -       -
//   adjust             yes    yes    -      -     -      -       -      (discount, surcharge, gratuity)
//   customer, table    yes    yes    -      -     -      -       -
//   hold               yes    yes    -      -     -      -       -
//   split parts        yes    yes    -      -     -      -       -
//   tender             yes    yes    -      -     -      -       -
//   pay later          yes    yes    -      -     -      -       -
//   settle on account  yes     -    yes     -     -      -       -
//   close if covered   yes    yes    -      -     -      -       -
//   void the ticket    yes    yes    -     (1)    -      -       -
//   unvoid             -       -     -      -    yes     -       -
//   refund            yes    yes    -     yes    -     yes      -      (what is left to give back)
//   lock, unlock       yes    yes   yes    yes   yes    yes      -
//   kitchen mark       yes    yes   yes    yes   yes    yes      -
//   online state       yes    yes   yes    yes    -      -       -
//   (1) only where ALLOW_VOID_IN_PAID_TICKET is on.
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/TicketMoney.h"
#include "sales/TicketsObject.h"

namespace vorn {

class TicketQueries;
namespace store {
class Store;
}

enum class TicketOperation {
    AddLines,
    EditSentLine,
    EditLine,
    MoveLines,
    Adjust,
    SetCustomer,
    SetTable,
    Hold,
    SplitParts,
    Tender,
    PayLater,
    SettleOnAccount,
    CloseCovered,
    Void,
    Unvoid,
    Refund,
    Lock,
    KitchenMark,
    OnlineState,
};

// Settings the table reads.
struct OperationRules {
    bool voidPaid = false;  // ALLOW_VOID_IN_PAID_TICKET
};

// Whether a ticket of `status` takes `op`; when not, the message to show the person who asked (what the
// ticket is and what to do instead).
std::optional<std::string> refusalOf(const std::string& status, TicketOperation op, const OperationRules& rules = {});
// Refused with that message when the stored ticket does not take `op`.
Status allowOperation(const TicketsObject& stored, TicketOperation op, const OperationRules& rules = {});

// Inside a transaction: the ticket's subtotal from its stored live lines and its paid total from its stored
// payment records (refunds are negative records), through the money model; the ticket's money as it then
// stands. `bookedNowCents` is what the calling operation has just recorded on the ticket in the same
// transaction. A ticket none of whose lines is stored yet (its copy came ahead of them) keeps its subtotal;
// money the stored ticket counts beyond the records held here (a copy fetched from the back office or
// relayed ahead of its records) stays counted, so a missing record never reads as money owed again.
TicketMoney deriveFigures(store::Store& db, TicketQueries& queries, TicketsObject& t, int64_t bookedNowCents = 0);

// After a tender or an account settlement: "PAID" once what is stored settles the ticket (a cash tender
// that meets the cash-rounded due does), else `unsettled`.
std::string statusAfterTender(const TicketMoney& money, bool cash, const std::string& unsettled);

}  // namespace vorn

/*
 * Checks which rows are selected for upload and which are marked once the back office has
 * answered. Each test stores rows, takes the waiting ones with a select call and passes that
 * batch, or part of it, to the matching complete call, which returns the number of rows it marked.
 * In between, a row may be edited or removed, and a later select shows what still waits. Tickets
 * and their lines also need the answer's list of accepted transaction ids; the other kinds are
 * completed from the batch alone.
 */
#include <set>
#include "DataFixture.h"

#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "sales/AttendanceObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// An ASSERT in this helper returns from the helper, not from the test that called it. After one
// kind fails, the next kinds still run, and the kind text in the message tells which one it was.
class UpSync : public DataTest {
protected:
    // Three rows of a kind waiting for upload beside one already uploaded; the upload selects them, one
    // of them is edited while the upload is in flight, and the back office accepts what was sent. The
    // edited row must still wait; the others must not go up again.
    template <class R, class M>
    void editedWhileInFlight(const char* kind, const std::function<R(int)>& make, const std::function<void(R&)>& edit,
                             const std::function<Result<std::vector<R>>()>& select,
                             const std::function<Result<int64_t>(const std::vector<R>&)>& complete, M R::*flag) {
        for (int i = 0; i < 4; ++i) {
            R r = make(i);
            // The flag comes as a member pointer because the field is isSync in some records and
            // is_sync in others. Rows 0 to 2 get 0 and wait; row 3 gets 1, so a select that
            // ignored the flag would return 4 rows.
            r.*flag = i == 3 ? 1 : 0;
            ASSERT_TRUE(db().putLocal(r).ok()) << kind;
        }
        auto sent = select();
        ASSERT_TRUE(sent.ok()) << kind;
        ASSERT_EQ(sent->size(), 3u) << kind;

        // Edits a copy, so sent keeps the row as it was selected and the stored row now differs
        // from what went up.
        R changed = sent->at(1);
        edit(changed);
        changed.*flag = 0;
        ASSERT_TRUE(db().putLocal(changed).ok()) << kind;

        auto marked = complete(*sent);
        ASSERT_TRUE(marked.ok()) << kind;
        // Three rows went out and one has changed since, so 3 - 1 = 2 are marked.
        EXPECT_EQ(*marked, 2) << kind;
        auto again = select();
        ASSERT_TRUE(again.ok()) << kind;
        ASSERT_EQ(again->size(), 1u) << kind << ": what was accepted is not sent again";
        // Compares the whole row: a completion that wrote the older sent copy over the edit would
        // fail here even if the flag stayed 0.
        EXPECT_TRUE(store::toRow(again->at(0)) == store::toRow(changed)) << kind << ": the edit waits for the next upload";

        // The next upload takes it; a second answer for the same rows marks nothing more.
        ASSERT_TRUE(complete(*again).ok()) << kind;
        EXPECT_TRUE(select()->empty()) << kind;
        // Two rows of sent were marked in the first round and the edited one in the second, so
        // repeating the first answer finds nothing left to mark.
        EXPECT_EQ(*complete(*sent), 0) << kind;
    }
};

// Runs the same round for nine record types on one database, so rows of an earlier kind must not
// show up in a later kind's select. R is named explicitly, which lets the lambdas convert to
// std::function; M is deduced from the flag pointer.
TEST_F(UpSync, RowsEditedDuringTheirUploadStayUnsynced) {
    editedWhileInFlight<PaymentRecordObject>(
        "payment records",
        [](int i) {
            PaymentRecordObject r;
            r.recordId = "p" + std::to_string(i);
            r.name = "Cash";
            // Amounts run from 10 to 13, so the edit to 99 is a real change whichever row comes
            // second in the batch.
            r.amount = 10 + i;
            return r;
        },
        [](PaymentRecordObject& r) { r.amount = 99; }, [&] { return data->upSync().getUnSyncPaymentRecords(); },
        [&](const auto& rows) { return data->upSync().completePaymentRecordSync(rows); }, &PaymentRecordObject::isSync);
    editedWhileInFlight<AttendanceObject>(
        "attendance",
        [](int i) {
            AttendanceObject a;
            a.attendanceId = "a" + std::to_string(i);
            a.currentDate = "2025-11-03";
            a.staffId = i;
            return a;
        },
        [](AttendanceObject& a) { a.checkOutTime = 5; }, [&] { return data->upSync().getUnSyncAttendance(); },
        [&](const auto& rows) { return data->upSync().completeAttendanceSync(rows); }, &AttendanceObject::isSync);
    editedWhileInFlight<DrawerObject>(
        "drawer openings",
        [](int i) {
            DrawerObject d;
            d.drawerId = "d" + std::to_string(i);
            d.time = i;
            return d;
        },
        [](DrawerObject& d) { d.staffId = 8; }, [&] { return data->upSync().getUnSyncDrawers(); },
        [&](const auto& rows) { return data->upSync().completeDrawerSync(rows); }, &DrawerObject::isSync);
    editedWhileInFlight<OrderModifierObject>(
        "order modifiers",
        [](int i) {
            OrderModifierObject m;
            m.ordermodifierId = "m" + std::to_string(i);
            m.orderId = "o1";
            // The four rows differ in ordermodifierId alone, so the mark has to follow the key and
            // not the content.
            m.price = 0.5;
            return m;
        },
        [](OrderModifierObject& m) { m.price = 0.25; }, [&] { return data->upSync().getUnSyncOrderModifiers(); },
        [&](const auto& rows) { return data->upSync().completeOrderModifierSync(rows); }, &OrderModifierObject::isSync);
    editedWhileInFlight<CustomerObject>(
        "customers",
        [](int i) {
            CustomerObject c;
            c.customerId = "c" + std::to_string(i);
            c.name = "Guest";
            return c;
        },
        [](CustomerObject& c) { c.credit = 20; }, [&] { return data->upSync().getUnSyncCustomers(); },
        [&](const auto& rows) { return data->upSync().completeCustomerSync(rows); }, &CustomerObject::isSync);
    editedWhileInFlight<PrinterObject>(
        "printers",
        [](int i) {
            PrinterObject p;
            // No printerId is set here, unlike the bookings, categories and modifiers below, which
            // bring their own ids.
            p.printerName = "Printer " + std::to_string(i);
            p.printerType = "PRINTER_KITCHEN";
            return p;
        },
        [](PrinterObject& p) { p.associatedCategory = "[2, 5]"; }, [&] { return data->upSync().getUnSyncPrinters(); },
        [&](const auto& rows) { return data->upSync().completePrinterSync(rows); }, &PrinterObject::isSync);
    editedWhileInFlight<TableBookingObject>(
        "table bookings",
        [](int i) {
            TableBookingObject b;
            b.id = 100 + i;
            b.reservationStatus = "PENDING";
            return b;
        },
        [](TableBookingObject& b) { b.reservationStatus = "ACCEPT"; }, [&] { return data->upSync().getUnSyncTableBookings(); },
        [&](const auto& rows) { return data->upSync().completeTableBookingSync(rows); }, &TableBookingObject::isSync);
    editedWhileInFlight<CategoryObject>(
        "categories",
        [](int i) {
            CategoryObject c;
            c.id = c.catId = 200 + i;
            c.catName = "Drinks";
            return c;
        },
        [](CategoryObject& c) { c.catName = "Hot drinks"; }, [&] { return data->upSync().unSyncCategory(); },
        [&](const auto& rows) { return data->upSync().completeCategoryUpSync(rows); }, &CategoryObject::is_sync);
    editedWhileInFlight<ModifiersObject>(
        "modifiers",
        [](int i) {
            ModifiersObject m;
            m.id = 300 + i;
            m.modifiersName = "Oat milk";
            return m;
        },
        [](ModifiersObject& m) { m.modifiersName = "Soy milk"; }, [&] { return data->upSync().unSyncModifiers(); },
        [&](const auto& rows) { return data->upSync().completeModifierUpSync(rows); }, &ModifiersObject::is_sync);
}

TEST_F(UpSync, TicketsAndLinesAreMarkedByTheAcceptedTransactionIds) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        // Two lines per ticket, so three tickets give the 6 lines expected below.
        auto made = create(ticket({line(1, i + 1.0, 4.5), line(2, 1, 3)}));
        ASSERT_TRUE(made.ok());
        ids.push_back(*made);
        clock.advance(2000);
    }
    auto tickets = data->upSync().getUnSyncTickets();
    auto lines = data->upSync().getUnSyncOrders();
    ASSERT_TRUE(tickets.ok() && lines.ok());
    ASSERT_EQ(tickets->size(), 3u);
    ASSERT_EQ(lines->size(), 6u);
    for (size_t i = 1; i < tickets->size(); ++i) EXPECT_LT(*(*tickets)[i - 1].id, *(*tickets)[i].id) << "in id order";

    // Edited while the upload is in flight: the ticket and one of its lines.
    ASSERT_TRUE(data->updates().adjustTicket(ids[1], {std::nullopt, std::nullopt, 5, std::nullopt}).ok());
    // (A change of the line that leaves the ticket's money as it was: the ticket itself is not edited.)
    ASSERT_TRUE(data->updates().discountOrder(linesOf(ids[2])[0].orderId, 0).ok());

    // The answer lists the ids it accepted, some as numbers.
    Json ticketIds = Json::array(), lineIds = Json::array();
    // The ticket ids go into the answer as JSON numbers and the line ids below as text, so the
    // completions have to match both forms. std::stoull throws when the text does not start with a
    // number.
    for (const auto& t : *tickets) ticketIds.push_back(Json(std::stoull(*t.transId)));
    for (const auto& o : *lines) lineIds.push_back(o.transId);
    // An unknown id and a null match no sent line; they must neither fail the call nor raise the
    // count.
    lineIds.push_back("unknown");
    lineIds.push_back(nullptr);
    // Reset so that the check below counts just the reloads of the two completions, which cause
    // one between them.
    tables.reloads = 0;
    // The answer accepts 3 tickets, but ids[1] was adjusted after the select, which leaves 2. Of
    // the 6 lines one was changed by discountOrder, which leaves 5.
    EXPECT_EQ(*data->upSync().completeTicketSync(*tickets, ticketIds), 2);
    EXPECT_EQ(*data->upSync().completeOrderSync(*lines, lineIds), 5);
    EXPECT_EQ(tables.reloads, 1);

    auto waitingTickets = data->upSync().getUnSyncTickets();
    ASSERT_EQ(waitingTickets->size(), 1u);
    EXPECT_EQ(waitingTickets->at(0).ticketId, ids[1]);
    auto waitingLines = data->upSync().getUnSyncOrders();
    ASSERT_EQ(waitingLines->size(), 1u);
    // This line waits although its ticket ids[2] was marked: a ticket and its lines are marked
    // independently.
    EXPECT_EQ(waitingLines->at(0).orderId, linesOf(ids[2])[0].orderId);

    // An answer that is not an array is refused as Invalid, while an empty array is a valid answer
    // that accepts nothing.
    EXPECT_EQ(data->upSync().completeTicketSync(*tickets, Json::object()).error().code, Error::Code::Invalid);
    EXPECT_EQ(*data->upSync().completeTicketSync(*tickets, Json::array()), 0);
}

// A void changes a ticket and all its lines in one millisecond (the clock stands still here). Each row
// carries its own stamp, and an answer that accepts one line marks that line only; rows outside the sent
// batch are never marked, whatever stamp they carry.
TEST_F(UpSync, AnAcceptedStampMarksOnlyItsOwnRowOfTheSentBatch) {
    auto made = create(ticket({line(1, 1, 4.5), line(2, 1, 3), line(3, 1, 3.5)}));
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(data->voids().voidTicket(*made, "customer left").ok());
    auto lines = data->upSync().getUnSyncOrders();
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 3u);
    std::set<std::string> stamps;
    for (const auto& o : *lines) stamps.insert(o.transId);
    EXPECT_EQ(stamps.size(), 3u) << "every row its own stamp";

    const std::vector<OrderObject> sent = {lines->at(0), lines->at(1)};
    Json accepted = Json::array({lines->at(0).transId, lines->at(2).transId});
    EXPECT_EQ(*data->upSync().completeOrderSync(sent, accepted), 1);
    auto waiting = data->upSync().getUnSyncOrders();
    ASSERT_EQ(waiting->size(), 2u);
    for (const auto& o : *waiting) EXPECT_NE(o.orderId, lines->at(0).orderId);
}

TEST_F(UpSync, CompletionsSkipRowsNoLongerStored) {
    CustomerObject c;
    c.customerId = "c-gone";
    // The test sets customerId alone and relies on put to fill in c.id, which the remove below
    // dereferences.
    ASSERT_TRUE(db().put(c).ok());
    auto sent = data->upSync().getUnSyncCustomers();
    ASSERT_EQ(sent->size(), 1u);
    ASSERT_TRUE(db().remove<CustomerObject>(*c.id).ok());
    // A row deleted before the answer arrives counts as 0 and is not an error.
    EXPECT_EQ(*data->upSync().completeCustomerSync(*sent), 0);
    EXPECT_EQ(db().query<CustomerObject>().count(), 0) << "nothing is written back";

    CustomerObject noId;
    noId.customerId = "never-stored";
    EXPECT_EQ(*data->upSync().completeCustomerSync({noId}), 0);
}

TEST_F(UpSync, ASavedPrinterGoesUpOnce) {
    PrinterObject p;
    p.printerName = "Kitchen";
    p.printerType = "PRINTER_KITCHEN";
    // The printer goes in flagged as uploaded, yet the select below must return it, so
    // updatePrinter has to store it as waiting whatever flag the caller passes.
    p.isSync = 1;
    auto id = data->upSync().updatePrinter(p);
    ASSERT_TRUE(id.ok());
    auto sent = data->upSync().getUnSyncPrinters();
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ(sent->at(0).printerId, *id);
    ASSERT_EQ(*data->upSync().completePrinterSync(*sent), 1);
    EXPECT_TRUE(data->upSync().getUnSyncPrinters()->empty());
    EXPECT_EQ(db().get<PrinterObject>(*id)->isSync, 1);
}

}  // namespace

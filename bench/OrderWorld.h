/*
 * Builds one terminal in memory and on disk, so that an order session can run with no printer,
 * card terminal, customer display or screen behind it. World owns the services, and open() must
 * succeed before services() bundles them with the stub ports for a session. fill() is separate: it
 * writes products, tickets and order lines straight to a store, so a benchmark chooses how much
 * history it measures against.
 */
#pragma once
// The order session's world for the benchmarks: a terminal's services with ports that only count (the
// kitchen print) or stay put (the shell), and a sales history to measure against.
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "SilentRelay.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "order/OrderSession.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn::bench {

class CountingPrint : public OrderPrintPort {
public:
    QCoro::Task<void> printToKitchen(std::string, bool, bool) override {
        // A QCoro task starts running when it is called, so the count rises even before the caller
        // awaits it.
        ++kitchen;
        co_return;
    }
    void printToPrinter(TicketsObject) override {}
    QCoro::Task<void> openDrawer(bool) override { co_return; }
    QCoro::Task<void> printAlert(std::string, std::string, std::optional<TicketsObject>) override { co_return; }
    int kitchen = 0;
};
class NoCards : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest) override { co_return CardPaymentOutcome{}; }
};
class NoDisplay : public CustomerDisplayPort {
public:
    void fireCustomerDisplay(const Json&) override {}
    void sendAlertToCustomerDisplay(const std::string&) override {}
};
class StayingShell : public OrderShell {
public:
    QCoro::Task<void> openPayment(std::string) override { co_return; }
    void replaceWithPayment(std::string) override {}
    void leaveOrder() override {}
    void replaceWithNewOrder(Json) override {}
    void goToTable(std::optional<Json>) override {}
    void restartOrder(Json) override {}
    void openPaymentSettings() override {}
    QCoro::Task<std::optional<std::string>> askPagerNumber() override { co_return std::nullopt; }
    void errorSound() override {}
};

// Member order matters: members are destroyed in reverse, so gate goes before staff, staff before
// data, and data before the relay, folder, dialogs and clock it was built with.
struct World {
    FakeClock clock{1762000000000};
    IdSource ids{clock};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    QTemporaryDir dir;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    CountingPrint print;
    NoCards cards;
    NoDisplay display;
    StayingShell shell;
    std::string bigTicket;

    // Dereferences data and gate, which are null until open() has returned true.
    OrderServices services() { return OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, display, shell}; }

    // Terminal 42 with staff 3 signed in, on a database file of that name in `dir`.
    bool open(const QString& fileName) {
        pref->set(key::TERMINAL_ID, "42");
        pref->set(key::USER_ID, "42");
        pref->set(key::STAFF_ID, "3");
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = fileName;
        o.timing.ticketRelayDelayMs = 3600 * 1000;  // relays would only read the ticket again, off the measured path
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        // On failure data stays set but staff and gate remain null, so the caller must stop here.
        if (!data->initialiseDbs()) {
            std::fprintf(stderr, "cannot open the database\n");
            return false;
        }
        staff = std::make_unique<StaffDirectory>(data->store());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        return true;
    }
};
// The menu (400 products in 12 categories) and `tickets` settled five-line tickets, one every 26 seconds up to
// `now`, as a venue's history holds them.
inline void fill(store::Store& db, int64_t now, int tickets) {
    std::vector<ProductObject> products;
    for (int64_t id = 1; id <= 400; ++id) {
        ProductObject p;
        p.id = id;
        p.name = "Product " + std::to_string(id);
        // Gives categories 1 to 12: id 11 falls in 12, id 12 in 1.
        p.categoryId = 1 + id % 12;
        p.salePrice = 4;
        p.isDelete = 0;
        products.push_back(std::move(p));
    }
    std::vector<TicketsObject> history;
    std::vector<OrderObject> lines;
    for (int i = 0; i < tickets; ++i) {
        // Oldest first: the first ticket lies tickets * 26 s before now, the last 26 s before it.
        // The cast comes before the multiplication because an int would overflow beyond 82,595
        // tickets.
        const int64_t at = now - static_cast<int64_t>(tickets - i) * 26 * 1000;
        TicketsObject t;
        t.ticketId = "42" + std::to_string(at);
        t.terminalId = 42;
        t.ticketType = "dining";
        t.ticketStatus = "PAID";
        // Matches the lines below: five, each of one product at 4.
        t.subtotal = t.paid = 20;
        t.createAt = t.updateAt = at;
        t.isSync = 1;
        // Copied, not moved, because the lines below still read t.ticketId.
        history.push_back(t);
        for (int k = 0; k < 5; ++k) {
            OrderObject o;
            // One digit, 0 to 4, after the ticket's id keeps line ids distinct.
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            // Wraps within the 400 products: ticket 398 takes 399, 400, 1, 2 and 3.
            o.productId = 1 + (i + k) % 400;
            o.productCount = 1;
            o.tempRate = 4;
            o.batch = std::to_string(at * 1000);
            o.kotPrint = 1;
            o.isSync = 1;
            lines.push_back(std::move(o));
        }
    }
    // Stops at the first failed write and ends the run, so nothing is timed over a partly filled
    // database.
    if (!db.putAllLocal(products) || !db.putAllLocal(history) || !db.putAllLocal(lines)) {
        std::fprintf(stderr, "filling the database failed\n");
        std::exit(1);
    }
}

}  // namespace vorn::bench

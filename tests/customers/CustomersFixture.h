#pragma once
#include <QNetworkAccessManager>
#include <memory>

#include "BackofficeSim.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "customers/CustomerOffice.h"
#include "customers/CustomerServices.h"
#include "customers/PlaceSearch.h"
#include "data/DataFixture.h"
#include "fakes/RecordingOrderPorts.h"
#include "shared/VoucherController.h"

namespace vorn::test {

// Records what the customer screens print; the receipt printer is there unless `noPrinter`.
class RecordingCustomerPrinting : public CustomerPrinting {
public:
    QCoro::Task<void> printTicket(TicketsObject t) override {
        tickets.push_back(t.ticketId);
        co_return;
    }
    // singles and notes grow together, so the same index in both belongs to one receipt; a test
    // can pair singles.back() with notes.back().
    void printSingle(const PaymentRecordObject& r, double balance, const std::string& note) override {
        singles.push_back({r.recordId, balance});
        notes.push_back(note);
    }
    void printVoucher(const Voucher& v) override { vouchers.push_back(v.voucherCode); }
    QCoro::Task<bool> printReceiptBytes(QByteArray b) override {
        // Without a printer the job is answered with false and not recorded, so jobs holds only
        // what was really printed.
        if (noPrinter) co_return false;
        jobs.push_back(b);
        co_return true;
    }
    std::vector<std::string> tickets;
    std::vector<std::pair<std::string, double>> singles;
    std::vector<std::string> notes;
    std::vector<std::string> vouchers;
    std::vector<QByteArray> jobs;
    bool noPrinter = false;
};

// A place search that answers from a table, or fails as a machine without network does.
class FakePlaceSearch : public PlaceSearch {
public:
    // The typed text is ignored: whatever the test put in suggestions comes back whole. offline is
    // read on each call, so a test can lose the network between two searches.
    QCoro::Task<Result<std::vector<PlaceSuggestion>>> autocomplete(std::string, std::string) override {
        if (offline) co_return fail("no network", Error::Code::Network);
        co_return suggestions;
    }
    QCoro::Task<Result<PlaceDetails>> details(std::string) override {
        if (offline) co_return fail("no network", Error::Code::Network);
        co_return place;
    }
    bool offline = false;
    std::vector<PlaceSuggestion> suggestions;
    PlaceDetails place;
};

// The customer area over a real data service, the simulator on loopback for the back office, a scripted
// card terminal and recorded prints.
class CustomersTest : public DataTest {
protected:
    // The base class goes first, because the objects built here use its database and preferences.
    // Each later step needs the earlier ones: the gate takes the staff directory, and the services
    // take the gate, the office and the vouchers.
    void SetUp() override {
        DataTest::SetUp();
        Clock::install(nullptr);  // network time-outs run on the real clock
        // Must come before the first transport(), which reads the simulator's base URL when it is
        // called. If listening fails, the assertion ends SetUp() here.
        ASSERT_NE(sim.listen(0), 0);
        pref->set(key::STAFF_ID, "3");
        staff = std::make_unique<StaffDirectory>(db());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        office = std::make_unique<CustomerOffice>(transport());
        vouchers = std::make_unique<VoucherController>(*pref, clock, *data, dialogs, VoucherApi(transport()));
        services = std::make_unique<CustomerServices>(CustomerServices{*pref,
                                                                       clock,
                                                                       nav,
                                                                       dialogs,
                                                                       *gate,
                                                                       *data,
                                                                       *office,
                                                                       places,
                                                                       cards,
                                                                       printing,
                                                                       *vouchers,
                                                                       [this]() -> QCoro::Task<bool> {
                                                                           // Stands in for the upload: it sends nothing, counts
                                                                           // the request and reports success, so tests check
                                                                           // how often an upload was asked for.
                                                                           ++uploads;
                                                                           co_return true;
                                                                       },
                                                                       {},
                                                                       [this]() { return masterId; },
                                                                       [this]() { return cardTerminalOn; },
                                                                       QStringLiteral("/payment"),
                                                                       QStringLiteral("/order")});
    }
    // Both the office and the vouchers get their own transport from here, over the same network
    // manager and simulator. The time-out is in milliseconds.
    VoucherTransport transport(int timeoutMs = 3000) {
        return VoucherApi::httpTransport(&nam, QUrl(sim.baseUrl() + QStringLiteral("/api/")), timeoutMs);
    }
    // Only builds the object; store() or atOffice() puts it somewhere. The code equals the id, and
    // isSync starts at 1, as if already uploaded, so a test can see a later change set it to 0.
    CustomerObject customer(const std::string& id, const std::string& name, const std::string& tel = {}, const std::string& email = {},
                            double credit = 0) {
        CustomerObject c;
        c.customerId = id;
        c.customerCode = id;
        c.name = name;
        c.tel = tel;
        c.email = email;
        c.credit = credit;
        c.loyalitys = 0.0;
        c.userId = 42;
        c.terminalId = kTerminal;
        c.isSync = 1;
        return c;
    }
    // Returns the record as read back from the database, not the argument, so a copy passed on to
    // atOffice() starts out equal to the stored one.
    CustomerObject store(CustomerObject c) {
        EXPECT_TRUE(data->customers().addCustomer(c).ok());
        return *data->customers().getCustomerById(c.customerId);
    }
    // A pay-later ticket of one customer: `subtotal` with `paid` taken, made `ageMs` before now.
    TicketsObject later(const std::string& id, const std::string& customerId, double subtotal, double paid, int64_t ageMs,
                        const std::string& status = "LATER") {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = "takeout";
        t.terminalId = kTerminal;
        t.customerId = customerId;
        t.subtotal = subtotal;
        t.paid = paid;
        // A larger age means an older ticket: with ages 1000 and 2000, the first is the newer one
        // and comes first in a newest-first list.
        t.createAt = kNow - ageMs;
        t.updateAt = t.createAt;
        return t;
    }
    void storeLocally(TicketsObject t) { EXPECT_TRUE(db().putLocal(t).ok()); }
    // The back office's copy of a customer and of tickets and lines it holds.
    void atOffice(const CustomerObject& c) { sim.upsert(QStringLiteral("customers"), Json::array({c.toJson()}), "customer_id"); }
    void atOffice(const TicketsObject& t) { sim.upsert(QStringLiteral("ticket"), Json::array({t.toJson()}), "ticket_id"); }
    // The ticket's one line at the back office, of `price` (the ticket's subtotal is its lines').
    void lineAtOffice(const std::string& ticketId, const std::string& orderId, double price = 4.5) {
        OrderObject o;
        o.orderId = orderId;
        o.ticketId = ticketId;
        o.productId = 1;
        o.productCount = 1;
        // With a count of 1 the line is worth exactly `price`, so pass the ticket's subtotal to
        // keep the two in step.
        o.tempRate = price;
        o.terminalId = kTerminal;
        o.updateAt = kNow;
        sim.upsert(QStringLiteral("orders"), Json::array({o.toJson()}), "order_id");
    }
    void failing(const QString& method, const QString& path, int times = 1000) {
        // Shared, so that copies of the handler count down together. With `times` 2, the first two
        // requests get a 500 and the third reaches the real handler; the default of 1000 is meant
        // to outlast a test.
        auto left = std::make_shared<int>(times);
        // Fetched before sim.on() replaces it; afterwards the lookup would no longer give the
        // original handler to fall back on.
        auto real = sim.handler(method, path);
        sim.on(method, path, [left, real](const sim::BackofficeSim::Request& r) {
            if (*left > 0) {
                --*left;
                return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", "database unavailable"}}, 500);
            }
            return real(r);
        });
    }

    // Members are destroyed in reverse order, so the services go before the controllers they were
    // built from, and those before the network manager and the simulator. Keep that order when
    // adding one.
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    std::unique_ptr<CustomerOffice> office;
    std::unique_ptr<VoucherController> vouchers;
    FakePlaceSearch places;
    RecordingOrderCards cards;
    RecordingCustomerPrinting printing;
    std::unique_ptr<CustomerServices> services;
    int uploads = 0;
    // Read through a callback whenever the services ask, like cardTerminalOn, so a test may change
    // either after SetUp(). This default means the account has no master and owns its customers
    // itself.
    std::string masterId = "NOT_A_CHILD";
    bool cardTerminalOn = true;
};

}  // namespace vorn::test

#pragma once
#include <memory>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/Config.h"
#include "data/DataFixture.h"
#include "fakes/RecordingOrderPorts.h"
#include "order/OrderSession.h"
#include "sales/PaymentRecordObject.h"
#include "base/BaseSettings.h"

namespace vorn::test {

// The data-service terminal of DataTest with an order session over recording ports: the print service,
// the card terminals, the customer display and the other areas' screens.
class OrderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        flavor = Config::appFlavor();
        Config::setAppFlavor(Flavor::VORN);
        staff = std::make_unique<StaffDirectory>(db());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        pref->set(key::STAFF_ID, "3");
    }
    void TearDown() override {
        session.reset();
        Config::setAppFlavor(flavor);
        DataTest::TearDown();
    }

    OrderServices services() { return OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, display, shell}; }
    // A session started as the screen starts it, once its opening load is done.
    OrderSession& open(OrderParams p = OrderParams::newTicket("takeout", false)) {
        session = std::make_unique<OrderSession>(services(), std::move(p));
        session->start();
        EXPECT_TRUE(waitUntil([&] { return session->loaded(); }));
        spin(20);
        return *session;
    }
    static OrderParams dineIn(int64_t table, std::optional<std::string> ticketId = std::nullopt) {
        OrderParams p = OrderParams::newTicket("dining", false);
        p.tableId = table;
        p.guest = 2;
        p.ticketId = std::move(ticketId);
        return p;
    }
    static OrderParams existing(const std::string& ticketId, const std::string& type = "takeout") {
        OrderParams p = OrderParams::newTicket(type, false);
        p.ticketId = ticketId;
        return p;
    }

    ProductObject product(int64_t id) { return db().get<ProductObject>(id).value(); }
    // Changes a stored product (flags, code, price) as a download would.
    ProductObject editProduct(int64_t id, const std::function<void(ProductObject&)>& change) {
        ProductObject p = product(id);
        change(p);
        EXPECT_TRUE(db().putLocal(p).ok());
        return p;
    }
    void answer(const std::string& kind, RouteResult r) { host.answers[kind] = answerWith(std::move(r)); }

    template <class T>
    T run(QCoro::Task<T> t) {
        return awaitTask(std::move(t));
    }
    void run(QCoro::Task<void> t) { QCoro::waitFor(std::move(t)); }

    std::optional<OrderModel> add(int64_t productId) { return run(session->addToUnorderedList(product(productId))); }
    std::vector<TicketsObject> tickets() { return db().query<TicketsObject>().findAll(); }
    std::vector<PaymentRecordObject> payments() { return db().query<PaymentRecordObject>().findAll(); }
    std::string stored(const Setting<std::string>& k) { return pref->stored(k).value_or(""); }
    // A stored takeout ticket of these lines, as an earlier visit of the screen left it.
    std::string storedTicket(std::vector<OrderModel> lines, const std::string& type = "takeout") {
        NewTicket t = ticket(std::move(lines), type);
        if (type == "dining") t.tableId = 4;
        auto id = create(std::move(t));
        EXPECT_TRUE(id.ok());
        clock.advance(5000);  // the data service's repeat guard
        return id.ok() ? *id : std::string();
    }

    Flavor flavor = Flavor::VORN;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    RecordingOrderPrint print;
    RecordingOrderCards cards;
    RecordingCustomerDisplay display;
    RecordingOrderShell shell;
    std::unique_ptr<OrderSession> session;
};

}  // namespace vorn::test

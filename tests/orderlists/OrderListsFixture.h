/*
 * Gives the order list tests a database that put() fills ticket by ticket, and a back office that
 * answers on loopback. office() calls sim() before it builds the OrderListOffice, so VORN_SERVER
 * already points at the simulator by then. A test that calls none of sim(), office() and failing()
 * leaves the environment alone, and the destructor then has nothing to put back.
 */
#pragma once
#include <QByteArray>

#include "BackofficeSim.h"
#include "app/OrderListOffice.h"
#include "data/DataFixture.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"

namespace vorn::test {

// A terminal's database with a few tickets put straight into it, and the simulator on loopback for the
// back-office calls (started on demand).
class OrderListsTest : public DataTest {
protected:
    ~OrderListsTest() override {
        if (simStarted_) qputenv("VORN_SERVER", savedServer_);
    }
    // Returns the values it stored, so a test can change a field and store the ticket again under
    // the same id.
    TicketsObject put(const std::string& id, const std::string& status, const std::string& type, int64_t payAt = kNow,
                      int64_t createAt = kNow) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = type;
        t.terminalId = kTerminal;
        t.createAt = createAt;
        t.updateAt = createAt;
        t.payAt = payAt;
        EXPECT_TRUE(db().putLocal(t).ok());
        return t;
    }
    std::vector<std::string> ids(const std::vector<TicketsObject>& ts) {
        std::vector<std::string> out;
        for (const auto& t : ts) out.push_back(t.ticketId);
        return out;
    }
    using Ids = std::vector<std::string>;

    sim::BackofficeSim& sim() {
        if (!simStarted_) {
            simStarted_ = true;
            Clock::install(nullptr);  // network time-outs run on the real clock
            EXPECT_NE(sim_.listen(0), 0);
            savedServer_ = qgetenv("VORN_SERVER");
            qputenv("VORN_SERVER", sim_.baseUrl().toUtf8());
        }
        return sim_;
    }
    OrderListOffice& office() {
        sim();
        if (!office_) office_ = std::make_unique<OrderListOffice>(*pref, clock, *data);
        return *office_;
    }
    // The simulator answers `path` with a server error.
    void failing(const QString& method, const QString& path, const std::string& message = "database unavailable") {
        // The message is captured by value because the handler runs long after this call has
        // returned.
        sim().on(method, path, [message](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", message}}, 500);
        });
    }

private:
    sim::BackofficeSim sim_;
    bool simStarted_ = false;
    QByteArray savedServer_;
    // Declared after sim_ and so destroyed before it: the office goes while the simulator still
    // exists.
    std::unique_ptr<OrderListOffice> office_;
};

}  // namespace vorn::test

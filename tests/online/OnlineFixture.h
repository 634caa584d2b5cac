/*
 * Runs online orders through the service, helper, controller and intake while a simulator answers
 * for the back office. SetUp points VORN_SERVER at the simulator before it builds them, and the
 * helper's callbacks lead back to the controller and to the list of printed ids. A test builds an
 * order as JSON, then either publishes it and pushes it through the intake or hands it straight to
 * the helper. The outcome is read from the database, the controller's lists, the printed ids and
 * the reports the simulator received.
 */
#pragma once
#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "BackofficeSim.h"
#include "data/BackofficeRecordFetch.h"
#include "data/DataFixture.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderHelper.h"
#include "online/OnlineOrderIntake.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineRoutes.h"
#include "sales/PaymentRecordObject.h"

namespace vorn::test {

// A terminal's database (products 1 to 3 at hand) with the online orders' services over the simulator on
// loopback, whose demo catalogue the terminal fetches from when an order names a product it lacks.
class OnlineTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Clock::install(nullptr);  // network time-outs run on the real clock
        ASSERT_NE(sim.listen(0), 0);
        // The environment belongs to the whole process, so the earlier value is kept for TearDown
        // to put back.
        savedServer_ = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        data->setRecordFetch(&fetch);
        office = std::make_unique<OnlineOrderService>(*pref, clock, &dialogs);
        OnlineOrderHelper::Services s{*data, *pref, clock, *office, &dialogs, {}, {}, {}, {}, {}};
        s.printKitchen = [this](const std::string& id) { printed.push_back(id); };
        s.askReadyTime = [this]() { return askReadyTime(&nav, clock.timeZone()); };
        // The controller takes a reference to the helper and so is built after it. These two
        // callbacks look up orders when they are called, and must not run before it is set below.
        s.storedTicket = [this]() { orders->loadFromTable(); };
        s.held = [this](const OnlineTicket& t) { orders->noteHeld(t); };
        helper = std::make_unique<OnlineOrderHelper>(std::move(s));
        orders = std::make_unique<OnlineOrderController>(*data, *pref, clock, *office, *helper);
        intake = std::make_unique<OnlineOrderIntake>(OnlineOrderIntake::Services{*pref, *data, *helper, *orders, {}, {}});
    }
    void TearDown() override {
        DataTest::TearDown();
        qputenv("VORN_SERVER", savedServer_);
    }

    // One order as the shop writes it: lines of {product, count, price}.
    struct Line {
        int64_t product;
        double count;
        double price;
    };
    // The subtotal is summed from the lines, and an empty total repeats that sum as a number: two
    // at 4.5 give 9. A given total is passed on as text, unchecked, so a test can add a surcharge
    // or send something unreadable.
    static Json order(const std::string& id, const std::vector<Line>& lines, const std::string& payment = "UNPAID",
                      const std::string& type = "pickup", const std::string& total = "") {
        Json data = Json::array();
        double sum = 0;
        for (const auto& l : lines) {
            data.push_back(Json{{"count", l.count}, {"price", l.price}, {"product_id", l.product}, {"kitchen_note", ""}});
            sum += l.count * l.price;
        }
        return Json{{"data", data},
                    {"notes", ""},
                    {"discount", 0},
                    {"subtotal", sum},
                    {"browserId", "b1"},
                    {"order_type", type},
                    {"payment_type", "card"},
                    {"customer_name", "Mere Tane"},
                    {"server_secret", "s3cr3t-server"},
                    {"customer_email", nullptr},
                    {"customer_phone", nullptr},
                    {"restaurant_key", "k3y-restaurant"},
                    {"online_order_id", id},
                    {"payment_status", payment},
                    {"total", total.empty() ? Json(sum) : Json(total)},
                    {"surcharge", "0"}};
    }
    // The order as the back office lists it, pending, with its own payment status.
    void publish(const Json& orderData, const std::string& backOfficePayment = "") {
        // An empty backOfficePayment repeats the order's own status; any other value makes the
        // listed status differ from the one inside orderData.
        Json o{{"id", ++published_},
               {"order_id", orderData["online_order_id"]},
               {"res_id", 1},
               {"orderData", orderData},
               {"payment_status", backOfficePayment.empty() ? orderData["payment_status"] : Json(backOfficePayment)},
               {"created_at", "2025-11-01T12:00:00.000Z"},
               {"updated_at", "2025-11-01T12:00:00.000Z"},
               {"order_status", "PENDING"},
               {"payment_type", "card"}};
        sim.upsert(QStringLiteral("online_orders"), Json::array({o}), "order_id");
    }
    Result<OnlineTicket> process(const Json& orderData) {
        return awaitTask(helper->processOnlineOrder(online::OrderData::fromJson(orderData), "PENDING"));
    }
    // Bypasses both publish and the intake, so neither the auto-accept setting nor the pending
    // list plays a part.
    Acceptance accept(const Json& orderData, bool staff = false) {
        Result<OnlineTicket> t = process(orderData);
        EXPECT_TRUE(t.ok()) << (t ? "" : t.error().message);
        return awaitTask(helper->acceptOrder(std::move(*t), staff));
    }
    // Includes attempts the simulator answered with an error, and goes back to the last
    // sim.clearRequests().
    std::vector<Json> reports() {
        std::vector<Json> out;
        for (const auto& r : sim.requestsTo(QStringLiteral("/api/update_online_status"))) out.push_back(r.json());
        return out;
    }
    std::vector<PaymentRecordObject> paymentsOf(const std::string& ticketId) { return data->payments().getPaymentRecordByTicket(ticketId); }

    sim::BackofficeSim sim;
    // Initialised while the fixture is constructed, before SetUp, so pref must already be valid by
    // then.
    BackofficeRecordFetch fetch{*pref};
    // Members are destroyed in reverse order, so the intake goes before the controller, helper and
    // service it was built on. Keep this order when adding one.
    std::unique_ptr<OnlineOrderService> office;
    std::unique_ptr<OnlineOrderHelper> helper;
    std::unique_ptr<OnlineOrderController> orders;
    std::unique_ptr<OnlineOrderIntake> intake;
    std::vector<std::string> printed;

private:
    QByteArray savedServer_;
    int64_t published_ = 0;
};

}  // namespace vorn::test

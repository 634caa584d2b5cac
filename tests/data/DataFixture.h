#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/PrefKeys.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingKitchenPrinter.h"
#include "fakes/RecordingRelay.h"
#include "fakes/RecordingTableViews.h"
#include "support/TestSupport.h"

namespace vorn::test {

// Answers the routes a test scripted, as a person would, a moment after they appear; any other dialog or
// page is closed without an answer. Keeps what it was shown.
// A product as the back office sends it.
inline ProductObject backOfficeProduct(int64_t id, const std::string& name, double price) {
    Json j = Json::parse(R"({"category_id": 1, "subcategory_id": null, "user_id": 42, "short_name": null,
        "description": null, "photo": null, "color": null, "vat_id": null, "code": null, "tags": null,
        "banner": null, "show_only": 0, "askprice": 0, "askqty": 0, "kitchennote": 0, "weight": 0,
        "discountable": 1, "cost": 0.0, "is_delete": 0, "created_at": "2025-10-01T09:00:00.000Z",
        "updated_at": "2025-10-01T09:00:00.000Z", "is_inventory": 0, "position": 0, "is_inactive": 0,
        "is_hidden": 0, "is_sync": 1, "inactive_reason": ""})");
    j["id"] = id;
    j["name"] = name;
    j["sale_price"] = price;
    return ProductObject::fromJson(j);
}

class AnsweringHost : public RouteHost {
public:
    using Answer = std::function<RouteResult(const Json& args)>;
    explicit AnsweringHost(Navigator& nav) : nav_(nav) {}
    void routeShown(const RouteEntry& e) override {
        const std::string key = isDialogRoute(e.name) ? e.args.value("kind", "") : e.name.toStdString();
        shown.push_back(key);
        if (isDialogRoute(e.name)) forms.push_back(DialogForm::fromJson(e.args));
        args.push_back(e.args);
        auto it = answers.find(key);
        Answer a = it == answers.end() ? Answer([](const Json&) { return RouteResult{}; }) : it->second;
        const int id = e.id;
        const Json given = e.args;
        Navigator* nav = &nav_;
        QTimer::singleShot(0, nav, [nav, id, a, given]() { nav->close(id, a(given)); });
    }
    void routeRemoved(const RouteEntry&) override {}
    bool saw(const std::string& text) const {
        for (const auto& f : forms)
            if (f.text == text) return true;
        return false;
    }
    std::vector<std::string> shown;
    std::vector<DialogForm> forms;
    std::vector<Json> args;
    std::map<std::string, Answer> answers;

private:
    Navigator& nav_;
};

inline AnsweringHost::Answer answerWith(RouteResult r) {
    return [r](const Json&) { return r; };
}

// A terminal (id 7, account 42) with a fresh database file, a standing clock, and the fakes of the link,
// the table screen and the kitchen printer.
class DataTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1762000000000;  // a fixed moment, so ids and windows are known
    static constexpr int64_t kTerminal = 7;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pref->set(key::TERMINAL_ID, std::to_string(kTerminal));
        pref->set(key::USER_ID, "42");
        nav.setHost(&host);
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = QStringLiteral("pos.db");
        o.fullSync = false;
        o.timing.ticketRelayDelayMs = 20;
        o.timing.shortIdTimeoutMs = 200;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        ASSERT_TRUE(data->initialiseDbs().ok());
        data->setTableViews(&tables);
        data->setKitchenPrinter(&kitchen);
        addProduct(1, "Flat white", 4.5);
        addProduct(2, "Croissant", 3.0);
        addProduct(3, "Orange juice", 3.5);
    }
    void TearDown() override {
        test::spin(60);  // delayed relays fire while the service still exists
        nav.setHost(nullptr);
    }

    store::Store& db() { return data->store(); }
    // Leaves a record of `kind` ("product", "category", …) out of this terminal's lists.
    void exclude(const std::string& kind, int64_t id) {
        DataExlusionObject x;
        x.id = ++exclusions_;
        x.type = kind;
        x.excludedId = id;
        ASSERT_TRUE(data->ingest().take<DataExlusionObject>({x}).ok());
    }
    void addProduct(int64_t id, const std::string& name, double price) {
        ProductObject p = backOfficeProduct(id, name, price);
        ASSERT_TRUE(db().putLocal(p).ok());
    }
    OrderModel line(int64_t productId, double count, double price, std::vector<ModifierModel> mods = {}) {
        OrderModel l;
        l.menu = db().get<ProductObject>(productId).value();
        l.count = count;
        l.tempRate = price;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        l.modifiers = std::move(mods);
        return l;
    }
    static ModifierModel modifier(int64_t id, const std::string& name, double price, int64_t quantity = 1) {
        ModifierModel m;
        m.id = id;
        m.name = name;
        m.price = price;
        m.quantity = quantity;
        return m;
    }
    NewTicket ticket(std::vector<OrderModel> cart, const std::string& type = "takeout") {
        NewTicket t;
        t.agreedDeliveryTime = kNow;
        t.staffId = 3;
        t.cart = std::move(cart);
        t.terminalId = kTerminal;
        t.type = type;
        t.userId = 42;
        t.shortId = "#1";
        for (const auto& l : t.cart) t.subtotal += l.get();
        return t;
    }
    Result<std::string> create(NewTicket t) { return awaitTask(data->createTicket(std::move(t))); }
    std::vector<OrderObject> linesOf(const std::string& ticketId) { return data->getOrdersByTicketId(ticketId); }

    // Counts through a second connection to the file: it sees only what is committed.
    int64_t committedCount(const std::string& sql) {
        sqlite3* other = nullptr;
        if (sqlite3_open_v2(data->store().path().toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return -1;
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        if (sqlite3_prepare_v2(other, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(other);
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    FakeClock clock{kNow};
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    AnsweringHost host{nav};
    RecordingRelay relay;
    RecordingTableViews tables;
    RecordingKitchenPrinter kitchen;
    std::unique_ptr<DatabaseController> data;

private:
    int64_t exclusions_ = 0;
};

}  // namespace vorn::test

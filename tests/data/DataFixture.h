#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

#include "base/Pref.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingKitchenPrinter.h"
#include "fakes/RecordingRelay.h"
#include "fakes/RecordingTableViews.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"

namespace vorn::test {

// A terminal (id 7, account 42) with a fresh database file, a standing clock, and the fakes of the link,
// the table screen and the kitchen printer.
class DataTest : public ::testing::Test, public TerminalDatabase<FakeClock> {
protected:
    static constexpr int64_t kNow = 1762000000000;  // a fixed moment, so ids and windows are known
    static constexpr int64_t kTerminal = 7;

    DataTest() : TerminalDatabase<FakeClock>(kNow) {}
    ~DataTest() override { close(); }  // before the relay and the kitchen printer it was given
    void SetUp() override {
        open(relay, {kTerminal, 20, 200});
        ASSERT_TRUE(data);
        data->setKitchenPrinter(&kitchen);
        addProduct(1, "Flat white", 4.5);
        addProduct(2, "Croissant", 3.0);
        addProduct(3, "Orange juice", 3.5);
    }
    void TearDown() override {
        test::spin(60);  // delayed relays fire while the service still exists
    }

    // Leaves a record of `kind` ("product", "category", …) out of this terminal's lists.
    void exclude(const std::string& kind, int64_t id) {
        DataExlusionObject x;
        x.id = ++exclusions_;
        x.type = kind;
        x.excludedId = id;
        ASSERT_TRUE(data->ingest().take<DataExlusionObject>({x}).ok());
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
    Result<std::string> create(NewTicket t) { return awaitTask(data->creation().createTicket(std::move(t), questions)); }
    std::vector<OrderObject> linesOf(const std::string& ticketId) { return data->tickets().getOrdersByTicketId(ticketId); }

    // Counts through a second connection to the file: it sees only what is committed.
    int64_t committedCount(const std::string& sql) {
        sqlite3* other = nullptr;
        if (sqlite3_open_v2(data->store().path().toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        if (sqlite3_prepare_v2(other, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(other);
        return n;
    }

    RecordingRelay relay;
    RecordingKitchenPrinter kitchen;

private:
    int64_t exclusions_ = 0;
};

}  // namespace vorn::test

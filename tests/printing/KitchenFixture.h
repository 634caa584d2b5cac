/*
 * Sets up what a kitchen ticket test needs: a fresh database with a few venue records, settings
 * held in memory, a clock that stands still, and the receipt builder on top of them. One class
 * stores the records and offers static makers for products, order lines, printers and tickets,
 * whose ids refer to those records. The test base class opens the database, registers the
 * collections, stores the records and only then creates the builder. Tests change settings through
 * set() and read a job back either as a full rendering or as its plain lines.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>
#include <memory>

#include "EscPosDecoder.h"
#include "base/Pref.h"
#include "base/Pref.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "data/DataCollections.h"
#include "data/OrderModel.h"
#include "deals/ComboObject.h"
#include "printing/KitchenReceipt.h"
#include "printing/PrintRecords.h"
#include "printing/ReceiptFrame.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "venue/StaffObject.h"
#include "venue/TableModelObject.h"

namespace vorn::test {

// A small venue for kitchen tickets: two named categories (Coffee at position 2, Bakery at 1) and one
// without a name, a table, a waiter, a customer and a combo, on a clock standing in UTC.
class KitchenFixture {
public:
    // In milliseconds. The fake clock and the tickets' creation time share it, so printed times
    // can be written out as fixed text.
    static constexpr int64_t kNow = 1762000000000;  // 2025-11-01 12:26:40 UTC

    // The store must already have its collections registered, as SetUp does before creating this
    // object. The ids matter to the tests: tickets point at table 5 and staff 3, and order lines
    // name combo 8 as the text "8".
    explicit KitchenFixture(store::Store& db) : db_(db) {
        category(10, "Coffee", 2);
        category(20, "Bakery", 1);
        category(30, "", 0);
        TableModelObject t;
        t.id = 5;
        t.name = "T5";
        put(t);
        StaffObject s;
        s.id = 3;
        s.name = "Ana";
        put(s);
        CustomerObject c;
        c.customerId = "C1";
        c.name = "Ruth Moss";
        c.addressLine1 = "12 High St.";
        c.tel = "0412 555 010";
        put(c);
        ComboObject combo;
        combo.comboId = 8;
        combo.comboName = "Breakfast deal";
        put(combo);
    }

    void category(int64_t id, const std::string& name, int64_t position) {
        CategoryObject c;
        c.catId = id;
        c.catName = name;
        c.position = position;
        put(c);
    }
    // A function returning void, because ASSERT_TRUE returns from the function it stands in and so
    // cannot be used in the constructor itself. A failed write ends this call and marks the test
    // as failed, but the constructor carries on with the next record.
    template <class R>
    void put(R r) {
        ASSERT_TRUE(db_.putLocal(r).ok());
    }

    // Passing std::nullopt gives a product that belongs to no category.
    static ProductObject product(int64_t id, const std::string& name, std::optional<int64_t> category) {
        ProductObject p;
        p.id = id;
        p.name = name;
        p.categoryId = category;
        return p;
    }
    // The price is for one unit: a count of 2 at 4.5 prints as $9.00 on the bill. The discount
    // rate is a percentage and starts at 0.
    static OrderModel line(std::string id, ProductObject product, double count, double price = 4.5) {
        OrderModel l;
        l.id = std::move(id);
        l.menu = std::move(product);
        l.count = count;
        l.tempRate = price;
        l.rateOfDiscount = 0;
        return l;
    }
    static ModifierModel modifier(const std::string& name, int64_t quantity, double price = 0.5) {
        ModifierModel m;
        m.name = name;
        m.quantity = quantity;
        m.price = price;
        return m;
    }
    // Every size pair 1 by 1 except the item rows (2 high) and departments (2 wide).
    static PrinterObject printer(const std::string& name = "Kitchen") {
        // Size codes are text and are parsed only when a job is built, which lets a test put in a
        // bad one.
        PrinterObject p;
        p.printerName = name;
        p.printerType = "PRINTER_KITCHEN";
        p.printerMech = "IP";
        p.ipAddress = "127.0.0.1";
        p.copies = "1";
        p.header = "Kitchen";
        p.footer = "Thanks";
        p.departmentHeight = "1";
        p.departmentWidth = "2";
        p.customerNameHeight = "1";
        p.customerNameWidth = "1";
        p.itemHeight = "2";
        p.itemWidth = "1";
        p.subItemHeight = "1";
        p.subItemWidth = "1";
        p.orderTypeVisibility = true;
        p.departmentVisibility = true;
        // Valid JSON without a width or rule length; jobs then come out 558 dots wide with rules
        // of 48 dashes.
        p.meta_data = "{}";
        return p;
    }
    // Each ticket has the same id, so a payment stored for it shows up on every later ticket in
    // the same test. No customer is set; tests add one.
    static TicketsObject ticket(const std::string& type = "dining") {
        TicketsObject t;
        t.ticketId = "71762000000000";
        t.shortId = "#12";
        t.ticketType = type;
        t.ticketStatus = "UNPAID";
        t.tableId = 5;
        t.guest = 4;
        t.createBy = 3;
        t.createAt = kNow;
        return t;
    }

private:
    // Not owned: the store has to outlive this object.
    store::Store& db_;
};

// The kitchen builders over a fresh database with the fixture's records.
class KitchenTest : public ::testing::Test {
protected:
    // The order is binding. Collections are registered before the fixture writes its records, and
    // the frame and the records reader exist before the receipt that is built on them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store::Store::Options fast;
        fast.fullSync = false;
        auto s = store::Store::open(dir.path(), QStringLiteral("print.db"), fast);
        ASSERT_TRUE(s.ok());
        db = std::move(*s);
        ASSERT_TRUE(data::registerAllCollections(*db).ok());
        venue = std::make_unique<KitchenFixture>(*db);
        // The folder passed here is the one that printer logos may be loaded from.
        frame = std::make_unique<ReceiptFrame>(*pref, cache, dir.path());
        records = std::make_unique<PrintRecords>(*db);
        receipt = std::make_unique<KitchenReceipt>(*frame, *records, clock);
    }
    void set(Setting<bool> k, bool v) { ASSERT_TRUE(pref->set(k, v).ok()); }
    void set(Setting<std::string> k, const std::string& v) { ASSERT_TRUE(pref->set(k, v).ok()); }

    // The job as the decoder reads it, one printed line or command per line.
    std::string render(KitchenLayout layout, const PrinterObject& p, const TicketsObject& t, const std::vector<OrderModel>& lines,
                       bool reprint = false) {
        auto bytes = receipt->build(layout, p, t, lines, reprint);
        // EXPECT and not ASSERT, since this function returns a value. A failed build yields an
        // empty string, so the caller's comparison fails without reading a missing result.
        EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().message);
        return bytes.ok() ? printsink::EscPosDecoder::render(*bytes).toStdString() : std::string();
    }
    // Gives only the printed text: commands and styles are left out, and the columns of a row are
    // joined by one blank.
    QStringList printed(KitchenLayout layout, const PrinterObject& p, const TicketsObject& t, const std::vector<OrderModel>& lines,
                        bool reprint = false) {
        auto bytes = receipt->build(layout, p, t, lines, reprint);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(*bytes)) : QStringList();
    }

    // Members are destroyed in reverse order, so the receipt goes before the parts it was built
    // on, and the database closes before its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    FakeClock clock{KitchenFixture::kNow, QTimeZone::utc()};
    RasterCache cache;
    std::unique_ptr<KitchenFixture> venue;
    std::unique_ptr<ReceiptFrame> frame;
    std::unique_ptr<PrintRecords> records;
    std::unique_ptr<KitchenReceipt> receipt;
};

}  // namespace vorn::test

/*
 * Takes printing tests from a cart to the rows on paper: cartLine and sendTicket store a ticket,
 * kitchen() prints it through the controller, and items() decodes what a sink received. Printers
 * are stored records that point at a sink's port, so a sink has to be listening before addPrinter
 * is called for it. Jobs run as coroutines, and idle() waits until the controller has none active.
 */
#pragma once
#include <chrono>
#include <memory>

#include "EscPosDecoder.h"
#include "KitchenFixture.h"
#include "PrinterSink.h"
#include "data/DataFixture.h"
#include "fakes/RecordingPrintRelay.h"
#include "printing/PrintController.h"

namespace vorn::test {

// The print controller on a terminal's data service, with the fixture venue and printers that are
// loopback sinks. The queue's pause is recorded, not waited for.
class PrintTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        venue = std::make_unique<KitchenFixture>(db());
        venue->put(KitchenFixture::product(11, "Flat white", 10));
        venue->put(KitchenFixture::product(21, "Croissant", 20));
        venue->put(KitchenFixture::product(31, "Juice", 30));
        makeController();
    }
    // Jobs must have ended before the controller goes, and the controller goes before the base
    // class takes down the data and settings it was built on.
    void TearDown() override {
        EXPECT_TRUE(idle());
        ctl.reset();
        DataTest::TearDown();
    }
    void makeController() {
        PrintController::Options o;
        o.dataDir = dir.path();
        // Returns without suspending, so a pause of seconds costs a test no time; the length asked
        // for stays in pauses.
        o.sleep = [this](std::chrono::milliseconds ms) -> QCoro::Task<void> {
            pauses.push_back(ms);
            co_return;
        };
        o.relayDelay = std::chrono::milliseconds(5);
        // A dead printer fails after 300 ms, far inside the 5000 that idle() allows.
        o.connections.tcp = TcpPrinterTimeouts{std::chrono::milliseconds(300), std::chrono::milliseconds(300)};
        ctl = std::make_unique<PrintController>(*data, *pref, clock, ids, dialogs, relays, o);
        // The data service gets a plain pointer while ctl keeps ownership, so a rebuilt controller
        // has to be registered again, as happens here.
        data->setKitchenPrinter(ctl.get());
    }
    void set(Setting<bool> k, bool v) { ASSERT_TRUE(pref->set(k, v).ok()); }
    void set(Setting<std::string> k, const std::string& v) { ASSERT_TRUE(pref->set(k, v).ok()); }

    printsink::PrinterSink& sink(const QString& name) {
        // Held by pointer so that references handed out earlier stay valid when the vector grows.
        sinks.push_back(std::make_unique<printsink::PrinterSink>(name));
        EXPECT_TRUE(sinks.back()->listen());
        return *sinks.back();
    }
    // A stored printer on a loopback sink; `categories`: its category list text (none: every category).
    PrinterObject addPrinter(const std::string& name, const printsink::PrinterSink* to,
                             std::optional<std::string> categories = std::nullopt, const std::string& type = "PRINTER_KITCHEN") {
        PrinterObject p = KitchenFixture::printer(name);
        p.printerType = type;
        p.header = name;
        // Without a sink the printer points at port 1, which is no sink of this fixture.
        p.portNum = to ? std::to_string(to->port()) : std::string("1");
        p.associatedCategory = std::move(categories);
        EXPECT_TRUE(db().putLocal(p).ok());
        return p;
    }
    void store(PrinterObject& p) { ASSERT_TRUE(db().putLocal(p).ok()); }
    // Changes a stored line as another screen would have.
    void changeLine(const std::string& ticketId, size_t index, const std::function<void(OrderObject&)>& change) {
        // The index follows the order of linesOf. The change is made on a copy and reaches the
        // store only through updateOrder; a failed ASSERT leaves this helper, not the calling
        // test.
        auto lines = linesOf(ticketId);
        ASSERT_LT(index, lines.size());
        change(lines[index]);
        ASSERT_TRUE(data->updates().updateOrder(lines[index]).ok());
    }

    OrderModel cartLine(int64_t productId, double count) {
        OrderModel l;
        // SetUp stores products 11, 21 and 31; another id has to be put in the venue first.
        l.menu = db().get<ProductObject>(productId).value();
        l.count = count;
        l.tempRate = 4;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        return l;
    }
    std::string sendTicket(std::vector<OrderModel> cart, const std::string& type = "takeout") {
        clock.advance(60000);  // not a double tap of the last send
        auto id = create(ticket(std::move(cart), type));
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message);
        // A failed send is reported above and gives an empty id, so the test runs on.
        return id.ok() ? *id : std::string();
    }
    KitchenRun kitchen(const std::string& ticketId, KitchenPrintOptions o = {}) {
        std::optional<std::string> id = ticketId;
        return awaitTask(ctl->printToKitchen(id, o));
    }
    bool idle(int ms = 5000) {
        return waitUntil([&] { return ctl->activeJobs() == 0; }, ms);
    }
    // Lines of a ticket still waiting for the kitchen.
    int unsent(const std::string& ticketId) {
        int n = 0;
        for (const auto& o : linesOf(ticketId)) n += o.kotPrint == 0;
        return n;
    }
    // The item rows each job of a sink printed, one text per job.
    static QStringList items(const printsink::PrinterSink& s) {
        QStringList out;
        for (const QByteArray& job : s.jobs()) {
            QStringList rows;
            for (const auto& it : printsink::EscPosDecoder::decode(job))
                if (it.isRow() && it.text().contains(QStringLiteral("X "))) rows << it.text();
            // A job without matching rows still adds an empty text, so the list is as long as the
            // number of jobs.
            out << rows.join(QStringLiteral(", "));
        }
        return out;
    }
    int failureDialogs() const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), "printAlert")); }

    std::unique_ptr<KitchenFixture> venue;
    RecordingPrintRelay relays;
    std::vector<std::chrono::milliseconds> pauses;
    std::vector<std::unique_ptr<printsink::PrinterSink>> sinks;
    std::unique_ptr<PrintController> ctl;
};

}  // namespace vorn::test

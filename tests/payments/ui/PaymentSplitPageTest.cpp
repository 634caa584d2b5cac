#include "support/PlantedTicket.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "session/AppServices.h"
#include "base/ui/AppStyle.h"
#include "app/ui/RootWindow.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "payments/PaymentsSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Money.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingRelay.h"
#include "payments/PaymentRoutes.h"
#include "shared/ui/KeypadDialogs.h"
#include "payments/ui/PaymentPage.h"
#include "payments/ui/PaymentPages.h"
#include "payments/ui/NumberSelectionDialog.h"
#include "payments/ui/PayLaterPage.h"
#include "sales/PaymentSplitModel.h"
#include "catalogue/ProductObject.h"
#include "sales/PaymentTypeObject.h"
#include "venue/TableModelObject.h"
#include "data/TicketQuestions.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// Approves at once: the coroutine returns without waiting on anything, so a card payment would
// finish without a dialog or a timer.
class ApprovingTerminal : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest) override {
        CardPaymentOutcome o;
        o.approved = true;
        o.status = PaymentStatus::PAYMENT_SUCCESS;
        o.recordWritten = true;
        co_return o;
    }
};

// Serves as both the printer and the payment feedback, which is why the same object is passed
// twice when PaymentProgram is built. Its coroutines finish immediately, so a payment is never
// held up by a device.
class QuietPrinting : public BillPrinting, public PaymentFeedback {
public:
    QCoro::Task<void> printBill(TicketsObject) override { co_return; }
    QCoro::Task<void> printToKitchen(std::string) override { co_return; }
    QCoro::Task<void> openDrawer(bool) override {
        ++pulses;
        co_return;
    }
    // Answers the alert straight away with false, where otherwise a person would have to close it.
    // Title and content are kept in alerts, joined by a space.
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert a) override {
        alerts.push_back(a.title + " " + a.content);
        co_return RouteResult(Json(false));
    }
    void successSound() override {}
    void declinedSound() override {}
    void customerDisplay(const std::string&, const std::string&, const std::string&) override {}
    void clearCustomerDisplay() override {}
    int pulses = 0;
    std::vector<std::string> alerts;
};

// A terminal's payment pages over a fresh database, in a window of 1366 by 768, with two products.
struct Till {
    // The order of the members is the order of building, and they are destroyed in reverse:
    // services and window go first, then the program, the data and the app, and at the end the
    // database, the clock, the preferences and the folder. Keep a new member below whatever it
    // refers to.
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    // Starts from the same instant in each run, so times and the ids drawn from this clock do not
    // depend on the day of the run.
    FakeClock clock{1762000000000, QTimeZone::utc()};
    std::unique_ptr<store::Store> db;
    std::unique_ptr<AppServices> app;
    IdSource ids{clock};
    test::RecordingRelay relay;
    std::unique_ptr<DatabaseController> data;
    ApprovingTerminal terminal;
    QuietPrinting printing;
    std::unique_ptr<PaymentProgram> program;
    std::unique_ptr<ui::RootWindow> w;
    std::unique_ptr<PaymentServices> services;

    // False when the database could not be made.
    bool open(const std::function<std::string(int64_t)>& productName) {
        // Reports failure by its return value, because the Qt Test macros cannot be used in a
        // function that returns bool. Callers wrap the call in QVERIFY and must not touch the
        // members after a false, as some of them are still null.
        if (!dir.isValid()) return false;
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "42");
        pref->set(key::STAFF_ID, "3");
        auto opened = store::Store::open(dir.path());
        if (!opened.ok()) return false;
        db = std::move(*opened);
        qApp->setStyleSheet(ui::appStyleSheet());
        app = std::make_unique<AppServices>(*pref, *db, clock);
        data = std::make_unique<DatabaseController>(*db, *pref, clock, ids, app->dialogs, relay);
        if (!data->initialiseDbs().ok()) return false;
        // Products 1 and 2 are the ones that line() puts on tickets. Their names come from the
        // caller, which passes line()'s own names, so the catalogue and the ticket lines agree.
        for (int64_t p = 1; p <= 2; ++p) {
            ProductObject product;
            product.id = p;
            product.categoryId = 1;
            product.name = productName(p);
            if (!data->store().putLocal(product).ok()) return false;
        }
        program = std::make_unique<PaymentProgram>(PaymentProgram{*data, terminal, printing, printing});
        w = std::make_unique<ui::RootWindow>(*app);
        // The lambda keeps a bare pointer. That holds because program is declared before services
        // and so outlives it.
        PaymentProgram* prog = program.get();
        services = std::make_unique<PaymentServices>(
            PaymentServices{*pref, clock, app->nav, app->dialogs, app->gate, [prog]() { return prog; }, {}});
        // The pages must be registered before a test opens one of their routes.
        ui::registerPaymentPages(w->routes(), *services);
        w->resize(1366, 768);
        w->show();
        return true;
    }
};

}  // namespace

// The split pages and the pay-later list as the terminal draws them, on the two screen sizes.
class PaymentSplitPageTest : public QObject {
    Q_OBJECT

    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(150);
        QVERIFY(w.grab().save(QDir(folder).filePath(name + ".png")));
    }
    // Product 2 gets a name of 60 characters, 21 of text and 39 wide letters, to show how the
    // pages cope with a long line. Any other id becomes the short-named coffee.
    OrderModel line(int64_t productId, double count, double price) {
        OrderModel l;
        l.menu.id = productId;
        l.menu.name = productId == 2 ? "Sharing platter with " + std::string(39, 'W') : "Flat white";
        l.menu.categoryId = 1;
        l.count = count;
        l.tempRate = price;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        return l;
    }
    // Creates a takeout ticket through the normal creation path and returns its id, or an empty
    // string on failure. The subtotal is summed from the lines, so two coffees at 4.50 and a
    // platter at 28 give 37.00.
    std::string ticket(DatabaseController& data, const std::vector<OrderModel>& cart, const std::string& shortId) {
        NewTicket t;
        t.staffId = 3;
        t.cart = cart;
        t.terminalId = 7;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = shortId;
        for (const auto& l : t.cart) t.subtotal += l.get();
        TicketQuestions nobody;  // a whole ticket: nothing to ask
        auto id = test::awaitTask(data.creation().createTicket(std::move(t), nobody));
        return id.ok() ? *id : std::string();
    }

    // The ticket's payment screen with its "Split Tender" key tapped; the count dialog it opened.
    ui::NumberSelectionDialog* askSplitCount(Till& till, const std::string& id) {
        till.app->nav.open(routes::kPayment, Json{{"ticketId", id}});
        auto* page = qobject_cast<ui::PaymentPage*>(till.w->currentPage());
        if (!page || !test::waitUntil([&] { return !page->state().isLoading(); })) return nullptr;
        test::spin(30);
        QPushButton* split = page->button("Split Tender");
        if (!split) return nullptr;
        split->click();
        if (!test::waitUntil([&] { return page->openPrompt() != nullptr; })) return nullptr;
        return qobject_cast<ui::NumberSelectionDialog*>(page->openPrompt());
    }

private Q_SLOTS:
    void drawsTheSplitsAndThePayLaterList() {
        Till till;
        QVERIFY(till.open([this](int64_t p) { return line(p, 1, 1).menu.name; }));
        AppServices& app = *till.app;
        DatabaseController& data = *till.data;
        ui::RootWindow& w = *till.w;

        // Split tender: the count on the number keys, then the parts to pay one by one.
        const std::string id = ticket(data, {line(1, 2, 4.5), line(2, 1, 28)}, "#12");
        // Asks the window again on each call, since opening or leaving a ticket can change the
        // current page and a kept pointer could go stale.
        auto page = [&]() { return qobject_cast<ui::PaymentPage*>(w.currentPage()); };
        auto* count = askSplitCount(till, id);
        QVERIFY(count);
        count->press("0");
        count->press("3");
        // The leading zero stays on the display, but "03" still counts as three parts.
        QCOMPARE(count->shown(), QStringLiteral("03"));
        shot(w, "split-count-1366");
        w.resize(800, 600);
        shot(w, "split-count-800");
        count->press("OK");
        QVERIFY(test::waitUntil([&] { return page()->state().splitPayments().size() == 3; }));
        test::spin(30);
        // 37.00 in three parts is 12.33, 12.33 and 12.34: the odd cent goes on one part, so that
        // the sum is exact.
        QVERIFY(page()->button("$12.33"));
        QVERIFY(page()->button("$12.34"));
        page()->button("$12.33")->click();
        shot(w, "split-parts-800");
        w.resize(1366, 768);
        shot(w, "split-parts-1366");

        // Split bill: one of the two coffees on a ticket of its own, on its own payment screen.
        const std::string other = ticket(data, {line(1, 3, 4.5), line(2, 1, 28)}, "#13");
        QVERIFY(!other.empty());
        app.nav.open(routes::kPayment, Json{{"ticketId", other}});
        QVERIFY(test::waitUntil([&] { return page() && page()->state().ticketId() == other && !page()->state().isLoading(); }));
        // The line is chosen first; the "Split Bill" key is looked up after that.
        page()->state().selectOrder(*page()->state().orderList().back().id);
        test::spin(30);
        QVERIFY(page()->button("Split Bill"));
        page()->button("Split Bill")->click();
        // The split creates a ticket of its own and moves to it, so a changed ticket id is the
        // sign that it worked.
        QVERIFY(test::waitUntil([&] { return page() && page()->state().ticketId() != other; }));
        QVERIFY(page()->state().split());
        QVERIFY(test::waitUntil([&] { return !page()->state().isLoading(); }));
        shot(w, "split-bill-new-ticket-1366");
        w.resize(800, 600);
        shot(w, "split-bill-new-ticket-800");
        // Leaving the new ticket leads back to the one it was split from, and the next back leads
        // to the first ticket, which is still open below.
        page()->state().back();
        QVERIFY(test::waitUntil([&] { return page() && page()->state().ticketId() == other; }));

        // The pay-later list with long customer names, and a search that names no ticket.
        page()->state().back();
        QVERIFY(test::waitUntil([&] { return page() && page()->state().ticketId() == id; }));
        page()->state().back();
        for (int i = 0; i < 3; ++i) {
            const std::string later = ticket(data, {line(1, 4 + i, 4.5)}, "#2" + std::to_string(i));
            QVERIFY(!later.empty());
            // The ticket is read back, given a customer and the status LATER, and written again,
            // because the creation path above sets neither.
            TicketsObject t = *data.tickets().getTicketById(later);
            t.customerId = std::string("customer-with-a-long-name-") + std::to_string(i);
            t.ticketStatus = std::string("LATER");
            QVERIFY(test::plantTicket(data, t).ok());
        }
        app.nav.open(routes::kPayLater);
        auto list = [&]() { return qobject_cast<ui::PayLaterPage*>(w.currentPage()); };
        QVERIFY(list());
        // Three and not more: the tickets made earlier in this test are in the same database but
        // were not set to LATER.
        QCOMPARE(list()->state().tickets.size(), size_t(3));
        QVERIFY(list()->state().selectedTicket.has_value());
        w.resize(800, 600);
        shot(w, "paylater-800");
        w.resize(1366, 768);
        shot(w, "paylater-1366");
        // The start lies after the end. No ticket could fall in such a range, so three remaining
        // tickets show that the search did not run.
        list()->field("Start Date")->setText("2025-11-02");
        list()->field("End Date")->setText("2025-11-01");
        list()->field("Customer")->setText("long");
        list()->search();
        QCOMPARE(list()->state().tickets.size(), size_t(3));  // a refused search keeps the list
        list()->field("Start Date")->clear();
        // Only the name ending in 1 matches, which leaves one of the three.
        list()->field("Customer")->setText("customer-with-a-long-name-1");
        list()->search();
        QCOMPARE(list()->state().tickets.size(), size_t(1));
        // Portrait: the ticket replaces the list; back brings the list again, then leaves.
        w.resize(600, 800);
        test::spin(50);
        // Row 0 is the one ticket that the last search left.
        list()->choose(0);
        shot(w, "paylater-portrait-ticket-600");
        QVERIFY(!list()->state().listShown(true));
        list()->back();
        QVERIFY(list()->state().listShown(true));
        list()->back();
        QVERIFY(test::waitUntil([&] { return !app.nav.contains(routes::kPayLater); }));
    }

    // The parts as the money model keeps them: split in three, after a surcharge, after a part is paid and
    // after part of that money went back.
    void drawsThePartsThroughAdjustmentsAndARefund() {
        Till till;
        QVERIFY(till.open([this](int64_t p) { return line(p, 1, 1).menu.name; }));
        DatabaseController& data = *till.data;
        ui::RootWindow& w = *till.w;
        // 2 × 4.50 + 11 = 20.00, an amount that shows how cents are handled. A third is 6.666...,
        // cut to 6.66 and not rounded to 6.67, and the last part takes the rest: 6.66 + 6.66 +
        // 6.68 = 20.00.
        const std::string id = ticket(data, {line(1, 2, 4.5), line(2, 1, 11)}, "#31");
        auto* count = askSplitCount(till, id);
        QVERIFY(count);
        auto page = [&]() { return qobject_cast<ui::PaymentPage*>(w.currentPage()); };
        count->press("3");
        count->press("OK");
        QVERIFY(test::waitUntil([&] { return page()->state().splitPayments().size() == 3; }));
        test::spin(30);
        QVERIFY(page()->button("$6.66"));
        QVERIFY(page()->button("$6.68"));
        shot(w, "money-parts-1366");
        w.resize(800, 600);
        shot(w, "money-parts-800");

        // A 10 % surcharge: 22.00 owed, the parts follow it.
        QVERIFY(data.updates().adjustTicket(id, {0, "", 0, 10}).ok());
        // The surcharge was written straight to the data, so the page has to load again. 22.00
        // then splits into 7.33, 7.33 and 7.34.
        QCoro::waitFor(page()->state().loadData());
        test::spin(30);
        QVERIFY(page()->button("$7.33"));
        QVERIFY(page()->button("$7.34"));
        shot(w, "money-after-surcharge-800");
        w.resize(1366, 768);
        shot(w, "money-after-surcharge-1366");

        // The first part in cash, then one coffee (4.95 with the surcharge) given back: what is owed grows
        // by what went back, and the open parts share it.
        page()->state().toggleSplitPart(0);
        page()->state().chooseCash();
        QCoro::waitFor(page()->state().keypadOk());
        QCoro::waitFor(page()->state().loadData());
        QCOMPARE(toCents(data.tickets().getTicketById(id)->paid), int64_t{733});
        // The coffee is found by its product id, as its place in the list is not relied on.
        OrderModel coffee =
            page()->state().orderList().front().menu.id == 1 ? page()->state().orderList().front() : page()->state().orderList().back();
        // One coffee of the two goes back, at 4.50 plus 10 % = 4.95.
        QVERIFY(
            data.voids().refundTickets(*data.tickets().getTicketById(id), {{coffee, 1}}, page()->state().orderList(), 4.95, "Cash").ok());
        QCoro::waitFor(page()->state().loadData());
        test::spin(30);
        // 22.00 − 7.33 paid = 14.67, and the 4.95 given back makes 19.62 due. The paid part takes
        // no share of it, so the two open parts carry 9.81 each.
        QCOMPARE(toCents(page()->state().figures().due()), int64_t{1962});
        QCOMPARE(page()->state().splitPayments()[1].splitted_value, 9.81);
        QCOMPARE(page()->state().splitPayments()[2].splitted_value, 9.81);
        shot(w, "money-after-refund-1366");
        w.resize(800, 600);
        shot(w, "money-after-refund-800");
        page()->state().back();
    }
};

// As the class with Q_OBJECT is defined in this .cpp, its moc code is included after it.
QTEST_MAIN(PaymentSplitPageTest)
#include "PaymentSplitPageTest.moc"

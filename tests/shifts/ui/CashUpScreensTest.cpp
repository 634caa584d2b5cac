/*
 * Runs the whole program in a real window against a simulated back office and a printer sink that
 * keeps each job. Every test gets a fresh program from init; helpers then wait for a page to come
 * on top, press its buttons and answer dialogs by name. Calls that wait for the user, such as
 * starting a shift or taking out cash, are spawned as coroutines, so the test can go on and play
 * the user they wait for. Because pages, requests and prints arrive through the event loop, each
 * step waits for its condition before the next one acts.
 */
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "base/ui/FitLabel.h"
#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "base/PrefKeys.h"
#include "base/ui/AppStyle.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "data/NewTicket.h"
#include "data/TicketPayments.h"
#include "session/AppServices.h"
#include "shifts/CashUpStartState.h"
#include "shifts/CashUpState.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ShiftSettings.h"
#include "shifts/TerminalCashUpRunner.h"
#include "shifts/ui/CashCountPage.h"
#include "shifts/ui/CashUpDialogPages.h"
#include "shifts/ui/CashUpPages.h"
#include "shifts/ui/TerminalCashUpPage.h"
#include "store/Store.h"
#include "support/CardCashOut.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "data/DatabaseController.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "shared/TicketDialogs.h"
#include "venue/PrinterObject.h"
#include "venue/StaffObject.h"
#include "tables/TablesSettings.h"

using namespace vorn;

namespace {
// W is a wide letter, so this asks for more room than an ordinary name of the same length.
const std::string kLong = std::string("Front Counter ") + std::string(46, 'W');  // 60 characters

// Runs of spaces are collapsed, so lines can be compared without regard to the padding between the
// receipt's columns.
QStringList printedLines(const QByteArray& job) {
    QStringList out;
    for (const QString& l : printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job))) out << l.simplified();
    return out;
}

// Starts a coroutine nobody awaits. A lambda's captures live in the lambda object and not in the
// coroutine's frame, so the object must outlive every suspension. It is therefore moved into a
// shared pointer that is passed as a parameter, which the outer coroutine's frame keeps until the
// inner one has finished. The outer lambda captures nothing and may itself go at once.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}
}  // namespace

// The drawer counts, the cash-up listing and preview and the cash movements, drawn on both screen sizes
// with long names, and a whole shift walked through the program: a float at the start, a sale, cash taken
// out, the cash-up at the end, the receipts read back from the printer, the records from the back office.
class CashUpScreensTest : public QObject {
    Q_OBJECT

private:
    // Declared before the program, so it is destroyed after it and the printers' port stays open
    // as long as something may print.
    std::unique_ptr<printsink::PrinterSink> receipt_;
    std::unique_ptr<test::DemoProgram> demo_;

    Pref& pref() { return Pref::instance(); }
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 200)); }
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        // Stays null if no page of this type is on top within five seconds; callers check the
        // result before using it.
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; }, 5000);
        return p;
    }
    // Checks that the page on top fits the given size. Comparing the window's own size first
    // catches a layout whose minimum has pushed the window larger than asked. QVERIFY returns only
    // from this helper: a failure is recorded, but the calling test carries on.
    void fits(ui::RootWindow& w, QSize size) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(), qPrintable(QString::number(p->minimumSizeHint().width())));
        QVERIFY2(p->minimumSizeHint().height() <= size.height(), qPrintable(QString::number(p->minimumSizeHint().height())));
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text() + QStringLiteral(" %1").arg(b->height())));
    }
    // A count page shows its terminal's name and every row's amount whole.
    void nothingCut(ui::CashCountPage* p) {
        auto* title = p->findChild<ui::FitLabel*>(QStringLiteral("countTitle"));
        QVERIFY(title && title->isVisible());
        QVERIFY2(!title->isElided(), qPrintable(title->text()));
        // Hidden and empty amounts are passed over, since they have no text to cut. For the others
        // the label must be at least as wide as its text asks for.
        for (auto* l : p->findChildren<QLabel*>(QStringLiteral("countAmount")))
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text() + QStringLiteral(" %1").arg(l->width())));
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->width() >= b->sizeHint().width() - 2, qPrintable(b->text()));
        // The keypad's last row, Save with it, stays on the screen.
        QPushButton* save = p->keyButton(QStringLiteral("Save"));
        // The button's lower edge, converted to the page's coordinates, because its own position
        // is relative to its direct parent.
        const int bottom = save->mapTo(p, QPoint(0, save->height())).y();
        QVERIFY2(bottom <= p->height(), qPrintable(QStringLiteral("Save ends at %1 of %2").arg(bottom).arg(p->height())));
        QVERIFY(save->height() >= 44);
    }
    // Answers the dialog of that kind once it is on top.
    bool answer(const std::string& kind, RouteResult r) {
        const QString name = QStringLiteral("dialog:") + QString::fromStdString(kind);
        // Dialogs are entries of the navigator, named by their kind with a prefix. On a timeout
        // the whole stack and the arguments of its top entry are logged, which shows what came up
        // instead, and false makes the caller's check fail.
        if (!test::waitUntil([&] { return demo_->app->nav.currentName() == name; }, 5000)) {
            const RouteEntry* top = demo_->app->nav.entry(demo_->app->nav.idOf(demo_->app->nav.currentName()));
            qWarning() << "waiting for" << name << "on" << demo_->app->nav.names()
                       << (top ? QString::fromStdString(top->args.dump()) : QString());
            return false;
        }
        // Closing the entry with a result is what resumes the code that waits for the dialog.
        return demo_->app->nav.close(demo_->app->nav.idOf(name), std::move(r));
    }
    // Sends a mouse press and release to the button rather than calling its slot, so the tap
    // passes through the window's double-tap guard as a person's would.
    void click(QAbstractButton* b) {
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A new page takes no tap at the point of a tap made just before it came (the window's guard against
    // a double tap landing on it); a person's next tap comes later than that.
    void settle() { test::spin(QApplication::doubleClickInterval() + 50); }
    // The keypad types into the count field chosen last, so a field has to be clicked before this
    // is called.
    void keys(ui::CashCountPage* p, const QString& text) {
        for (QChar c : text) click(p->keyButton(QString(c)));
    }
    // Sets which terminals the back office reports, and with that how many count pages a cash-up
    // walks through. The list is captured by value because the handler answers requests long after
    // this call has returned.
    void terminals(const Json& list) {
        demo_->sim->on("POST", "/api/getallterminal", [list](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"data", list}});
        });
    }
    // Asks the back office directly instead of reading the listing page's state. Without an answer
    // the result is a null Json.
    Json listing() {
        NetworkUtil net(pref());
        std::optional<Json> r = QCoro::waitFor(net.get(Constants::GET_LAST_N_CASHUP()));
        return r ? (*r)["data"] : Json();
    }
    // A paid cash sale of one product on this terminal.
    void cashSale(double price) {
        auto products = demo_->db->query<ProductObject>().findAll();
        QVERIFY(!products.empty());
        NewTicket t;
        t.agreedDeliveryTime = demo_->clock.nowMs();
        t.staffId = 1;
        t.terminalId = 1;
        t.type = "takeout";
        t.userId = 42;
        OrderModel l;
        l.menu = products.front();
        l.count = 1;
        l.tempRate = price;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        t.subtotal = price;
        t.cart.push_back(std::move(l));
        TicketDialogs ask(demo_->app->dialogs);
        auto made = test::awaitTask(demo_->program->data().creation().createTicket(std::move(t), ask));
        QVERIFY(made.ok());
        TicketPayment p;
        p.ticketId = *made;
        p.amount = price;
        p.paymentType = "Cash";
        QVERIFY(demo_->program->data().payments().tender(p).ok());
    }

private Q_SLOTS:
    void init() {
        receipt_ = std::make_unique<printsink::PrinterSink>(QStringLiteral("receipt"));
        // The sink has to be listening before the program starts, because its port is written into
        // the printer records below.
        QVERIFY(receipt_->listen());
        demo_ = std::make_unique<test::DemoProgram>();
        test::DemoProgram::Setup setup;
        // Leaves the demo venue out of the program's own data; the kinds the tests need are put in
        // one by one further down.
        setup.demoVenue = false;
        // Shortens the pause of the print queue, so that waiting for receipts takes little time.
        setup.options = [](Program::Options& o) { o.print.queuePause = std::chrono::milliseconds(10); };
        // What the test dates minutes before now stays on the program's day.
        demo_->clock.startAt(QTime(12, 0));
        const QString failed = demo_->start(
            QStringLiteral("cashup"),
            [this](Pref& p) {
                // The demo venue's printers print to the receipt sink.
                Json printers = demo_->sim->records(QStringLiteral("printer"));
                // This changes a local copy of the records; setKind below hands it back to the
                // simulator, and without that the printers would keep their old address.
                for (Json& printer : printers) {
                    printer["portNum"] = std::to_string(receipt_->port());
                    printer["ipAddress"] = "127.0.0.1";
                }
                demo_->sim->setKind(QStringLiteral("printer"), printers);
                p.set(key::SHIFT_OPTION, true);
                p.set(key::MARK_AS_MAIN_TERMINAL, true);
            },
            setup);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The demo venue without its open tickets (a shift end would ask about them first), and its printers.
        const rec::DecodeContext ctx = decodeContextOf(pref(), demo_->clock);
        // Decodes the simulator's records of one kind and stores them through the same ingest the
        // program's data layer offers. The record type follows from what make returns, so one
        // lambda serves all five kinds.
        auto take = [&](const char* path, auto make) {
            using R = decltype(make(Json()));
            std::vector<R> out;
            for (const auto& j : demo_->sim->records(QString::fromLatin1(path))) out.push_back(make(j));
            return demo_->program->data().ingest().take<R>(std::move(out)).ok();
        };
        QVERIFY(take("tablegroup", [&](const Json& j) { return TableGroupObject::fromJson(j, ctx); }));
        QVERIFY(take("table", [&](const Json& j) { return TableModelObject::fromJson(j, ctx); }));
        QVERIFY(take("staff", [&](const Json& j) { return StaffObject::fromJson(j, ctx); }));
        QVERIFY(take("product", [&](const Json& j) { return ProductObject::fromJson(j, ctx); }));
        QVERIFY(take("printer", [&](const Json& j) { return PrinterObject::fromJson(j, ctx); }));
    }
    void cleanup() {
        // A status check the table screen started is let finish: it would come back to a navigator gone.
        if (demo_ && demo_->program && demo_->program->shifts())
            test::waitUntil([&] { return !demo_->program->shifts()->loading(); }, 5000);
        // Gives events that are already queued a chance to run while the program they refer to
        // still exists.
        test::spin(100);
        // The program goes before the sink it prints to.
        demo_.reset();
        receipt_.reset();
    }

    void theScreensOnBothSizesWithLongNames() {
        // Two terminals, so the sequence has to offer the next one after the first count; the
        // second name is four characters longer still.
        terminals(Json::array({{{"id", 1}, {"name", kLong}}, {{"id", 2}, {"name", "Bar " + kLong}}}));
        // No shift page forced over the screens drawn here.
        pref().set(key::SHIFT_OPTION, false);
        // A card cash-out of 20.00 handed out of this drawer within both sizes' shifts.
        QVERIFY(demo_->program->data()
                    .payments()
                    .insertPaymentRecord(
                        test::cardCashOut(demo_->program->data().payments().newRecordId(1), 1, 20, demo_->clock.nowMs() - 60'000))
                    .ok());
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            // Puts the table page alone at the bottom, so that when the cash-up closes there is a
            // page to return to.
            demo_->app->nav.replaceAll(routes::kTable);
            // A start count has no shift times yet, so both are left empty.
            demo_->app->nav.open(shiftroutes::kTerminalCashUp, TerminalCashUpRunner::args(CashUpStep{ShiftType::START, {}, {}, 1}));
            auto* seq = waitPage<ui::TerminalCashUpPage>(w);
            QVERIFY(seq);
            QVERIFY(test::waitUntil([&] { return seq->currentCount() != nullptr; }));
            ui::CashCountPage* count = seq->currentCount();
            settle();
            // Row 1 is the 50 note and row 9 the 10 cent coin: 12 x 50 + 35 x 0.10 = 603.50.
            click(count->countField(1));
            keys(count, QStringLiteral("12"));
            click(count->countField(9));
            keys(count, QStringLiteral("35"));
            QCOMPARE(count->startState()->floatText(), std::string("603.50"));
            fits(w, size);
            nothingCut(count);
            shot(w, QStringLiteral("float-") + tag);
            // The count page's Back asks first; Stay keeps what was typed.
            click(count->backButton());
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:leaveCashUp"); }));
            shot(w, QStringLiteral("float-leave-") + tag);
            QVERIFY(answer("leaveCashUp", Json(false)));
            QCOMPARE(count->startState()->floatText(), std::string("603.50"));
            click(count->keyButton(QStringLiteral("Save")));
            QVERIFY(answer("saveFloat", Json(true)));
            QVERIFY(answer("cashUpDone", std::nullopt));
            // This dialog comes only while another terminal is left to count; the walk with a
            // single terminal goes without it.
            QVERIFY(answer("cashUpNextTerminal", std::nullopt));
            // Waits for the count page to be replaced as well as for the index, since the old page
            // must not be used for the second terminal.
            QVERIFY(test::waitUntil([&] { return seq->state().index() == 1 && seq->currentCount() != count; }));
            // Skipping the last terminal ends the sequence, which then takes its page off the
            // navigator.
            seq->currentCount()->state().skip();
            QVERIFY(test::waitUntil([&] { return !demo_->app->nav.contains(shiftroutes::kTerminalCashUp); }));

            // The shift runs from an hour ago until now, passed on in microseconds, and the
            // window's width serves as its id. The card cash-out dated a minute before the test
            // began falls inside it in both rounds.
            const int64_t now = demo_->clock.nowMs();
            // A shift of its own for each size: the back office takes one cash-up per terminal and shift.
            demo_->app->nav.open(shiftroutes::kTerminalCashUp,
                                 TerminalCashUpRunner::args(CashUpStep{ShiftType::END, (now - 3600'000) * 1000, now * 1000, size.width()}));
            seq = waitPage<ui::TerminalCashUpPage>(w);
            QVERIFY(seq);
            // The page can be there before its payment types are loaded; the totals are looked at
            // only once they are.
            QVERIFY(test::waitUntil([&] { return seq->currentCount() && seq->currentCount()->endState()->paymentTypesIn(); }));
            count = seq->currentCount();
            settle();
            // The float saved by the start count above is picked up again for the same terminal.
            QCOMPARE(count->endState()->floatText(), std::string("603.50"));
            click(count->countField(0));
            keys(count, QStringLiteral("5"));
            click(count->countField(7));
            // Counts are whole pieces, so the point is dropped, the field keeps "7" and a notice
            // tells the user why.
            keys(count, QStringLiteral("7."));
            QCOMPARE(count->state().counts()[7], std::string("7"));
            QVERIFY2(count->state().notice().find("whole notes or coins") != std::string::npos, count->state().notice().c_str());
            // Amounts are compared in cents: the card cash-out of 20.00 is 2000.
            QCOMPARE(count->endState()->cardCashOutCents(), int64_t{2000});
            QVERIFY(count->totalsText().contains(QStringLiteral("of card cash-outs")));
            fits(w, size);
            nothingCut(count);
            shot(w, QStringLiteral("cashup-") + tag);
            // This count does not match the expected cash, so Save leads to the reason page first.
            // In the whole-shift walk the variance is zero and Save goes straight on.
            click(count->keyButton(QStringLiteral("Save")));
            auto* reason = waitPage<ui::VarianceReasonPage>(w);
            QVERIFY(reason);
            fits(w, size);
            shot(w, QStringLiteral("variance-") + tag);
            // Confirming without a reason must keep the page open and show its note; the second
            // confirm, with a reason, goes through.
            reason->confirm();
            QVERIFY2(reason->note()->isVisible(), "no reason, no cash-up");
            reason->reason()->setText(QStringLiteral("counted twice"));
            reason->confirm();
            QVERIFY(answer("cashUpDone", std::nullopt));
            QVERIFY(answer("cashUpNextTerminal", std::nullopt));
            QVERIFY(test::waitUntil([&] { return seq->state().index() == 1; }));
            seq->currentCount()->state().skip();
            QVERIFY(test::waitUntil([&] { return !demo_->app->nav.contains(shiftroutes::kTerminalCashUp); }));

            demo_->app->nav.open(routes::kCashUpListing);
            auto* list = waitPage<ui::CashUpListingPage>(w);
            QVERIFY(list);
            // At least two and not exactly two, because the second size finds the records of the
            // first there as well.
            QVERIFY(test::waitUntil([&] { return !list->state().loading() && list->state().records().size() >= 2; }));
            fits(w, size);
            shot(w, QStringLiteral("listing-") + tag);
            list->state().view(0);
            QVERIFY(waitPage<ui::CashupPreviewPage>(w));
            fits(w, size);
            shot(w, QStringLiteral("preview-") + tag);
            // Two pages were opened on top of each other, the listing and the preview, so two have
            // to be taken off.
            demo_->app->nav.pop();
            demo_->app->nav.pop();

            demo_->app->nav.open(routes::kGetCash);
            auto* cash = waitPage<ui::GetCashPage>(w);
            QVERIFY(cash);
            // cashOut waits for the dialog's result, so awaiting it here would block the test that
            // has to fill the dialog in.
            spawn([st = &cash->state()]() { return st->cashOut(); });
            auto* dialog = waitPage<ui::CashFlowPage>(w);
            QVERIFY(dialog);
            for (const char* k : {"1", "2", ".", "5"}) dialog->press(QString::fromLatin1(k));
            dialog->reason()->setText(QString::fromStdString("Milk and bread from the dairy " + kLong));
            fits(w, size);
            shot(w, QStringLiteral("cash-dialog-") + tag);
            dialog->press(QStringLiteral("Save"));
            QVERIFY(answer("cashMoved", std::nullopt));
            // Waits for the recorded move and for the page to be on top again, since the checks
            // and the picture that follow take whichever page is current.
            QVERIFY(test::waitUntil([&] { return !cash->state().moves().empty() && w.currentPage() == cash; }));
            fits(w, size);
            shot(w, QStringLiteral("get-cash-") + tag);
            demo_->app->nav.replaceAll(routes::kTable);
        }
    }

    void aWholeShiftWithItsCashUp() {
        // With a single terminal there is one count page at each end of the shift and no question
        // about a next one.
        terminals(Json::array({{{"id", 1}, {"name", "Front Counter"}}}));
        // Makes the start of the shift print the float, which is looked for among the receipts at
        // the end.
        pref().set(key::PRINT_CASHUP_ON_START_SHIFT, true);
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        demo_->app->nav.replaceAll(routes::kTable);
        ShiftController* shifts = demo_->program->shifts();

        // Start: the float is counted on the terminal's page and printed.
        bool started = false;
        // startShift finishes only after the float has been counted and saved. The flag is set
        // from its status, so a failed start shows up as a timeout of the wait below.
        spawn([&]() -> QCoro::Task<void> {
            Status s = co_await shifts->startShift();
            started = s.ok();
        });
        auto* seq = waitPage<ui::TerminalCashUpPage>(w);
        QVERIFY(seq);
        QVERIFY(test::waitUntil([&] { return seq->currentCount() != nullptr; }));
        QCOMPARE(seq->state().type(), ShiftType::START);
        ui::CashCountPage* count = seq->currentCount();
        // Two notes of 50 make the float of 100.00.
        click(count->countField(1));
        keys(count, QStringLiteral("2"));
        click(count->keyButton(QStringLiteral("Save")));
        QVERIFY(answer("saveFloat", Json(true)));
        QVERIFY(answer("cashUpDone", std::nullopt));
        QVERIFY(test::waitUntil([&] { return started; }));
        QVERIFY(shifts->shiftOpen());
        // The saved float is kept in the settings under the terminal's id; the count at the end of
        // the shift starts from it.
        QCOMPARE(pref().get(key::floatCashup("1")), std::string("100.00"));

        // A sale and cash taken out.
        cashSale(9.80);
        demo_->app->nav.open(routes::kGetCash);
        auto* cash = waitPage<ui::GetCashPage>(w);
        QVERIFY(cash);
        spawn([st = &cash->state()]() { return st->cashOut(); });
        auto* dialog = waitPage<ui::CashFlowPage>(w);
        QVERIFY(dialog);
        for (const char* k : {"1", "2", ".", "5", "Save"}) dialog->press(QString::fromLatin1(k));
        QVERIFY(answer("cashMoved", std::nullopt));
        QVERIFY(test::waitUntil([&] { return cash->state().moves().size() == 1; }));
        // Cash taken out is a negative move, although 12.5 was typed.
        QCOMPARE(cash->state().moves()[0].amount, -12.5);
        demo_->app->nav.replaceAll(routes::kTable);

        // End: the drawer holds the float, the sale's cash less what was taken out, to the cent.
        bool ended = false;
        spawn([&]() -> QCoro::Task<void> {
            Status s = co_await shifts->endShift();
            ended = s.ok();
        });
        seq = waitPage<ui::TerminalCashUpPage>(w);
        QVERIFY(seq);
        // The end count needs its payment types as well as its page before the expected cash can
        // be compared.
        QVERIFY(test::waitUntil([&] { return seq->currentCount() && seq->currentCount()->endState()->paymentTypesIn(); }));
        count = seq->currentCount();
        CashUpState* end = count->endState();
        settle();
        QCOMPARE(end->floatText(), std::string("100.00"));
        // The expected cash is the shift's movement without the float: 9.80 in and 12.50 out give
        // -2.70, so a negative amount is correct here.
        QCOMPARE(end->expectedCents(), int64_t{980 - 1250});
        // 50 + 2 x 20 + 5 + 2 + 3 x 10c = 97.30 = 100.00 + 9.80 - 12.50
        for (const auto& [row, pieces] : std::vector<std::pair<int, QString>>{{1, "1"}, {2, "2"}, {4, "1"}, {5, "1"}, {9, "3"}}) {
            // Each row is clicked before its number is typed, because the keypad writes to the
            // chosen field.
            click(count->countField(row));
            keys(count, pieces);
        }
        // Counted 97.30 less the float of 100.00 is -2.70, the same as expected, so nothing is
        // left over and no reason is asked for.
        QCOMPARE(end->varianceCents(), int64_t{0});
        click(count->keyButton(QStringLiteral("Save")));
        QVERIFY(answer("cashUpDone", std::nullopt));
        // Given longer than the other waits, as the whole end of the shift has to finish before
        // the flag is set.
        QVERIFY(test::waitUntil([&] { return ended; }, 10000));
        QVERIFY(!shifts->shiftOpen());

        // Read back from the back office: both counts, and the shift with its end.
        const Json list = listing();
        QCOMPARE(list.size(), size_t(2));
        // The newest record comes first, so the cash-up stands before the float count.
        const Json endRecord = list[0], startRecord = list[1];
        QCOMPARE(endRecord["cash_up_type"], Json("END_SHIFT"));
        QCOMPARE(endRecord["terminal_name"], Json("Front Counter"));
        QCOMPARE(endRecord["shift_id"], Json(*shifts->shiftId()));
        // The key is spelled like this in the stored record, so it has to be matched letter for
        // letter.
        QCOMPARE(endRecord["data"]["ExpctedCash"], Json(-2.7));
        QCOMPARE(endRecord["data"]["Variance"], Json(0.0));
        // The record shows the cash taken out as a positive amount, unlike the move itself.
        QCOMPARE(endRecord["data"]["Cash Out"], Json(12.5));
        // A payment type without a single payment in the shift still has its entry, with zero.
        QCOMPARE(endRecord["data"]["OtherPaymentTypes"]["EFTPOS"]["actual"], Json(0.0));
        QCOMPARE(startRecord["cash_up_type"], Json("START_SHIFT"));
        QCOMPARE(startRecord["total_cost"], Json(100.0));
        NetworkUtil net(pref());
        std::optional<Json> shift = QCoro::waitFor(net.get(Constants::GET_SHIFT_STATUS()));
        QVERIFY(shift);
        // An ended shift carries its end time as an integer, so this tells a stored end from a
        // null one.
        QVERIFY((*shift)["data"]["end_shift"].is_number_integer());

        // The float's receipt printed at the start; the cash-up's reprinted from the listing.
        QVERIFY(test::waitUntil([&] {
            // All jobs are searched, since the float's receipt need not be the latest one by now.
            for (const QByteArray& j : receipt_->jobs())
                if (printedLines(j).contains(QStringLiteral("Total Float Cash 100.0"))) return true;
            return false;
        }));
        demo_->app->nav.open(routes::kCashUpListing);
        auto* page = waitPage<ui::CashUpListingPage>(w);
        QVERIFY(page);
        QVERIFY(test::waitUntil([&] { return page->state().records().size() == 2; }));
        // Counted before the reprint is asked for, so the wait ends only on a new job, and the
        // last job is then the one to read.
        const int before = static_cast<int>(receipt_->jobs().size());
        page->state().print(0);
        QVERIFY(test::waitUntil([&] { return static_cast<int>(receipt_->jobs().size()) > before; }));
        const QStringList lines = printedLines(receipt_->jobs().back());
        // Whole lines are compared after the spaces are collapsed. The rows of notes and coins
        // show two decimals, as in 0.30, while the totals drop a trailing zero, as in 97.3. The
        // negative expected cash appears with its sign.
        for (const char* want : {"Terminal Name Front Counter", "50$ x 1 50.00", ".10$ x 3 0.30", "Counted Sum 97.3", "Float 100.0",
                                 "Expected Cash -2.7", "Cash Variance 0.0", "EFTPOS 0.0 0.0 0.0"})
            QVERIFY2(lines.contains(QString::fromLatin1(want)), want);
        shot(w, QStringLiteral("walk-listing-1366x768"));
    }
};

// Provides the main function, which runs init and cleanup around each test slot. The moc include
// has to follow the class, because a class with Q_OBJECT defined in a source file needs its
// generated code in the same file.
QTEST_MAIN(CashUpScreensTest)
#include "CashUpScreensTest.moc"

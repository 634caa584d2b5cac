/*
 * Drives the payment settings screens through the program's own navigation, against a simulated
 * back office and a scripted card terminal, and checks both what is drawn and what is stored. Qt
 * Test runs init before a case and cleanup after it, so a case starts with new preferences, a new
 * database file and a newly started Program. The case then writes the preferences it needs, builds
 * a RootWindow over app_ and reaches its page through openPage. From there it acts on the widgets
 * and waits on app_->nav or on the page's state, because outcomes arrive through the event loop.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "access/AccessRoutes.h"
#include "fakes/VerifoneTerminal.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/ui/AppStyle.h"
#include "base/ui/SettingsList.h"
#include "core/Clock.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PaymentSettingsPages.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "session/AppServices.h"
#include "settings/SettingsRoutes.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/TableRoutes.h"
#include "tables/TablesSettings.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;

// The card terminal's three settings pages in the program's window on both screen sizes: each fits, has a
// way back and finger-sized keys, the stored Windcave key and user never appear on screen, and a settings
// search result fills the page's search box.
class PaymentSettingsPagesTest : public QObject {
    Q_OBJECT

private:
    // Shared by the cases, since Qt Test runs them on one object, which is why init gives the
    // database file a new name each time. It is declared first, so the folder is removed after the
    // members below are gone.
    QTemporaryDir dir_;
    std::unique_ptr<sim::BackofficeSim> sim_;
    std::unique_ptr<store::Store> db_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<GlobalStateController> global_;
    // Declared after app_ and so destroyed before it by member order. The resets in cleanup are
    // what make app_, which was built with this clock, go first.
    SystemClock clock_;

    static constexpr const char* kKey = "wc-secret-key-on-screen";
    static constexpr const char* kUser = "wc-user-on-screen";

    // Pads head with a space and then a wide letter up to 60 characters, to try the layout with
    // long names: "Device" takes 7 with its space and gets 53 letters more. A head that is already
    // longer comes back uncut.
    static QString sixty(const QString& head) {
        QString s = head + QLatin1Char(' ');
        while (s.size() < 60) s += QLatin1Char('W');
        return s;
    }
    // Saves a picture of the window for a person to look at; nothing compares it, and only a
    // failed save fails the case. The folder comes from VORN_SCREENSHOT_DIR, or the temporary
    // folder when that is not set. The wait before the grab gives the window time to settle after
    // a resize or a page change.
    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(150);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("payment-settings-") + name + ".png")));
    }
    // Reads the installed instance on each call. init installs a new one per case and cleanup
    // removes it, so a reference must not be kept from one case to the next.
    Pref& pref() { return Pref::instance(); }
    // Checks each visible button for a height of at least 44 px and for lying inside the window
    // from left to right. The vertical position is not checked, so a button further down a
    // scrolling page passes. The check macros return only from this function: a failure is
    // recorded, but the calling case goes on.
    static void keysFit(QWidget* root, QWidget* window, const QString& where) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(window)) continue;
            const QString what = where + QStringLiteral(": ") + (b->text().isEmpty() ? b->accessibleName() : b->text());
            QVERIFY2(b->height() >= 44, qPrintable(what + QStringLiteral(" is %1 px high").arg(b->height())));
            const QPoint left = b->mapTo(window, QPoint(0, 0));
            // One pixel of overhang is allowed: in an 800 px window a button at x=700 may be 101
            // px wide, but not 102.
            QVERIFY2(left.x() >= 0 && left.x() + b->width() <= window->width() + 1,
                     qPrintable(what + QStringLiteral(" reaches x=%1").arg(left.x() + b->width())));
        }
    }
    // The window size is compared first because a window whose content has a larger minimum grows
    // beyond the size asked for, and the later width checks would then measure against the wrong
    // window. The page's own minimum width is checked as well, for a page that is too wide without
    // pushing the window.
    void fits(ui::RootWindow& w, QSize size, const QString& where) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(),
                 qPrintable(where + QStringLiteral(" wants %1 px").arg(p->minimumSizeHint().width())));
        auto* back = p->findChild<QPushButton*>(QStringLiteral("settingsBack"));
        QVERIFY2(back && back->isVisibleTo(&w), qPrintable(where + QStringLiteral(" has no way back")));
        keysFit(p, &w, where);
    }
    // Nothing drawn on the page holds the stored credentials.
    void noSecretShown(QWidget* page, const QString& where) {
        // Looks at text() as well as displayText(), so a password field that merely masks the
        // stored key fails too: the key must not be in the widget at all. Placeholders are
        // included because the page uses one to say that a key is stored.
        for (auto* f : page->findChildren<QLineEdit*>())
            for (const QString& s : {f->text(), f->placeholderText(), f->displayText()})
                QVERIFY2(!s.contains(QLatin1String(kKey)) && !s.contains(QLatin1String(kUser)), qPrintable(where + QLatin1Char(' ') + s));
        for (auto* l : page->findChildren<QLabel*>())
            QVERIFY2(!l->text().contains(QLatin1String(kKey)) && !l->text().contains(QLatin1String(kUser)), qPrintable(where));
    }
    // Builds the stack as table page, settings menu, then the wanted page, so that Back from the
    // page lands on kSettings. Returns null when the page does not come up within 3 seconds. The
    // caller must check for that, because the Qt Test macros use a plain return and cannot stand
    // in a function that returns a value.
    QWidget* openPage(ui::RootWindow& w, const QString& route, Json args = Json::object()) {
        app_->nav.replaceAll(routes::kTable);
        app_->nav.open(routes::kSettings);
        app_->nav.open(route, std::move(args));
        if (!test::waitUntil([&] { return w.currentPage() && app_->nav.currentName() == route; }, 3000)) return nullptr;
        test::spin(80);
        return w.currentPage();
    }

private Q_SLOTS:
    // The order matters: the preferences are installed before anything reads them, and the
    // simulator listens before its address is put in the environment, which in turn happens before
    // the program starts. AppServices is built over the preferences and the database, and Program
    // over AppServices.
    void init() {
        QVERIFY(dir_.isValid());
        Pref::install(Pref::inMemory());
        sim_ = std::make_unique<sim::BackofficeSim>();
        // Port 0 lets the system pick a free port, so baseUrl() is asked for only after this call.
        QVERIFY(sim_->listen(0));
        qputenv("VORN_SERVER", sim_->baseUrl().toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        pref().set(key::TERMINAL_ID, "1");
        pref().set(key::USER_ID, "42");
        pref().set(key::TOKEN, "demo-token");
        pref().set(key::FIRST_LOGIN, false);
        // The milliseconds in the name keep a case from opening the database that an earlier case
        // left in the shared folder.
        auto s = store::Store::open(dir_.path(), QStringLiteral("payset-%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(s.ok());
        db_ = std::move(*s);
        app_ = std::make_unique<AppServices>(pref(), *db_, clock_);
        Program::Options o;
        o.dataDir = dir_.path();
        program_ = std::make_unique<Program>(*app_, o);
        QVERIFY(program_->start().ok());
        app_->program = program_.get();
        global_ = program_->makeGlobalState();
        app_->duties = nullptr;
        qApp->setStyleSheet(ui::appStyleSheet());
    }
    // Takes things down in the reverse of the order in which init built them, so that an object
    // goes before the ones it was built on. The preferences go last, since app_ was built with
    // them.
    void cleanup() {
        Config::setAppFlavor(Flavor::VORN);
        global_.reset();
        program_.reset();
        app_.reset();
        db_.reset();
        sim_.reset();
        Pref::install(nullptr);
    }

    void thePagesOnBothSizes() {
        pref().set(key::KEY, kKey);
        pref().set(key::USER, kUser);
        pref().set(key::STATION, sixty(QStringLiteral("Front counter station")).toStdString());
        pref().set(key::DEVICE_ID, sixty(QStringLiteral("Device")).toStdString());
        ui::RootWindow w(*app_);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            struct Shown {
                std::string type;
                QString route, name;
            };
            // Six visits for each window size, twelve in all. The type is what gets stored as
            // PAYMENT_TYPE, the route is the page to open, and the name only labels failures and
            // pictures. One route appears with several types because its page changes with the
            // stored type.
            const std::vector<Shown> shown = {
                {"EFTPOS", routes::kPaymentSettings, QStringLiteral("eftpos-verifone")},
                {"WINCAVE", routes::kPaymentSettings, QStringLiteral("eftpos-windcave")},
                {"smartConnect", routes::kPaymentSettings, QStringLiteral("eftpos-smartconnect")},
                {"EFTPOS", routes::kPaymentTerminal, QStringLiteral("payment-terminal")},
                {"WINCAVE", routes::kPaymentTerminal, QStringLiteral("payment-terminal-windcave")},
                {"smartConnect", routes::kSmartPaySettings, QStringLiteral("smartpay")},
            };
            for (const Shown& s : shown) {
                // Stored before the page opens, so that the page is built for this type.
                pref().set(key::PAYMENT_TYPE, s.type);
                pref().set(key::IP, "127.0.0.1");
                QWidget* page = openPage(w, s.route);
                QVERIFY2(page, qPrintable(s.route));
                const QString where = s.name + QLatin1Char(' ') + tag;
                fits(w, size, where);
                noSecretShown(page, where);
                // The cast gives null for the payment terminal and smartpay pages, so these checks
                // run for the first three rows only.
                if (auto* eftpos = qobject_cast<ui::EftposSettingsPage*>(page)) {
                    QCOMPARE(eftpos->gear()->isVisibleTo(&w), s.type == "smartConnect");
                    // The box shows "Verifone" for the stored value "EFTPOS", while the other two
                    // types appear just as they are stored.
                    QCOMPARE(eftpos->typeBox()->currentText(),
                             s.type == "EFTPOS" ? QStringLiteral("Verifone") : QString::fromStdString(s.type));
                    QCOMPARE(eftpos->fields()->logonKey()->isVisibleTo(&w), s.type == "EFTPOS");
                    if (s.type == "WINCAVE") {
                        QLineEdit* keyField = eftpos->fields()->field(QStringLiteral("windcaveKey"));
                        QVERIFY(keyField->isVisibleTo(&w));
                        QCOMPARE(keyField->echoMode(), QLineEdit::Password);
                        QVERIFY(keyField->placeholderText().contains(QStringLiteral("A key is stored")));
                    }
                }
                shot(w, s.name + QLatin1Char('-') + tag);
                page->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
                QVERIFY2(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettings; }), qPrintable(where));
            }
        }
    }

    // "Log on" asks for the staff PIN once, dials the terminal and shows what it answered, on the page and
    // in a message; a terminal that is not there is said to be unreachable.
    void aLogonShowsItsOutcomeOnThePage() {
        test::VerifoneTerminal terminal;
        QVERIFY(terminal.listen() != 0);
        // Answers whatever arrives with code "00", which the page is expected to report as logged
        // on.
        terminal.setScript([](const test::VerifoneTerminal::Received& r) {
            return std::vector<test::VerifoneTerminal::Action>{test::VerifoneTerminal::reply(test::VerifoneTerminal::answer(r, "00"))};
        });
        pref().set(key::PAYMENT_TYPE, "EFTPOS");
        pref().set(key::IP, "127.0.0.1");
        pref().set(key::PORT, std::to_string(terminal.port()));
        ui::RootWindow w(*app_);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            auto* page = qobject_cast<ui::EftposSettingsPage*>(openPage(w, routes::kPaymentSettings));
            QVERIFY(page);
            // The reachable round must come first: the second one overwrites the stored port with
            // 1, where no terminal is expected to listen, and the real port is put back only after
            // both rounds.
            for (const bool reachable : {true, false}) {
                if (!reachable) pref().set(key::PORT, "1");
                // The port was changed behind the page's back, so the page has to load its values
                // again before the key is tapped.
                page->state().loadValues();
                page->fields()->logonKey()->click();
                // The staff PIN, answered once per page visit.
                if (test::waitUntil([&] { return app_->nav.currentName() == QString::fromLatin1(kLockRoute); }, 1000))
                    app_->nav.close(app_->nav.currentId(), RouteResult(Json(true)));
                QVERIFY(test::waitUntil([&] { return !page->state().busy() && !page->state().lastResult().isEmpty(); }, 5000));
                QLabel* result = page->fields()->result();
                QVERIFY(result->isVisibleTo(&w));
                QVERIFY2(result->text().startsWith(reachable ? QStringLiteral("Logged on") : QStringLiteral("Log on failed")),
                         qPrintable(result->text()));
                // The outcome is also shown in a dialog, recognised by its route name. It has to
                // be closed before the next round, which works on the page beneath it.
                QVERIFY(test::waitUntil([&] { return app_->nav.currentName().startsWith(QStringLiteral("dialog:")); }, 2000));
                shot(w, QStringLiteral("logon-%1-%2x%3")
                            .arg(reachable ? QStringLiteral("ok") : QStringLiteral("unreachable"))
                            .arg(size.width())
                            .arg(size.height()));
                app_->nav.close(app_->nav.currentId());
                test::spin(50);
                // Measured again now that the result text is on the page, since a long message
                // could widen it.
                fits(w, size, QStringLiteral("logon"));
            }
            pref().set(key::PORT, std::to_string(terminal.port()));
        }
        // One log-on for each window size. The attempts on port 1 never reach this terminal, so a
        // count other than two means a repeated or a lost request.
        QCOMPARE(terminal.received.size(), size_t(2));
        QCOMPARE(terminal.received[0].command, std::string("LO?"));
    }

    // A card payment the terminal never confirmed is checked from the Payment Terminal page at once: the
    // terminal's answer closes it there, and the page says so.
    void theOpenCardPaymentIsCheckedFromThePaymentTerminalPage() {
        test::VerifoneTerminal terminal;
        QVERIFY(terminal.listen() != 0);
        // Code "55" stands in this case for a payment that did not go through; the page has to
        // report it as not taken.
        terminal.setScript([](const test::VerifoneTerminal::Received& r) {
            return std::vector<test::VerifoneTerminal::Action>{test::VerifoneTerminal::reply(test::VerifoneTerminal::answer(r, "55"))};
        });
        pref().set(key::PAYMENT_TYPE, "EFTPOS");
        pref().set(key::IP, "127.0.0.1");
        pref().set(key::PORT, std::to_string(terminal.port()));
        // Planted before the page opens, as if an earlier payment had been left without an answer.
        QVERIFY(PaymentRecoveryRecord::write(pref(), {"EFTPOS", "4567890", "T-1", 20, 20, 0}));
        ui::RootWindow w(*app_);
        w.resize(800, 600);
        w.show();
        auto* page = qobject_cast<ui::PaymentTerminalPage*>(openPage(w, routes::kPaymentTerminal));
        QVERIFY(page && page->checkKey() && page->refundsKey());
        // The first round finds the planted payment and settles it. The second taps the same key
        // again and must find nothing left to check.
        for (const bool open : {true, false}) {
            page->checkKey()->click();
            if (test::waitUntil([&] { return app_->nav.currentName() == QString::fromLatin1(kLockRoute); }, 1000))
                app_->nav.close(app_->nav.currentId(), RouteResult(Json(true)));
            // The terminal's answer, shown as the start-up recovery shows it. The processing dialog comes
            // first and closes itself when the answer arrives; the answer's alert is the one to dismiss.
            if (open &&
                test::waitUntil([&] { return app_->nav.currentName() == QStringLiteral("dialog:paymentAlertWithoutConfirm"); }, 5000))
                app_->nav.close(app_->nav.currentId());
            QVERIFY(test::waitUntil([&] { return !page->state().busy() && !page->state().lastResult().isEmpty(); }, 5000));
            const QString said = page->fields()->result()->text();
            QVERIFY2(said.startsWith(open ? QStringLiteral("The open card payment was not taken") : QStringLiteral("No card payment")),
                     qPrintable(said));
            // Holds after both rounds: the first sets the record to complete, and the second must
            // leave it so.
            QCOMPARE(pref().get(key::PAYMENT_STATUS), std::string("COMPLETE"));
            shot(w, QStringLiteral("payment-terminal-checked-%1-800x600").arg(open ? QStringLiteral("open") : QStringLiteral("none")));
        }
        // Only the first round may ask the terminal. With no open payment, the second is answered
        // without sending anything.
        QCOMPARE(terminal.received.size(), size_t(1));
        QCOMPARE(terminal.received[0].command, std::string("RS?"));
    }

    // A key typed on the page stays in its field until the page is left, which stores it after the PIN; the
    // page never shows it again.
    void aTypedKeyIsStoredWhenThePageIsLeft() {
        pref().set(key::PAYMENT_TYPE, "WINCAVE");
        pref().set(key::KEY, kKey);
        ui::RootWindow w(*app_);
        w.resize(800, 600);
        w.show();
        auto* page = qobject_cast<ui::EftposSettingsPage*>(openPage(w, routes::kPaymentSettings));
        QVERIFY(page);
        QLineEdit* keyField = page->fields()->field(QStringLiteral("windcaveKey"));
        keyField->setFocus();
        // Typed key by key into the focused field, as a person would, because setText would not
        // send the edit signals that typing does.
        QTest::keyClicks(keyField, QStringLiteral("wc-new-key"));
        page->state().loadValues();  // any redraw keeps what is typed
        QCOMPARE(keyField->text(), QStringLiteral("wc-new-key"));
        // text() holds the new key, but password mode masks what is drawn.
        QCOMPARE(keyField->displayText().contains(QStringLiteral("wc-new-key")), false);
        page->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
        // Back does not leave at once. With a changed key the lock page comes first, and closing
        // it with true stands for a correct PIN; only then does the settings menu appear, and the
        // new key is read from the preferences after that.
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == QString::fromLatin1(kLockRoute); }, 2000));
        app_->nav.close(app_->nav.currentId(), RouteResult(Json(true)));
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettings; }, 2000));
        QCOMPARE(pref().get(key::KEY), std::string("wc-new-key"));
    }

    // A settings search result opens the page with its title in the search box, leaving only that row.
    void aSearchResultNarrowsThePage() {
        pref().set(key::PAYMENT_TYPE, "EFTPOS");
        ui::RootWindow w(*app_);
        w.resize(800, 600);
        w.show();
        // The title travels in the route's arguments, the way a search result hands it over.
        auto* page =
            qobject_cast<ui::EftposSettingsPage*>(openPage(w, routes::kPaymentSettings, Json{{"searchTitle", "Enable Cash Out Button"}}));
        QVERIFY(page);
        QVERIFY(test::waitUntil([&] { return page->list()->searchBox()->text() == QStringLiteral("Enable Cash Out Button"); }, 2000));
        // switchOf looks a row up by its preference key, so a row that the search has hidden can
        // still be found and asked whether it is visible.
        QVERIFY(page->switchOf("CASH_OUT_ENABLED")->isVisibleTo(&w));
        QVERIFY(!page->switchOf("PIN_ENABLE")->isVisibleTo(&w));
        page->list()->searchBox()->setText(QStringLiteral("cash"));
        test::spin(50);
        // Counts the rows left by "cash". Four of the ten keys below contain that word, yet five
        // rows must stay, so the search cannot be going by the preference key alone.
        int shown = 0;
        for (const char* k :
             {"smart_pay_receipt", "checkDrawerOnEftPosPayment", "ALERT_ON_DECLINED_PAYMENTS", "AlertOnSuccessfullPayments",
              "CASH_OUT_WINDCAVE", "ALERT_ON_FASTCASH", "CASH_OUT_ENABLED", "PIN_ENABLE", "SURCHARGE_ENABLE", "CASH_IN_VISIBILITY"})
            shown += page->switchOf(k)->isVisibleTo(&w) ? 1 : 0;
        QCOMPARE(shown, 5);
        shot(w, QStringLiteral("eftpos-search-cash-800x600"));
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be
// included here, below the class.
QTEST_MAIN(PaymentSettingsPagesTest)
#include "PaymentSettingsPagesTest.moc"

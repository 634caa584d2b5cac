/*
 * Puts the shell's real window through its screens against a simulated back office and measures
 * the widgets once they are laid out. For each test init() provides fresh settings, a simulator
 * and a new database; openWindow() builds the services on them and the window on the services. The
 * test then navigates through app_->nav, waits for a page or dialog to arrive and hands it to
 * fits(), which checks the geometry and saves a picture. The window must be closed before the next
 * size is opened. Settings, flavour, server address and network timeout are shared by the whole
 * process, so init() and cleanup() set them again around each test.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "access/PinRequest.h"
#include "session/AppServices.h"
#include "base/MultiTap.h"
#include "app/ShellRoutes.h"
#include "session/UpdateCenter.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "session/ui/LockScreenPage.h"
#include "session/ui/LoginPage.h"
#include "app/ui/RootWindow.h"
#include "session/ui/TerminalPage.h"
#include "base/Config.h"
#include "base/NetworkUtil.h"
#include "base/BaseSettings.h"
#include "base/ui/FitLabel.h"
#include "core/Clock.h"
#include "fakes/RawHttpServer.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// 60 characters each: a terminal name with blanks, an account (venue) name without any, so both wrapping
// between words and breaking inside one are on show.
const std::string kTerminal = "Front Counter Terminal Beside The Long Window Near The Door1";
// Also the local part of the e-mail address in loginFailuresSayWhatHappened(), where a blank would
// make the address malformed.
const std::string kVenue = "HarbourLightsCafeAndBakeryOnTheWaterfrontQuayStreetAuckland1";

// The small size stays first: tests that run at a single size take kSizes[0] and expect the
// tightest window.
const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};

// Gives "800x600" for a picture's name or a failure message.
QString sizeName(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// A port on which nothing listens: a connection to it is refused at once.
quint16 closedPort() {
    // Port 0 lets the system pick a free port. The number has to be read before close(), because a
    // closed QTcpServer reports port 0.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

}  // namespace

// Renders every screen of the shell at 800 x 600 and 1366 x 768 with 60-character names: the window keeps
// its size, every button lies wholly inside the window and its parents and is at least 44 pixels square,
// and no plain label is cut. The failures of the login, the registration and the terminal list say what
// happened. Every screen is saved as a picture.
class ScreenFitTest : public QObject {
    Q_OBJECT

private:
    // Declared first and so destroyed last: the database file and the update centre's files lie in
    // this folder. The members below follow in order of use, each window on its services and the
    // services on the store.
    QTemporaryDir dir_;
    std::unique_ptr<sim::BackofficeSim> sim_;
    std::unique_ptr<store::Store> db_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<ui::RootWindow> w_;

    // With the name "800x600-lock" the picture becomes fit-800x600-lock.png, in
    // VORN_SCREENSHOT_DIR when that is set and in the system's temporary folder otherwise. A popup
    // with a window of its own is passed in directly, since grabbing the main window would not
    // show it.
    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("fit-") + name + ".png")));
    }

    // Changes the environment of the whole process. Some tests call it with a window already open
    // and expect the next request to go to the new address.
    void useServer(const QString& url) { qputenv("VORN_SERVER", url.toUtf8()); }

    // Needs the settings and db_ of init(), and any settings the test wants the services to start
    // from. The long splash and home delays keep automatic moves from replacing a screen while it
    // is measured; the 5 s grace is what the countdown checks in registrationScreensFit() count
    // from.
    void openWindow(const QSize& size) {
        app_ = std::make_unique<AppServices>(Pref::instance(), *db_, Clock::instance());
        app_->splashMs = 60000;  // the splash stays until the test moves on
        app_->homeDelayMs = 60000;
        app_->registrationGraceMs = 5000;
        app_->deviceId = []() { return QStringLiteral("fit-device"); };
        // The lambda reads app_ when it is called, not now, so it is only usable while app_ is
        // set. Both paths lead into the temporary folder, so an update check leaves nothing
        // elsewhere on the machine.
        app_->updateCenterFactory = [this]() {
            UpdateCenter::Options o;
            o.buildNumber = 1;
            o.versionStorePath = dir_.filePath(QStringLiteral("platform.ini"));
            o.downloadDir = dir_.filePath(QStringLiteral("updates/"));
            return std::make_unique<UpdateCenter>(app_->dialogs, o);
        };
        w_ = std::make_unique<ui::RootWindow>(*app_);
        w_->resize(size);
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    }

    // The window goes first because it was built on *app_. Events still pending then get a moment
    // to run before another window opens. Calling this twice does no harm, which cleanup() relies
    // on after a test that has closed its own window.
    void closeWindow() {
        w_.reset();
        app_.reset();
        test::spin(50);
    }

    // The layer a person can touch now: the top dialog, else the current page.
    QWidget* topLayer() const { return w_->topDialog() ? w_->topDialog() : w_->currentPage(); }

    // The widget's rectangle in root's coordinates: a button at (10, 5) in a card at (100, 50) of
    // the window starts at (110, 55). root must be an ancestor of w, as mapTo() requires.
    static QRect inWindow(QWidget* w, QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

    // The checks every screen must pass, then its picture.
    void fits(const QSize& size, const QString& name) {
        // A failed check returns from this helper only; the calling test carries on but is
        // reported as failed.
        test::spin(120);  // layouts settle, wrapped labels take their heights
        ui::RootWindow& w = *w_;
        // Compared exactly, because a window whose content needs more room can be made larger than
        // the size it was given.
        QVERIFY2(w.size() == size,
                 qPrintable(QStringLiteral("%1: window %2x%3, expected %4").arg(name).arg(w.width()).arg(w.height()).arg(sizeName(size))));
        // The larger of the layout's minimum and the explicit one, in each direction. A hint of
        // 780x620 with a minimum of 640x480 gives 780x620, which fails at 800x600 because of its
        // height.
        const QSize min = w.minimumSizeHint().expandedTo(w.minimumSize());
        QVERIFY2(min.width() <= size.width() && min.height() <= size.height(),
                 qPrintable(QStringLiteral("%1: needs at least %2x%3").arg(name).arg(min.width()).arg(min.height())));
        // Only what can be touched is measured: the page beneath a dialog is left out, while the
        // strip with the full screen button is checked together with every screen.
        QList<QWidget*> layers = {topLayer(), w.fullScreenButton()->parentWidget()};
        QList<QAbstractButton*> buttons;
        for (QWidget* layer : layers)
            for (auto* b : layer->findChildren<QAbstractButton*>())
                if (b->isVisible()) buttons << b;
        // Guards against passing with nothing measured. The three exceptions are matched as parts
        // of the name, so "home-spinner" and "locker" may be without buttons, while "lock" must
        // have at least one.
        QVERIFY2(!buttons.isEmpty() || name.contains("splash") || name.contains("locker") || name.contains("spinner"),
                 qPrintable(name + ": no button found"));
        // The strip's rectangle, held against the buttons of the page or dialog further down.
        const QRect strip = inWindow(w.fullScreenButton()->parentWidget(), &w);
        for (QAbstractButton* b : buttons) {
            const QString what =
                QStringLiteral("%1: button \"%2\" (%3)").arg(name, b->text().isEmpty() ? b->accessibleName() : b->text(), b->objectName());
            const QRect r = inWindow(b, &w);
            // The whole rectangle has to be inside; touching the window's edge still passes.
            QVERIFY2(w.rect().contains(r), qPrintable(what + " leaves the window"));
            // A button can lie inside the window and still be clipped by a smaller ancestor, such
            // as a scroll area's viewport. Each parent up to the window is therefore compared in
            // the same window coordinates.
            for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
                QVERIFY2(inWindow(p, &w).contains(r), qPrintable(what + " is cut by " + p->metaObject()->className()));
            // Both directions count: 44x44 passes, 200x43 does not.
            QVERIFY2(b->width() >= 44 && b->height() >= 44,
                     qPrintable(what + QStringLiteral(" is %1x%2").arg(b->width()).arg(b->height())));
            // The strip's own buttons necessarily overlap it and are exempt; another button that
            // meets it would be partly covered.
            if (b->parentWidget() != w.fullScreenButton()->parentWidget())
                QVERIFY2(!strip.intersects(r), qPrintable(what + " lies under the window's strip"));
        }
        // Wrapping labels answer a lack of width with more lines, so width says nothing about
        // them, and ui::FitLabel is left out too. Any other label needs its hinted width: one that
        // asks for 210 pixels and gets 180 is reported as cut.
        for (auto* l : topLayer()->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || qobject_cast<ui::FitLabel*>(l)) continue;
            QVERIFY2(
                l->width() >= l->sizeHint().width(),
                qPrintable(
                    QStringLiteral("%1: label \"%2\" is cut (%3 of %4)").arg(name, l->text()).arg(l->width()).arg(l->sizeHint().width())));
        }
        shot(w, sizeName(size) + "-" + name);
    }

    // Polls until the top dialog carries the wanted dialogKind and gives nullptr when the time
    // runs out, so callers must check the result. A dialog of that kind lying under another one is
    // not found.
    ui::DialogView* waitDialog(const QString& kind, int ms = 8000) {
        ui::DialogView* found = nullptr;
        test::waitUntil(
            [&]() {
                auto* d = qobject_cast<ui::DialogView*>(w_->topDialog());
                // An earlier dialog of the same kind that is still on top would be taken for the
                // new one. Tests close the old one before they wait again.
                if (d && d->property("dialogKind").toString() == kind) found = d;
                return found != nullptr;
            },
            ms);
        return found;
    }

    // A missing dialog gives an empty text rather than a crash.
    static QString dialogText(ui::DialogView* d) { return d ? QString::fromStdString(d->form().text) : QString(); }

    // Gives nullptr if no such page becomes current in time. A current page that already has the
    // type is returned at once, so a change between two pages of one type has to be awaited by
    // other means, such as the depth of the navigation stack.
    template <class Page>
    Page* waitPage(int ms = 5000) {
        Page* p = nullptr;
        test::waitUntil([&]() { return (p = qobject_cast<Page*>(w_->currentPage())) != nullptr; }, ms);
        return p;
    }

    // Loads the login page, which opens on its code view, and switches it to user name and
    // password. The result is nullptr when the page never came.
    ui::LoginPage* passwordView() {
        app_->nav.replaceAll(routes::kLogin);
        auto* page = waitPage<ui::LoginPage>();
        if (page) page->withPasswordButton()->click();
        return page;
    }

    // Leaves the settings as for an account that has signed in and registered its terminal,
    // without going through those screens. User 42 and terminal 1 match the list init() serves,
    // where kTerminal comes first and gets id 1. Call it before openWindow().
    void signedIn() {
        Pref& p = Pref::instance();
        p.set(key::USER_LOGGED, true);
        p.set(key::TERMINAL_LOGGED, true);
        p.set(key::USER_ID, "42");
        p.set(key::USER_NAME, kVenue);
        p.set(key::termoinal_name, kTerminal);
        p.set(key::TERMINAL_ID, "1");
        p.set(key::MAIN_TERMINAL, "1");
        p.set(key::TOKEN, "sim-demo-token-7f3c2a");
    }

private Q_SLOTS:
    // The style sheet belongs to the application, so one call covers every window. Without it,
    // sizes would be measured on unstyled widgets.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qApp->setStyleSheet(ui::appStyleSheet());
    }

    // QtTest runs this before each test function, and for a data-driven one before each row.
    void init() {
        Pref::install(Pref::inMemory());
        sim_ = std::make_unique<sim::BackofficeSim>();
        // Port 0 takes any free port, so the base URL is only asked for after this call.
        QVERIFY(sim_->listen(0));
        // The account's terminals, with long names.
        sim_->on("POST", "/api/getallterminal", [](const sim::BackofficeSim::Request&) {
            Json list = Json::array();
            // The third name joins a short part that can wrap with a run of 40 letters that
            // cannot. Ids are given in this order, from 1 to 4.
            const std::vector<std::string> names = {kTerminal, "Bar", "Kitchen Pass " + std::string(40, 'X'), "Patio"};
            int id = 1;
            for (const auto& n : names)
                list.push_back(Json{{"id", id++},
                                    {"user_id", 42},
                                    {"name", n},
                                    {"fcm_id", nullptr},
                                    {"device_id", nullptr},
                                    {"created_at", "2024-01-10 09:00:00"},
                                    {"updated_at", "2024-01-10 09:00:00"}});
            return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"data", list}});
        });
        useServer(sim_->baseUrl());
        // The folder is shared by all tests; the milliseconds in the name give each test a
        // database of its own.
        auto s = store::Store::open(dir_.path(), QStringLiteral("fit-%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(s.ok());
        db_ = std::move(*s);
        // Flavour and shared tap state outlive a test, so both are put back to a known start here,
        // also after a test that stopped halfway.
        Config::setAppFlavor(Flavor::VORN);
        MultiTap::resetShared();
    }

    // Runs after failed tests too, when a window may still be open. Window and services go before
    // the store they were built on, and the simulator after them. The last line restores the 30 s
    // that loginFailuresSayWhatHappened() cuts to 400 ms.
    void cleanup() {
        closeWindow();
        db_.reset();
        sim_.reset();
        Pref::install(nullptr);
        NetworkUtil::setTimeout(std::chrono::milliseconds(30000));
    }

    // Goes from the splash through the home spinner to both views of the login page. The test
    // moves by replaceAll() itself, since the splash and home delays of openWindow() are far
    // longer than its checks. The form's expected width is cut to whole pixels: on a page 1366
    // wide, 1202.08 becomes 1202.
    void startScreensFit() {
        for (const QSize& size : kSizes) {
            openWindow(size);
            w_->start();
            fits(size, "splash");
            app_->nav.replaceAll(routes::kHome);
            fits(size, "home-spinner");

            app_->nav.replaceAll(routes::kLogin);
            auto* login = waitPage<ui::LoginPage>();
            QVERIFY(login);
            fits(size, "login-code");
            // The flavour chooser's rows are finger-sized.
            auto* chooser = login->findChild<QComboBox*>("flavorChooser");
            QVERIFY(chooser);
            // The rows must be on screen before their rectangles can be measured.
            chooser->showPopup();
            test::spin(100);
            QAbstractItemView* rows = chooser->view();
            QVERIFY(rows->isVisible());
            QVERIFY2(rows->visualRect(rows->model()->index(0, 0)).height() >= 44,
                     qPrintable(QString::number(rows->visualRect(rows->model()->index(0, 0)).height())));
            // The popup is a window of its own, so its window is grabbed instead of the main one.
            shot(*rows->window(), sizeName(size) + "-flavour-chooser");
            chooser->hidePopup();

            login->withPasswordButton()->click();
            fits(size, "login-password");
            // The form is 88 % of the width; the password field lines up with the others and holds its eye.
            QCOMPARE(login->form()->width(), static_cast<int>(login->width() * 0.88));
            auto* email = login->findChild<QLineEdit*>("email");
            auto* password = login->findChild<QLineEdit*>("password");
            // The eye is looked up inside the password field because it is that field's child; its
            // position is therefore relative to the field, as the containment check below expects.
            auto* eye = password->findChild<QToolButton*>("eye");
            QVERIFY(eye && eye->isVisible());
            // Compared in window coordinates, so the check holds even if the two fields have
            // different parents.
            QCOMPARE(inWindow(password, w_.get()).left(), inWindow(email, w_.get()).left());
            QCOMPARE(password->width(), email->width());
            QVERIFY(password->rect().contains(QRect(eye->pos(), eye->size())));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            eye->click();
            QCOMPARE(password->echoMode(), QLineEdit::Normal);

            closeWindow();
        }
    }

    // Only the account is signed in and no terminal is registered, which is the state in which the
    // terminal page is used.
    void registrationScreensFit() {
        Pref::instance().set(key::USER_LOGGED, true);
        Pref::instance().set(key::USER_ID, "42");
        for (const QSize& size : kSizes) {
            openWindow(size);
            app_->nav.replaceAll(routes::kTerminal);
            auto* page = waitPage<ui::TerminalPage>();
            QVERIFY(page);
            // The end of loading alone could also mean that loading has not begun or has failed,
            // so the list itself is asked for too.
            QVERIFY(test::waitUntil([&]() { return !page->state().isLoading() && page->state().terminalList(); }));
            fits(size, "terminals");
            // Half the screen in landscape.
            QCOMPARE(page->column()->width(), size.width() / 2);
            // Rows are matched by the full name in their terminalName property, whatever text the
            // button shows.
            for (auto* b : page->findChildren<QPushButton*>())
                if (b->property("terminalName").toString() == QString::fromStdString(kTerminal)) b->click();
            test::spin(50);
            fits(size, "terminals-selected");

            // Manual mode: a free name with suggestions, each row finger-sized.
            page->state().toggleManualMode();
            // Here "terminalName" is the field's object name; on the buttons above it is a dynamic
            // property, so the two lookups do not meet.
            auto* field = page->findChild<QLineEdit*>("terminalName");
            QVERIFY(field);
            field->setFocus();
            QTest::keyClicks(field, "a");
            // The offscreen window is never active, so the completer is asked to show itself.
            field->completer()->setCompletionPrefix(QStringLiteral("a"));
            field->completer()->complete();
            QAbstractItemView* popup = field->completer()->popup();
            QVERIFY(test::waitUntil([&]() { return popup->isVisible(); }, 2000));
            // With no suggestion at all, index (0, 0) would be invalid and its rectangle empty, so
            // the height check also proves that there is at least one row.
            QVERIFY2(popup->visualRect(popup->model()->index(0, 0)).height() >= 44,
                     qPrintable(QString::number(popup->visualRect(popup->model()->index(0, 0)).height())));
            shot(*popup->window(), sizeName(size) + "-terminal-suggestions");
            // The popup has to go before the page beneath it is measured and photographed.
            popup->hide();
            fits(size, "terminals-manual");

            // The grace dialog counts down to the registration.
            page->state().setName(kTerminal);
            page->state().pressRegister();
            auto* grace = waitDialog("registration");
            QVERIFY(grace);
            QVERIFY(dialogText(grace).startsWith("Logging in as \n "));
            // A second may already have passed by the time the text is read, so 4 is accepted
            // beside 5.
            QVERIFY2(grace->countdownText().startsWith("Registering in 5 s") || grace->countdownText().startsWith("Registering in 4 s"),
                     qPrintable(grace->countdownText()));
            fits(size, "registration-grace");
            // Together with the time fits() took, more than one second has gone since the dialog
            // came: a countdown from 5 must now show 4 or 3, and one that stands still at 5 fails.
            test::spin(1100);
            QVERIFY2(grace->countdownText().contains(QRegularExpression("in [34] s")), qPrintable(grace->countdownText()));
            // Cancelling keeps the registration from going through, so the second size starts from
            // an unregistered terminal as well.
            QVERIFY(grace->press("Cancel"));
            closeWindow();
        }
    }

    // Walks through everything that can stand over the lock page: its menu, the wrong PIN message,
    // the sign-out pad and the confirmation. Each is closed before the next is opened, so that
    // topLayer() always yields the one being measured.
    void lockScreensFit() {
        signedIn();
        for (const QSize& size : kSizes) {
            openWindow(size);
            app_->nav.replaceAll(QString::fromLatin1(kLockRoute), PinRequest{}.toJson());
            auto* lock = waitPage<ui::LockScreenPage>();
            QVERIFY(lock);
            fits(size, "lock");
            // Both 60-character names must be in the footer's text in full.
            QVERIFY(lock->footer()->text().contains(QString::fromStdString(kTerminal)));
            QVERIFY(lock->footer()->text().contains(QString::fromStdString(kVenue)));
            QVERIFY(!lock->purpose()->isVisible());

            QMenu* menu = lock->openMenu();
            QVERIFY(test::waitUntil([&]() { return menu->isVisible(); }, 2000));
            // lockMenuSaysWhatHappened() relies on this order and count: "Sync" at 0, "Update" at
            // 1.
            QCOMPARE(menu->actions().size(), 2);
            for (QAction* a : menu->actions()) QVERIFY2(menu->actionGeometry(a).height() >= 44, qPrintable(a->text()));
            shot(*menu, sizeName(size) + "-lock-menu");
            // The menu's position is in screen coordinates, so it is mapped into the window before
            // the comparison.
            QVERIFY(w_->rect().contains(QRect(w_->mapFromGlobal(menu->pos()), menu->size())));
            menu->close();

            for (QChar c : QStringLiteral("9999")) lock->pressKey(QString(c));  // nobody has it
            auto* sorry = waitDialog("message");
            QVERIFY(sorry);
            QCOMPARE(dialogText(sorry), QStringLiteral("You Have Entered An Incorrect Pin"));
            fits(size, "lock-wrong-pin");
            // The message must be gone before the sign-out pad can become the top layer.
            QVERIFY(sorry->press("Ok"));

            // Signing out: the PIN pad says what it is for.
            auto signOut = lock->state().signOut(app_->gate, []() -> QCoro::Task<void> { co_return; });
            // The pad is another LockScreenPage on top of the first, so waitPage() alone would
            // accept the old one at once. Depth 2 shows that the new one is there, and the
            // comparison with lock confirms it.
            QVERIFY(test::waitUntil([&]() { return app_->nav.depth() == 2; }));
            auto* pad = waitPage<ui::LockScreenPage>();
            QVERIFY(pad && pad != lock);
            QVERIFY(pad->purpose()->isVisible());
            QCOMPARE(pad->purpose()->text(), QStringLiteral("Enter a staff PIN to sign this terminal out"));
            fits(size, "sign-out-pin");
            // Takes the sign-out pad away without a PIN, which leaves the first lock page on top
            // again.
            app_->nav.pop();

            auto confirm = app_->dialogs.confirmAlert("Would you like to confirm logout ?");
            auto* question = waitDialog("confirmAlert");
            QVERIFY(question);
            // The backdrop is told apart by its object name, the handle a style sheet selects it
            // by.
            QCOMPARE(question->objectName(), QStringLiteral("backdropDark"));
            fits(size, "logout-confirm");
            // The dialog is left by its close button here, not by one of its answers.
            auto* x = question->findChild<QToolButton*>("dialogClose");
            QVERIFY(x);
            x->click();

            app_->nav.replaceAll(QString::fromLatin1(kLockerRoute));
            fits(size, "locker");
            app_->nav.replaceAll(routes::kTable);
            fits(size, "placeholder");
            closeWindow();
        }
    }

    // A quick pair of taps arrives as a press and a double click; the demo login goes on the fifth tap.
    void demoLoginOnTheFifthTap() {
        // Events are built by hand to reproduce the exact sequence of quick taps: press, double
        // click, press, double click, press, each followed by a release.
        openWindow(kSizes[0]);
        app_->nav.replaceAll(routes::kLogin);
        auto* login = waitPage<ui::LoginPage>();
        QVERIFY(login);
        QWidget* ring = login->countdownRing();
        for (int i = 0; i < 5; ++i) {
            // Checked before each tap: with i = 4, four taps have been sent and the login must
            // still be idle. A login that starts too early is reported with the number of taps it
            // took.
            QVERIFY2(!login->state().isBusy(), qPrintable(QStringLiteral("busy after %1 taps").arg(i)));
            const QPointF at(10, 10);
            const QEvent::Type type = i % 2 == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
            QMouseEvent press(type, at, ring->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ring, &press);
            // For a release, the buttons argument holds what is still down afterwards, hence
            // NoButton.
            QMouseEvent release(QEvent::MouseButtonRelease, at, ring->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(ring, &release);
        }
        // sendEvent() returns only after the event is handled, so the login is under way or
        // already through by now.
        QVERIFY(login->state().isBusy() || app_->nav.currentName() == routes::kTerminal);
        QVERIFY(test::waitUntil([&]() { return app_->nav.currentName() == routes::kTerminal; }));
    }

    // Holding "Would you like to login with username and password instead ?" checks for an update, and says
    // there is none; it does not switch to the password view.
    void longPressChecksForAnUpdate() {
        openWindow(kSizes[0]);
        app_->nav.replaceAll(routes::kLogin);
        auto* login = waitPage<ui::LoginPage>();
        QVERIFY(login);
        QPushButton* link = login->withPasswordButton();
        QTest::mousePress(link, Qt::LeftButton);
        // The button stays down for 800 ms to count as held. The release that follows would
        // complete an ordinary click, which is why the link's visibility is checked at the end.
        test::spin(800);
        QTest::mouseRelease(link, Qt::LeftButton);
        auto* said = waitDialog("snackbar");
        QVERIFY(said);
        QVERIFY2(dialogText(said).startsWith("No update available"), qPrintable(dialogText(said)));
        QVERIFY(link->isVisible());  // still the code view
        fits(kSizes[0], "update-none");
    }

    void lockMenuSaysWhatHappened() {
        signedIn();
        openWindow(kSizes[0]);
        app_->nav.replaceAll(QString::fromLatin1(kLockRoute), PinRequest{}.toJson());
        auto* lock = waitPage<ui::LockScreenPage>();
        QVERIFY(lock);
        QMenu* menu = lock->openMenu();
        menu->actions().at(0)->trigger();  // "Sync"
        // trigger() runs the action without a click in the menu, so the menu does not close by
        // itself.
        menu->close();
        auto* done = waitDialog("snackbar");
        QVERIFY(done);
        QCOMPARE(done->form().title, std::string("Alert"));
        QCOMPARE(dialogText(done), QStringLiteral("Sync Finished"));
        fits(kSizes[0], "sync-finished");
        // The snackbar is closed rather than waited out; otherwise the next waitDialog("snackbar")
        // would return this one.
        app_->nav.close(app_->nav.currentId());

        // The address changes under the open window, so the same menu entry now meets a refused
        // connection.
        useServer(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        menu = lock->openMenu();
        menu->actions().at(0)->trigger();
        menu->close();
        auto* failed = waitDialog("snackbar");
        QVERIFY(failed);
        QVERIFY2(dialogText(failed).startsWith("Sync failed: "), qPrintable(dialogText(failed)));
        app_->nav.close(app_->nav.currentId());
        menu = lock->openMenu();
        menu->actions().at(1)->trigger();  // "Update"
        menu->close();
        auto* noUpdate = waitDialog("snackbar");
        QVERIFY(noUpdate);
        QVERIFY2(dialogText(noUpdate).startsWith("Update check failed: could not reach the update service"),
                 qPrintable(dialogText(noUpdate)));
        fits(kSizes[0], "update-failed");
    }

    // "System error  " and then what went wrong: a refused connection, a time-out, a reply that is no JSON.
    void loginFailuresSayWhatHappened_data() {
        // Only the start of each message is given, up to the colon before the port, because the
        // port differs from run to run.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << "refused"
                                 << "System error  could not connect to 127.0.0.1:";
        QTest::newRow("time-out") << "timeout"
                                  << "System error  no answer from 127.0.0.1:";
        QTest::newRow("not JSON") << "html"
                                  << "System error  the reply from 127.0.0.1:";
        QTest::newRow("refused credentials") << "refusal"
                                             << "Incorrect credentials";
    }
    void loginFailuresSayWhatHappened() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        test::RawHttpServer server([kind](const QByteArray&) -> std::vector<test::RawHttpServer::Chunk> {
            // This answer is held back for 5000 ms, far beyond the 400 ms timeout set below, so
            // the client gives up first.
            if (kind == "timeout") return {{5000, test::RawHttpServer::reply(200, "{}")}};
            if (kind == "refusal") return {{0, test::RawHttpServer::reply(401, R"({"status": false, "message": "nope"})")}};
            return {{0, test::RawHttpServer::reply(502, "<html><body>Bad gateway</body></html>", {"Content-Type: text/html"})}};
        });
        QVERIFY(server.listen());
        // The refused case goes past the raw server to a port nobody listens on; the other kinds
        // are answered by it.
        useServer(kind == "refused" ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort()) : server.url(QString()));
        NetworkUtil::setTimeout(std::chrono::milliseconds(400));
        for (const QSize& size : kSizes) {
            openWindow(size);
            auto* login = passwordView();
            QVERIFY(login);
            // With the 13 characters of the domain the address comes to 73, so long input is on
            // show in the field as well.
            login->findChild<QLineEdit*>("email")->setText(QString::fromStdString(kVenue) + "@example.test");
            login->findChild<QLineEdit*>("password")->setText(QStringLiteral("a-password"));
            for (auto* b : login->findChildren<QPushButton*>())
                if (b->text() == "Login") b->click();
            auto* alert = waitDialog("showAlert");
            QVERIFY(alert);
            QVERIFY2(dialogText(alert).startsWith(expected), qPrintable(dialogText(alert)));
            // The timeout is 400 ms, but the message speaks of 1 s: a part of a second is stated
            // as a whole one and never as 0.
            if (kind == "timeout") QVERIFY2(dialogText(alert).contains("within 1 s"), qPrintable(dialogText(alert)));
            if (kind == "html") QVERIFY2(dialogText(alert).contains("is not JSON (HTTP status 502)"), qPrintable(dialogText(alert)));
            if (kind == "refused") QVERIFY2(dialogText(alert).contains("Connection refused"), qPrintable(dialogText(alert)));
            QCOMPARE(alert->card()->objectName(), QStringLiteral("cardAlert"));  // radius 5, grey outline
            QCOMPARE(alert->form().title, std::string(kind == "refusal" ? "Warning.." : "Alert.."));
            fits(size, "login-error-" + kind);
            QVERIFY(alert->press("Close"));
            // Once the alert is closed, the page must be ready for another attempt.
            QVERIFY(!login->state().isBusy());
            closeWindow();
        }
    }

    // An unreachable back office is named on the terminal page, not taken for an account without terminals;
    // a registration that cannot reach it says so after "Something went wrong".
    void registrationFailuresSayWhatHappened() {
        Pref::instance().set(key::USER_LOGGED, true);
        Pref::instance().set(key::USER_ID, "42");
        useServer(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        for (const QSize& size : kSizes) {
            openWindow(size);
            app_->nav.replaceAll(routes::kTerminal);
            auto* page = waitPage<ui::TerminalPage>();
            QVERIFY(page);
            // Waits for the error itself, since the end of loading alone would not tell a failure
            // from an empty account.
            QVERIFY(test::waitUntil([&]() { return page->state().loadError().has_value(); }));
            auto* why = page->findChild<ui::FitLabel*>("loadError");
            QVERIFY(why);
            QVERIFY2(why->text().startsWith("could not connect to 127.0.0.1:") && why->text().contains("Connection refused"),
                     qPrintable(why->text()));
            for (auto* l : page->findChildren<QLabel*>()) QVERIFY(!l->text().contains("No Terminals are currently accessible"));
            fits(size, "terminals-unreachable");

            // Shortens the 5 s that openWindow() set, and must follow it, because each new window
            // gets fresh services with the long grace.
            app_->registrationGraceMs = 100;
            // With no list there is nothing to choose from, so the registration is started
            // directly by name.
            page->state().registerTerminal(kTerminal);
            auto* said = waitDialog("snackbar");
            QVERIFY(said);
            QVERIFY2(dialogText(said).startsWith("Something went wrong\ncould not connect to 127.0.0.1:"), qPrintable(dialogText(said)));
            fits(size, "registration-error");
            closeWindow();
        }
        // A back office that answers with no terminals keeps the notice of its own.
        useServer(sim_->baseUrl());
        // Takes the place of the handler from init() for the same path, while the simulator keeps
        // running on its port.
        sim_->on("POST", "/api/getallterminal", [](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"data", Json::array()}});
        });
        for (const QSize& size : kSizes) {
            openWindow(size);
            app_->nav.replaceAll(routes::kTerminal);
            auto* page = waitPage<ui::TerminalPage>();
            QVERIFY(page);
            // An empty list still has to count as a list that was received; only a failed request
            // leaves an error instead.
            QVERIFY(test::waitUntil([&]() { return !page->state().isLoading() && page->state().terminalList(); }));
            bool notice = false;
            for (auto* l : page->findChildren<QLabel*>()) notice = notice || l->text().contains("No Terminals are currently accessible");
            QVERIFY(notice);
            QVERIFY(!page->state().loadError());
            fits(size, "terminals-none");
            closeWindow();
        }
    }

    // Checks the strip's layout for the default flavour, then that a kiosk shows neither of its
    // buttons.
    void stripAlongTheTop() {
        openWindow(kSizes[0]);
        app_->nav.replaceAll(routes::kTable);
        test::spin(50);
        QToolButton* full = w_->fullScreenButton();
        QToolButton* keys = w_->keyboardButton();
        QVERIFY(full->isVisible() && keys->isVisible());
        QCOMPARE(inWindow(full, w_.get()).topLeft(), QPoint(50, 0));
        // QRect::right() is the last pixel inside, so buttons that stand directly side by side
        // pass and an overlap of one pixel fails.
        QVERIFY(inWindow(keys, w_.get()).left() > inWindow(full, w_.get()).right());
        QVERIFY(!w_->shiftDot()->isVisible());
        app_->shiftOpen = []() { return true; };
        // Asks the function set above at intervals of 50 ms, so the dot has ample time to appear
        // within the second allowed below.
        w_->rootState().watchShift([this]() { return app_->shiftOpen(); }, 50);
        QVERIFY(test::waitUntil([&]() { return w_->shiftDot()->isVisible(); }, 1000));
        // In a window 800 wide the dot's last pixel is at 785, which leaves 14 pixels free beside
        // it.
        QCOMPARE(inWindow(w_->shiftDot(), w_.get()).right(), w_->width() - 15);
        fits(kSizes[0], "shift-open");
        closeWindow();

        // Changed while no window exists, so that the next one is built as a kiosk.
        Config::setAppFlavor(Flavor::KIOSK);
        openWindow(kSizes[0]);
        app_->nav.replaceAll(routes::kKiosk);
        test::spin(50);
        QVERIFY(!w_->fullScreenButton()->isVisible());
        QVERIFY(!w_->keyboardButton()->isVisible());
        Config::setAppFlavor(Flavor::VORN);
    }
};

// Supplies main() with a QApplication and runs the slots above. The generated .moc has to be
// included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"

/*
 * Drives the real program window through its settings routes and checks the geometry of what
 * appears. Qt Test calls init() before and cleanup() after each test, so each starts on a fresh
 * demo program held in demo_. The page test first stores long names and preferences, then walks
 * the routes for both themes and window sizes, measuring, capturing and leaving each page by its
 * back key. The dialog test opens a multi-select over one page and checks its card, its keys and
 * its preset choice. Navigation is awaited by polling, so a page is measured only once it is
 * current.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/MultiSelect.h"
#include "base/PrefKeys.h"
#include "base/ui/AppStyle.h"
#include "base/ui/MultiSelectDialog.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/ui/KioskSettingsPages.h"
#include "session/AppServices.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/DisplayPicturesPage.h"
#include "settings/ui/OptionsPage.h"
#include "settings/ui/TilePagesUi.h"
#include "store/Store.h"
#include "tables/TablesSettings.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"

using namespace vorn;

// The option pages, the two tile pages, the display pictures, the kiosk settings pages and the switch-list
// dialog in the program's window: both screen sizes, 60-character names wherever a name is drawn, the dark
// theme too. Each must fit the window's width, offer a way back and keep every key a finger can hit.
class OptionScreensTest : public QObject {
    Q_OBJECT

private:
    // Belongs to the test object rather than to one test, so the folder and the files in it last
    // until the whole run ends.
    QTemporaryDir dir_;  // the pictures a test makes
    // A RootWindow made in a test refers to the app inside this object. The windows are locals of
    // the tests, so they are gone before cleanup() resets it.
    std::unique_ptr<test::DemoProgram> demo_;

    // Pads with the wide letter W so the text takes up much room in a proportional font. A
    // 29-character head gets one space and 30 Ws; a head already longer than 59 characters only
    // gains the space, as nothing is cut.
    static QString sixty(const QString& head) {
        QString s = head + QLatin1Char(' ');
        while (s.size() < 60) s += QLatin1Char('W');
        return s;
    }
    // QVERIFY returns from this helper alone: a failed capture marks the test as failed, but the
    // caller carries on.
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name)); }
    Pref& pref() { return Pref::instance(); }
    // Polls for up to three seconds until the current page is a T. Returns null when that never
    // happens, so callers must check the result. T needs its own Q_OBJECT for the cast to tell it
    // from its base class.
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; }, 3000);
        return p;
    }
    // Every visible key inside the window's width and at least 44 px high; switches count by their row.
    static void keysFit(QWidget* root, QWidget* window, const QString& where) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            // Asks whether the key would show if the window did, so keys on hidden panels are
            // skipped while keys merely scrolled out of view are still measured.
            if (!b->isVisibleTo(window)) continue;
            // Keys without text are named by their accessible name, so that a failure message can
            // still point at one.
            const QString what = where + QStringLiteral(": ") + (b->text().isEmpty() ? b->accessibleName() : b->text());
            QVERIFY2(b->height() >= 44, qPrintable(what + QStringLiteral(" is %1 px high").arg(b->height())));
            // mapTo() requires the window to be an ancestor of the key, so root must live inside
            // window.
            const QPoint left = b->mapTo(window, QPoint(0, 0));
            // One pixel of slack on the right: in an 800 px window a key may end at 801. The left
            // edge has none.
            QVERIFY2(left.x() >= 0 && left.x() + b->width() <= window->width() + 1,
                     qPrintable(what + QStringLiteral(" reaches x=%1").arg(left.x() + b->width())));
        }
    }
    void fits(ui::RootWindow& w, QSize size, const QString& where) {
        // A widget cannot be resized below its minimum size, so a window whose contents demand
        // more than the requested size is caught here.
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        // The hint is the least width the page's layout asks for, which can exceed the window even
        // when the page itself has been squeezed to fit.
        QVERIFY2(p->minimumSizeHint().width() <= size.width(),
                 qPrintable(where + QStringLiteral(" wants %1 px").arg(p->minimumSizeHint().width())));
        auto* back = p->findChild<QPushButton*>(QStringLiteral("settingsBack"));
        QVERIFY2(back && back->isVisibleTo(&w), qPrintable(where + QStringLiteral(" has no way back")));
        keysFit(p, &w, where);
    }
    // 60-character names for what the pages list: price tags, categories, suggested products.
    void fillNames() {
        // Must run before the pages are opened, since the page test expects counts that follow
        // from these rows.
        DatabaseController& data = demo_->program->data();
        std::vector<PriceTagObject> tags;
        for (int i = 1; i <= 3; ++i) {
            PriceTagObject t;
            t.id = i;
            t.userId = 1;
            t.tagName = sixty(QStringLiteral("Happy Hour %1").arg(i)).toStdString();
            tags.push_back(t);
        }
        QVERIFY(data.ingest().take<PriceTagObject>(std::move(tags)).ok());
        std::vector<CategoryObject> cats;
        for (int i = 1; i <= 8; ++i) {
            CategoryObject c;
            c.id = i;
            c.catId = i;
            c.userId = 1;
            c.catName = sixty(QStringLiteral("Breakfast and Brunch %1").arg(i)).toStdString();
            c.is_pos = 1;
            cats.push_back(c);
        }
        QVERIFY(data.ingest().take<CategoryObject>(std::move(cats)).ok());
        std::vector<ProductObject> products;
        std::string chosen;
        for (int i = 1; i <= 5; ++i) {
            ProductObject p;
            // Ids run from 901 to 905, and all five products belong to category 1, stored above.
            p.id = 900 + i;
            p.categoryId = 1;
            p.userId = 1;
            p.name = sixty(QStringLiteral("Smoked Salmon Bagel %1").arg(i)).toStdString();
            products.push_back(p);
            // The comma goes in front of every id but the first, giving "901,902,903,904,905".
            chosen += (chosen.empty() ? "" : ",") + std::to_string(p.id);
        }
        QVERIFY(data.ingest().take<ProductObject>(std::move(products)).ok());
        pref().set(key::KIOSK_SELECTED_PRODUCTS, chosen);
    }
    MultiSelectForm longForm(bool chips) {
        MultiSelectForm f;
        f.title = sixty(QStringLiteral("Select Categories for Dine-in")).toStdString();
        for (int i = 1; i <= 9; ++i) f.items.push_back({i, sixty(QStringLiteral("Breakfast and Brunch %1").arg(i)).toStdString()});
        // Ids 2 and 5 start switched on; the dialog test relies on item 2 being checked and item 3
        // not.
        f.chosen = {2, 5};
        f.chips = chips;
        return f;
    }

private Q_SLOTS:
    void init() {
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        demo_ = std::make_unique<test::DemoProgram>();
        // A terminal signed in without a staff member or a name, and no venue downloaded.
        test::DemoProgram::Setup setup;
        setup.demoVenue = false;
        // start() reports failure as text, and an empty string means success. The callback removes
        // the two keys from the preferences.
        const QString failed = demo_->start(
            QStringLiteral("options"),
            [](Pref& p) {
                p.remove(key::STAFF_ID);
                p.remove(key::termoinal_name);
            },
            setup);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() {
        // The flavour is set through a static call, not held in demo_, so resetting the program
        // alone would not put it back for the next test.
        Config::setAppFlavor(Flavor::VORN);
        demo_.reset();
    }

    void everyPageOnBothSizesInBothThemes() {
        fillNames();
        // Read back below as the displayId argument when the display pictures page is opened.
        pref().set(key::CUS_DIS_ID, sixty(QStringLiteral("display")).toStdString());
        pref().set(key::termoinal_name, sixty(QStringLiteral("Harbour Lights")).toStdString());
        // One small plain image on disk is enough: the carousel is given this same file four
        // times.
        const QString png = QDir(dir_.path()).filePath(QStringLiteral("slide.png"));
        QImage img(320, 200, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(png));

        struct Page {
            QString route;
            QString name;
        };
        const std::vector<Page> pages = {
            {routes::kShiftOptions, QStringLiteral("shift")},
            {routes::kScreenOptions, QStringLiteral("screen")},
            {routes::kDineInTable, QStringLiteral("dine-in")},
            {routes::kOrderSettings, QStringLiteral("order")},
            {routes::kAddOnFeatures, QStringLiteral("add-on")},
            {routes::kPriceTag, QStringLiteral("price-tags")},
            {routes::kCategoryGrouping, QStringLiteral("category-grouping")},
            {routes::kDisplayPictures, QStringLiteral("display-pictures")},
            {routes::kKioskSettings, QStringLiteral("kiosk")},
            {routes::kSelfKioskSettings, QStringLiteral("self-kiosk")},
            {routes::kKioskCarousel, QStringLiteral("kiosk-carousel")},
        };
        // One window serves all four rounds of theme and size, 44 page visits in total, so pages
        // are also checked after the window has shrunk and grown again.
        ui::RootWindow w(*demo_->app);
        // The first visit fills the carousel; without this flag each of the three later rounds
        // would add four more pictures.
        bool carouselFilled = false;
        for (const bool dark : {false, true}) {
            // Set ahead of the round's page openings, so every page of the round is created with
            // the theme already chosen.
            pref().set(key::DARK_THEME, dark);
            for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
                // Gives "1366x768" for the light theme and "dark-1366x768" for the dark one, which
                // keeps the names of the captures distinct.
                const QString tag =
                    QStringLiteral("%1%2x%3").arg(dark ? QStringLiteral("dark-") : QString()).arg(size.width()).arg(size.height());
                w.resize(size);
                w.show();
                for (const Page& p : pages) {
                    // Rebuilds the same short path for each page, table then settings then the
                    // page, so that going back has a known target whatever the last visit left
                    // behind.
                    demo_->app->nav.replaceAll(routes::kTable);
                    demo_->app->nav.open(routes::kSettings);
                    Json args = Json::object();
                    if (p.route == routes::kDisplayPictures) args["displayId"] = pref().get(key::CUS_DIS_ID);
                    demo_->app->nav.open(p.route, args);
                    // Waits for the route name as well as a page, because a page from the previous
                    // step could still satisfy the first half alone.
                    QVERIFY2(test::waitUntil([&] { return w.currentPage() && demo_->app->nav.currentName() == p.route; }, 3000),
                             qPrintable(p.route));
                    QWidget* page = w.currentPage();
                    if (auto* carousel = qobject_cast<ui::KioskCarouselPage*>(page); carousel && !carouselFilled) {
                        for (int i = 0; i < 4; ++i) QVERIFY(carousel->state().addPicture(png).ok());
                        carouselFilled = true;
                    }
                    // The tiles may arrive after the page does, so measuring waits for at least
                    // one.
                    if (auto* pictures = qobject_cast<ui::DisplayPicturesPage*>(page))
                        QVERIFY(test::waitUntil([&] { return pictures->tileCount() > 0; }, 3000));
                    // Matches the five ids that fillNames() wrote to the preferences.
                    if (auto* self = qobject_cast<ui::SelfKioskSettingsPage*>(page)) QCOMPARE(self->suggestedCount(), 5);
                    // fillNames() stores three tags, and the page is expected to show one box more
                    // than that.
                    if (auto* tags = qobject_cast<ui::PriceTagPage*>(page)) QCOMPARE(tags->boxes().size(), size_t(4));
                    test::spin(80);
                    fits(w, size, p.name + QLatin1Char(' ') + tag);
                    shot(w, p.name + QLatin1Char('-') + tag);
                    // The way back leads to the settings the page was opened from.
                    page->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
                    QVERIFY2(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kSettings; }), qPrintable(p.route));
                }
            }
        }
    }

    // The switch list and its chip form over a page, with long names: the card stays inside the window,
    // its keys are finger-sized, and leaving it returns to the page beneath.
    void theChoiceDialogOnBothSizes() {
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            for (const bool chips : {false, true}) {
                demo_->app->nav.replaceAll(routes::kTable);
                demo_->app->nav.open(routes::kSettings);
                demo_->app->nav.open(routes::kShiftOptions);
                QVERIFY(waitPage<ui::OptionsPage>(w));
                // The returned id identifies this very dialog, so the check after cancel() can
                // tell that it was the one that closed.
                const int id =
                    demo_->app->nav.open(QStringLiteral("dialog:") + QString::fromLatin1(kMultiSelectKind), longForm(chips).toArgs());
                ui::MultiSelectDialog* d = nullptr;
                // The dialog of the round before may linger until its deferred deletion.
                QVERIFY(test::waitUntil(
                    [&] {
                        for (auto* c : w.findChildren<ui::MultiSelectDialog*>())
                            if (c->isVisible()) d = c;
                        return d != nullptr;
                    },
                    2000));
                test::spin(80);
                // The card's corner is translated to window coordinates, and the whole rectangle
                // must lie inside, in height as well as width. Pages are held to the width only.
                const QRect card(d->card()->mapTo(&w, QPoint(0, 0)), d->card()->size());
                QVERIFY2(w.rect().contains(card), qPrintable(tag));
                keysFit(d, &w, QStringLiteral("choice ") + tag);
                QVERIFY(d->item(2)->isChecked());
                QVERIFY(!d->item(3)->isChecked());
                shot(w, QStringLiteral("choice-%1").arg(chips ? QStringLiteral("chips-") : QString()) + tag);
                d->cancel();
                // Closing is awaited before the route is compared, since until then the dialog may
                // still be the current entry.
                QVERIFY(test::waitUntil([&] { return !demo_->app->nav.isOpen(id); }));
                QCOMPARE(demo_->app->nav.currentName(), routes::kShiftOptions);
            }
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptionScreensTest)
#include "OptionScreensTest.moc"

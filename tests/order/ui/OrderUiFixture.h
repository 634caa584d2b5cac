/*
 * Builds a whole order terminal in one object, so a widget test works with real routes and stored
 * data while the ports record what they are sent. The constructor fills the preferences, starts
 * the database, loads the menu, registers the page factories and last creates the window that
 * hosts the navigator. Opening a route then goes through the navigator to the window, which keeps
 * the widget under the route's id until that route is removed. Pages get their services through a
 * callback into the terminal, so its members must outlive the window.
 */
#pragma once
// A terminal for the order screen's widget tests: the simulator's café menu in a fresh database, the
// order session's recording ports, and a window that shows routes as the shell's window does (pages in a
// stack, dialogs over them), with the order pages registered on these services.
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/BaseSettings.h"
#include "base/ui/RouteTable.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingOrderPorts.h"
#include "fakes/RecordingRelay.h"
#include "order/OrderRoutes.h"
#include "order/ui/OrderPages.h"
#include "order/ui/ProductScreen.h"
#include "shared/TicketDialogs.h"
#include "support/TestSupport.h"

namespace vorn::test {

// Shows pages in a stack and dialogs over them, like the shell's window.
class TestWindow : public QWidget, public RouteHost {
public:
    TestWindow(Navigator& nav, ui::RouteTable& routes) : nav_(nav), routes_(routes) {
        stack_ = new QStackedWidget(this);
        nav_.setHost(this);
    }
    // Detaches from the navigator before the base class deletes the child widgets, since the
    // navigator outlives this window and must not keep a pointer to it.
    ~TestWindow() override { nav_.setHost(nullptr); }
    void routeShown(const RouteEntry& e) override {
        if (isDialogRoute(e.name)) {
            auto* d = new ui::DialogView(nav_, e, this);
            widgets_[e.id] = d;
            // No layout manages a dialog, so it is sized by hand here and again on resize. A child
            // added to a visible parent also stays hidden until show().
            d->setGeometry(rect());
            d->show();
            d->raise();
            return;
        }
        const ui::PageFactory* make = routes_.find(e.name);
        // A route with no registered factory gets a blank widget, so navigation to pages outside
        // the order screen still works and can be checked through the "route" property.
        QWidget* page = make ? (*make)(e, this) : new QWidget;
        page->setProperty("route", e.name);
        widgets_[e.id] = page;
        stack_->addWidget(page);
        // addWidget() alone changes the current page only when the stack was empty.
        stack_->setCurrentWidget(page);
    }
    void routeRemoved(const RouteEntry& e) override {
        auto it = widgets_.find(e.id);
        if (it == widgets_.end()) return;
        QWidget* w = it->second;
        widgets_.erase(it);
        // Only pages are in the stack; for a dialog indexOf() gives -1. If the last page is
        // removed while it is showing, the one before it becomes current.
        if (stack_->indexOf(w) >= 0) stack_->removeWidget(w);
        w->hide();
        // Deletion waits for the event loop because the removal may have started in this widget's
        // own event handler; hide() takes it off the screen until then.
        w->deleteLater();
    }
    QWidget* current() const { return stack_->currentWidget(); }
    ui::DialogView* topGenericDialog() const {
        ui::DialogView* top = nullptr;
        // The map runs in ascending id order and the last match wins: with dialogs under ids 3 and
        // 5, the one under 5 is returned. Null means no dialog is open.
        for (auto& [id, w] : widgets_)
            if (auto* d = qobject_cast<ui::DialogView*>(w)) top = d;
        return top;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        stack_->setGeometry(rect());
        for (auto& [id, w] : widgets_)
            if (qobject_cast<ui::DialogView*>(w)) w->setGeometry(rect());
    }

private:
    Navigator& nav_;
    ui::RouteTable& routes_;
    QStackedWidget* stack_;
    // Live widgets by route id. Qt's parent tree owns them, so erasing an entry deletes nothing.
    std::map<int, QWidget*> widgets_;
};

class OrderTerminal {
public:
    // Needs a running QApplication. A failed QVERIFY returns at once, leaving the members built
    // after it null.
    explicit OrderTerminal(bool withMenu = true) {
        QVERIFY(dir.isValid());
        // storedTicket() repeats these ids, so its tickets belong to this same terminal, user and
        // staff member.
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "1");
        pref->set(key::STAFF_ID, "1");
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = QStringLiteral("pos.db");
        o.fullSync = false;
        o.timing.ticketRelayDelayMs = 20;
        o.timing.shortIdTimeoutMs = 100;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        QVERIFY(data->initialiseDbs().ok());
        // Takes the store of the database, so it follows initialiseDbs(); the gate in turn needs
        // the directory.
        staff = std::make_unique<StaffDirectory>(data->store());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        if (withMenu) loadMenu();
        ui::OrderPageServices s{nav, *pref, [this]() -> std::optional<OrderServices> { return services(); }, {}, {}, {}, {}};
        // Reads the flag at each call, so a test can change dark after construction.
        s.darkTheme = [this]() { return dark; };
        s.photoDirectory = dir.filePath(QStringLiteral("photos"));
        s.routes.unpaid = QStringLiteral("/unpaid");
        ui::registerOrderPages(routes, std::move(s));
        window = std::make_unique<TestWindow>(nav, routes);
    }
    ~OrderTerminal() {
        // Deletes the pages while the database, gate and ports still exist, and before the spin,
        // so that work they leave pending can finish ahead of the other members' destruction.
        window.reset();
        test::spin(40);
    }

    // Dereferences data and gate, so it may be called only once the constructor has built both.
    OrderServices services() { return OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, display, shell}; }

    // Reads one fixture, a JSON array, turns each element into a T and passes the whole list to
    // insert in a single call. For example, "product" reads downloads/product.json. The file name
    // doubles as the failure message.
    template <class T, class Insert>
    void load(const char* file, Insert insert) {
        QFile f(QStringLiteral(VORN_SOURCE_DIR "/tools/backoffice-sim/fixtures/downloads/") + QString::fromLatin1(file) +
                QStringLiteral(".json"));
        QVERIFY2(f.open(QIODevice::ReadOnly), file);
        const Json all = Json::parse(f.readAll().toStdString());
        std::vector<T> list;
        for (const Json& j : all) list.push_back(T::fromJson(j));
        QVERIFY2(insert(std::move(list)).ok(), file);
    }
    void loadMenu() {
        DatabaseController& d = *data;
        load<ProductObject>("product", [&](auto l) { return d.ingest().take<ProductObject>(std::move(l)); });
        load<CategoryObject>("category", [&](auto l) { return d.ingest().take<CategoryObject>(std::move(l)); });
        load<SubCategoryObject>("subcategory", [&](auto l) { return d.ingest().take<SubCategoryObject>(std::move(l)); });
        load<SizesObject>("productsize", [&](auto l) { return d.ingest().take<SizesObject>(std::move(l)); });
        load<PriceTagObject>("pricetag", [&](auto l) { return d.ingest().take<PriceTagObject>(std::move(l)); });
        load<ProductPriceTagObject>("productpricetags", [&](auto l) { return d.ingest().take<ProductPriceTagObject>(std::move(l)); });
        load<ModifiersObject>("modifiers", [&](auto l) { return d.ingest().take<ModifiersObject>(std::move(l)); });
        load<ModifierCategoryObject>("modifierscategory", [&](auto l) { return d.ingest().take<ModifierCategoryObject>(std::move(l)); });
        // Fixture names must match the files' letter case, which counts on case-sensitive file
        // systems.
        load<ProModiCatObject>("ProductModcatMappings", [&](auto l) { return d.ingest().take<ProModiCatObject>(std::move(l)); });
        load<ProductModifierObject>("productmodifiersmapping",
                                    [&](auto l) { return d.ingest().take<ProductModifierObject>(std::move(l)); });
        load<ProductModifierDirectMappingObject>("modifier_map_to_products_getapp",
                                                 [&](auto l) { return d.ingest().take<ProductModifierDirectMappingObject>(std::move(l)); });
        load<ComboObject>("get_combos", [&](auto l) { return d.ingest().take<ComboObject>(std::move(l)); });
        load<CustomerObject>("customers", [&](auto l) { return d.ingest().take<CustomerObject>(std::move(l)); });
        load<StaffObject>("staff", [&](auto l) { return d.ingest().take<StaffObject>(std::move(l)); });
        load<TableModelObject>("table", [&](auto l) { return d.ingest().take<TableModelObject>(std::move(l)); });
    }

    // Opens the order screen as the table screen or the retail till would, and waits for its load.
    ui::ProductScreen* open(OrderParams p, QSize size = {1366, 768}, const QString& route = routes::kOrder) {
        window->resize(size);
        window->show();
        nav.open(route, p.toArgs());
        // Gives null when the route shows something other than the product screen, so callers
        // should check the result.
        auto* screen = qobject_cast<ui::ProductScreen*>(window->current());
        if (!screen) return nullptr;
        test::waitUntil([&] { return screen->session().loaded(); });
        test::spin(80);
        return screen;
    }

    // The id must be in the loaded menu, because the lookup result is dereferenced unchecked.
    ProductObject product(int64_t id) { return *data->menu().getFoodById(id); }
    OrderModel line(int64_t productId, double count, std::vector<ModifierModel> mods = {}) {
        OrderModel l;
        l.menu = product(productId);
        l.count = count;
        // The line is priced at the product's own sale price, with no note price or discount.
        l.tempRate = l.menu.salePrice;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        l.modifiers = std::move(mods);
        return l;
    }
    // A stored ticket of these lines, as an earlier send left it.
    std::string storedTicket(std::vector<OrderModel> lines, const std::string& type, std::optional<int64_t> table = {},
                             std::optional<std::string> customer = {}) {
        NewTicket t;
        t.agreedDeliveryTime = QDateTime::currentMSecsSinceEpoch();
        t.staffId = 1;
        t.cart = std::move(lines);
        t.terminalId = 7;
        t.type = type;
        t.userId = 1;
        t.shortId = "#12";
        t.tableId = table;
        t.customerId = customer;
        // Only a ticket with a table has guests, always two.
        t.guests = table ? std::optional<int64_t>(2) : std::nullopt;
        // Sums over t.cart because lines was moved from above. Lines whose get() returns 3 and 4
        // add 7.
        for (const auto& l : t.cart) t.subtotal += l.get();
        auto id = test::awaitTask(data->creation().createTicket(std::move(t), questions));
        // An empty string tells the caller that the ticket was not created.
        return id.ok() ? *id : std::string();
    }

    void shot(QWidget& w, const QString& name) {
        // Without the variable, pictures go to the system's temporary folder.
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(120);
        QVERIFY(w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    // Declaration order matters: clock comes before ids, and nav before dialogs before questions,
    // as each is built from the one before. Destruction runs in reverse, so the directory is
    // removed only after the database in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    TicketDialogs questions{dialogs};
    RecordingRelay relay;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    RecordingOrderPrint print;
    RecordingOrderCards cards;
    RecordingCustomerDisplay display;
    RecordingOrderShell shell;
    ui::RouteTable routes;
    std::unique_ptr<TestWindow> window;
    bool dark = false;
};

}  // namespace vorn::test

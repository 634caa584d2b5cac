/*
 * Lists the products with two switches each and turns taps into calls on the label controller.
 * Switches and search go to the controller; its changed signal, a tab change and a return to the
 * page lead to redraw(), which copies the current tab's list into the model. Without a data
 * service the constructor stops early and controller_ stays null, which the later methods check.
 * Leaving asks for a sync and closes the page after a fixed wait.
 */
#include "devices/ui/ProductListPage.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "data/DatabaseController.h"
#include "devices/DevicePorts.h"
#include "devices/DevicesRoutes.h"

namespace vorn::ui {

namespace {

// A label printer that is not there yet (the program is still starting).
class NoPrinter : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return false; }
    void send(QByteArray, bool) override {}
};

// Gives an object in every case, since the controller takes a reference: an unset provider and one
// that returns null both end at `none`. It is static, so the reference stays good after the page
// is gone.
LabelPrinter& printerOf(const DevicePageServices& s) {
    static NoPrinter none;
    LabelPrinter* p = s.printer ? s.printer() : nullptr;
    return p ? *p : none;
}

}  // namespace

ProductListPage::ProductListPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent)
    : SwitchListPage(QStringLiteral("Search products ..."), {QStringLiteral("Visible"), QStringLiteral("Active")}, {}, parent),
      s_(services),
      routeId_(entry.id),
      picker_(entry.args.value("picker", false)) {
    setObjectName(QStringLiteral("switchListPage"));
    DatabaseController* data = s_.data ? s_.data() : nullptr;
    auto* menu = new QPushButton(QStringLiteral("\u22ee"));
    menu->setObjectName(QStringLiteral("menu"));
    menu->setToolTip(QStringLiteral("Category and modifier lists"));
    auto* m = new QMenu(menu);
    m->addAction(QStringLiteral("Category"), this, [this]() { s_.nav.open(routes::kCategoryListing); });
    m->addAction(QStringLiteral("Modifiers"), this, [this]() { s_.nav.open(routes::kModifierListing); });
    menu->setMenu(m);
    bar()->addWidget(menu);
    auto* sync = new QPushButton(QStringLiteral("\u21bb Sync"));
    sync->setObjectName(QStringLiteral("sync"));
    connect(sync, &QPushButton::clicked, this, &ProductListPage::syncNow);
    bar()->addWidget(sync);
    // The button comes from the base page, already connected. Dropping its connections to this
    // page first makes a tap run leave() alone. This stands before the data check, so it also
    // holds when no list can be shown.
    if (auto* back = findChild<QPushButton*>(QStringLiteral("back"))) {
        back->disconnect(this);
        connect(back, &QPushButton::clicked, this, &ProductListPage::leave);
    }
    if (!data) {
        say(QStringLiteral("The product list is not available yet: the data service has not started. Go back and try again."));
        return;
    }
    controller_ = std::make_unique<LabelPrintController>(data->menu(), printerOf(s_), s_.pref);
    connect(controller_.get(), &LabelPrintController::changed, this, &ProductListPage::redraw);
    onTab = [this]() { redraw(); };
    onSearch = [this](const QString& t) { controller_->search(t); };
    // Column 0 sets the visibility and any other column the activity, matching the order of the
    // names given to the base constructor. Keep the two in step.
    onSwitch = [this](int64_t id, int column, bool on) {
        const Status st = column == 0 ? controller_->setVisible(id, on) : controller_->setActive(id, on);
        say(st ? QString() : QStringLiteral("The change was not saved (%1): try again.").arg(QString::fromStdString(st.error().message)));
    };
    // The id is looked up again in the list of the current tab, and a product no longer there is
    // ignored. A picker answers the id and name and stops; otherwise the label page opens.
    onRow = [this](int64_t id) {
        const auto& list = tab() == 0 ? controller_->products() : controller_->hiddenOrInactive();
        auto it = std::find_if(list.begin(), list.end(), [id](const ProductObject& p) { return p.id == id; });
        if (it == list.end()) return;
        if (picker_) {
            s_.nav.close(routeId_, Json{{"id", it->id}, {"name", it->name}});
            return;
        }
        s_.nav.open(routes::kProductLabel, Json{{"productId", id}});
    };
    // Comes last, when the signal and the hooks are connected, so a change reported while loading
    // already reaches redraw().
    controller_->loadProducts();
}

void ProductListPage::showEvent(QShowEvent* e) {
    SwitchListPage::showEvent(e);
    // Back from the label dialog: its saved price is in the list again.
    if (controller_ && !controller_->products().empty()) redraw();
}

// Rebuilds all rows. A missing flag counts as 0, so a product is Visible and Active unless a flag
// is 1: isHidden 1 with is_inactive unset gives "Hidden" off and "Active" on. The two switches
// must stay in the order of the columns.
void ProductListPage::redraw() {
    if (!controller_) return;
    const auto& list = tab() == 0 ? controller_->products() : controller_->hiddenOrInactive();
    std::vector<SwitchListModel::Row> rows;
    rows.reserve(list.size());
    for (const ProductObject& p : list) {
        const bool hidden = p.isHidden.value_or(0) == 1, inactive = p.is_inactive.value_or(0) == 1;
        rows.push_back({p.id,
                        QString::fromStdString(p.name),
                        {{hidden ? QStringLiteral("Hidden") : QStringLiteral("Visible"), !hidden},
                         {inactive ? QStringLiteral("Inactive") : QStringLiteral("Active"), !inactive}}});
    }
    model().setRows(std::move(rows));
}

void ProductListPage::syncNow() {
    SyncRefreshPort* port = s_.sync ? s_.sync() : nullptr;
    if (!port) {
        say(QStringLiteral("Sync is not available yet: the program is still starting. Try again in a moment."));
        return;
    }
    cover({});
    // The page can be closed while the sync is awaited; the QPointer then turns null and the
    // coroutine ends without touching it.
    QPointer<ProductListPage> self(this);
    // The lambda captures nothing and takes parameters instead. Parameters are copied into the
    // coroutine's frame, while captures would live in the temporary lambda, which is gone once the
    // coroutine first suspends.
    [](SyncRefreshPort* p, QPointer<ProductListPage> page) -> QCoro::Task<void> {
        const Status st = co_await p->syncRefresh();
        if (!page) co_return;
        page->hideCover();
        page->say(st ? QStringLiteral("The back office is asking every terminal to sync now.")
                     : QString::fromStdString(st.error().message) + QStringLiteral(" Check the connection and try again."));
    }(port, self);
}

void ProductListPage::leave() {
    // The switches changed here reach the other terminals through a sync the back office asks for.
    if (SyncRefreshPort* port = s_.sync ? s_.sync() : nullptr) {
        // Needs no page pointer, as nothing is shown from the result: a failed sync does not keep
        // the user here.
        [](SyncRefreshPort* p) -> QCoro::Task<void> {
            const Status st = co_await p->syncRefresh();
            (void)st;
        }(port);
    }
    cover(QStringLiteral("Updating Product Status"));
    Navigator* nav = &s_.nav;
    const int id = routeId_;
    // Closes this page (and with it its cover) only: whatever else opened meanwhile stays.
    QTimer::singleShot(3000, nav, [nav, id]() { nav->close(id); });
}

}  // namespace vorn::ui

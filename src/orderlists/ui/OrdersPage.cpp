/*
 * Holds the tabs of an orders screen and builds each tab's list the first time it is shown.
 * orderTabs decides which tabs there are; tabs_, slots_ and views_ run in parallel, with an empty
 * slot widget per tab and a null view until ensureTab fills it. With a single tab there is no tab
 * bar and tabWidget_ stays null, which the tab methods allow for. Back from the key, the keyboard
 * or the mouse goes to the current list first and closes the page only if the list does not use
 * it.
 */
#include "orderlists/ui/OrdersPage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "data/DatabaseController.h"
#include "orderlists/ui/PaidTabView.h"
#include "orderlists/ui/UnpaidTabView.h"

namespace vorn::ui {

namespace {
// The sheet also styles widgets made elsewhere, such as ticketCard, cardKey, headerKey, invoiceId
// and deliveryCard. They match by object name, so a name changed there loses its look without any
// error. The text is read as Latin-1; keep it to plain ASCII.
const char* kStyle = R"(
QWidget#ordersPage { background: #f5f5f7; }
QFrame#ordersBar { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#ordersTitle { font-size: 24px; font-weight: 700; }
QPushButton#barKey { min-height: 48px; min-width: 48px; font-size: 17px; padding: 0 14px; }
QTabBar::tab { min-height: 44px; padding: 0 14px; font-size: 15px; font-weight: 600; }
QTabBar::tab:selected { color: #ff8100; border-bottom: 3px solid #ff8100; }
QFrame#ticketCard { background: white; border: 1px solid #e0e0e5; border-radius: 10px; }
QPushButton#cardKey { font-size: 15px; font-weight: 600; padding: 2px 4px; border-radius: 8px; border: 1px solid #d8d8dc; background: #fafafa; }
QPushButton#cardKey:pressed { background: #febf01; }
QPushButton#headerKey { min-height: 44px; font-size: 14px; padding: 0 8px; }
QPushButton#invoiceId { min-height: 44px; font-size: 15px; font-weight: 700; color: #1565c0; text-align: left; }
QFrame#lineChosen { background: #fff3c4; border-radius: 6px; }
QLabel#deliveryCard { background: #fff3e0; border-radius: 6px; padding: 4px 8px; }
)";
}  // namespace

OrdersPage::OrdersPage(const OrderListServices& services, OrderListContext& context, OrdersScreen screen, bool retail, int initialTab,
                       QWidget* parent)
    : QWidget(parent), services_(services), context_(context), screen_(screen), retail_(retail), tabs_(orderTabs(screen, retail)) {
    setObjectName(QStringLiteral("ordersPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("ordersBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kStripReserve, 6, 8, 6);
    auto* backKey = new QPushButton(QStringLiteral("Back"));
    backKey->setObjectName(QStringLiteral("barKey"));
    markBackKey(backKey);
    auto* title = new QLabel(QStringLiteral("Orders"));
    title->setObjectName(QStringLiteral("ordersTitle"));
    auto* refresh = new QPushButton(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("barKey"));
    refresh->setToolTip(QStringLiteral("Close the open tickets whose payments cover them"));
    row->addWidget(backKey);
    row->addWidget(title, 1);
    row->addWidget(refresh);
    col->addWidget(bar);
    connect(backKey, &QPushButton::clicked, this, &OrdersPage::back);
    // Only settles the tickets and reports the count or the error; it does not reload the lists
    // itself.
    connect(refresh, &QPushButton::clicked, this, [this]() {
        Result<int64_t> n = context_.data.payments().settleTickets();
        if (!n) services_.dialogs.errorAlert("The tickets could not be settled: " + n.error().message);
        else services_.dialogs.toast(std::to_string(*n) + " tickets settled");
    });

    // Both vectors get their full size before the first ensureTab, which indexes them without
    // growing them.
    slots_.resize(tabs_.size(), nullptr);
    views_.resize(tabs_.size(), nullptr);
    if (tabs_.size() == 1) {
        single_ = new QWidget;
        auto* l = new QVBoxLayout(single_);
        l->setContentsMargins(0, 0, 0, 0);
        slots_[0] = single_;
        col->addWidget(single_, 1);
        ensureTab(0);
        return;
    }
    tabWidget_ = new QTabWidget;
    tabWidget_->tabBar()->setExpanding(false);
    tabWidget_->tabBar()->setUsesScrollButtons(true);
    tabWidget_->setDocumentMode(true);
    for (size_t i = 0; i < tabs_.size(); ++i) {
        auto* slot = new QWidget;
        auto* l = new QVBoxLayout(slot);
        l->setContentsMargins(0, 0, 0, 0);
        slots_[i] = slot;
        tabWidget_->addTab(slot, tabs_[i].label);
    }
    col->addWidget(tabWidget_, 1);
    // An index outside the tabs falls back to the first: with three tabs, 2 is kept, while 3 and
    // -1 become 0.
    const int start = initialTab >= 0 && initialTab < static_cast<int>(tabs_.size()) ? initialTab : 0;
    tabWidget_->setCurrentIndex(start);
    // Called directly because setCurrentIndex signals nothing when the index is already current.
    // The signal is connected last: adding the first tab makes it current, and an earlier
    // connection would build that list even when the page starts on another tab.
    ensureTab(start);
    connect(tabWidget_, &QTabWidget::currentChanged, this, &OrdersPage::ensureTab);
}

// Does nothing for a tab already built, so going back to a tab keeps its list and selection. The
// range test also covers the -1 that QTabWidget sends when it has no current tab.
void OrdersPage::ensureTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || views_[index]) return;
    const OrderTab& t = tabs_[index];
    QWidget* view = nullptr;
    if (t.paid) view = new PaidTabView(services_, context_, retail_);
    else view = new UnpaidTabView(services_, context_, screen_, t.filter);
    // Each slot was given its layout in the constructor; the layout makes the slot the view's
    // parent, which ends the view with the page.
    slots_[index]->layout()->addWidget(view);
    views_[index] = view;
}

int OrdersPage::tabCount() const { return static_cast<int>(tabs_.size()); }
int OrdersPage::currentTab() const { return tabWidget_ ? tabWidget_->currentIndex() : 0; }
void OrdersPage::showTab(int index) {
    if (tabWidget_) tabWidget_->setCurrentIndex(index);
}
QString OrdersPage::tabLabel(int index) const { return tabs_.at(index).label; }
// Null both for a tab not yet shown and for one of the other kind; an index outside the tabs
// throws.
UnpaidTabView* OrdersPage::unpaidTab(int index) const { return qobject_cast<UnpaidTabView*>(views_.at(index)); }
PaidTabView* OrdersPage::paidTab(int index) const { return qobject_cast<PaidTabView*>(views_.at(index)); }

// At most one of the two casts matches, and a true answer means the list used the step itself.
// Without a route id (0) the top route is popped, so setRouteId matters when another route may lie
// above.
void OrdersPage::back() {
    QWidget* v = views_.at(currentTab());
    if (auto* u = qobject_cast<UnpaidTabView*>(v); u && u->back()) return;
    if (auto* p = qobject_cast<PaidTabView*>(v); p && p->back()) return;
    if (routeId_) services_.nav.close(routeId_);
    else services_.nav.pop();
}

void OrdersPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        back();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The back button on the side of a mouse acts like the Back key; other buttons keep their default
// handling.
void OrdersPage::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::BackButton) {
        back();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

}  // namespace vorn::ui

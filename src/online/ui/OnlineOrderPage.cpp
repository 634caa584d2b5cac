/*
 * Lays out the online orders screen and keeps it in step with its state object. Both title bars
 * are built up front, and applyWidth shows the one that fits the current width. User actions go to
 * the state; its changed signal runs rebuild, which refills tabs, grids, switches and menus in
 * both layouts and then applies the width again. The floating button and the drawer lie outside
 * the layouts and are placed by hand. The state is started when the page is shown, not when it is
 * built.
 */
#include "online/ui/OnlineOrderPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/WindowStrip.h"
#include "online/OnlineScreenServices.h"
#include "online/ui/OnlineBackdrop.h"
#include "online/ui/OrderGridTile.h"

namespace vorn::ui {

namespace {
using Tab = OnlineOrderScreenState::Tab;
// The order matters: pages are added to the stack in this order, while selectTab uses the enum
// value as the page index. Each tab must therefore stand at the position of its own value.
constexpr std::array<Tab, 5> kTabs{Tab::Pending, Tab::Accepted, Tab::Ready, Tab::Completed, Tab::Rejected};

// The tab pages over the screen's picture.
class PictureArea : public QWidget {
public:
    // The picture is loaded once and scaled anew at each paint; if it cannot be loaded, a plain
    // light fill takes its place.
    PictureArea() : picture_(assetPixmap("assets/images/online_order_background.jpeg")) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (picture_.isNull()) {
            p.fillRect(rect(), QColor(0xee, 0xee, 0xf2));
            return;
        }
        // Scales to cover the whole area and crops the overhang evenly. A 1200x600 picture in an
        // 800x600 area stays 1200 wide and is drawn from x -200.
        const QPixmap scaled = picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }

private:
    QPixmap picture_;
};

// Puts a caption above or beside a control. The returned box becomes the parent of both, so hiding
// the box hides the caption along with the control. The caption is white to suit the dark bars.
QWidget* labelled(const QString& caption, QWidget* control, bool above) {
    auto* w = new QWidget;
    QBoxLayout* l = above ? static_cast<QBoxLayout*>(new QVBoxLayout(w)) : static_cast<QBoxLayout*>(new QHBoxLayout(w));
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(above ? 2 : 6);
    auto* c = new QLabel(caption);
    c->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 600;"));
    l->addWidget(c);
    l->addWidget(control);
    return w;
}
}  // namespace

OnlineOrderPage::OnlineOrderPage(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), s_(s), routeId_(e.id), state_(s) {
    setObjectName(QStringLiteral("onlineOrders"));
    // A QWidget subclass needs this attribute to paint a background given by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // The page's rules follow the shared ones, so they win where both set the same property with
    // equal weight, as for the check box colour.
    setStyleSheet(
        onlineStyle() +
        QStringLiteral("QWidget#onlineOrders { background: #f5f5f7; }"
                       "QWidget#onlineBar, QWidget#onlineStrip { background: #1f2a44; }"
                       "QLabel#barTitle { color: white; font-size: 20px; font-weight: 700; }"
                       "QCheckBox { color: white; }"
                       "QComboBox { min-width: 96px; }"
                       "QWidget#onlineTabs { background: #1f2a44; }"
                       "QPushButton#tab { background: transparent; color: #c7cbe0; border: none; font-size: 13px; min-height: 48px; }"
                       "QPushButton#tab:checked { color: white; background: #33406a; font-weight: 700; }"
                       "QFrame#drawer { background: white; border-right: 1px solid #d0d0d6; }"
                       "QPushButton#drawerEntry { text-align: left; background: white; border: none; border-bottom: 1px solid #eee; "
                       "font-size: 16px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Both bars exist for the page's whole life, so a resize across the limit only switches
    // visibility and loses no control.
    col->addWidget(buildBar(narrow_, false));
    col->addWidget(buildBar(wideBar_, true));

    // The narrow layout's strip of buffer menus.
    strip_ = new QWidget;
    strip_->setObjectName(QStringLiteral("onlineStrip"));
    strip_->setAttribute(Qt::WA_StyledBackground);
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(10, 4, 10, 6);
    // buildBar leaves the narrow bar's menus null. They are made here and must exist before the
    // signal connections and the first rebuild below.
    narrow_.delivery = new QComboBox;
    narrow_.pickup = new QComboBox;
    narrow_.kiosk = new QComboBox;
    sl->addWidget(labelled(QStringLiteral("Delivery In"), narrow_.delivery, true), 1);
    sl->addWidget(labelled(QStringLiteral("Takeout Buffer"), narrow_.pickup, true), 1);
    sl->addWidget(labelled(QStringLiteral("Kiosk Buffer"), narrow_.kiosk, true), 1);
    col->addWidget(strip_);

    auto* area = new PictureArea;
    auto* al = new QVBoxLayout(area);
    al->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget;
    pages_->setStyleSheet(QStringLiteral("QStackedWidget { background: transparent; }"));
    for (Tab t : kTabs) {
        auto* g = new OrderGrid(s_, OnlineOrderScreenState::tabWord(t).toLower());
        // Indexed by the enum value, as are the tab buttons, so grid and tabButton can look them
        // up directly.
        grids_[static_cast<size_t>(t)] = g;
        pages_->addWidget(g);
        connect(g, &OrderGrid::opened, this, [this](const OnlineTicket& o) { state_.openOrder(o); });
    }
    al->addWidget(pages_);
    col->addWidget(area, 1);

    auto* tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("onlineTabs"));
    tabs->setAttribute(Qt::WA_StyledBackground);
    auto* tl = new QHBoxLayout(tabs);
    tl->setContentsMargins(6, 0, 6, 0);
    tl->setSpacing(2);
    for (Tab t : kTabs) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("tab"));
        b->setCheckable(true);
        // Sibling buttons exclude each other, so checking one tab unchecks the one before.
        b->setAutoExclusive(true);
        tabs_[static_cast<size_t>(t)] = b;
        tl->addWidget(b, 1);
        connect(b, &QPushButton::clicked, this, [this, t]() { selectTab(t); });
    }
    menuButton_ = new QPushButton(QStringLiteral("MENU"));
    menuButton_->setIcon(drawnIcon(Glyph::Menu, Qt::white, 24));
    menuButton_->setStyleSheet(QStringLiteral("background: #33406a; color: white; border: none; font-weight: 700;"));
    tl->addWidget(menuButton_);
    col->addWidget(tabs);

    // A direct child of the page outside its layout, so it floats over the grids; applyWidth sets
    // its position.
    floatButton_ = new QPushButton(this);
    floatButton_->setIcon(drawnIcon(Glyph::Menu, Qt::white, 28));
    floatButton_->setAccessibleName(QStringLiteral("menu"));
    floatButton_->setFixedSize(56, 56);
    floatButton_->setStyleSheet(QStringLiteral("background: #1e63c6; border-radius: 28px; border: none;"));

    drawer_ = new QFrame(this);
    drawer_->setObjectName(QStringLiteral("drawer"));
    auto* dl = new QVBoxLayout(drawer_);
    dl->setContentsMargins(0, 50, 0, 0);
    dl->setSpacing(0);
    // Each entry holds the caption, the word passed to menuSelect, and whether the drawer closes
    // first. Caption and word can differ: "Manage Customer" sends "Customer". The last four leave
    // the drawer open.
    const std::vector<std::tuple<QString, QString, bool>> entries{
        {QStringLiteral("Sync"), QStringLiteral("Sync"), true},
        {QStringLiteral("Orders"), QStringLiteral("Orders"), true},
        {QStringLiteral("Manage Customer"), QStringLiteral("Customer"), true},
        {QStringLiteral("Terminal Report"), QStringLiteral("TerminalReport"), true},
        {QStringLiteral("Settings"), QStringLiteral("Settings"), true},
        {QStringLiteral("Logout"), QStringLiteral("Logout"), true},
        {QStringLiteral("Online Settings"), QStringLiteral("Online Settings"), false},
        {QStringLiteral("Table Booking"), QStringLiteral("Table Booking"), false},
        {QStringLiteral("Menu"), QStringLiteral("Menu"), false},
        {QStringLiteral("Orders In Processing"), QStringLiteral("Orders In Processing"), false},
    };
    for (const auto& [label, value, closeFirst] : entries) {
        auto* b = new QPushButton(label);
        b->setObjectName(QStringLiteral("drawerEntry"));
        dl->addWidget(b);
        // Kept so that rebuild can show or hide this entry as the state asks.
        if (value == QLatin1String("Table Booking")) bookingEntry_ = b;
        // The value and flag are copied into the handler because the list is local to the
        // constructor.
        connect(b, &QPushButton::clicked, this, [this, v = value, c = closeFirst]() { entry(v, c); });
    }
    dl->addStretch(1);
    auto* closeDrawer = new QPushButton(QStringLiteral("Close"));
    dl->addWidget(closeDrawer);
    connect(closeDrawer, &QPushButton::clicked, this, [this]() { openDrawer(false); });
    drawer_->hide();

    connect(menuButton_, &QPushButton::clicked, this, [this]() { openDrawer(true); });
    connect(floatButton_, &QPushButton::clicked, this, [this]() { openDrawer(true); });
    // These signals come from user action only. The setChecked and setCurrentIndex calls in
    // rebuild do not send them, so filling the controls never writes back to the state.
    for (Bar* b : {&narrow_, &wideBar_}) {
        connect(b->onlineSwitch, &QCheckBox::clicked, this, [this](bool on) { state_.setOnlineActive(on); });
        connect(b->delivery, &QComboBox::textActivated, this, [this](const QString& t) { state_.chooseDeliveryBuffer(t); });
        connect(b->pickup, &QComboBox::textActivated, this, [this](const QString& t) { state_.choosePickupBuffer(t); });
        connect(b->kiosk, &QComboBox::textActivated, this, [this](const QString& t) { state_.chooseKioskBuffer(t); });
    }
    connect(&state_, &OnlineOrderScreenState::changed, this, &OnlineOrderPage::rebuild);
    // Gives the page a selected tab and its first contents before it is shown; the start call
    // waits for showEvent.
    selectTab(Tab::Pending);
    rebuild();
}

// Fills one Bar and returns its box. The wide form gets the connection label and the three buffer
// menus; the narrow form gets a title, and its link and menu boxes stay null. It reads state_,
// which is initialised before the constructor body runs.
QWidget* OnlineOrderPage::buildBar(Bar& b, bool wide) {
    b.box = new QWidget;
    b.box->setObjectName(QStringLiteral("onlineBar"));
    b.box->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QHBoxLayout(b.box);
    l->setContentsMargins(kStripReserve, 4, 10, 4);
    l->setSpacing(10);
    if (state_.showsBackArrow()) {
        auto* back = new QPushButton(QStringLiteral("Back"));
        markBackKey(back);
        l->addWidget(back);
        connect(back, &QPushButton::clicked, this, [this]() { s_.nav.close(routeId_); });
    }
    if (wide) {
        b.link = new QLabel;
        l->addWidget(b.link);
    } else {
        auto* title = new QLabel(QStringLiteral("Online Orders"));
        title->setObjectName(QStringLiteral("barTitle"));
        // An upright screen is narrow: the title gives way to the controls.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(title, 1);
    }
    l->addStretch(1);
    b.onlineSwitch = new QCheckBox;
    b.onlineSwitch->setAccessibleName(QStringLiteral("Order Status"));
    b.switchBox = labelled(QStringLiteral("Order Status"), b.onlineSwitch, false);
    l->addWidget(b.switchBox);
    auto* sync = new QPushButton;
    sync->setIcon(drawnIcon(Glyph::Refresh, Qt::white, 24));
    sync->setAccessibleName(QStringLiteral("sync"));
    sync->setFixedSize(48, 48);
    sync->setStyleSheet(QStringLiteral("background: #33406a; border: none;"));
    l->addWidget(sync);
    connect(sync, &QPushButton::clicked, this, [this]() { state_.syncNow(); });
    if (wide) {
        b.delivery = new QComboBox;
        b.pickup = new QComboBox;
        b.kiosk = new QComboBox;
        b.deliveryBox = labelled(QStringLiteral("Delivery In"), b.delivery, true);
        b.pickupBox = labelled(QStringLiteral("Pickup In"), b.pickup, true);
        b.kioskBox = labelled(QStringLiteral("Kiosk buff"), b.kiosk, true);
        l->addWidget(b.deliveryBox);
        l->addWidget(b.pickupBox);
        l->addWidget(b.kioskBox);
    }
    return b.box;
}

// These four accessors follow wide_, so a caller gets the control of the layout in use, not its
// hidden twin.
QCheckBox* OnlineOrderPage::onlineSwitch() const { return wide_ ? wideBar_.onlineSwitch : narrow_.onlineSwitch; }
QComboBox* OnlineOrderPage::deliveryMenu() const { return wide_ ? wideBar_.delivery : narrow_.delivery; }
QComboBox* OnlineOrderPage::pickupMenu() const { return wide_ ? wideBar_.pickup : narrow_.pickup; }
QComboBox* OnlineOrderPage::kioskMenu() const { return wide_ ? wideBar_.kiosk : narrow_.kiosk; }

// Changes page and tab button together. setChecked does not send clicked, so the button's handler
// is not entered again.
void OnlineOrderPage::selectTab(Tab tab) {
    pages_->setCurrentIndex(static_cast<int>(tab));
    tabs_[static_cast<size_t>(tab)]->setChecked(true);
}

// Replaces the choices and selects the current value. If that value is not listed, findText gives
// -1 and the placeholder shows: with choices 15 and 30 and a current value of 20, nothing is
// selected.
void OnlineOrderPage::fillMenu(QComboBox* menu, const std::vector<int64_t>& choices, int64_t current) {
    menu->clear();
    for (int64_t c : choices) menu->addItem(QString::number(c));
    menu->setPlaceholderText(QStringLiteral("Please choose a Buffer Time"));
    menu->setCurrentIndex(menu->findText(QString::number(current)));
}

void OnlineOrderPage::rebuild() {
    filling_ = true;
    for (Tab t : kTabs) {
        const auto& list = state_.list(t);
        // The count sits on its own line above the tab's word.
        tabs_[static_cast<size_t>(t)]->setText(QString::number(list.size()) + QStringLiteral("\n") + OnlineOrderScreenState::tabWord(t));
        grids_[static_cast<size_t>(t)]->setTickets(list);
    }
    // The hidden bar is updated as well, so it is already right when a resize brings it up.
    for (Bar* b : {&narrow_, &wideBar_}) b->onlineSwitch->setChecked(state_.onlineActive());
    fillMenu(narrow_.delivery, state_.deliveryChoices(), state_.deliveryBuffer());
    fillMenu(narrow_.pickup, state_.pickupChoices(), state_.pickupBuffer());
    // The narrow kiosk menu offers the pickup choices, whereas the wide bar asks choicesWith for a
    // list based on each current value.
    fillMenu(narrow_.kiosk, state_.pickupChoices(), state_.kioskBuffer());
    fillMenu(wideBar_.delivery, state_.deliveryChoices(), state_.deliveryBuffer());
    fillMenu(wideBar_.pickup, state_.choicesWith(state_.pickupBuffer()), state_.pickupBuffer());
    fillMenu(wideBar_.kiosk, state_.choicesWith(state_.kioskBuffer()), state_.kioskBuffer());
    // An unset callback counts as disconnected, and testing it first avoids calling an empty
    // function.
    const bool connected = s_.eventsConnected && s_.eventsConnected();
    wideBar_.link->setText(connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    wideBar_.link->setStyleSheet(connected ? QStringLiteral("color: #4caf50; font-size: 16px; font-weight: 700;")
                                           : QStringLiteral("color: #ef5350; font-size: 16px; font-weight: 700;"));
    if (bookingEntry_) bookingEntry_->setVisible(state_.bookingShown());
    filling_ = false;
    // Comes last because the visibility of the wide bar's boxes depends on the state as well as on
    // the width.
    applyWidth();
}

// Chooses the layout from the current width and places the floating parts. It runs after a resize
// and after each rebuild, so it only sets absolute values and can be repeated freely.
void OnlineOrderPage::applyWidth() {
    wide_ = width() >= OnlineOrderScreenState::kWideFrom;
    narrow_.box->setVisible(!wide_);
    strip_->setVisible(!wide_);
    wideBar_.box->setVisible(wide_);
    // These boxes sit inside the wide bar, so their own visibility has an effect only while that
    // bar is shown.
    wideBar_.switchBox->setVisible(state_.wideShowsSwitch());
    wideBar_.deliveryBox->setVisible(state_.deliveryOn());
    wideBar_.pickupBox->setVisible(state_.pickupOn());
    wideBar_.kioskBox->setVisible(state_.wideShowsKiosk());
    menuButton_->setVisible(wide_);
    floatButton_->setVisible(!wide_);
    for (auto* t : tabs_) t->setMinimumHeight(wide_ ? 60 : 48);
    // Keeps 16 px from the right edge and 12 px above a 60 px band left for the tabs. On an
    // 800x600 page the 56 px button lands at 728, 472.
    floatButton_->move(width() - floatButton_->width() - 16, height() - 60 - floatButton_->height() - 12);
    floatButton_->raise();
    // At most 300 px wide, leaving at least 60 px of the page in view: a 320 px page gives a 260
    // px drawer.
    drawer_->setGeometry(0, 0, std::min(300, width() - 60), height());
    // Raised after the floating button so that an open drawer covers it.
    drawer_->raise();
}

void OnlineOrderPage::openDrawer(bool open) {
    drawer_->setVisible(open);
    if (open) drawer_->raise();
}

void OnlineOrderPage::entry(const QString& entry, bool closeFirst) {
    // The drawer is hidden before the state acts, so it is already gone if the choice leads to
    // another screen.
    if (closeFirst) openDrawer(false);
    state_.menuSelect(entry);
}

void OnlineOrderPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyWidth();
}

void OnlineOrderPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs at every show event, so a page that is hidden and shown again calls start again.
    state_.start();
}

}  // namespace vorn::ui

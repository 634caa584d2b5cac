/*
 * Builds the table screen's widgets and redraws them from a TableScreenState, which holds the
 * mode, the chosen floor and the actions. Taps go to the state, its changed signal runs refresh(),
 * and refresh() replaces the bar, the tiles and the chips and redraws the grid. Reports through
 * the hooks take a shorter path that renews just the header and the overlays. The floor chips and
 * the unprinted cards lie outside the layouts, so placeOverlays() has to run once the layout has
 * settled. Handlers keep plain pointers to the state, so it must stay as long as they can be
 * called.
 */
#include "tables/ui/TablePage.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/PhotoCache.h"
#include "base/ui/AssetImage.h"
#include "base/ui/WindowStrip.h"
#include "cluster/ClusterLink.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "printing/PrintController.h"
#include "shared/ui/LinkIndicator.h"
#include "shared/ui/PressTracker.h"
#include "tables/TableCashOut.h"
#include "tables/TableController.h"
#include "tables/TablesSettings.h"
#include "tables/ui/OrderTypePictures.h"
#include "tables/ui/TableDialogViews.h"
#include "tables/ui/TableGridView.h"

namespace vorn::ui {

namespace {

// A command whose label gives way to its width (a floor's name may be long): on one line when it fits,
// else on two lines broken at the space that suits both, and only then shortened.
class CommandButton : public QPushButton {
public:
    // The whole label is kept apart, since fit() may replace the button's text with a broken or
    // shortened one and must start from the full wording next time.
    explicit CommandButton(const QString& label) : QPushButton(label), label_(label) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        QPushButton::resizeEvent(e);
        fit();
    }
    void changeEvent(QEvent* e) override {
        QPushButton::changeEvent(e);
        // A style sheet can change the font without a change of width, so the text is measured
        // again here too.
        if (e->type() == QEvent::FontChange) fit();
    }

private:
    void fit() {
        const QFontMetrics fm = fontMetrics();
        // The 16 is the style sheet's padding of 8 on both sides; a very narrow button still
        // counts as having room for 20.
        const int room = std::max(20, width() - 16);
        if (fm.horizontalAdvance(label_) <= room) {
            setText(label_);
            return;
        }
        int best = -1, widest = 0;
        // Tries the spaces in turn and keeps the break whose longer half is shortest. Counting
        // letters as width, "Move to Table" gives 8 for "Move / to Table" and 7 for "Move to /
        // Table", so the second wins; on a tie the first stays.
        for (int i = label_.indexOf(QLatin1Char(' ')); i > 0; i = label_.indexOf(QLatin1Char(' '), i + 1)) {
            const int w = std::max(fm.horizontalAdvance(label_.left(i)), fm.horizontalAdvance(label_.mid(i + 1)));
            if (best < 0 || w < widest) best = i, widest = w;
        }
        if (best < 0) {
            setText(fm.elidedText(label_, Qt::ElideRight, room));
            return;
        }
        setText(fm.elidedText(label_.left(best), Qt::ElideRight, room) + QLatin1Char('\n') +
                fm.elidedText(label_.mid(best + 1), Qt::ElideRight, room));
    }
    QString label_;
};

// The header's logo: a double tap turns full screen on or off, a long press opens the settings.
class HeaderLogo : public LogoLabel {
public:
    HeaderLogo(std::function<void()> doubleTap, std::function<void()> longPress)
        : LogoLabel(Config::logo(), 120, QString::fromStdString(Config::name())), press_(new PressTracker(this)) {
        setFixedHeight(50);
        setMinimumWidth(60);
        // Pairs taps by their time: with taps at 0.0, 0.3 and 0.5 seconds the second comes 300 ms
        // after the first and counts as double; lastTap_ then goes back to 0, so the third starts
        // a new pair and does not fire again.
        press_->onTap = [this, doubleTap](QPoint) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - lastTap_ < 400) {
                lastTap_ = 0;
                doubleTap();
                return;
            }
            lastTap_ = now;
        };
        press_->onLongPress = [longPress](QPoint) { longPress(); };
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { press_->press(e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { press_->move(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override { press_->release(e->position().toPoint()); }

private:
    PressTracker* press_;
    qint64 lastTap_ = 0;
};

// What lies behind the tables: the floor's own picture stretched to fill (when it has one) and over it the
// venue's square logo, faint, in the body less a margin of 30.
class FloorBackdrop : public QWidget {
public:
    FloorBackdrop() : logo_(assetPixmap(Config::logosquare())) {
        // A picture not yet there when painting gives a null image and is left out; this repaints
        // when the cache reports it, and ignores pictures other than the one set.
        connect(&PhotoCache::shared(), &PhotoCache::ready, this, [this](const QString& url) {
            if (!picture_.isEmpty() && url == picture_) update();
        });
    }
    void set(const QString& picture, bool shown) {
        picture_ = picture;
        shown_ = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!picture_.isEmpty()) {
            const QImage img = PhotoCache::shared().thumbnail(picture_);
            if (!img.isNull()) p.drawImage(rect(), img);
        }
        const QRect room = rect().adjusted(30, 30, -30, -30);
        if (logo_.isNull() || room.width() <= 0 || room.height() <= 0) return;
        // In a body of 800 by 500 the room is 740 by 440, so a square logo is drawn 440 by 440 in
        // its middle.
        const QSize size = logo_.size().scaled(room.size(), Qt::KeepAspectRatio);
        p.setOpacity(0.08);
        p.drawPixmap(QRect(room.center() - QPoint(size.width() / 2, size.height() / 2), size), logo_);
    }

private:
    QPixmap logo_;
    QString picture_;
    bool shown_ = false;
};

// The selectors go by object names and by the "narrow" property, both set in the code below; a
// name changed in one place and not in the other loses its look without an error.
const char* kStyle = R"(
QWidget#tablePage { background: #f5f5f7; }
QFrame#tableHeader { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#tableWho { font-size: 16px; color: #555; }
QLabel#tableOnline { font-size: 16px; font-weight: 700; }
QLabel#noGroup { font-size: 24px; color: #666; }
QScrollArea#tableGrid, QWidget#tableArea { background: transparent; }
QRadioButton { font-size: 16px; min-height: 44px; spacing: 6px; }
QRadioButton::indicator { width: 22px; height: 22px; }
QFrame#tableBar { background: white; border-radius: 12px; border: 1px solid #e0e0e5; }
QPushButton#tableCommand, QPushButton#tableMenu { min-height: 60px; max-height: 60px; font-size: 20px; font-weight: 600;
                           padding: 0 8px; border-radius: 8px; border: 1px solid #d8d8dc; background: #fafafa; }
QPushButton#tableCommand[narrow="true"], QPushButton#tableMenu[narrow="true"] { font-size: 15px; }
QPushButton#tableCommand:pressed, QPushButton#tableMenu:pressed { background: #febf01; }
QFrame#tableTile { border-radius: 5px; border: 2px solid #e0e0e0; background: white; }
QFrame#tableTile QLabel#tileLabel { font-size: 18px; font-weight: 700; }
QLabel#tileBadge { background: #e53935; color: white; font-size: 14px; font-weight: 700; border-radius: 13px; padding: 0 6px; }
QPushButton#tileCommand { min-height: 60px; max-height: 60px; min-width: 230px; max-width: 230px; font-size: 18px;
                          font-weight: 600; border-radius: 8px; border: 1px solid #d8d8dc; background: white; }
QPushButton#floorChip { min-height: 44px; font-size: 15px; padding: 0 14px; border-radius: 22px; border: 1px solid #c8c8cc;
                        background: white; }
QPushButton#floorChip:checked { background: #febf01; border-color: #ff8100; font-weight: 700; }
QFrame#unprintedCard { background: white; border: 1px solid #e53935; border-radius: 8px; }
QFrame#unprintedCard QLabel { font-size: 15px; font-weight: 700; color: #c62828; }
QFrame#unprintedCard QPushButton { min-height: 44px; min-width: 44px; font-size: 14px; border-radius: 6px;
                                   background: #febf01; border: none; }
)";

// takeAt() hands the item over, so it is deleted here. A nested row is emptied first, as deleting
// a layout leaves its widgets alive; the row is itself the item and goes with the last line.
void clear(QLayout* row) {
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once; deleted later, since a tap on it may be what led here.
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

// The tiles' "Orders" badge: open tickets of every terminal.
int openTickets(DatabaseController& data) { return static_cast<int>(data.tickets().getAllUnpaidTickets().size()); }

// A clickable tile: picture, label and (for "Orders") a badge at its top right.
class TileFrame : public QFrame {
public:
    explicit TileFrame(std::function<void()> tap) : tap_(std::move(tap)) {
        setObjectName(QStringLiteral("tableTile"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && tap_) tap_();
    }

private:
    std::function<void()> tap_;
};

}  // namespace

TablePage::TablePage(const TableServices& services, TableContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("tablePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    // Key presses arrive at the widget with the focus, so the page takes it for the Back key, and
    // buttons such as the bar's refuse it.
    setFocusPolicy(Qt::StrongFocus);

    // The services and the parts of the context are passed on as plain pointers, so they must
    // outlive this page. The printer may be null and is tested before use in refreshOverlays().
    TableScreenServices s;
    s.nav = &services.nav;
    s.dialogs = &services.dialogs;
    s.gate = &services.gate;
    s.pref = &services.pref;
    s.clock = &services.clock;
    s.data = &context.data;
    s.tables = &context.tables;
    s.hooks = &context.hooks;
    s.platform = &context.platform;
    s.orderRoute = services.orderRoute;
    s.ordersRoute = services.ordersRoute;
    s.shiftsRoute = services.shiftsRoute;
    s.attendanceRoute = services.attendanceRoute;
    s.reportRoute = services.reportRoute;
    s.settingsRoute = services.settingsRoute;
    s.cashRoute = services.cashRoute;
    s.customersRoute = services.customersRoute;
    s.cashModule = services.cashModule;
    s.timeSheetShown = services.timeSheetShown;
    s.scale = services.scale;
    s.payLaterRoute = services.payLaterRoute;
    s.syncRoute = services.syncRoute;
    s.onlineRoute = services.onlineRoute;
    s.onlineListRoute = services.onlineListRoute;
    s.bookingsRoute = services.bookingsRoute;
    s.supportRoute = services.supportRoute;
    s.officeRoute = services.officeRoute;
    s.verifone = context.verifone;
    s.printer = context.printer;
    state_ = std::make_unique<TableScreenState>(s);

    DialogTable dialogs;
    dialogs.add(QString::fromLatin1(TableScreenState::kMenuKind),
                [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new TableMenuPanel(nav, e, w); });
    dialogs.add(QString::fromLatin1(TableCashOut::kKeypadKind),
                [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new CashPadView(nav, e, w); });
    addTableSelectorDialog(dialogs, TableSelectorServices{services.pref, services.clock, services.context});
    host_ = new TableDialogHost(services.nav, this, std::move(dialogs));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("tableHeader"));
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(kStripReserve, 6, 16, 6);
    hrow->setSpacing(12);
    TableScreenState* st = state_.get();
    // The exclusive or flips the full-screen flag and leaves the others, so a maximised window
    // keeps its maximised flag.
    logo_ = new HeaderLogo([this]() { window()->setWindowState(window()->windowState() ^ Qt::WindowFullScreen); },
                           [st]() { st->openSettings(); });
    hrow->addWidget(logo_);
    hrow->addStretch(1);
    modeSwitch_ = new QWidget;
    auto* mrow = new QHBoxLayout(modeSwitch_);
    mrow->setContentsMargins(0, 0, 0, 0);
    none_ = new QRadioButton(QStringLiteral("None"));
    adjust_ = new QRadioButton(QStringLiteral("Adjust"));
    auto* modes = new QButtonGroup(modeSwitch_);
    modes->addButton(none_);
    modes->addButton(adjust_);
    none_->setChecked(true);
    mrow->addWidget(none_);
    mrow->addWidget(adjust_);
    // Connected to clicked, not toggled: refresh() sets the checks from the state, and that must
    // not call back into it.
    connect(none_, &QRadioButton::clicked, this, [this]() { state_->setLayoutMode(TableScreenState::LayoutMode::None); });
    connect(adjust_, &QRadioButton::clicked, this, [this]() { state_->setLayoutMode(TableScreenState::LayoutMode::Move); });
    hrow->addWidget(modeSwitch_);
    pending_ = new QPushButton;
    pending_->setObjectName(QStringLiteral("pendingOnline"));
    pending_->setFixedSize(72, 44);
    pending_->setFocusPolicy(Qt::NoFocus);
    pending_->hide();
    connect(pending_, &QPushButton::clicked, this, [this]() { state_->openOnlineOrders(true); });
    hrow->addWidget(pending_);
    pulse_ = new QTimer(this);
    pulse_->setInterval(1000);
    // Flips the border of the waiting-orders button once a second; refreshHeader() both draws it
    // and starts or stops this timer.
    connect(pulse_, &QTimer::timeout, this, [this]() {
        pulseOn_ = !pulseOn_;
        refreshHeader();
    });
    who_ = new QLabel;
    who_->setObjectName(QStringLiteral("tableWho"));
    who_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hrow->addWidget(who_);
    online_ = new QLabel;
    online_->setObjectName(QStringLiteral("tableOnline"));
    hrow->addWidget(online_);
    Pref* pref = &services.pref;
    // The link may be null, so the handlers test it, and the indicator is then told there is no
    // connection.
    ClusterLink* link = context.link;
    link_ = new LinkIndicator({[pref]() { return pref->get(key::LOCAL_SYNC); }, [link]() { return link && link->isConnected(); },
                               [link]() {
                                   if (link) link->loacSyncInit();
                               },
                               [link]() {
                                   if (link) link->closeSocket();
                               }});
    hrow->addWidget(link_);
    if (link) connect(link, &ClusterLink::changed, link_, &LinkIndicator::refresh);
    if (link) connect(link, &ClusterLink::connectedChanged, link_, &LinkIndicator::refresh);
    lay->addWidget(header);

    body_ = new FloorBackdrop;
    auto* bodyLay = new QVBoxLayout(body_);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    // Three widgets share the body: this hint, the grid and the tiles. refresh() shows exactly one
    // of them: the tiles with tables off, else the grid with a floor chosen and this hint without.
    noGroup_ = new QLabel(QStringLiteral("Please Select TableGroup..."));
    noGroup_->setObjectName(QStringLiteral("noGroup"));
    noGroup_->setAlignment(Qt::AlignCenter);
    bodyLay->addWidget(noGroup_, 1);
    grid_ = new TableGridView({context.tables, context.data, services.pref, services.clock, &context.hooks});
    grid_->onTap = [this](const TableDataModel& m) { state_->onTableClicked(m); };
    grid_->onInactiveTap = [dialogs = &services.dialogs](const TableDataModel& m) {
        dialogs->toast("Table " + m.table.name + " is switched off and takes no orders: double-tap it to switch it on.");
    };
    grid_->onLayoutChanged = [this]() { grid_->rebuild(); };
    grid_->onDoubleTap = [this](const TableDataModel& m) { state_->toggleActive(m.table); };
    grid_->onDrop = [this](const TableDataModel& from, const TableDataModel& to) { state_->dropTable(from, to); };
    bodyLay->addWidget(grid_, 1);
    tiles_ = new QWidget;
    tileRows_ = new QVBoxLayout(tiles_);
    tileRows_->setContentsMargins(20, 20, 20, 20);
    tileRows_->setSpacing(20);
    bodyLay->addWidget(tiles_, 1);
    lay->addWidget(body_, 1);

    // A child of the body outside its layout, so the cards can lie over the tables;
    // placeOverlays() gives them their place.
    unprinted_ = new QWidget(body_);
    unprinted_->setObjectName(QStringLiteral("unprintedList"));
    new QVBoxLayout(unprinted_);
    unprinted_->layout()->setContentsMargins(0, 0, 0, 0);
    unprinted_->layout()->setSpacing(6);
    unprinted_->hide();

    barHolder_ = new QWidget;
    auto* holderRow = new QHBoxLayout(barHolder_);
    holderRow->setContentsMargins(10, 6, 10, 6);
    bar_ = new QFrame;
    bar_->setObjectName(QStringLiteral("tableBar"));
    barRow_ = new QHBoxLayout(bar_);
    barRow_->setContentsMargins(5, 5, 5, 5);
    barRow_->setSpacing(5);
    holderRow->addWidget(bar_);
    lay->addWidget(barHolder_);

    chips_ = new QWidget(this);
    chips_->setObjectName(QStringLiteral("floorChips"));
    auto* chipRow = new QHBoxLayout(chips_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    chips_->hide();

    connect(state_.get(), &TableScreenState::changed, this, &TablePage::refresh);
    // News from the hooks renews the header and the cards without replacing the bar, the tiles or
    // the grid.
    context.hooks.watch(this, [this]() {
        refreshHeader();
        refreshOverlays();
    });
    // Started last, with the signals connected, so a change made in start() is not missed;
    // refresh() then draws the page even if none was reported.
    state_->start();
    refresh();
}

TablePage::~TablePage() = default;

QPushButton* TablePage::command(const QString& label, std::function<void()> action) {
    auto* b = new CommandButton(label);
    b->setObjectName(QStringLiteral("tableCommand"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(44);
    // Ignored means the label's length has no say in the width: the bar shares its room evenly and
    // fit() shapes the text to it.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Holds the full label, by which barButton() finds the button when its text is broken or
    // shortened.
    b->setToolTip(label);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)]() { action(); });
    return b;
}

// Goes by the tool tip and takes the first match among the page's push buttons. Buttons removed by
// clear() are still children until the event loop deletes them, but hidden, so isVisibleTo()
// passes over them; it also works before the page itself is shown. Null when nothing fits.
QPushButton* TablePage::barButton(const QString& label) const {
    for (auto* b : findChildren<QPushButton*>())
        if (b->toolTip() == label && b->isVisibleTo(const_cast<TablePage*>(this))) return b;
    return nullptr;
}

QWidget* TablePage::tile(TableTile t, const QString& label, bool portrait) {
    auto* f = new TileFrame([this, t]() { state_->tilePressed(t); });
    f->setToolTip(label);
    f->setMaximumSize(300, portrait ? 150 : 300);
    f->setMinimumSize(120, portrait ? 120 : 150);
    f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(8, 8, 8, 8);
    auto* pic = new QLabel;
    const int side = portrait ? 70 : 100;
    pic->setPixmap(orderTypePicture(t, side));
    pic->setAlignment(Qt::AlignCenter);
    col->addWidget(pic, 1);
    auto* text = new QLabel(label);
    text->setObjectName(QStringLiteral("tileLabel"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    if (t == TableTile::Orders) {
        // Lies on the frame outside its layout, so it covers the corner without taking room. The
        // number is read once as the tile is built and changes with the next refresh().
        auto* badge = new QLabel(QString::number(openTickets(context_.data)), f);
        badge->setObjectName(QStringLiteral("tileBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setMinimumSize(26, 26);
        badge->adjustSize();
        badge->move(f->maximumWidth(), 0);  // placed on resize
        badge->setProperty("badge", true);
    }
    return f;
}

// Redraws the page for the state as it is now. The bar, tiles and chips are thrown away and made
// anew, so no pointer to one of them may be kept across a call.
void TablePage::refresh() {
    TableScreenState& s = *state_;
    Pref& pref = *s.services().pref;
    const bool wide = landscape();
    wasLandscape_ = wide;
    const bool narrow = width() < kWideScreen;
    wasNarrow_ = narrow;
    logo_->setVisible(wide);
    const bool dynamic = pref.get(key::DynamicTableView);
    modeSwitch_->setVisible(dynamic && s.enableTable());
    none_->setChecked(s.layoutMode() == TableScreenState::LayoutMode::None);
    adjust_->setChecked(s.layoutMode() == TableScreenState::LayoutMode::Move);
    refreshHeader();

    clear(barRow_);
    clear(tileRows_);
    TableScreenState* st = state_.get();
    if (s.enableTable()) {
        for (const auto& item : s.barItems()) {
            const TableBarButton which = item.button;
            QPushButton* b = command(QString::fromStdString(item.label), [st, which]() { st->barPressed(which); });
            // "More" is the menu's key wherever the screen is drawn.
            if (which == TableBarButton::More) b->setObjectName(QStringLiteral("tableMenu"));
            // Labels in 20 on a wide screen, 15 on a narrower one.
            b->setProperty("narrow", narrow);
            // Name and property are set by now: a style sheet does not follow a later change of a
            // property by itself. The equal stretch gives the buttons equal widths.
            barRow_->addWidget(b, 1);
            b->show();  // at once: the floor chips are placed against the bar's height below
        }
    } else {
        tileRows_->addStretch(1);
        for (const auto& row : s.tiles(wide)) {
            auto* r = new QHBoxLayout;
            r->setSpacing(16);
            for (const auto& t : row) r->addWidget(tile(t.tile, QString::fromStdString(t.label), !wide), 1);
            tileRows_->addLayout(r);
        }
        tileRows_->addSpacing(40);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch(1);
        // Either the hooks' permission or the state's own switch is enough; without hooks the
        // second decides. The button itself appears in landscape only.
        const bool online = (s.services().hooks && s.services().hooks->modulePermission("ENABLE_ONLINE_ORDER")) || s.enableOnlineOrder();
        if (wide && online) {
            auto* b = command(QStringLiteral("Online Orders"), [st]() { st->openOnlineOrders(); });
            b->setObjectName(QStringLiteral("tileCommand"));
            buttons->addWidget(b);
        }
        auto* options = command(QStringLiteral("Options"), [st]() { st->openMenu(); });
        options->setObjectName(QStringLiteral("tileCommand"));
        buttons->addWidget(options);
        buttons->addStretch(1);
        tileRows_->addLayout(buttons);
        tileRows_->addStretch(1);
    }
    const QString picture =
        s.selectedGroup() ? QString::fromStdString(s.selectedGroup()->image_background.value_or(std::string())) : QString();
    // The cast holds because the constructor makes body_ a FloorBackdrop. An empty picture, for no
    // floor or a floor without one, leaves the logo alone.
    static_cast<FloorBackdrop*>(body_)->set(picture, s.enableTable());
    barHolder_->setVisible(s.enableTable());
    tiles_->setVisible(!s.enableTable());
    noGroup_->setVisible(s.enableTable() && !s.selectedGroup());
    grid_->setVisible(s.enableTable() && s.selectedGroup().has_value());
    // Columns and mode go in before rebuild(), which reads both. If a tile is held just now, the
    // grid puts the redraw off itself.
    grid_->setColumnSetting(s.tableColumn());
    grid_->setMode(s.layoutMode());
    grid_->rebuild();

    // The floor chips: shown without storing the choice for the next start.
    clear(chips_->layout());
    const bool chipsOn = s.enableTable() && pref.get(key::ShowFloorButtons) && !s.tableGroups().empty();
    if (chipsOn) {
        for (const auto& g : s.tableGroups()) {
            const QString name = QString::fromStdString(g.floorname);
            auto* chip = new QPushButton;
            chip->setObjectName(QStringLiteral("floorChip"));
            chip->setToolTip(name);
            chip->setCheckable(true);
            chip->setChecked(s.selectedGroup() && s.selectedGroup()->id == g.id);
            // Measured in the chip's own font, bold as the chosen one is drawn, so no state cuts its text.
            chips_->layout()->addWidget(chip);
            // The chip is already in the row: the style sheet that sets its font comes from the
            // page and reaches it through its parents.
            chip->ensurePolished();
            QFont bold = chip->font();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            const QString text = fm.elidedText(name, Qt::ElideRight, 160);
            chip->setText(text);
            // Twice the style's padding of 14 and 8 to spare: a text 100 wide asks for 136, and as
            // text is shortened at 160 the minimum stays within 196.
            chip->setMinimumWidth(fm.horizontalAdvance(text) + 2 * 14 + 8);
            chip->show();  // now, not on the layout's later turn: the row is measured below
            chip->setFocusPolicy(Qt::NoFocus);
            const TableGroupObject group = g;
            connect(chip, &QPushButton::clicked, this, [st, group]() { st->showGroup(group); });
        }
    }
    chips_->setVisible(chipsOn);
    refreshOverlays();
}

// Runs on every pulse as well as on changes, so it sets existing widgets and creates none.
void TablePage::refreshHeader() {
    TableScreenState& s = *state_;
    Pref& pref = *s.services().pref;
    TableScreenHooks* hooks = s.services().hooks;
    // Who works here: the terminal and the staff member who entered the PIN.
    QString staff;
    int64_t staffId = hooks ? hooks->currentStaffId() : 0;
    // The hooks' staff member goes first; with none, the stored id is used, and a stored text that
    // is not a number counts as 0, nobody.
    if (staffId == 0) staffId = parseInteger(pref.get(key::STAFF_ID)).value_or(0);
    if (staffId != 0)
        if (auto member = context_.data.attendance().getStaffById(staffId)) staff = QString::fromStdString(member->name);
    // With nobody known the text ends after the dash, as in "Till 1 - ". The full text is kept for
    // elideHeader() to shorten anew at each width.
    whoText_ = QString::fromStdString(pref.get(key::termoinal_name)) + QStringLiteral(" - ") + staff;
    who_->setToolTip(whoText_);
    const bool up = hooks && hooks->eventsOnline();
    online_->setText(up ? QStringLiteral(" Online") : QStringLiteral(" Offline"));
    online_->setStyleSheet(up ? QStringLiteral("color: #2e7d32;") : QStringLiteral("color: #c62828;"));
    const int waiting = hooks ? hooks->pendingOnlineOrders() : 0;
    pending_->setVisible(waiting > 0);
    if (waiting > 0) {
        // Calling start() on a running timer would begin its second anew, and refreshes in quick
        // succession could then hold the pulse back.
        if (!pulse_->isActive()) pulse_->start();
        pending_->setText(QStringLiteral("🛍 %1").arg(waiting));
        pending_->setStyleSheet(
            QStringLiteral("QPushButton#pendingOnline { background: #2e7d32; color: white; font-size: 16px; font-weight: 800;"
                           " border-radius: 22px; border: %1px solid %2; }")
                .arg(pulseOn_ ? 4 : 1)
                .arg(pulseOn_ ? QStringLiteral("#a5d6a7") : QStringLiteral("#2e7d32")));
    } else {
        pulse_->stop();
    }
    link_->refresh();
    elideHeader();
}

void TablePage::refreshOverlays() {
    TableScreenState& s = *state_;
    Pref& pref = *s.services().pref;
    clear(unprinted_->layout());
    TableScreenHooks* hooks = s.services().hooks;
    // Includes the test for hooks, so the call below is reached only with a real pointer;
    // otherwise the list stays empty and the cards are hidden.
    const bool on = s.enableTable() && pref.get(key::UnprintedOrderListInTableScreen) && hooks;
    std::vector<TableScreenHooks::Unprinted> list;
    if (on) list = hooks->unprintedTickets();
    PrintController* printer = s.services().printer;
    Dialogs* dialogs = s.services().dialogs;
    for (const auto& u : list) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("unprintedCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 4, 4, 4);
        row->addWidget(new QLabel(u.shortId.empty() ? QStringLiteral("--") : QString::fromStdString(u.shortId)), 1);
        auto* print = new QPushButton(QStringLiteral("Print"));
        print->setFocusPolicy(Qt::NoFocus);
        const std::string id = u.ticketId;
        connect(print, &QPushButton::clicked, this, [printer, dialogs, id]() {
            if (!printer) {
                dialogs->toast("No printer service runs on this terminal: the kitchen ticket was not printed.");
                return;
            }
            printer->printToKitchen(std::optional<std::string>(id), KitchenPrintOptions{});
        });
        row->addWidget(print);
        unprinted_->layout()->addWidget(card);
        // Shown now: a card still hidden counts for nothing in the size placeOverlays() is about
        // to ask for.
        card->show();
    }
    unprinted_->setVisible(!list.empty());
    placeOverlays();
}

void TablePage::placeOverlays() {
    layout()->activate();  // the bar's place as it is drawn now, not as it was before the last change
    // isVisible() is false until the page itself is on screen, so showEvent() calls here again.
    if (unprinted_->isVisible()) {
        unprinted_->setFixedWidth(180);
        unprinted_->adjustSize();
        // In a body 600 high, cards needing 700 are held to 580 and start at 600 - 580 - 10 = 10,
        // which leaves 10 free above and below.
        const int h = std::min(unprinted_->sizeHint().height(), body_->height() - 20);
        unprinted_->setGeometry(body_->width() - 190, body_->height() - h - 10, 180, h);
        unprinted_->raise();
    }
    if (chips_->isVisible()) {
        chips_->adjustSize();
        const int w = std::min(chips_->sizeHint().width(), width() - 40);
        // Over the bar's top edge at the right.
        const int y = barHolder_->geometry().top() - chips_->sizeHint().height() + 6;
        // The chips' lower edge lies 6 below the top of the bar's holder: with that top at 700 and
        // chips 44 high, y is 700 - 44 + 6 = 662. On a very low page y stops at 0.
        chips_->setGeometry(width() - w - 20, std::max(0, y), w, chips_->sizeHint().height());
        chips_->raise();
    }
    // Found by their property, as the tiles are made anew on each refresh() and no pointer is
    // kept. The 6 is the gap to the tile's top and right edges.
    for (QWidget* badge : tiles_->findChildren<QWidget*>())
        if (badge->property("badge").toBool() && badge->parentWidget()) badge->move(badge->parentWidget()->width() - badge->width() - 6, 6);
}

// A third of the page, at least 80: a page 1200 wide gives the text 400, one 180 wide still 80.
void TablePage::elideHeader() { who_->setText(who_->fontMetrics().elidedText(whoText_, Qt::ElideRight, std::max(80, width() / 3))); }

void TablePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A full refresh replaces the buttons, so it runs just when a limit is crossed; other sizes
    // need no more than new places.
    if (landscape() != wasLandscape_ || (width() < kWideScreen) != wasNarrow_) refresh();
    elideHeader();
    // Put off one turn, so the child layouts have taken the new size first; with the page as
    // context the call is dropped if the page goes.
    QTimer::singleShot(0, this, [this]() { placeOverlays(); });
}

void TablePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    QTimer::singleShot(0, this, [this]() { placeOverlays(); });
    if (firstFrameDone_) return;
    // Set at once, so a page hidden and shown again does not ask for afterFirstFrame() a second
    // time.
    firstFrameDone_ = true;
    QTimer::singleShot(0, this, [this]() { state_->afterFirstFrame(); });
}

void TablePage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back) {
        // The event is accepted, so a parent does not handle the same Back a second time.
        state_->backPressed();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TablePage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::BackButton) {
        state_->backPressed();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

}  // namespace vorn::ui

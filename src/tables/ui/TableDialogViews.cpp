/*
 * Builds the table screen's dialog cards: a table chooser, a sliding options menu and a cash
 * keypad, together with the host that puts them on the window. Each card reads its input from the
 * route entry and leaves through answer() or dismiss(). The host listens to the navigator and,
 * when a dialog route is on top, looks up a factory by the route's kind and shows the card it
 * makes. In the chooser, the state object holds floors and tables, and its change signal redraws
 * the chips and the grid.
 */
#include "tables/ui/TableDialogViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/ButtonText.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "shared/DialogKinds.h"
#include "shared/ui/Keypads.h"
#include "tables/TableController.h"
#include "tables/TableSelectorState.h"
#include "tables/TableServices.h"
#include "tables/TablesSettings.h"
#include "tables/ui/TableGridView.h"

namespace vorn::ui {

namespace {

// The checked rule is what marks the chosen floor, and its heavier weight makes the text wider.
// redraw() allows for that when it measures.
const char* kChipStyle =
    "QPushButton { min-height: 44px; font-size: 16px; padding: 0 16px; border-radius: 22px; border: 1px solid #c8c8cc;"
    " background: #f5f5f7; color: #1d1d1f; }"
    "QPushButton:checked { background: #febf01; border-color: #ff8100; font-weight: 700; }";
const char* kCloseStyle =
    "QPushButton { background: #e53935; color: black; font-size: 18px; font-weight: 700; min-height: 44px; min-width: 110px;"
    " border: none; border-radius: 8px; }";

// The close key's cross, drawn, so it shows whatever fonts the terminal has.
QPushButton* closeKey(QSize size) {
    auto* b = new QPushButton;
    // The key has an icon and no text, so this name is what screen readers can announce.
    b->setAccessibleName(QStringLiteral("close"));
    b->setToolTip(QStringLiteral("Close"));
    b->setFixedSize(size);
    b->setFocusPolicy(Qt::NoFocus);
    constexpr int kSide = 22;
    const qreal ratio = 2;
    QPixmap cross(QSize(kSide, kSide) * ratio);
    // The pixmap is 44 by 44 real pixels but is drawn in 22 by 22 units, which keeps the cross
    // sharp on dense screens. The ratio must be set before the painter starts, or the units below
    // would be real pixels.
    cross.setDevicePixelRatio(ratio);
    cross.fill(Qt::transparent);
    QPainter p(&cross);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1d, 0x1d, 0x1f), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(kSide - 4, kSide - 4));
    p.drawLine(QPointF(kSide - 4, 4), QPointF(4, kSide - 4));
    // The painter has to finish before the pixmap is copied into the icon.
    p.end();
    b->setIcon(QIcon(cross));
    b->setIconSize(QSize(kSide, kSide));
    return b;
}

}  // namespace

// --- the table chooser ---

TableSelectorView::TableSelectorView(Navigator& nav, const RouteEntry& e, QWidget* window, const TableSelectorServices& s)
    : DialogCard(nav, e, window) {
    card()->setMaximumWidth(QWIDGETSIZE_MAX);
    // Fills the window but for 20 pixels on each side, and is never smaller than 320 by 300. A
    // window of 1024 by 768 gives a card of 984 by 728.
    card()->setFixedSize(std::max(320, window->width() - 40), std::max(300, window->height() - 40));
    TableContext* c = s.context ? s.context() : nullptr;
    // Both a missing context function and a null context end here, with a message and a close key.
    // No state, grid or chip row is made on this path, which is why chips() and redraw() test for
    // them.
    if (!c) {
        auto* l = new QLabel(QStringLiteral("The tables are not available yet: the data service has not started."));
        l->setWordWrap(true);
        body()->addWidget(l, 1);
        close_ = new QPushButton(QStringLiteral("Close"));
        close_->setStyleSheet(QString::fromLatin1(kCloseStyle));
        connect(close_, &QPushButton::clicked, this, [this]() { dismiss(); });
        body()->addWidget(close_, 0, Qt::AlignRight);
        return;
    }
    state_ = std::make_unique<TableSelectorState>(c->data, c->tables, s.pref);
    close_ = new QPushButton(QStringLiteral("Close"));
    close_->setStyleSheet(QString::fromLatin1(kCloseStyle));
    close_->setFocusPolicy(Qt::NoFocus);
    connect(close_, &QPushButton::clicked, this, [this]() { dismiss(); });
    body()->addWidget(close_, 0, Qt::AlignRight);
    // The hooks are passed by address, so the context has to live as long as the grid uses them.
    grid_ = new TableGridView({c->tables, c->data, s.pref, s.clock, &c->hooks});
    grid_->setColumnSetting(s.pref.get(key::TABLE_COLUMNS));
    grid_->setMode(TableScreenState::LayoutMode::None);
    // A tap on a tile and the state's own answer further down both go through answerFor(), so the
    // caller gets the same form of result either way.
    grid_->onTap = [this](const TableDataModel& m) { answer(TableSelectorState::answerFor(m)); };
    grid_->onLayoutChanged = [this]() { grid_->rebuild(); };
    body()->addWidget(grid_, 1);
    // With no table on any floor the chooser still lets the user out, even where a tap beside it does not.
    auto* empty = new QWidget;
    auto* er = new QVBoxLayout(empty);
    auto* text = new QLabel(
        QStringLiteral("No floor has any table yet. Add tables at the back office and download them (Sync), or close this to go back."));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 18px; color: #555;"));
    er->addWidget(text, 1);
    auto* out = new QPushButton(QStringLiteral("Close"));
    out->setObjectName(QStringLiteral("selectorWayOut"));
    out->setStyleSheet(QString::fromLatin1(kCloseStyle));
    connect(out, &QPushButton::clicked, this, [this]() { dismiss(); });
    er->addWidget(out, 0, Qt::AlignCenter);
    empty_ = empty;
    body()->addWidget(empty_, 1);
    // The floor chips sit in a strip of fixed height that scrolls sideways, so many floors do not
    // widen the card.
    auto* chips = new QScrollArea;
    chips->setFrameShape(QFrame::NoFrame);
    chips->setWidgetResizable(true);
    chips->setFixedHeight(64);
    chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipRow_ = new QWidget;
    auto* row = new QHBoxLayout(chipRow_);
    row->setContentsMargins(20, 4, 4, 4);
    row->setSpacing(8);
    chips->setWidget(chipRow_);
    body()->addWidget(chips);
    // Connected before start() runs, so nothing the state reports from there is missed.
    connect(state_.get(), &TableSelectorState::changed, this, &TableSelectorView::redraw);
    connect(state_.get(), &TableSelectorState::answered, this,
            [this](const TableDataModel& m) { answer(TableSelectorState::answerFor(m)); });
    // After the view is in place: with "DONT_SHOW_TABLES" the answer may come at once.
    QTimer::singleShot(0, this, [this]() { state_->start(); });
    // Runs before start(), because a zero timer fires only once control is back in the event loop.
    // This first drawing shows the state as it was constructed.
    redraw();
}

// Defined here because destroying the unique_ptr needs the full TableSelectorState type, which
// this file includes.
TableSelectorView::~TableSelectorView() = default;

QList<QPushButton*> TableSelectorView::chips() const { return chipRow_ ? chipRow_->findChildren<QPushButton*>() : QList<QPushButton*>{}; }

void TableSelectorView::redraw() {
    if (!state_ || !grid_) return;
    auto* row = static_cast<QHBoxLayout*>(chipRow_->layout());
    // The old chips are hidden at once but deleted later: this can run from inside a chip's own
    // click, through chooseGroup() and the changed signal, and deleting the sender there would
    // crash. The layout item itself belongs to the caller after takeAt() and is deleted directly.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const auto& g : state_->groups()) {
        auto* chip = new QPushButton;
        chip->setToolTip(QString::fromStdString(g.floorname));
        chip->setCheckable(true);
        // The selection may be empty, so it is tested before its id is read. Then no chip is
        // checked.
        chip->setChecked(state_->selected() && state_->selected()->id == g.id);
        chip->setStyleSheet(QString::fromLatin1(kChipStyle));
        // Measured in the chip's own font, bold as the chosen one is drawn, so no state cuts its text.
        chip->ensurePolished();
        QFont bold = chip->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        chip->setText(asShown(fm.elidedText(QString::fromStdString(g.floorname), Qt::ElideRight, 220)));
        // Text width plus 16 pixels of padding on each side and 8 to spare: a text 100 wide gives
        // 140.
        chip->setMinimumWidth(fm.horizontalAdvance(chip->text()) + 2 * 16 + 8);
        chip->setFocusPolicy(Qt::NoFocus);
        // The handler keeps its own copy, as a reference into groups() might not survive a later
        // change of the state.
        const TableGroupObject group = g;
        connect(chip, &QPushButton::clicked, this, [this, group]() { state_->chooseGroup(group); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    // The upper close key and the grid appear only when there are tables. The empty notice follows
    // its own test, nothingToChoose(), and brings its own close key, so it does not simply show
    // whenever the grid is hidden.
    const bool any = !state_->tables().empty();
    close_->setVisible(any);
    grid_->setVisible(any);
    empty_->setVisible(state_->nothingToChoose());
    grid_->rebuild();
}

// --- the options menu ---

TableMenuPanel::TableMenuPanel(Navigator& nav, const RouteEntry& e, QWidget* window) : DialogCard(nav, e, window) {
    // Taken out of the layout so that place() alone decides where the card is. The layout would
    // otherwise move it back on its next pass.
    layout()->removeWidget(card());
    card()->setMaximumWidth(QWIDGETSIZE_MAX);
    card()->setMaximumHeight(QWIDGETSIZE_MAX);
    card()->setStyleSheet(QStringLiteral("QFrame#orderCard { border-radius: 0; }"));
    auto* title = new QLabel(QString::fromStdString(e.args.value("title", std::string("Menu"))));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    auto* head = new QHBoxLayout;
    head->addWidget(title, 1);
    auto* close = closeKey(QSize(48, 48));
    connect(close, &QPushButton::clicked, this, [this]() { dismiss(); });
    head->addWidget(close);
    body()->addLayout(head);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // The entries come from the same route arguments as the title, one button for each in the
    // form's order.
    const DialogForm form = DialogForm::fromJson(e.args);
    for (const auto& b : form.buttons) {
        auto* row = new QPushButton(QString::fromStdString(b.label));
        row->setObjectName(QStringLiteral("tableMenuEntry"));
        row->setMinimumHeight(52);
        row->setFocusPolicy(Qt::NoFocus);
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 0 16px; font-size: 18px; font-weight: 600; border: none;"
                           " border-bottom: 1px solid #e6e6ea; background: white; color: #1d1d1f; }"
                           "QPushButton:pressed { background: #febf01; }"));
        const RouteResult answer = b.answer;
        // The captured copy has the same name as the method, so the method must be called through
        // `this`.
        connect(row, &QPushButton::clicked, this, [this, answer]() { this->answer(answer); });
        col->addWidget(row);
    }
    col->addStretch(1);
    scroll->setWidget(list);
    body()->addWidget(scroll, 1);
    place(true);
}

// Searches by object name, which leaves out the close key in the heading.
QList<QPushButton*> TableMenuPanel::entries() const { return card()->findChildren<QPushButton*>(QStringLiteral("tableMenuEntry")); }

void TableMenuPanel::place(bool animate) {
    // Two fifths of the width, held between 240 and 340: a width of 800 gives 320, 1024 would give
    // 409 and gets 340, and 500 would give 200 and gets 240.
    const int w = std::min(340, std::max(240, width() * 2 / 5));
    const QRect to(width() - w, 0, w, height());
    // The size is set at once in both cases. Only the position is animated.
    card()->resize(to.size());
    if (!animate) {
        card()->move(to.topLeft());
        return;
    }
    auto* slide = new QPropertyAnimation(card(), "pos", this);
    slide->setDuration(180);
    // Starts just beyond the right edge, so the panel slides in from outside.
    slide->setStartValue(QPoint(width(), 0));
    slide->setEndValue(to.topLeft());
    // The animation deletes itself when it ends, so nothing has to keep the pointer.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableMenuPanel::resizeEvent(QResizeEvent* e) {
    DialogCard::resizeEvent(e);
    // Keeps the panel at full height and against the right edge when the window changes, without
    // sliding in again.
    place(false);
}

// --- the cash keypad ---

CashPadView::CashPadView(Navigator& nav, const RouteEntry& e, QWidget* window) : DialogCard(nav, e, window) {
    card()->setFixedWidth(std::min(420, window->width() - 24));
    // The amount is kept as text, exactly as offered, so pressing "Save" straight away returns it
    // unchanged.
    text_ = QString::fromStdString(e.args.value("amount", std::string("0")));
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(QString::fromStdString(e.args.value("type", std::string("Cash"))));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    auto* close = closeKey(QSize(56, 48));
    connect(close, &QPushButton::clicked, this, [this]() { dismiss(); });
    row->addWidget(title, 1);
    row->addWidget(close);
    body()->addLayout(row);
    shown_ = new QLabel;
    shown_->setObjectName(QStringLiteral("cashAmount"));
    shown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown_->setStyleSheet(QStringLiteral("font-size: 34px; font-weight: 700; padding: 6px 10px; background: #f5f5f7; border-radius: 8px;"));
    body()->addWidget(shown_);
    auto* pad = new KeyPad(false);
    // At most 330 high, and less in a low window, where 200 pixels are left for the rest: a height
    // of 480 gives 280.
    pad->setMinimumHeight(std::min(330, window->height() - 200));
    connect(pad, &KeyPad::keyPressed, this, [this](const QString& k) { key(k); });
    body()->addWidget(pad, 1);
    refresh();
}

QString CashPadView::shown() const { return shown_->text(); }

void CashPadView::key(const QString& k) {
    if (k == QLatin1String("Save")) {
        answer(Json(text_.toStdString()));
        return;
    }
    // With "12.50" offered, "5" as the first key gives "5". After "<" it is "12.5" and no longer
    // fresh, so a "5" then gives "12.55".
    if (k == QLatin1String("Clear")) text_.clear();
    else if (k == QLatin1String("<")) text_.chop(1);
    else text_ = (fresh_ ? QString() : text_) + k;  // the first key replaces the amount offered
    fresh_ = false;
    refresh();
}

// An empty text is shown as "$0", while text_ itself stays empty.
void CashPadView::refresh() { shown_->setText(QStringLiteral("$") + (text_.isEmpty() ? QStringLiteral("0") : text_)); }

// --- registration and the host ---

void addTableSelectorDialog(DialogTable& table, const TableSelectorServices& s) {
    // The factory below is called later, whenever such a dialog opens, so it needs its own copy of
    // the services.
    const TableSelectorServices copy = s;
    table.add(QString::fromLatin1(dialogkind::kTableSelector),
              [copy](Navigator& nav, const RouteEntry& e, QWidget* w) { return new TableSelectorView(nav, e, w, copy); });
}

TableDialogHost::TableDialogHost(Navigator& nav, QWidget* page, DialogTable table)
    : QObject(page), nav_(nav), page_(page), dialogs_(std::move(table)) {
    // The host is a child of the page and is destroyed with it, which also ends this connection.
    connect(&nav_, &Navigator::changed, this, &TableDialogHost::sync);
}

// Gives the card made for the route now on top, or null when that route has none from this host.
DialogCard* TableDialogHost::top() const {
    auto it = views_.find(nav_.currentId());
    return it == views_.end() ? nullptr : it->data();
}

void TableDialogHost::sync() {
    if (!page_) return;
    QWidget* window = page_->window();
    // Done on each change, before the returns below, so the known views are settled even when the
    // new route is no dialog.
    settleDialogViews(nav_, views_);
    // Only while the table screen is the page beneath: another page's dialogs are that page's.
    const int id = nav_.currentId();
    const RouteEntry* e = nav_.entry(id);
    // Nothing is made for a vanished entry, an ordinary page or a route that already has its card,
    // nor while this page is hidden.
    if (!e || !isDialogRoute(e->name) || views_.contains(id) || !page_->isVisible()) return;
    const QString kind = QString::fromStdString(e->args.value("kind", std::string()));
    const DialogFactory* make = dialogs_.find(kind);
    // A kind without a factory in this table is left alone.
    if (!make) return;
    // Hides a widget lying directly on the window that carries the same kind but is no DialogCard,
    // so the dialog does not show twice.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("dialogKind").toString() == kind && !qobject_cast<DialogCard*>(w)) w->hide();
    auto* v = qobject_cast<DialogCard*>((*make)(nav_, *e, window));
    if (!v) return;
    // Recorded under the route's id, so the next change finds it and does not build a second card.
    views_.insert(id, v);
    v->show();
    v->raise();
}

}  // namespace vorn::ui

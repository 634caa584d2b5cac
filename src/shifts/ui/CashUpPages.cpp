/*
 * Builds three pages: a list of cash-ups, a view of one cash-up, and the cash movements of a date
 * range. The list and the movements page each own a state object: a button press calls into the
 * state, its changed signal comes back to redraw(), and redraw() throws the rows away and builds
 * them again. The view of one cash-up has no state and is filled once, in its constructor, from
 * the route's arguments. State calls that return a task are started through spawn(), which does
 * not wait for them.
 */
#include "shifts/ui/CashUpPages.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "core/Clock.h"
#include "shifts/CashupPreviewModel.h"

namespace vorn::ui {

namespace {

// Selectors match on object names, so an id here and its setObjectName() call must change
// together; a mismatch raises no error and only loses the look.
const char* kStyle = R"(
QWidget#cashPage { background: #f4f5f7; font-family: "DejaVu Sans"; }
QFrame#cashBar { background: white; border-bottom: 1px solid #d0d0d4; }
QLabel { font-size: 16px; color: #333; }
QLabel#cashTitle { font-size: 22px; font-weight: 700; }
QLabel#cashHead { font-size: 15px; font-weight: 700; color: #555; }
QLabel#cashNote { font-size: 17px; color: #b71c1c; }
QFrame#cashRow { background: white; border: 1px solid #e0e0e4; border-radius: 6px; }
QPushButton { min-height: 44px; font-size: 16px; border-radius: 6px; border: 1px solid #c8c8cc; background: #fafafa; padding: 0 10px; }
QPushButton#cashIn { background: #2e9d4b; color: white; border: none; min-width: 130px; min-height: 52px; }
QPushButton#cashOut { background: #d32f2f; color: white; border: none; min-width: 130px; min-height: 52px; }
QDateTimeEdit { font-size: 16px; min-height: 44px; }
)";

// Starts a task and returns without waiting for its end. A lambda's captures live in the lambda
// object, not in the coroutine it starts, so that object must outlive each suspension; the shared
// pointer is a parameter, which the wrapper coroutine keeps in its own frame until the work is
// done.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The Ignored width policy lets the layout share out its width by stretch, not by text length, so
// a long name cannot widen its column. Text that does not fit wraps, and the tooltip carries it
// whole. Without a name the label keeps the plain QLabel style.
QLabel* cell(const std::string& text, const char* name = nullptr) {
    auto* l = new QLabel(q(text));
    l->setToolTip(q(text));
    l->setWordWrap(true);
    l->setMinimumWidth(40);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The page's frame: the bar with its Back key and title, and the page's body below it.
QVBoxLayout* framed(QWidget* page, Navigator& nav, int routeId, const QString& title) {
    page->setObjectName(QStringLiteral("cashPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("cashBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kStripReserve, 6, 12, 6);
    auto* back = new QPushButton(QStringLiteral("‹ Back"));
    back->setFocusPolicy(Qt::NoFocus);
    markBackKey(back);
    Navigator* n = &nav;
    // The page is the connection's context, so the handler goes when the page does. The navigator
    // is held by pointer and has to outlive the page.
    QObject::connect(back, &QPushButton::clicked, page, [n, routeId]() { n->close(routeId); });
    row->addWidget(back);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("cashTitle"));
    row->addWidget(t, 1);
    lay->addWidget(bar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->setSpacing(6);
    lay->addLayout(body, 1);
    return body;
}

// Lets content scroll up and down only. The inner widget is resized with the viewport, so its
// cells wrap to the width at hand and no sideways bar is needed. The scroll area takes ownership
// of the widget.
QScrollArea* scroller(QWidget* inner) {
    auto* s = new QScrollArea;
    s->setWidget(inner);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}

QFrame* divider() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setStyleSheet(QStringLiteral("color: #d0d0d4;"));
    return f;
}

}  // namespace

// --- listing ---

CashUpListingPage::CashUpListingPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<CashUpListingState>(services)) {
    QVBoxLayout* body = framed(this, services.nav, entry.id, QStringLiteral("Cash-ups"));
    auto* head = new QHBoxLayout;
    for (const char* h : {"Type", "Terminal Name", "Staff Name", "Date & Time", "Print", "View"}) head->addWidget(cell(h, "cashHead"), 1);
    body->addLayout(head);
    body->addWidget(divider());
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("cashNote"));
    note_->setWordWrap(true);
    body->addWidget(note_);
    auto* inner = new QWidget;
    rows_ = new QVBoxLayout(inner);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    // This stretch stays the last item for the life of the page: it holds the cards at the top,
    // and redraw() counts on it when it clears and inserts.
    rows_->addStretch(1);
    body->addWidget(scroller(inner), 1);
    CashUpListingState* st = state_.get();
    connect(st, &CashUpListingState::changed, this, [this]() { redraw(); });
    redraw();
    // The load starts from the event loop, after the constructor has returned; with the page as
    // context it is dropped if the page goes first.
    QTimer::singleShot(0, this, [st]() { spawn([st]() { return st->load(); }); });
}

void CashUpListingPage::redraw() {
    // Takes cards from the front until only the closing stretch is left: three cards make four
    // items, so three are taken. The layout item can be deleted at once, but the widget waits for
    // deleteLater() because a button inside that card may be what set off this redraw.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    // One label serves both messages, and loading wins over an error. With neither, the label is
    // hidden and takes no room.
    note_->setText(q(state_->loading() ? std::string("Loading the cash-ups…") : state_->error()));
    note_->setVisible(state_->loading() || !state_->error().empty());
    CashUpListingState* st = state_.get();
    for (size_t i = 0; i < state_->records().size(); ++i) {
        const CashUpListingState::Row r = state_->row(i);
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("cashRow"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(cell(r.kind), 1);
        row->addWidget(cell(r.terminalName), 1);
        row->addWidget(cell(r.staffName), 1);
        row->addWidget(cell(r.date), 1);
        auto* print = new QPushButton(QStringLiteral("Print"));
        auto* view = new QPushButton(QStringLiteral("View"));
        view->setEnabled(st->canView(i));
        // The handlers hold the row's index, not the record, so they are right only while the
        // records keep their order. A change of the list must therefore be followed by changed,
        // which replaces the cards and their indexes.
        connect(print, &QPushButton::clicked, card, [st, i]() { st->print(i); });
        connect(view, &QPushButton::clicked, card, [st, i]() { st->view(i); });
        row->addWidget(print, 1);
        row->addWidget(view, 1);
        // Inserting just before the stretch keeps the record order: with no cards the count is 1
        // and the card goes to index 0, the next one to index 1.
        rows_->insertWidget(rows_->count() - 1, card);
    }
}

// --- preview ---

CashupPreviewPage::CashupPreviewPage(Navigator& nav, const RouteEntry& entry, QWidget* parent) : QWidget(parent) {
    // Without a "data" argument the model is built from an empty object.
    const CashupPreviewModel m = CashupPreviewModel::from(entry.args.value("data", Json::object()));
    QVBoxLayout* body = framed(this, nav, entry.id, QStringLiteral("Cash-up"));
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setSpacing(4);
    auto pair = [col](const std::string& label, const std::string& value) {
        auto* row = new QHBoxLayout;
        row->addWidget(cell(label, "cashHead"), 1);
        row->addWidget(cell(value), 2);
        col->addLayout(row);
    };
    pair("Type", m.type);
    if (!m.date.empty()) pair("Date", m.date);
    if (!m.counts.empty()) {
        auto* grid = new QGridLayout;
        grid->addWidget(cell("Denomination", "cashHead"), 0, 0);
        grid->addWidget(cell("Count", "cashHead"), 0, 1);
        grid->addWidget(cell("Value", "cashHead"), 0, 2);
        // Row 0 holds the headings, so the counts begin at 1. After three counts r is 4, which is
        // where the total goes, with its Count column left empty.
        int r = 1;
        for (const auto& c : m.counts) {
            grid->addWidget(cell(c.label), r, 0);
            grid->addWidget(cell(c.count), r, 1);
            grid->addWidget(cell(c.value), r, 2);
            ++r;
        }
        if (m.type == "Start Shift") {
            grid->addWidget(cell("Total", "cashHead"), r, 0);
            grid->addWidget(cell(m.floatTotal), r, 2);
        }
        col->addLayout(grid);
        col->addWidget(divider());
    }
    for (const auto& t : m.totals) pair(t.label, t.value);
    for (const auto& t : m.cashMoves) pair(t.label, t.value);
    if (!m.payments.empty()) {
        col->addWidget(cell("Other Payments", "cashTitle"));
        auto* grid = new QGridLayout;
        // The counter serves first as the column of the four headings, then is set to 1 as the row
        // of the first payment.
        int r = 0;
        for (const char* h : {"Payment Type", "Actual", "Enterted", "Difference"}) grid->addWidget(cell(h, "cashHead"), 0, r++);
        r = 1;
        for (const auto& p : m.payments) {
            grid->addWidget(cell(p.name), r, 0);
            grid->addWidget(cell(p.actual), r, 1);
            grid->addWidget(cell(p.entered), r, 2);
            grid->addWidget(cell(p.difference), r, 3);
            ++r;
        }
        col->addLayout(grid);
    }
    col->addStretch(1);
    body->addWidget(scroller(inner), 1);
}

// --- get cash ---

GetCashPage::GetCashPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<GetCashState>(services)) {
    QVBoxLayout* body = framed(this, services.nav, entry.id, QStringLiteral("Get Cash"));
    GetCashState* st = state_.get();
    const QTimeZone zone = services.clock.timeZone();
    auto* range = new QHBoxLayout;
    from_ = new QDateTimeEdit;
    to_ = new QDateTimeEdit;
    for (QDateTimeEdit* e : {from_, to_}) {
        e->setDisplayFormat(QStringLiteral("dd-MMM-yyyy hh:mm AP"));
        e->setCalendarPopup(true);
        e->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
        range->addWidget(e, 1);
    }
    from_->setDateTime(QDateTime::fromMSecsSinceEpoch(st->rangeStart(), zone));
    to_->setDateTime(QDateTime::fromMSecsSinceEpoch(st->rangeEnd(), zone));
    // Either field sends both ends, in milliseconds since the epoch, so the state gets a whole
    // range each time. editingFinished comes on Enter or on loss of focus, so a date is not sent
    // while it is half typed.
    auto changedRange = [this, st]() { st->setRange(from_->dateTime().toMSecsSinceEpoch(), to_->dateTime().toMSecsSinceEpoch()); };
    connect(from_, &QDateTimeEdit::editingFinished, this, changedRange);
    connect(to_, &QDateTimeEdit::editingFinished, this, changedRange);
    auto* drawer = new QPushButton(QStringLiteral("Open Drawer"));
    connect(drawer, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->openDrawer(); }); });
    range->addWidget(drawer);
    body->addLayout(range);
    auto* head = new QHBoxLayout;
    for (const char* h : {"Record ID", "Date and Time", "Amount", "Reason", "Type"}) head->addWidget(cell(h, "cashHead"), 1);
    body->addLayout(head);
    body->addWidget(divider());
    rowsBox_ = new QWidget;
    rows_ = new QGridLayout(rowsBox_);
    rows_->setContentsMargins(0, 0, 0, 0);
    body->addWidget(scroller(rowsBox_), 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* out = new QPushButton(QStringLiteral("Cash Out"));
    out->setObjectName(QStringLiteral("cashOut"));
    auto* in = new QPushButton(QStringLiteral("Cash IN"));
    in->setObjectName(QStringLiteral("cashIn"));
    connect(out, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->cashOut(); }); });
    connect(in, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->cashIn(); }); });
    actions->addWidget(out);
    actions->addWidget(in);
    body->addLayout(actions);
    connect(st, &GetCashState::changed, this, [this]() { redraw(); });
    redraw();
}

void GetCashPage::redraw() {
    // The grid has no closing stretch item to keep, so it is emptied until takeAt() returns null.
    while (QLayoutItem* it = rows_->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    const auto& moves = state_->moves();
    for (size_t i = 0; i < moves.size(); ++i) {
        const GetCashState::Row r = state_->row(i);
        const int y = static_cast<int>(i);
        int x = 0;
        for (const std::string* t : {&r.recordId, &r.date, &r.amount, &r.reason, &r.type}) rows_->addWidget(cell(*t), y, x++);
    }
    // The headings sit in a separate layout with equal shares, so the five columns need equal
    // shares too, and the cells above must keep the headings' order.
    for (int c = 0; c < 5; ++c) rows_->setColumnStretch(c, 1);
    rows_->setRowStretch(static_cast<int>(moves.size()), 1);
}

}  // namespace vorn::ui

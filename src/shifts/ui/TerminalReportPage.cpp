/*
 * Shows the report state as a scrolling sheet under a bar and two period editors. An edited bound
 * goes to the state, whose changed signal leads back to redraw(), which writes the state's bounds
 * into the editors and builds all rows anew. The rows come as plain data, and addRows() turns each
 * kind into widgets. The first load starts from the event loop, after the constructor has drawn
 * the state as it stands.
 */
#include "shifts/ui/TerminalReportPage.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/Spinner.h"
#include "base/ui/WindowStrip.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {

// The selectors match object names, so a name set in the code below and its rule here have to
// change together.
const char* kStyle = R"(
QWidget#reportPage { background: #f5f5f7; font-family: "DejaVu Sans"; }
QFrame#reportBar { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#reportTitle { font-size: 22px; font-weight: 700; color: #222; }
QPushButton { min-height: 48px; font-size: 17px; border-radius: 8px; border: 1px solid #d0d0d4; background: #fafafa; padding: 0 14px; }
QPushButton:pressed { background: #febf01; }
QDateTimeEdit { min-height: 48px; font-size: 21px; font-weight: 700; }
QLabel#reportTo { font-size: 18px; color: #444; }
QLabel#reportWait { font-size: 30px; color: #333; }
QWidget#reportSheet { background: white; }
QLabel#reportLabel, QLabel#reportValue { font-size: 18px; color: #222; }
QLabel#reportHeading { font-size: 19px; font-weight: 700; color: #111; }
QLabel#reportTerminal { font-size: 21px; font-weight: 700; color: #111; }
)";

// Runs a task without waiting for it. QCoro tasks start at once, so the callable's work has run up
// to its first suspension when this returns; the shared holder keeps the callable alive for the
// rest.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The Ignored width policy makes the layout disregard the text's natural width. A long name
// therefore wraps within its share of the row and does not push the sheet wider than the view.
QLabel* label(const std::string& text, const char* name) {
    auto* l = new QLabel(q(text));
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setMinimumWidth(40);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QFrame* divider() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setStyleSheet(QStringLiteral("color: #d0d0d4;"));
    return f;
}

// One section of rows; `terminal`: its title is a terminal's name.
void addRows(QVBoxLayout* into, const std::vector<ReportRow>& rows, bool terminal = false) {
    // The flag is a by-value parameter, so clearing it at the first title affects this block
    // alone; the next call starts with its own. Headings and lines leave it set, so a heading
    // before the title does not use it up.
    for (const ReportRow& r : rows) {
        switch (r.kind) {
            case ReportRow::Kind::Divider:
                into->addWidget(divider());
                break;
            case ReportRow::Kind::Heading: {
                QLabel* l = label(r.label, "reportHeading");
                l->setAlignment(Qt::AlignCenter);
                into->addWidget(l);
                break;
            }
            case ReportRow::Kind::Title: {
                QLabel* l = label(r.label, terminal ? "reportTerminal" : "reportHeading");
                l->setAlignment(terminal ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
                terminal = false;  // only the block's first title is the terminal's name
                into->addWidget(l);
                break;
            }
            case ReportRow::Kind::Line: {
                auto* row = new QHBoxLayout;
                QLabel* name = label(r.label, "reportLabel");
                if (r.bold) name->setStyleSheet(QStringLiteral("font-weight: 700;"));
                QLabel* value = label(r.value, "reportValue");
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Name and value share the row 3 to 2: of 500 pixels, spacing aside, the name gets
                // 300 and the value 200. The labels ignore their own text width, so the values
                // line up from row to row.
                row->addWidget(name, 3);
                row->addWidget(value, 2);
                into->addLayout(row);
                break;
            }
        }
    }
}

// Empties a layout with its nested rows. takeAt() hands each item over, so it is deleted here,
// while the widgets go later through the event loop. A stretch has neither widget nor layout and
// is just deleted.
void clear(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        // For a nested layout the item and the layout are the same object, so its contents have to
        // be cleared before the delete below; deleting a layout does not delete the widgets it
        // arranged.
        if (QLayout* l = it->layout()) clear(l);
        delete it;
    }
}

}  // namespace

TerminalReportPage::TerminalReportPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<TerminalReportState>(services, entry.args)) {
    setObjectName(QStringLiteral("reportPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    TerminalReportState* st = state_.get();
    // Set before the first redraw() at the end of the constructor, which reads it.
    zone_ = services.clock.timeZone();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("reportBar"));
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(kStripReserve, 6, 12, 6);
    auto* back = new QPushButton(QStringLiteral("‹ Back"));
    // A click here does not take the keyboard focus, so it does not by itself end the editing of a
    // bound.
    back->setFocusPolicy(Qt::NoFocus);
    markBackKey(back);
    Navigator* nav = &services.nav;
    const int routeId = entry.id;
    connect(back, &QPushButton::clicked, this, [nav, routeId]() { nav->close(routeId); });
    top->addWidget(back);
    auto* title = new QLabel(QStringLiteral("Terminal Report"));
    title->setObjectName(QStringLiteral("reportTitle"));
    top->addWidget(title, 1);
    auto* print = new QPushButton(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("reportPrint"));
    print->setFocusPolicy(Qt::NoFocus);
    connect(print, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->printReport(); }); });
    top->addWidget(print);
    lay->addWidget(bar);

    auto* range = new QHBoxLayout;
    range->setContentsMargins(12, 8, 12, 8);
    from_ = new QDateTimeEdit;
    to_ = new QDateTimeEdit;
    for (QDateTimeEdit* e : {from_, to_}) {
        e->setDisplayFormat(QStringLiteral("dd MMM yy hh:mm AP"));
        e->setCalendarPopup(true);
        e->setDateRange(QDate(1900, 1, 1), QDate(2100, 1, 1));
    }
    from_->setObjectName(QStringLiteral("reportStart"));
    to_->setObjectName(QStringLiteral("reportEnd"));
    range->addStretch(1);
    range->addWidget(from_, 3);
    auto* toText = new QLabel(QStringLiteral("To"));
    toText->setObjectName(QStringLiteral("reportTo"));
    range->addWidget(toText);
    range->addWidget(to_, 3);
    range->addStretch(1);
    lay->addLayout(range);
    // A bound refused (a start after the end) goes back to what the figures are for.
    connect(from_, &QDateTimeEdit::editingFinished, this, [this, st]() {
        // Editing also finishes when the field merely loses focus. A value equal to the state's
        // bound is therefore dropped and starts no task.
        const int64_t ms = from_->dateTime().toMSecsSinceEpoch();
        if (ms == st->startMs()) return;
        // The order matters: setStart() runs up to its first suspension inside spawn(), and
        // redraw() then shows the bound the state holds at that point, be it the new one or the
        // old one.
        spawn([st, ms]() { return st->setStart(ms); });
        redraw();
    });
    connect(to_, &QDateTimeEdit::editingFinished, this, [this, st]() {
        const int64_t ms = to_->dateTime().toMSecsSinceEpoch();
        if (ms == st->endMs()) return;
        // Works as for the start: the state decides first, and the redraw shows its answer.
        spawn([st, ms]() { return st->setEnd(ms); });
        redraw();
    });

    // The order of the two pages counts, since redraw() selects them by index: 0 is the wait, 1
    // the sheet.
    stack_ = new QStackedWidget;
    auto* wait = new QWidget;
    auto* waitRow = new QHBoxLayout(wait);
    waitRow->setAlignment(Qt::AlignCenter);
    auto* waitText = new QLabel(QStringLiteral("Cooking Report please wait..."));
    waitText->setObjectName(QStringLiteral("reportWait"));
    waitRow->addWidget(waitText);
    waitRow->addWidget(new Spinner(40));
    stack_->addWidget(wait);
    scroll_ = new QScrollArea;
    // The sheet follows the width of the view, so with the horizontal bar off long labels wrap and
    // only the height scrolls.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("reportSheet"));
    content_->setAttribute(Qt::WA_StyledBackground);
    rows_ = new QVBoxLayout(content_);
    rows_->setSpacing(6);
    scroll_->setWidget(content_);
    stack_->addWidget(scroll_);
    lay->addWidget(stack_, 1);

    connect(st, &TerminalReportState::changed, this, [this]() { redraw(); });
    redraw();
    QTimer::singleShot(0, this, [st]() { spawn([st]() { return st->load(); }); });
}

void TerminalReportPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    inset();
}

// Called on each resize and after each redraw. A page 1200 wide gets 240 on each side and keeps
// 720 for the rows; at 1199 the margin is 119 and 961 remain.
void TerminalReportPage::inset() {
    // The sheet keeps a fifth of the width free on each side, less on a narrow screen so long names still fit.
    const int side = width() >= 1200 ? width() / 5 : width() / 10;
    rows_->setContentsMargins(side, 12, side, 16);
}

void TerminalReportPage::redraw() {
    {
        // Signals are held back while the state's own bounds are written, so they are not
        // announced as edits. The block ends the hold before the rows are built.
        const QSignalBlocker a(from_), b(to_);
        from_->setDateTime(QDateTime::fromMSecsSinceEpoch(state_->startMs(), zone_));
        to_->setDateTime(QDateTime::fromMSecsSinceEpoch(state_->endMs(), zone_));
    }
    stack_->setCurrentIndex(state_->loading() ? 0 : 1);
    // The rows hold no state of their own, so they are thrown away and made again, during loading
    // too, when the wait page hides them.
    clear(rows_);
    addRows(rows_, state_->headRows());
    addRows(rows_, state_->venueRows());
    // Each terminal's block gets its own call, so the first title of each is styled as a
    // terminal's name.
    for (const TerminalBlock& block : state_->blocks()) addRows(rows_, state_->terminalRows(block), true);
    addRows(rows_, state_->generalRows());
    // Takes the spare height, which keeps a short report at the top. The next clear() removes it
    // with the rows.
    rows_->addStretch(1);
    inset();
}

}  // namespace vorn::ui

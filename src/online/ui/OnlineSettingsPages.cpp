/*
 * Builds three pages for online orders: the orders in payment, the venue's settings and the
 * searchable options. Each puts a title bar above a scrolling list and connects its state object's
 * changed signal to a method that brings the widgets in line with that state. User input takes the
 * other way, from a button, checkbox or search box into state_. The first two pages call
 * state_.start() when they are first shown, while the options page fills itself in its
 * constructor.
 */
#include "online/ui/OnlineSettingsPages.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"
#include "base/SettingsSearch.h"
#include "base/ui/BackKey.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/WindowStrip.h"
#include "online/ui/OnlineBackdrop.h"

namespace vorn::ui {

namespace {
// A page's title bar with its way back.
QWidget* titleBar(const QString& title, Navigator& nav, int routeId) {
    // The background rule names the bar by its id, so it doesn't reach the Back button inside. The
    // left margin keeps Back clear of the window's own keys.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("settingsBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#settingsBar { background: #1f2a44; } QLabel { color: white; font-size: 20px; font-weight: 700; }"));
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(kStripReserve, 4, 10, 4);
    auto* back = new QPushButton(QStringLiteral("Back"));
    markBackKey(back);
    // The navigator is held by reference and must outlive the bar; the route id is copied.
    QObject::connect(back, &QPushButton::clicked, bar, [&nav, routeId]() { nav.close(routeId); });
    l->addWidget(back);
    auto* t = new QLabel(title);
    // With an ignored width a long title can't force the page wider; it gets the room that Back
    // leaves.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->addWidget(t, 1);
    return bar;
}

// Gives a page its name, the shared style and its own background. The name goes into the selector,
// so the background applies to the page and not to its children. arg() works on the second text
// only, which leaves any % in onlineStyle() untouched.
QWidget* page(QWidget* self, const QString& name) {
    self->setObjectName(name);
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    self->setAttribute(Qt::WA_StyledBackground);
    self->setStyleSheet(onlineStyle() + QStringLiteral("QWidget#%1 { background: #f5f5f7; }").arg(name));
    return self;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #d0d0d6;"));
    return line;
}
}  // namespace

// --- Processing Orders ---

OnlineOrderInProcessingListing::OnlineOrderInProcessingListing(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), state_(s) {
    page(this, QStringLiteral("processingOrders"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(titleBar(QStringLiteral("Processing Orders"), s.nav, e.id));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(12, 8, 12, 8);
    // This stretch stays the last item for good: it keeps the rows at the top, and rebuild()
    // counts on it.
    rows_->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    connect(&state_, &InProcessingState::changed, this, &OnlineOrderInProcessingListing::rebuild);
}

// A show event comes each time the page reappears, so started_ limits start() to the first one.
// The changed signal is already connected by then, so nothing that start() reports is missed.
void OnlineOrderInProcessingListing::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    state_.start();
}

// Throws away the old rows and makes new ones from state_.rows(). Nothing is carried over between
// two builds.
void OnlineOrderInProcessingListing::rebuild() {
    // Stops at one item, the stretch. Three orders make three rows, two dividers and the stretch,
    // six items, of which five are taken out.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        // The widget is deleted later because a click on one of these rows' buttons may lead here,
        // and that button must survive its own click. The layout item is ours after takeAt() and
        // can go at once.
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    // Counts layout positions, dividers included, so that everything lands before the stretch:
    // three orders sit at 0, 2 and 4 with dividers at 1 and 3.
    int at = 0;
    for (size_t i = 0; i < state_.rows().size(); ++i) {
        const InProcessingState::Row& r = state_.rows()[i];
        if (i > 0) rows_->insertWidget(at++, divider());
        auto* row = new QWidget;
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(4, 6, 4, 6);
        auto* who = new QLabel(r.customer);
        who->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
        who->setMinimumWidth(120);
        who->setWordWrap(true);
        l->addWidget(who);
        auto* texts = new QVBoxLayout;
        auto* total = new QLabel(InProcessingState::shownTotal(r.total));
        total->setStyleSheet(QStringLiteral("font-size: 16px;"));
        auto* gateway = new QLabel(r.gateway);
        gateway->setObjectName(QStringLiteral("onlineMuted"));
        texts->addWidget(total);
        texts->addWidget(gateway);
        l->addLayout(texts, 1);
        auto* push = new QPushButton(QStringLiteral("Forcepush"));
        auto* recheck = new QPushButton(QStringLiteral("Recheck Payment"));
        recheck->setObjectName(QStringLiteral("blue"));
        // Both actions are addressed by the order id, so a row without one shows them disabled.
        push->setEnabled(!r.orderId.empty());
        recheck->setEnabled(!r.orderId.empty());
        l->addWidget(push);
        l->addWidget(recheck);
        // The id is copied because r points into state_.rows(), which may have changed by the time
        // of the click.
        connect(push, &QPushButton::clicked, this, [this, id = r.orderId]() { state_.forcePush(id); });
        connect(recheck, &QPushButton::clicked, this, [this, id = r.orderId]() { state_.recheckPayment(id); });
        rows_->insertWidget(at++, row);
    }
}

// --- Online Order Settings ---

OnlineOrderSettings::OnlineOrderSettings(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent), state_(s, e.id) {
    page(this, QStringLiteral("onlineSettings"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(titleBar(QStringLiteral("Online Order Settings"), s.nav, e.id));
    waiting_ = new QLabel(QStringLiteral("Reading the venue's online-order settings…"));
    waiting_->setObjectName(QStringLiteral("onlineMuted"));
    waiting_->setAlignment(Qt::AlignCenter);
    col->addWidget(waiting_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(12, 8, 12, 8);
    // Puts a divider between rows, but none above the first.
    bool first = true;
    for (auto r : OnlineOrderSettingsState::rows()) {
        if (!first) l->addWidget(divider());
        first = false;
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        auto* label = new QLabel(OnlineOrderSettingsState::label(r));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("font-size: 21px;"));
        auto* box = new QCheckBox;
        box->setAccessibleName(OnlineOrderSettingsState::label(r));
        rl->addWidget(label, 1);
        rl->addSpacing(24);
        rl->addWidget(box, 1);
        boxes_[r] = box;
        l->addWidget(row);
        // clicked comes only from the user. refresh() calls setChecked(), which emits toggled but
        // not clicked, so writing the state into the boxes does not come back as a change.
        connect(box, &QCheckBox::clicked, this, [this, r](bool on) { state_.change(r, on); });
    }
    l->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    connect(&state_, &OnlineOrderSettingsState::changed, this, &OnlineOrderSettings::refresh);
    // Sets the boxes before start() has run; as long as loaded() is false they are disabled and
    // the waiting text shows.
    refresh();
}

// Calls start() on the first show only, as the listing above does.
void OnlineOrderSettings::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    state_.start();
}

// The state has the last word. A box flips by itself when clicked, and if value() still gives the
// old setting at the next changed signal, it is turned back here.
void OnlineOrderSettings::refresh() {
    waiting_->setVisible(!state_.loaded());
    for (auto& [r, box] : boxes_) {
        box->setChecked(state_.value(r));
        box->setEnabled(state_.loaded());
    }
}

// --- Online Order Options ---

OnlineOrderOptions::OnlineOrderOptions(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent), state_(s) {
    page(this, QStringLiteral("onlineOptions"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(titleBar(QStringLiteral("Online Order Options"), s.nav, e.id));
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search"));
    auto* sw = new QWidget;
    auto* sl = new QVBoxLayout(sw);
    sl->setContentsMargins(12, 8, 12, 0);
    sl->addWidget(search_);
    col->addWidget(sw);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(12, 8, 12, 8);
    for (const auto& t : OnlineOrderOptionsState::rows()) {
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(6, 2, 6, 2);
        auto* label = new QLabel(t.label);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("font-size: 16px;"));
        auto* box = new QCheckBox;
        box->setAccessibleName(t.label);
        rl->addWidget(label, 1);
        rl->addWidget(box);
        // info() can be null, so the tip is set only where that widget exists.
        auto* w = new SearchWrapper(row, t.label, t.info.isEmpty());
        if (w->info()) w->info()->setToolTip(t.info);
        // Both maps must get the same keys: refresh() walks boxes_ and uses the wrapper found
        // under the same row without a null test.
        boxes_[t.row] = box;
        wrappers_[t.row] = w;
        l->addWidget(w);
        connect(box, &QCheckBox::clicked, this, [this, r = t.row](bool on) { state_.change(r, on); });
    }
    l->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    // Connected before the box may be filled below, so that a title brought along by the route
    // reaches setSearch() just like typed text.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.setSearch(t); });
    connect(&state_, &OnlineOrderOptionsState::changed, this, &OnlineOrderOptions::refresh);
    // Opened from the settings search: the title searched for fills the box.
    if (e.args.is_object() && e.args.contains(kSearchTitleArg) && e.args[kSearchTitleArg].is_string())
        search_->setText(QString::fromStdString(e.args[kSearchTitleArg].get<std::string>()));
    // Needed even without a search title, as no changed signal may have come yet.
    refresh();
}

// isHidden() tells whether the row itself was hidden. isVisible() would also be false for each row
// while the page is not on screen.
bool OnlineOrderOptions::rowShown(OnlineOrderOptionsState::Row r) const { return !wrappers_.at(r)->isHidden(); }

// A row that doesn't match is hidden with its whole wrapper but keeps its box, whose tick is still
// updated.
void OnlineOrderOptions::refresh() {
    for (auto& [r, box] : boxes_) {
        box->setChecked(state_.value(r));
        wrappers_[r]->setVisible(state_.visible(r));
    }
}

}  // namespace vorn::ui

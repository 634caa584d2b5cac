/*
 * Draws the kitchen display's home screen: a header bar above two scrollable grids of ticket
 * cards, one per tab. User input goes to KdsHomeState, and its changed signal comes back to
 * rebuild(), which makes all cards of both tabs anew. The repaint signal goes to tick(), which
 * updates only ages, colours and the connection labels on the existing cards. Loading starts after
 * the page is first shown, so the first build draws whatever the controller already holds. Opening
 * a ticket and confirming "Clear All" are handled by the page itself, through the navigator and
 * the dialogs.
 */
#include "kds/ui/KdsHomePage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "base/BaseSettings.h"
#include "base/DurationText.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "kds/KdsRoutes.h"
#include "kds/ui/KdsTicketCard.h"
#include "shared/ui/LinkIndicator.h"

namespace vorn::ui {

namespace {

// The text holds UTF-8 bytes and has to be read with QString::fromUtf8(). Nothing ties it to the
// key handling, so a change in KdsHomeState::keyFor() or keyPressEvent() needs the matching change
// here.
const char* kHelp =
    "Enter / keypad Enter \xe2\x80\x94 Move to Running/Completed\n"
    "6 / keypad 6 \xe2\x80\x94 Move Right\n"
    "4 / keypad 4 \xe2\x80\x94 Move left\n"
    "5 \xe2\x80\x94 Expand Order (in place of this screen)\n"
    "keypad 5 \xe2\x80\x94 Expand Order (over this screen)\n"
    "Backspace / keypad . \xe2\x80\x94 Move to completed and running\n"
    "F1 \xe2\x80\x94 show or hide this list, Escape \xe2\x80\x94 hide it";

// The button has no parent until its layout is attached to the page. Its style is the same as the
// one fitHeader() sets for HeaderFit::Full; keep the two alike, because fitHeader() skips
// restyling when the step is already in force.
QPushButton* headerButton(const QString& text) {
    auto* b = new QPushButton(text);
    b->setMinimumHeight(44);
    b->setMinimumWidth(44);
    b->setStyleSheet(QStringLiteral("QPushButton { font-size: 15px; padding: 4px 10px; }"));
    return b;
}

// The symbols the header's buttons fall back to where their captions do not fit, drawn here so they do
// not depend on the fonts or icon theme of the machine.
QIcon bin() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9, 13), QPointF(39, 13));  // the lid
    p.drawRect(QRectF(19, 7, 10, 6));             // its grip
    p.drawRect(QRectF(13, 13, 22, 28));           // the body
    for (double x : {19.5, 24.0, 28.5}) p.drawLine(QPointF(x, 19), QPointF(x, 35));
    return QIcon(pm);
}

// Eight teeth are drawn at the same spot while the painter turns 45 degrees after each, making one
// full circle. The disc then covers their inner ends, and the Clear mode cuts the hub back to
// transparent, so the button's own background shows through the hole.
QIcon gear() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-4, -20, 8, 10), 1.5, 1.5);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 14, 14);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(0, 0), 5.5, 5.5);
    return QIcon(pm);
}

}  // namespace

KdsHomePage::KdsHomePage(const KdsServices& services, KdsContext& context, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      services_(services),
      context_(context),
      routeId_(entry.id),
      state_(std::make_unique<KdsHomeState>(context.kds, context.data, services.pref, services.clock)) {
    setObjectName(QStringLiteral("kdsHome"));
    setFocusPolicy(Qt::StrongFocus);
    const bool dark = context_.hooks.darkTheme();
    // Has to come before the first rebuild(), since the frame the cards are drawn with takes its
    // theme from the state.
    state_->setDarkTheme(dark);
    const QString fg = dark ? QStringLiteral("white") : QStringLiteral("black");
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector names the object, so the background does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#kdsHome { background: %1; } QRadioButton, QLabel#kdsTitle { color: %2; }")
                      .arg(dark ? QStringLiteral("black") : QStringLiteral("#f5f5f5"), fg));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar_ = bar;
    bar->setSpacing(6);
    bar->addSpacing(kStripReserve);  // the window's own buttons sit there
    Navigator& nav = services_.nav;
    // A page at the bottom of the stack has nothing to go back to and gets no button. The route id
    // is copied into the handler, so it closes this page by id.
    if (!nav.nameBelow(routeId_).isEmpty()) {
        auto* back = headerButton(QStringLiteral("\u2190"));
        back->setToolTip(QStringLiteral("Back"));
        markBackKey(back);
        connect(back, &QPushButton::clicked, this, [&nav, id = routeId_]() { nav.close(id); });
        bar->addWidget(back);
    }
    auto* title = new QLabel(QStringLiteral("K.D.S"));
    title->setObjectName(QStringLiteral("kdsTitle"));
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);
    bar->addWidget(title);
    KdsHooks& hooks = context_.hooks;
    Pref& pref = services_.pref;
    // The four callbacks hold references to the preferences and the hooks, not to the page, so
    // both have to outlive the indicator.
    link_ = new LinkIndicator({[&pref]() { return pref.get(key::LOCAL_SYNC); }, [&hooks]() { return hooks.linkConnected(); },
                               [&hooks]() { hooks.reconnectLink(); }, [&hooks]() { hooks.closeLink(); }});
    bar->addWidget(link_);
    running_ = new QRadioButton;
    completed_ = new QRadioButton;
    for (auto* r : {running_, completed_}) {
        r->setMinimumHeight(44);
        bar->addWidget(r);
    }
    auto* group = new QButtonGroup(this);
    // The button ids are the Tab values themselves, which is what makes the cast in the handler
    // valid. idClicked answers user clicks only, so the setChecked() in rebuild() does not come
    // back here as a tab change.
    group->addButton(running_, KdsHomeState::Running);
    group->addButton(completed_, KdsHomeState::Completed);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { state_->setTab(static_cast<KdsHomeState::Tab>(id)); });
    online_ = new QLabel;
    bar->addWidget(online_);
    bar->addStretch(1);
    auto* clear = headerButton(QStringLiteral("Clear All"));
    clear->setObjectName(QStringLiteral("kdsClearAll"));
    // The returned task is dropped on purpose: the coroutine starts at once and runs on by itself
    // while the dialog is open.
    connect(clear, &QPushButton::clicked, this, [this]() { askClearAll(); });
    bar->addWidget(clear);
    auto* settings = headerButton(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("kdsSettings"));
    connect(settings, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kKdsSettings); });
    bar->addWidget(settings);
    // The captions are kept beside the buttons because fitHeader() empties the button text in its
    // symbol step and needs them to restore it.
    actions_ = {{clear, clear->text(), bin()}, {settings, settings->text(), gear()}};
    for (const HeaderAction& a : actions_) {
        a.button->setAccessibleName(a.caption);
        a.button->setToolTip(a.caption);
        // With a fixed policy the layout can't squeeze a button below its size hint, so the width
        // fitHeader() measures is the width the button really takes.
        a.button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(title), static_cast<QWidget*>(running_), static_cast<QWidget*>(completed_), static_cast<QWidget*>(online_)})
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    col->addLayout(bar);

    tabs_ = new QStackedWidget;
    // The index is the Tab value, 0 for running and 1 for completed, in scroll_ and in the stack
    // alike; adding them in another order would show the wrong grid.
    for (int i = 0; i < 2; ++i) {
        scroll_[i] = new QScrollArea;
        scroll_[i]->setWidgetResizable(true);
        scroll_[i]->setFrameShape(QFrame::NoFrame);
        scroll_[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_[i]->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        // Keeps the keyboard focus on the page, where keyPressEvent() handles the keys.
        scroll_[i]->setFocusPolicy(Qt::NoFocus);
        tabs_->addWidget(scroll_[i]);
    }
    col->addWidget(tabs_, 1);

    // A child of the page but in no layout, so it floats over the grid and has to be centred by
    // hand in keyPressEvent() and resizeEvent().
    help_ = new QLabel(QString::fromUtf8(kHelp), this);
    help_->setObjectName(QStringLiteral("kdsKeyHelp"));
    help_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,220); color: white; font-size: 18px; padding: 16px; border-radius: 8px;"));
    help_->hide();

    connect(state_.get(), &KdsHomeState::changed, this, &KdsHomePage::rebuild);
    connect(state_.get(), &KdsHomeState::repaint, this, &KdsHomePage::tick);
    rebuild();
}

KdsHomePage::~KdsHomePage() = default;

void KdsHomePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Taken on every show, so the keys work again when the page comes back from under another one.
    setFocus();
    if (state_->started()) return;
    // After the first frame, as the screen's load always starts.
    QPointer<KdsHomePage> self(this);
    // A page hidden and shown again before the timer fires queues a second call; start() ignores
    // it, so the watch and the first load are still set up once.
    QTimer::singleShot(0, this, [self]() {
        if (self) self->state_->start();
    });
}

// Cards of the tab on screen only. The pointers last until the next rebuild, which deletes the
// cards.
QList<KdsTicketCard*> KdsHomePage::cards() const { return scroll_[tabs_->currentIndex()]->findChildren<KdsTicketCard*>(); }

bool KdsHomePage::keyHelpShown() const { return help_->isVisible(); }

// The order matters: the counts change the width of the radio buttons, so the header is fitted
// after they are set, and tick() comes last because freshly made cards still need their age and
// colour.
void KdsHomePage::rebuild() {
    const auto& running = state_->list(KdsHomeState::Running);
    const auto& done = state_->list(KdsHomeState::Completed);
    running_->setText(QStringLiteral("Running ( %1 )").arg(running.size()));
    completed_->setText(QStringLiteral("Completed ( %1 )").arg(done.size()));
    (state_->tab() == KdsHomeState::Running ? running_ : completed_)->setChecked(true);
    fitHeader();
    tabs_->setCurrentIndex(state_->tab());
    fillTab(KdsHomeState::Running);
    fillTab(KdsHomeState::Completed);
    tick();
}

void KdsHomePage::fillTab(KdsHomeState::Tab tab) {
    const auto& list = state_->list(tab);
    auto* content = new QWidget;
    if (list.empty()) {
        auto* box = new QVBoxLayout(content);
        auto* none = new QLabel(QStringLiteral("No Data To Show"));
        none->setObjectName(QStringLiteral("kdsEmpty"));
        QFont f = none->font();
        f.setBold(true);
        f.setPixelSize(20);
        none->setFont(f);
        none->setStyleSheet(context_.hooks.darkTheme() ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
        box->addWidget(none, 0, Qt::AlignCenter);
        scroll_[tab]->setWidget(content);
        return;
    }
    // One frame serves the whole tab, so all its cards are drawn with the same look and the same
    // set of done marks.
    const KdsHomeState::Frame frame = state_->frame();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    std::vector<QVBoxLayout*> cols;
    std::vector<int> heights(columns_, 0);
    // An estimate used only to compare card heights; the layout's equal stretch sets the real
    // widths. With 4 columns and a viewport of 1210 the gaps take 6, leaving 1204 / 4 = 301. The
    // floor of 120 keeps the measure usable while the viewport is still narrow. columns_ must be
    // at least 1.
    const int width = std::max(120, (scroll_[tab]->viewport()->width() - 2 * (columns_ - 1)) / columns_);
    for (int c = 0; c < columns_; ++c) {
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        row->addLayout(v, 1);
        cols.push_back(v);
    }
    for (const KdsTicket& k : list) {
        const KdsCardModel model = state_->card(k, frame);
        KdsTicketCard::Actions a;
        const TicketsObject ticket = k.ticket;
        a.toggle = [this, ticket]() { state_->toggle(ticket); };
        a.expand = [this, id = ticket.ticketId]() { expand(id, true); };
        a.tickLine = [this](const std::string& line) { state_->toggleLine(line); };
        auto* card = new KdsTicketCard(model, frame.look, state_->isSelected(k.ticket.ticketId), state_->busyTicket() == k.ticket.ticketId,
                                       false, std::move(a));
        // The shortest column takes the next card, so the columns stay level.
        const int c = static_cast<int>(std::min_element(heights.begin(), heights.end()) - heights.begin());
        cols[c]->addWidget(card);
        // heightForWidth() gives -1 for a widget whose height does not depend on its width, and
        // the size hint stands in then. On equal heights the leftmost column wins: with 300, 120
        // and 120 the next card goes to the second column.
        heights[c] += card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height();
    }
    // The stretch takes up the space below the last card, so short columns stay at the top instead
    // of spreading their cards out.
    for (auto* v : cols) v->addStretch(1);
    scroll_[tab]->setWidget(content);
}

// Runs on each repaint signal and at the end of rebuild(). It changes cards in place, which keeps
// the scroll position and avoids laying out the grid every second.
void KdsHomePage::tick() {
    link_->refresh();
    const bool on = context_.hooks.eventsOnline();
    online_->setText(on ? QStringLiteral(" Online") : QStringLiteral(" Offline"));
    online_->setStyleSheet(on ? QStringLiteral("color: #4caf50; font-size: 16px;") : QStringLiteral("color: #f44336; font-size: 16px;"));
    const QList<KdsTicketCard*> all = scroll_[0]->findChildren<KdsTicketCard*>() + scroll_[1]->findChildren<KdsTicketCard*>();
    if (all.isEmpty()) return;
    // Read again on each tick, so a new alert time takes effect without a rebuild.
    const KdsCardLook look = KdsCardLook::read(services_.pref, context_.hooks.darkTheme());
    const int64_t now = services_.clock.nowMs();
    for (KdsTicketCard* c : all) {
        const std::string& id = c->model().ticketId;
        // Both tabs are covered, not just the visible one, so ages are already right when the tab
        // is switched. A card whose ticket is on neither list keeps its last age.
        for (KdsHomeState::Tab t : {KdsHomeState::Running, KdsHomeState::Completed})
            for (const KdsTicket& k : state_->list(t))
                if (k.ticket.ticketId == id) {
                    const int64_t age = now - k.ticket.createAt;
                    // Whole minutes are compared: with an alert time of 10, an age of 10:59 is
                    // 659000 / 60000 = 10 and does not exceed it, while 11:00 gives 11 and does.
                    c->setAge(printDuration(age), static_cast<double>(age / 60000) > look.alertMinutes);
                }
    }
}

// The expand action of a card always opens over this page; only the 5 of the main keyboard asks
// for a replacement.
void KdsHomePage::expand(const std::string& ticketId, bool over) {
    Json args{{"ticketId", ticketId}};
    Navigator& nav = services_.nav;
    if (over) nav.open(routes::kKdsTicket, std::move(args));
    else nav.replace(routes::kKdsTicket, std::move(args));
}

void KdsHomePage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        help_->setVisible(!help_->isVisible());
        // The size has to be settled before the move, because the centring uses it: a 400 wide
        // list on a 1000 wide page starts at x = 300.
        help_->adjustSize();
        help_->move((width() - help_->width()) / 2, (height() - help_->height()) / 2);
        help_->raise();
        return;
    }
    // Escape is used up only while the list is showing. Otherwise press() answers None for it and
    // the base class gets the event, which leaves it for the parent widget.
    if (e->key() == Qt::Key_Escape && help_->isVisible()) {
        help_->hide();
        return;
    }
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const KdsKey k = state_->press(e->key(), keypad);
    if (k == KdsKey::None) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The other keys have already been carried out inside press(). With no ticket selected, the
    // expand keys do nothing.
    if (k == KdsKey::ExpandReplace || k == KdsKey::ExpandOver) {
        if (auto t = state_->selectedTicket()) expand(t->ticketId, k == KdsKey::ExpandOver);
    }
}

// Steps the header down until it fits: the buttons' type and padding shrink first, then they show their
// symbols only, each caption kept as the tooltip and accessible name.
void KdsHomePage::fitHeader() {
    // Returning early when the step is already in force spares restyling the buttons on every
    // rebuild. After a real change the bar is invalidated, because a layout caches its size hint
    // and the next measurement would be stale.
    auto apply = [this](HeaderFit f) {
        if (f == fit_) return;
        fit_ = f;
        for (const HeaderAction& a : actions_) {
            QPushButton* b = a.button;
            const bool symbol = f == HeaderFit::Symbols;
            b->setText(symbol ? QString() : a.caption);
            b->setIcon(symbol ? a.symbol : QIcon());
            b->setIconSize(QSize(28, 28));
            b->setStyleSheet(f == HeaderFit::Full      ? QStringLiteral("QPushButton { font-size: 15px; padding: 4px 10px; }")
                             : f == HeaderFit::Compact ? QStringLiteral("QPushButton { font-size: 13px; padding: 4px 5px; }")
                                                       : QStringLiteral("QPushButton { padding: 4px 8px; }"));
            b->setMinimumSize(44, 44);
        }
        bar_->invalidate();
    };
    const int room = width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    // Each call tries the full size first, so the captions come back when the window grows. On a
    // 1000 wide page with margins of 4 the room is 992. If even the symbols are too wide, the
    // header stays on them.
    for (HeaderFit f : {HeaderFit::Full, HeaderFit::Compact, HeaderFit::Symbols}) {
        apply(f);
        if (bar_->sizeHint().width() <= room) break;
    }
}

// Cards are not dealt out again here; the columns stretch to the new width, and the next rebuild
// measures with it.
void KdsHomePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitHeader();
    if (help_->isVisible()) help_->move((width() - help_->width()) / 2, (height() - help_->height()) / 2);
}

QCoro::Task<void> KdsHomePage::askClearAll() {
    Dialogs& dialogs = services_.dialogs;
    // Both references are taken before the wait because the page may be gone by the time the
    // dialog is answered. Nothing after co_await may touch `this`, which is also why the
    // controller is called directly and not through state_, which the page owns.
    KdsController& kds = context_.kds;
    std::vector<DialogButton> buttons{DialogButton("Cancel", Json(false), "cancel"), DialogButton("Confirm", Json(true), "confirm")};
    std::string title = "Are you sure";
    std::string text = "Would you like to clear all ?";
    RouteResult r = co_await dialogs.message(std::move(title), std::move(text), std::move(buttons));
    // Anything but the Confirm button's true answer ends here with the tickets untouched.
    if (!answeredTrue(r)) co_return;
    kds.clearAll();
}

}  // namespace vorn::ui

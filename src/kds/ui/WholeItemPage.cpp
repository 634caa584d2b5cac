/*
 * Shows one ticket as a large card and rebuilds that card when something about it changes. The
 * constructor copies the ticket once, lays out the page and calls build(), which drops the old
 * card and makes a new one; line ticks, toggles, width changes and a short timer after showing run
 * it again. A toggle goes to the home state first, then the completion marks are taken back from
 * the database into the copy. Leaving either closes this route or puts the home screen in its
 * place.
 */
#include "kds/ui/WholeItemPage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "data/DatabaseController.h"
#include "kds/KdsRoutes.h"
#include "kds/ui/KdsTicketCard.h"

namespace vorn::ui {

namespace {

// The ticket from the kitchen display's lists, or from the database when a reload has taken it off them.
KdsTicket findTicket(KdsContext& c, const std::string& id) {
    // Returned by value, so the page's copy outlives a reload of the lists; an id found in both
    // comes from the pending list.
    for (const auto* list : {&c.kds.pending(), &c.kds.completed()})
        for (const auto& k : *list)
            if (k.ticket.ticketId == id) return k;
    KdsTicket k;
    // With no row in the database either, the ticket stays blank, and build() reads its empty
    // ticketId as "gone".
    if (auto t = c.data.tickets().getTicketById(id)) {
        k.ticket = *t;
        k.orders = c.data.tickets().getTickets(id);
    }
    return k;
}

}  // namespace

WholeItemPage::WholeItemPage(const KdsServices& services, KdsContext& context, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      services_(services),
      context_(context),
      routeId_(entry.id),
      state_(std::make_unique<KdsHomeState>(context.kds, context.data, services.pref, services.clock)) {
    setObjectName(QStringLiteral("kdsWhole"));
    setFocusPolicy(Qt::StrongFocus);
    const bool dark = context_.hooks.darkTheme();
    state_->setDarkTheme(dark);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#kdsWhole { background: %1; }").arg(dark ? QStringLiteral("black") : QStringLiteral("#f5f5f5")));
    const std::string id = entry.args.is_object() ? entry.args.value("ticketId", std::string()) : std::string();
    ticket_ = findTicket(context_, id);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    bar->addSpacing(kStripReserve);  // the window's own buttons sit there
    auto* backButton = new QPushButton(QStringLiteral("\u2190"));
    backButton->setToolTip(QStringLiteral("Back"));
    backButton->setMinimumSize(44, 44);
    markBackKey(backButton);
    connect(backButton, &QPushButton::clicked, this, [this]() { back(); });
    bar->addWidget(backButton);
    bar->addStretch(1);
    col->addLayout(bar);
    // A ticket taller than the screen scrolls rather than squeezing its lines over each other.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept from taking focus, so that scrolling by touch does not draw the keys away from the
    // page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    holder_ = new QWidget;
    holderCol_ = new QVBoxLayout(holder_);
    holderCol_->setContentsMargins(0, 0, 0, 0);
    holderCol_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(holder_);
    col->addWidget(scroll, 1);

    help_ = new QLabel(QStringLiteral("5 / keypad 5 \u2014 Minimise Order\nEnter / keypad Enter \u2014 Move to Running/Completed\n"
                                      "F1 \u2014 show or hide this list, Escape \u2014 hide it"),
                       this);
    help_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,220); color: white; font-size: 18px; padding: 16px; border-radius: 8px;"));
    help_->hide();
    build();
}

WholeItemPage::~WholeItemPage() = default;

void WholeItemPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setFocus();
    // Built once more half a second after it opens, as the view settles at its size.
    QPointer<WholeItemPage> self(this);
    // The page is the timer's context and is guarded as well, so closing it within the half second
    // leaves nothing to run on a deleted page.
    QTimer::singleShot(500, this, [self]() {
        if (self) self->build();
    });
}

void WholeItemPage::build() {
    if (card_) {
        holderCol_->removeWidget(card_);
        // A tap on this very card may have called build(), so it is deleted later from the event
        // loop, not while its handler is still running.
        card_->deleteLater();
        card_ = nullptr;
    }
    if (ticket_.ticket.ticketId.empty()) {
        // build() runs again from the timer; without this flag a second copy of the message would
        // be added.
        if (missingShown_) return;
        missingShown_ = true;
        auto* none = new QLabel(QStringLiteral("This ticket is no longer on this kitchen display. Go back to see the others."));
        none->setStyleSheet(QStringLiteral("color: grey; font-size: 18px;"));
        none->setWordWrap(true);
        holderCol_->addWidget(none);
        return;
    }
    const KdsHomeState::Frame frame = state_->frame();
    KdsTicketCard::Actions a;
    a.toggle = [this]() { toggle(); };
    // Opening the same ticket again takes this view's place, so views never pile up.
    a.expand = [this]() { services_.nav.replace(routes::kKdsTicket, Json{{"ticketId", ticket_.ticket.ticketId}}); };
    a.tickLine = [this](const std::string& line) {
        state_->toggleLine(line);
        build();
    };
    card_ = new KdsTicketCard(state_->card(ticket_, frame, KdsCardKind::Whole), frame.look, true, false, true, std::move(a));
    // Half the page, but at least 300: a width of 1280 gives 640, while 500 would give 250 and is
    // raised to 300.
    builtWidth_ = std::max(300, width() / 2);
    card_->setFixedWidth(builtWidth_);
    // heightForWidth() gives -1 when the height does not depend on the width; the minimum is then
    // left alone.
    if (const int h = card_->heightForWidth(builtWidth_); h > 0) card_->setMinimumHeight(h);
    holderCol_->addWidget(card_);
}

void WholeItemPage::toggle() {
    // Has to come before the read below. If the database no longer has the ticket, the marks shown
    // so far stay; the order lines are not read again.
    state_->toggle(ticket_.ticket);
    // The controller changed the stored list (re-read at the change); show what it holds now.
    if (auto stored = context_.data.tickets().getTicketById(ticket_.ticket.ticketId)) ticket_.ticket.writeKds = stored->writeKds;
    build();
}

void WholeItemPage::minimise() {
    Navigator& nav = services_.nav;
    // Closing uncovers the home screen only when it lies directly beneath; otherwise it replaces
    // this page.
    if (nav.nameBelow(routeId_) == routes::kKds) nav.close(routeId_);
    else nav.replace(routes::kKds);
}

void WholeItemPage::back() {
    Navigator& nav = services_.nav;
    // Unlike minimise(), this returns to whatever page is beneath, home or not.
    if (!nav.nameBelow(routeId_).isEmpty()) nav.close(routeId_);
    else nav.replace(routes::kKds);
}

void WholeItemPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        help_->setVisible(!help_->isVisible());
        help_->adjustSize();
        help_->move((width() - help_->width()) / 2, (height() - help_->height()) / 2);
        help_->raise();
        return;
    }
    if (e->key() == Qt::Key_Escape && help_->isVisible()) {
        help_->hide();
        return;
    }
    // Keypad keys carry this modifier; masking it lets keypad 5 match, while Ctrl+5 or Shift+Enter
    // goes on to the base class.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_5:
            minimise();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            toggle();
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void WholeItemPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Same formula as in build(), so a change of height alone, or from 600 to 601 wide (300 both
    // times), keeps the card.
    if (card_ && std::max(300, width() / 2) != builtWidth_) build();
}

}  // namespace vorn::ui

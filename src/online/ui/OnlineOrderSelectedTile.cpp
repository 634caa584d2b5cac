/*
 * Builds the panel for one online order and keeps it sized to the window. The constructor does the
 * whole build: it reads header facts, customer, order lines and allowed actions from state_ and
 * turns them into widgets whose texts then stay as they are. Afterwards place() alone changes the
 * layout, after the build and again on each resize. Taps on Back, on an action or beside the panel
 * go straight to state_, which holds the ticket and decides what follows.
 */
#include "online/ui/OnlineOrderSelectedTile.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "venue/CustomerObject.h"

namespace vorn::ui {

namespace {
// The extra rules are appended after the base ones, so a later declaration wins: "color: #ffd54f;"
// replaces the #f0f0f5 set first.
QLabel* light(const QString& t, const char* extra = "") {
    auto* l = new QLabel(t);
    l->setStyleSheet(QStringLiteral("color: #f0f0f5; background: transparent; font-size: 15px;") + QString::fromLatin1(extra));
    l->setWordWrap(true);
    return l;
}
}  // namespace

// The ticket is moved into state_, so t must not be read in the body; state_.ticket() is the one
// to ask.
OnlineOrderSelectedTile::OnlineOrderSelectedTile(OnlineScreenServices& s, OnlineTicket t, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent, 90, true), state_(s, std::move(t), e.id) {
    setStyleSheet(onlineStyle());
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("selectedPanel"));
    panel_->setStyleSheet(QStringLiteral("QFrame#selectedPanel { background: white; }"));
    setContent(panel_);
    setOutside([this]() { state_.close(); });
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(6);

    auto* head = new QFrame;
    // Only the frame is dark: its back button keeps the light face it has on every page.
    head->setObjectName(QStringLiteral("panelHead"));
    head->setStyleSheet(QStringLiteral("QFrame#panelHead { background: #1f2a44; }"));
    // Row 0 holds Back across both columns, so the facts start at row 1. With three facts they
    // take rows 1 to 3, the customer row 4 and the address row 5.
    auto* hl = new QGridLayout(head);
    hl->setContentsMargins(14, 10, 14, 10);
    hl->setVerticalSpacing(2);
    auto* back = new QPushButton(QStringLiteral("Back"));
    markBackKey(back);
    connect(back, &QPushButton::clicked, this, [this]() { state_.close(); });
    auto* backRow = new QHBoxLayout;
    // An empty spacer in front of Back. In portrait place() widens it to kStripReserve less 14,
    // the head's left margin, so that Back starts at least kStripReserve from the panel's edge.
    backGap_ = new QWidget;
    backGap_->setFixedWidth(0);
    backRow->addWidget(backGap_);
    backRow->addWidget(back);
    backRow->addStretch(1);
    hl->addLayout(backRow, 0, 0, 1, 2);
    int row = 1;
    for (const auto& [label, value] : state_.header()) {
        hl->addWidget(light(label, "font-weight: 600;"), row, 0);
        hl->addWidget(light(value), row, 1);
        ++row;
    }
    hl->setColumnStretch(0, 40);
    hl->setColumnStretch(1, 60);
    // An order without a customer gets neither of these rows. A customer without an address still
    // gets the address row, with an empty text.
    if (const auto& c = state_.ticket().customer) {
        auto* cr = new QHBoxLayout;
        for (const std::string& v : {c->name, c->tel, c->email}) cr->addWidget(light(QString::fromStdString(v), "color: #ffd54f;"), 1);
        hl->addLayout(cr, row++, 0, 1, 2);
        hl->addWidget(light(QString::fromStdString(c->addressLine1.value_or("")), "color: #ffd54f;"), row++, 0, 1, 2);
    }
    col->addWidget(head);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(10, 4, 10, 4);
    for (const auto& line : state_.lines()) {
        auto* card = new QFrame;
        card->setStyleSheet(QStringLiteral("QFrame { background: #f4f4f6; border-radius: 6px; } QLabel { background: transparent; }"));
        auto* g = new QGridLayout(card);
        g->setContentsMargins(10, 6, 10, 6);
        auto* count = new QLabel(line.count);
        count->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
        g->addWidget(count, 0, 0, Qt::AlignTop);
        auto* title = new QLabel(line.title + (line.combo.isEmpty() ? QString()
                                                                    : QStringLiteral("   <span style='color:#888;font-size:12px'>") +
                                                                          line.combo.toHtmlEscaped() + QStringLiteral("</span>")));
        // Rich text is needed just for the small grey combo beside the title. Without a combo the
        // label is set to plain text, so that a character such as & shows as it stands.
        title->setTextFormat(line.combo.isEmpty() ? Qt::PlainText : Qt::RichText);
        if (line.combo.isEmpty()) title->setText(line.title);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-size: 16px;"));
        g->addWidget(title, 0, 1);
        g->addWidget(new QLabel(line.amount), 0, 2, Qt::AlignTop | Qt::AlignRight);
        // Details start under the title and span columns 1 and 2, which leaves the count alone in
        // column 0.
        int r = 1;
        for (const QString& d : line.details) {
            auto* l = new QLabel(d);
            l->setStyleSheet(QStringLiteral("font-style: italic; color: #555;"));
            g->addWidget(l, r++, 1, 1, 2);
        }
        g->setColumnStretch(1, 1);
        ll->addWidget(card);
    }
    ll->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);

    // Read once: the panel offers the actions that held when it was built.
    const SelectedOrderState::Buttons b = state_.buttons();
    // The method pointer is copied into the click handler, so one helper serves every action.
    // Object names can repeat, as "green" does, and so don't identify a button; button() goes by
    // the text.
    auto add = [this](QHBoxLayout* row, const QString& text, const char* name, void (SelectedOrderState::*fn)()) {
        auto* btn = new QPushButton(text);
        btn->setObjectName(QString::fromLatin1(name));
        row->addWidget(btn);
        connect(btn, &QPushButton::clicked, this, [this, fn]() { (state_.*fn)(); });
    };
    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(10, 0, 10, 0);
    if (b.accept) add(upper, QStringLiteral("Accept"), "accept", &SelectedOrderState::accept);
    if (b.reject) add(upper, QStringLiteral("Reject"), "reject", &SelectedOrderState::reject);
    col->addLayout(upper);
    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(10, 0, 10, 0);
    if (b.reprint) add(lower, QStringLiteral("REPRINT KITCHEN"), "blue", &SelectedOrderState::reprintKitchen);
    if (b.pay) add(lower, QStringLiteral("PAY"), "", &SelectedOrderState::pay);
    if (b.ready) add(lower, QStringLiteral("Mark as Ready"), "green", &SelectedOrderState::markReady);
    if (b.completed) add(lower, QStringLiteral("Mark as completed"), "green", &SelectedOrderState::markCompleted);
    col->addLayout(lower);
    // The first placing has to wait until panel_ and backGap_ both exist.
    place();
}

// Returns the first button whose text matches exactly, upper and lower case included, or null. An
// action that state_ did not allow was never built, so button("PAY") is then null.
QPushButton* OnlineOrderSelectedTile::button(const QString& text) const {
    for (auto* b : panel_->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void OnlineOrderSelectedTile::place() {
    const int w = width(), h = height();
    // A square window counts as portrait and is filled whole.
    if (w <= h) {
        panel_->setGeometry(0, 0, w, h);
        // Filling the width, the panel starts under the window's own keys: its back key moves past them.
        backGap_->setFixedWidth(kStripReserve - 14);
        return;
    }
    // Takes back the gap that an earlier portrait layout may have left.
    backGap_->setFixedWidth(0);
    // Landscape: the screen behind stays in view on the left.
    const double share = w >= 850 ? 0.4 : 150.0 / 250.0;
    // At 1000 x 700 the share is 0.4: the panel is 400 wide and starts at x = 600. At 800 x 600 it
    // is 0.6: 480 wide from x = 320.
    const int pw = static_cast<int>(w * share);
    panel_->setGeometry(w - pw, 0, pw, h);
}

void OnlineOrderSelectedTile::resizeEvent(QResizeEvent* e) {
    OnlineBackdrop::resizeEvent(e);
    place();
}

}  // namespace vorn::ui

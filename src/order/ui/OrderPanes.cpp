/*
 * Builds the fixed parts around an order: the toolbar with its overflow menu, the portrait
 * buttons, the customer bar, the cart, the product area and the sliding side menu. Each part is
 * filled through setters with ready-made values and reports taps as signals, leaving the action to
 * whoever is connected. What is kept here is view state, such as the toolbar's signature, the
 * one-column flag and the current combo view. The setters can be called repeatedly as the order
 * changes, and the lookups by text or action return null when nothing matches.
 */
#include "shared/ui/TileButton.h"
#include "order/ui/OrderPanes.h"

#include <QEvent>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/ui/ButtonText.h"
#include "base/ui/FitLabel.h"
#include "order/ui/ModifierPanel.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/PressTracker.h"

namespace vorn::ui {

namespace {

// Takes no focus, so a tap leaves the keyboard focus where it was. The optional name is the object
// name that style sheets select by.
QPushButton* touchButton(const QString& text, const QString& name = {}) {
    auto* b = new QPushButton(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    if (!name.isEmpty()) b->setObjectName(name);
    return b;
}

// A long press on a push button, beside its click.
void onLongPress(QPushButton* b, std::function<void()> action) {
    // The timer is a child of the button and goes away with it, so it cannot fire for a deleted
    // button.
    auto* timer = new QTimer(b);
    timer->setSingleShot(true);
    timer->setInterval(PressTracker::kLongPressMs);
    auto fired = std::make_shared<bool>(false);
    QObject::connect(b, &QPushButton::pressed, timer, [timer, fired]() {
        *fired = false;
        timer->start();
    });
    // A release before the interval ends stops the timer, which leaves the ordinary click as the
    // only result.
    QObject::connect(b, &QPushButton::released, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, b, [b, fired, action]() {
        if (!b->isDown()) return;
        *fired = true;
        b->setDown(false);  // the press was a long one: no click follows
        // Runs last because the action may rebuild the row this button stands in; nothing touches
        // the button after it.
        action();
    });
}

}  // namespace

// --- OrderToolbar ---

OrderToolbar::OrderToolbar(QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(5);
    menu_ = new QToolButton(this);
    menu_->setIcon(icons::icon(icons::Kind::Hamburger, QColor(0x61, 0x61, 0x61), 30));
    menu_->setIconSize(QSize(30, 30));
    menu_->setFixedSize(48, 48);
    menu_->setAutoRaise(true);
    menu_->setFocusPolicy(Qt::NoFocus);
    menu_->setAccessibleName(QStringLiteral("Menu"));
    // Hidden until setMenuButton(true); fitRow counts its width only while it is shown.
    menu_->hide();
    connect(menu_, &QToolButton::clicked, this, &OrderToolbar::menuRequested);
    lay->addWidget(menu_);
    // The buttons stand at the right. Those the row has no room for go, from the left, under "More" at its
    // start: every action stays one tap away and none is cut, however narrow the window.
    more_ = new QPushButton(QStringLiteral("More"), this);
    more_->setObjectName(QStringLiteral("toolbarButton"));
    more_->setFocusPolicy(Qt::NoFocus);
    more_->setMinimumSize(44, 44);
    more_->setAccessibleName(QStringLiteral("More"));
    more_->setToolTip(QStringLiteral("The toolbar's other actions"));
    overflow_ = new QMenu(more_);
    overflow_->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; font-size: 18px; }"));
    connect(more_, &QPushButton::clicked, this, [this]() { overflow_->popup(more_->mapToGlobal(QPoint(0, more_->height()))); });
    more_->hide();
    lay->addWidget(more_);
    row_ = new QWidget(this);
    // Ignoring the width hint keeps the buttons from forcing a minimum width on the window. fitRow
    // decides instead which of them are shown.
    row_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row_->setFixedHeight(56);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(5);
    lay->addWidget(row_, 1);
}

void OrderToolbar::setMenuButton(bool shown) {
    menu_->setVisible(shown);
    // The menu button takes its width and one spacing from the row, 48 + 5 pixels, so the fit has
    // to be worked out again.
    fitRow();
}

// Rebuilds the row only when an action, a label, their order or the legal age date has changed.
// The weight is left out of the signature on purpose: a scale reading changes often, and then only
// the text of its button is replaced while the other widgets stay as they are.
void OrderToolbar::setButtons(const std::vector<ToolbarButton>& buttons, const QString& legalAgeDate, const QString& weight) {
    QString sig;
    for (const auto& b : buttons) sig += QString::number(static_cast<int>(b.action)) + QString::fromStdString(b.label) + "|";
    sig += legalAgeDate;
    if (sig == signature_) {
        setWeight(weight);
        return;
    }
    signature_ = sig;
    // The old widgets are handed to retire one by one. The loop that empties the layout deletes
    // only layout items, which do not own their widgets.
    for (auto& [a, w] : items_) retire(w);
    items_.clear();
    weight_ = nullptr;
    while (QLayoutItem* it = rowLayout_->takeAt(0)) delete it;
    // The stretch comes first and takes the spare width, which pushes the buttons to the right
    // end.
    rowLayout_->addStretch(1);
    for (const ToolbarButton& b : buttons) {
        QWidget* w = nullptr;
        if (b.action == ToolbarAction::LegalAgeDate) {
            auto* l = new QLabel(legalAgeDate);
            l->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; padding: 0 6px;"));
            w = l;
        } else {
            // The scale button shows the reading itself; its configured label appears only in the
            // tooltip.
            QPushButton* pb = touchButton(b.action == ToolbarAction::ScaleWeight ? weight : QString::fromStdString(b.label),
                                          QStringLiteral("toolbarButton"));
            // A customer's or a tag's long name is cut, never widening the row; an "&" in it is shown as typed.
            const QFontMetrics fm(pb->font());
            // The text is cut to 200 pixels before asShown treats the "&", so the measuring sees
            // the text as the user will read it.
            pb->setText(asShown(fm.elidedText(pb->text(), Qt::ElideRight, 200)));
            pb->setToolTip(QString::fromStdString(b.label));
            if (b.action == ToolbarAction::ScaleWeight) weight_ = nullptr;
            // A copy for the lambdas, since `b` refers to an element of the caller's vector that
            // may be gone by the time of a tap.
            const ToolbarAction a = b.action;
            connect(pb, &QPushButton::clicked, this, [this, a]() { Q_EMIT triggered(a); });
            // Only Note and Search have a second action on a long press; the other buttons just
            // click.
            if (a == ToolbarAction::Note || a == ToolbarAction::Search) onLongPress(pb, [this, a]() { Q_EMIT longPressed(a); });
            w = pb;
        }
        rowLayout_->addWidget(w);
        items_.push_back({b.action, w});
    }
    fitRow();
}

void OrderToolbar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitRow();
}

// Splits the items between the row and the "More" menu. Example: a width of 800 without the menu
// button leaves 784. Ten buttons of 100 need 10 * 105 = 1050, so they overflow, and a "More" of 60
// lowers the room to 719. From the right, six buttons use 100 + 5 * 105 = 625; a seventh would
// make 730, so the four leftmost go into the menu.
void OrderToolbar::fitRow() {
    // Room for the row with "More" shown, then from the right end (the busiest buttons) as many as fit.
    const QMargins m = layout()->contentsMargins();
    // isVisibleTo asks whether the button would show once the toolbar does, so the sum is also
    // right before the window is on screen.
    int room = width() - m.left() - m.right() - (menu_->isVisibleTo(this) ? menu_->width() + layout()->spacing() : 0);
    int needed = 0;
    for (const auto& [a, w] : items_) needed += w->sizeHint().width() + rowLayout_->spacing();
    // `needed` counts a spacing after every item, one more than there are gaps, and the extra
    // spacing on the right evens that out. Three items of 100 give 315 and still fit a room of
    // 310.
    const bool overflow = needed > room + rowLayout_->spacing();
    if (overflow) room -= more_->sizeHint().width() + layout()->spacing();
    // The menu is refilled from nothing on each fit, otherwise entries from an earlier width would
    // pile up or point to retired buttons.
    overflow_->clear();
    int used = 0;
    bool full = false;
    std::vector<QWidget*> moved;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        QWidget* w = it->second;
        const int wide = w->sizeHint().width() + (used > 0 ? rowLayout_->spacing() : 0);
        // Once one item does not fit, everything to its left moves too, even a narrower one. That
        // keeps the visible buttons an unbroken run at the right end.
        full = full || (overflow && used + wide > room);
        w->setVisible(!full);
        if (!full) used += wide;
        else moved.push_back(w);
    }
    // The menu lists them in the row's own order.
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        QWidget* w = it->second;
        if (std::find(moved.begin(), moved.end(), w) == moved.end()) continue;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QAction* a = overflow_->addAction(b->text());
            // The entry clicks the hidden button, so a choice from the menu takes the same path to
            // `triggered` as a tap in the row.
            connect(a, &QAction::triggered, b, &QPushButton::click);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // The date is information only, so it is listed but cannot be chosen.
            overflow_->addAction(l->text())->setEnabled(false);
        }
    }
    more_->setVisible(!moved.empty());
}

// Lists only what the last fit moved under "More", while labels() covers shown and hidden items
// alike.
QStringList OrderToolbar::overflowLabels() const {
    QStringList out;
    for (const QAction* a : overflow_->actions()) out << a->text();
    return out;
}

// Does nothing if the row has no scale button or the text is unchanged. Otherwise the new text may
// be wider or narrower, so the row is fitted again, which also renews the text in the menu.
void OrderToolbar::setWeight(const QString& weight) {
    if (QPushButton* b = button(ToolbarAction::ScaleWeight); b && b->text() != weight) {
        b->setText(weight);
        fitRow();
    }
}

// Returns null for the legal age date even when it is in the row, because that item is a label and
// not a button.
QPushButton* OrderToolbar::button(ToolbarAction a) const {
    for (const auto& [action, w] : items_)
        if (action == a) return qobject_cast<QPushButton*>(w);
    return nullptr;
}

// Gives the texts as displayed, already cut to width, so they can differ from the configured
// labels.
QStringList OrderToolbar::labels() const {
    QStringList out;
    for (const auto& [a, w] : items_) {
        if (auto* b = qobject_cast<QPushButton*>(w)) out << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    }
    return out;
}

// --- PortraitActions ---

PortraitActions::PortraitActions(QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    auto tool = [this](icons::Kind k, const QString& name) {
        auto* b = new QToolButton(this);
        b->setIcon(icons::icon(k, QColor(0x75, 0x75, 0x75), 30));
        b->setIconSize(QSize(30, 30));
        b->setFixedSize(52, 52);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAccessibleName(name);
        b->setToolTip(name);
        return b;
    };
    side_ = tool(icons::Kind::Hamburger, QStringLiteral("Menu"));
    side_->hide();
    connect(side_, &QToolButton::clicked, this, &PortraitActions::sideMenuRequested);
    lay->addWidget(side_);
    lay->addStretch(1);
    QToolButton* people = tool(icons::Kind::People, QStringLiteral("Customer"));
    QToolButton* search = tool(icons::Kind::Search, QStringLiteral("Search"));
    QToolButton* more = tool(icons::Kind::Menu, QStringLiteral("More"));
    connect(people, &QToolButton::clicked, this, &PortraitActions::customerClicked);
    connect(search, &QToolButton::clicked, this, &PortraitActions::searchClicked);
    auto* menu = new QMenu(this);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; font-size: 18px; }"));
    // The entries are read once, when the widget is made. The label is only shown; the value is
    // what menuChosen carries.
    for (const MenuEntry& e : portraitMenu()) {
        QAction* a = menu->addAction(QString::fromStdString(e.label));
        const QString value = QString::fromStdString(e.value);
        connect(a, &QAction::triggered, this, [this, value]() { Q_EMIT menuChosen(value); });
    }
    connect(more, &QToolButton::clicked, this, [more, menu]() { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    lay->addWidget(people);
    lay->addWidget(search);
    lay->addWidget(more);
}

void PortraitActions::setMenuButton(bool shown) { side_->setVisible(shown); }

// --- CustomerBar ---

CustomerBar::CustomerBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("customerBar"));
    setFixedHeight(25);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(8, 0, 8, 0);
    lay->addStretch(1);
    // A long name is cut at its end with "…", never at both edges of the bar.
    label_ = new FitLabel(QString(), FitLabel::Mode::Elide, this);
    hint_ = new QLabel(this);
    // With its width hint ignored, a long name is cut instead of widening the bar. The hint beside
    // it has stretch 0 and keeps its natural width.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lay->addWidget(label_, 4);
    lay->addWidget(hint_, 0);
    lay->addStretch(1);
    label_->setAlignment(Qt::AlignCenter);
}

// Name and number are joined into one text so they are cut together. An empty hint is hidden and
// leaves its width to the name.
void CustomerBar::setCustomer(const QString& name, const QString& tel, const QString& promoHint) {
    label_->setText(name + QStringLiteral("   ") + tel);
    label_->setToolTip(label_->text());
    hint_->setText(promoHint);
    hint_->setVisible(!promoHint.isEmpty());
}

QString CustomerBar::text() const { return label_->text() + hint_->text(); }

// --- CartPane ---

CartPane::CartPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cartPane"));
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->addTab(QStringLiteral("New"));
    tabs_->addTab(QStringLiteral("Submitted"));
    tabs_->setExpanding(true);
    tabs_->setFocusPolicy(Qt::NoFocus);
    lists_ = new QStackedWidget(this);
    unsent_ = new CartListView;
    sent_ = new CartListView;
    column_ = new CartListView;
    // The order matters: pages 0 and 1 match the tabs "New" and "Submitted", whose index is used
    // directly as the page number. The combined column is page 2 and has no tab.
    lists_->addWidget(unsent_);
    lists_->addWidget(sent_);
    lists_->addWidget(column_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        // In one-column mode a change of tab must not replace the combined column with one of the
        // two separate lists.
        if (!oneColumn_) lists_->setCurrentIndex(i);
    });
    for (CartListView* v : {unsent_, sent_, column_}) {
        connect(v, &CartListView::tapped, this, &CartPane::rowTapped);
        connect(v, &CartListView::longPressed, this, &CartPane::rowLongPressed);
    }
    col->addWidget(tabs_);
    col->addWidget(lists_, 1);

    // Note and totals.
    auto* block = new QWidget;
    auto* bl = new QVBoxLayout(block);
    bl->setContentsMargins(10, 4, 10, 4);
    bl->setSpacing(2);
    // The whole note row is one button with labels laid over it, so a tap anywhere on it counts.
    auto* noteButton = touchButton(QString(), QStringLiteral("noteRow"));
    noteButton->setStyleSheet(QStringLiteral("QPushButton#noteRow { background: transparent; border: none; }"));
    auto* nl = new QHBoxLayout(noteButton);
    nl->setContentsMargins(0, 0, 0, 0);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("noteLabel"));
    // A long note must not widen the cart; setFooter cuts its text instead.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Lets the press pass through the label to the button beneath; the icon needs the same.
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    noteIcon_ = new QLabel;
    noteIcon_->setPixmap(icons::icon(icons::Kind::Pencil, QColor(0x75, 0x75, 0x75), 22).pixmap(22, 22));
    noteIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    nl->addWidget(note_, 1);
    nl->addWidget(noteIcon_);
    noteRow_ = noteButton;
    connect(noteButton, &QPushButton::clicked, this, &CartPane::noteClicked);
    bl->addWidget(noteButton);
    auto* totals = new QHBoxLayout;
    qty_ = new QLabel;
    qty_->setObjectName(QStringLiteral("qtyLabel"));
    type_ = touchButton(QString(), QStringLiteral("typeBox"));
    type_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(type_, &QPushButton::clicked, this, &CartPane::typeClicked);
    totals->addWidget(qty_);
    totals->addSpacing(8);
    totals->addWidget(type_, 1);
    bl->addLayout(totals);
    col->addWidget(block);

    // Fast cash.
    fastCash_ = new QWidget;
    // Ten equal columns carry both rows. The four notes take two columns each (0 to 7) and "Other"
    // takes 8 and 9; below them the two fast buttons take five each, starting at 0 and 5.
    auto* fg = new QGridLayout(fastCash_);
    fg->setContentsMargins(6, 2, 6, 2);
    fg->setSpacing(4);
    const QStringList notes = {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")};
    for (int i = 0; i < notes.size(); ++i) {
        QPushButton* b = touchButton(QStringLiteral(" $ ") + notes[i], QStringLiteral("fastCash"));
        b->setMinimumHeight(60);
        // The signal carries the bare amount, such as "5", not the button's text " $ 5". "Other"
        // and the two fast buttons send their own text.
        const QString which = notes[i];
        connect(b, &QPushButton::clicked, this, [this, which]() { Q_EMIT fastCashClicked(which); });
        fg->addWidget(b, 0, i * 2, 1, 2);
    }
    QPushButton* other = touchButton(QStringLiteral("Other"), QStringLiteral("fastCash"));
    other->setMinimumHeight(60);
    connect(other, &QPushButton::clicked, this, [this]() { Q_EMIT fastCashClicked(QStringLiteral("Other")); });
    fg->addWidget(other, 0, 8, 1, 2);
    for (const QString& t : {QStringLiteral("Fast Cash"), QStringLiteral("Fast EFTPOS")}) {
        QPushButton* b = touchButton(t, QStringLiteral("fastCash"));
        b->setMinimumHeight(60);
        connect(b, &QPushButton::clicked, this, [this, t]() { Q_EMIT fastCashClicked(t); });
        fg->addWidget(b, 1, t == QLatin1String("Fast Cash") ? 0 : 5, 1, 5);
    }
    for (int i = 0; i < 10; ++i) fg->setColumnStretch(i, 1);
    col->addWidget(fastCash_);

    // Send and pay (landscape).
    sendPay_ = new QWidget;
    auto* sp = new QHBoxLayout(sendPay_);
    sp->setContentsMargins(6, 4, 6, 6);
    sp->setSpacing(6);
    send_ = touchButton(QStringLiteral("Send"), QStringLiteral("send"));
    pay_ = touchButton(QString(), QStringLiteral("pay"));
    for (QPushButton* b : {send_, pay_}) {
        b->setMinimumHeight(80);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    connect(send_, &QPushButton::clicked, this, &CartPane::sendClicked);
    connect(pay_, &QPushButton::clicked, this, &CartPane::payClicked);
    sp->addWidget(send_, 1);
    sp->addWidget(pay_, 1);
    col->addWidget(sendPay_);
}

// Takes both lists by value so the rows can be moved into the views. In one-column mode only the
// combined list is refilled; the separate ones keep their earlier rows until the next call with
// `oneColumn` false.
void CartPane::setLists(std::vector<CartListView::Item> unsent, std::vector<CartListView::Item> sent, bool oneColumn, bool dark,
                        int nameSize) {
    oneColumn_ = oneColumn;
    tabs_->setVisible(!oneColumn);
    for (CartListView* v : {unsent_, sent_, column_}) {
        v->setDark(dark);
        v->setNameSize(nameSize);
    }
    if (oneColumn) {
        std::vector<CartListView::Item> all = std::move(sent);
        // The divider is added only between two non-empty parts. Three sent and two unsent rows
        // give six items; with either part empty there is no divider.
        if (!all.empty() && !unsent.empty()) {
            CartListView::Item divider;
            divider.kind = CartListView::Item::Kind::Divider;
            all.push_back(divider);
        }
        // Unsent rows come after the sent ones, which is why scrollUnsentToEnd can simply go to
        // the end of the combined column.
        for (auto& it : unsent) all.push_back(std::move(it));
        column_->setItems(std::move(all));
        lists_->setCurrentWidget(column_);
    } else {
        unsent_->setItems(std::move(unsent));
        sent_->setItems(std::move(sent));
        // After one-column mode the stack still shows page 2, so the page is set back to the
        // selected tab here.
        lists_->setCurrentIndex(tabs_->currentIndex());
    }
}

// Shows the footer as the model describes it. Texts are cut to the pane's width at the time of the
// call, and the tooltips keep them whole.
void CartPane::setFooter(const CartFooterModel& m) {
    // The 60 pixels leave room for the pencil and the margins: a pane 400 wide gives the note 340.
    // The lower limit of 60 keeps the width usable while the pane is still very narrow.
    note_->setText(note_->fontMetrics().elidedText(m.note, Qt::ElideRight, std::max(60, width() - 60)));
    note_->setToolTip(m.note);
    noteIcon_->setVisible(m.noteEditIcon);
    qty_->setText(m.quantity);
    type_->setText(type_->fontMetrics().elidedText(m.typeBox, Qt::ElideRight, std::max(60, width() - 140)));
    type_->setToolTip(m.typeBox);
    fastCash_->setVisible(m.fastCash);
    // The row goes away as a whole when neither button is wanted, so no empty strip remains.
    sendPay_->setVisible(m.sendPayRow && (m.showSend || m.showPay));
    send_->setVisible(m.showSend);
    pay_->setVisible(m.showPay);
    pay_->setText(m.payLabel);
    send_->setEnabled(!m.busy);
    pay_->setEnabled(!m.busy);
    // While busy, the cash buttons are locked together with Send and Pay, so a second tap cannot
    // start another payment from here.
    for (QPushButton* b : fastCash_->findChildren<QPushButton*>()) b->setEnabled(!m.busy);
}

// Has no effect in one-column mode, where the tabs are hidden.
void CartPane::showTab(int index) {
    if (oneColumn_) return;
    tabs_->setCurrentIndex(index);
    // Set directly as well, because the tab bar signals only a real change of index and would stay
    // silent if this tab was already selected.
    lists_->setCurrentIndex(index);
}

// Reports the selected tab even in one-column mode, where it says nothing about the list on show.
int CartPane::currentTab() const { return tabs_->currentIndex(); }

void CartPane::scrollUnsentToEnd() { (oneColumn_ ? column_ : unsent_)->scrollToEnd(); }

// Matches the exact text on the button, so a note is found as " $ 5" and not "5". Hidden buttons
// are passed over, but the pane itself need not be on screen.
QPushButton* CartPane::button(const QString& text) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(const_cast<CartPane*>(this))) return b;
    return nullptr;
}

// --- ProductPane ---

ProductPane::ProductPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orderPane"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    auto* area = new QWidget;
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 5, 0, 0);
    col->setSpacing(4);
    subs_ = new SubcategoryStrip;
    grid_ = new ProductGridView;
    categories_ = new CategoryStrip;
    col->addWidget(subs_);
    col->addWidget(grid_, 1);
    col->addWidget(categories_);
    footer_ = new QWidget;
    auto* fl = new QHBoxLayout(footer_);
    fl->setContentsMargins(6, 0, 6, 6);
    send_ = touchButton(QStringLiteral("Send"), QStringLiteral("send"));
    pay_ = touchButton(QString(), QStringLiteral("pay"));
    for (QPushButton* b : {send_, pay_}) {
        b->setMinimumHeight(60);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fl->addWidget(b, 1);
    }
    col->addWidget(footer_);
    // Stays hidden until setArea receives a model that asks for it.
    footer_->hide();
    connect(send_, &QPushButton::clicked, this, &ProductPane::sendClicked);
    connect(pay_, &QPushButton::clicked, this, &ProductPane::payClicked);
    connect(subs_, &SubcategoryStrip::allClicked, this, &ProductPane::allClicked);
    connect(subs_, &SubcategoryStrip::subcategoryClicked, this, &ProductPane::subcategoryClicked);
    connect(categories_, &CategoryStrip::categoryClicked, this, &ProductPane::categoryClicked);
    connect(grid_, &ProductGridView::productTapped, this, &ProductPane::productTapped);
    // Page 0 of the stack; the modifier panel becomes page 1 and the combo holder page 2. show()
    // casts its enum value to this index, so the enum and the order of these additions must change
    // together.
    stack_->addWidget(area);

    panel_ = new ModifierPanel;
    stack_->addWidget(panel_);

    combos_ = new QWidget;
    auto* cl = new QVBoxLayout(combos_);
    cl->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(combos_);
}

// Swaps the widget on the combo page without bringing that page to the front; show() does that.
// The same view again is left alone, a replaced one is retired, and null leaves the page empty.
// Adding the view to the layout makes it a child of the holder.
void ProductPane::setComboView(QWidget* view) {
    if (view == comboView_) return;
    if (comboView_) retire(comboView_);
    comboView_ = view;
    if (view) combos_->layout()->addWidget(view);
}

// Sets everything around the tiles and the way they are drawn; the tiles themselves come
// separately through setTiles.
void ProductPane::setArea(const ProductAreaModel& m) {
    subs_->setSubcategories(m.subcategories, m.selectedSub, m.subStyle);
    categories_->setCategories(m.categories, m.selectedCategory, m.categoryStyle);
    grid_->setShape(m.columns, m.aspect);
    grid_->setSettings(m.tiles);
    // As in the cart, the footer is shown only if at least one of its two buttons is.
    footer_->setVisible(m.footer && (m.showSend || m.showPay));
    send_->setVisible(m.showSend);
    pay_->setVisible(m.showPay);
    pay_->setText(m.payLabel);
    send_->setEnabled(!m.busy);
    pay_->setEnabled(!m.busy);
}

void ProductPane::setTiles(std::vector<ProductTileView> tiles) { grid_->setTiles(std::move(tiles)); }

void ProductPane::show(Shows what) {
    shows_ = what;
    stack_->setCurrentIndex(static_cast<int>(what));
}

// The text "pay" finds the pay button whatever label the model gave it. Unlike the cart's lookup,
// this one also returns hidden buttons.
QPushButton* ProductPane::footerButton(const QString& text) const {
    for (QPushButton* b : footer_->findChildren<QPushButton*>())
        if (b->text() == text || (text == QLatin1String("pay") && b == pay_)) return b;
    return nullptr;
}

// --- SideMenu ---

SideMenu::SideMenu(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("sideMenuBackdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QFrame#sideMenuBackdrop { background: rgba(0,0,0,0.45); }"
                       "QFrame#sideMenu { background: #fafafa; }"
                       "QFrame#sideMenu QPushButton { text-align: left; padding-left: 24px; min-height: 52px; "
                       "border: none; border-bottom: 1px solid #e0e0e0; border-radius: 0; background: transparent; "
                       "font-size: 18px; color: #1d1d1f; }"
                       "QFrame#sideMenu QPushButton:pressed { background: #eeeeee; }"));
    drawer_ = new QFrame(this);
    drawer_->setObjectName(QStringLiteral("sideMenu"));
    auto* outer = new QVBoxLayout(drawer_);
    outer->setContentsMargins(0, 16, 0, 16);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    list_ = new QVBoxLayout(inner);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    // This stretch stays the last item of the list and keeps the entries at the top; setEntries
    // relies on it.
    list_->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    // Needs a parent that is not null. The backdrop is in no layout, so it watches the parent's
    // resizes to keep covering it.
    parent->installEventFilter(this);
    hide();
}

// Replaces all entries. A tap only emits the value; the drawer stays open until close() is called.
void SideMenu::setEntries(const std::vector<MenuEntry>& entries) {
    for (QPushButton* b : buttons_) retire(b);
    buttons_.clear();
    for (const MenuEntry& e : entries) {
        QPushButton* b = touchButton(QString::fromStdString(e.label));
        const QString value = QString::fromStdString(e.value);
        connect(b, &QPushButton::clicked, this, [this, value]() { Q_EMIT chosen(value); });
        // Inserts just before the closing stretch, which keeps the given order: with only the
        // stretch present the count is 1 and the first entry lands at 0, the next at 1.
        list_->insertWidget(list_->count() - 1, b);
        buttons_.push_back(b);
    }
}

// Covers the parent and puts the drawer at its left edge, and is also used to lay out an open menu
// again after a resize.
void SideMenu::open() {
    setGeometry(parentWidget()->rect());
    // Four fifths of the parent's width, at most 320, so a strip of backdrop remains to tap on. A
    // parent of 360 gives 288; from 400 upwards it is 320.
    drawer_->setGeometry(0, 0, std::min(320, parentWidget()->width() * 4 / 5), height());
    show();
    // Brings the menu above sibling widgets, including those created after it.
    raise();
}

void SideMenu::close() { hide(); }

QStringList SideMenu::labels() const {
    QStringList out;
    for (QPushButton* b : buttons_) out << b->text();
    return out;
}

// Compares the whole label; if two entries share one, the first is returned.
QPushButton* SideMenu::entry(const QString& label) const {
    for (QPushButton* b : buttons_)
        if (b->text() == label) return b;
    return nullptr;
}

// A press on the backdrop beside the drawer closes the menu, one on the drawer itself does not.
// The event is not passed on, so the page beneath receives neither.
void SideMenu::mousePressEvent(QMouseEvent* e) {
    if (!drawer_->geometry().contains(e->position().toPoint())) close();
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
    // Only a menu on show is laid out again; without that check, resizing the window would open a
    // closed one.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) open();
    // The event is only observed, and the parent still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

}  // namespace vorn::ui

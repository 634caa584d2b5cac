/*
 * Lets the user pick one of several tickets, or tick some of them to be merged. The constructor
 * reads the tickets from the route's arguments and builds one row for each, with a tick box,
 * title, guests, customer and amount. A tap on a row closes the route with that ticket's id, while
 * a tick box only updates the tick list, which merge() later sends as the result. The tick boxes
 * are kept in the same order as the tickets, and tick() finds a box by that shared index.
 */
#include "tables/ui/SelectTicketPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "data/DatabaseController.h"

namespace vorn::ui {

namespace {

// Makes a named label whose text is shortened with an ellipsis to `width` pixels. The object name
// is what the page's style sheet uses to choose the font.
QLabel* label(const QString& text, const char* name, int width) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, width));
    return l;
}

// A row that answers a tap anywhere but on its tick box.
class TicketRow : public QFrame {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A finger that slides off the row before letting go chooses nothing. An unset onTap is
        // skipped, since calling an empty std::function would throw.
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
        e->accept();
    }
    // Accepting the press makes the row the receiver of the matching release. An ignored press
    // would travel on to the parents, and mouseReleaseEvent() would not be reached.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

SelectTicketPage::SelectTicketPage(Navigator& nav, DatabaseController* data, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), nav_(nav), id_(entry.id), allowMerge_(entry.args.value("allowMerge", true)) {
    // A route without "tickets" yields an empty array, so the page opens with no rows.
    for (const auto& j : entry.args.value("tickets", Json::array())) {
        try {
            tickets_.push_back(TicketsObject::fromJson(j));
        } catch (const std::exception&) {
            // A row that cannot be read is left out; the others can still be chosen.
        }
    }
    setObjectName(QStringLiteral("backdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#backdrop { background: #5f5f63; }"
                       "QFrame#card { background: white; border-radius: 5px; border: 1px solid #9e9e9e; }"
                       "QLabel#chooserTitle { font-size: 25px; }"
                       "QLabel#rowTitle { font-size: 25px; }"
                       "QLabel#rowGuests { font-size: 16px; color: #666; }"
                       "QLabel#rowCustomer { font-size: 22px; }"
                       "QLabel#rowAmount { font-size: 23px; }"
                       "QFrame#ticketRow { border: none; border-bottom: 1px solid #bdbdbd; background: white; border-radius: 0; }"
                       "QCheckBox::indicator { width: 32px; height: 32px; }"
                       "QPushButton#mergeAll { font-size: 25px; min-height: 56px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setFixedWidth(450);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    auto* lay = new QVBoxLayout(card_);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("You have multiple order in same table ?"));
    title->setObjectName(QStringLiteral("chooserTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    lay->addWidget(title);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    lay->addWidget(divider);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto& t : tickets_) {
        auto* row = new TicketRow;
        row->setObjectName(QStringLiteral("ticketRow"));
        row->setMinimumHeight(64);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        auto* box = new QCheckBox;
        box->setMinimumSize(44, 44);
        // The id is copied because the handlers below run long after this loop has ended.
        const std::string id = t.ticketId;
        // `clicked` comes from a tap or from click(), not from setChecked(), so each one stands
        // for exactly one toggle in the tick list.
        connect(box, &QCheckBox::clicked, this, [this, id]() { ticks_.toggle(id); });
        // One box is added per ticket, so boxes_[i] always belongs to tickets_[i].
        boxes_.push_back(box);
        h->addWidget(box);
        auto* left = new QVBoxLayout;
        left->addWidget(label(QString::fromStdString(TicketTicks::title(t)), "rowTitle", 190));
        const std::string guests = TicketTicks::guestLine(t);
        if (!guests.empty()) left->addWidget(label(QString::fromStdString(guests), "rowGuests", 190));
        h->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        QString customer;
        // Without a data controller, with a customer id of 0 or with an id that is not found, the
        // name stays empty. The label is still added, which keeps the amount on the second line.
        if (data && t.customerId)
            if (auto c = data->customers().getCustomerById(t.customerId)) customer = QString::fromStdString(c->name);
        auto* who = label(customer, "rowCustomer", 150);
        who->setAlignment(Qt::AlignRight);
        right->addWidget(who);
        auto* amount = label(QString::fromStdString(TicketTicks::amount(t)), "rowAmount", 150);
        amount->setAlignment(Qt::AlignRight);
        right->addWidget(amount);
        h->addLayout(right);
        row->onTap = [this, id]() { tapRow(id); };
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As high as the rows, up to what the window leaves.
    scroll->setMinimumHeight(std::min<int>(static_cast<int>(tickets_.size()) * 72, 300));
    lay->addWidget(scroll, 1);
    lay->addSpacing(10);
    if (allowMerge_) {
        auto* merge = new QPushButton(QStringLiteral("Merge all orders?"));
        merge->setObjectName(QStringLiteral("mergeAll"));
        // The local button hides the method of the same name, hence `this->`.
        connect(merge, &QPushButton::clicked, this, [this]() { this->merge(); });
        lay->addWidget(merge);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this]() { nav_.close(id_); });
    markBackKey(cancel);
    lay->addWidget(cancel);
}

// Goes through the box's own click, so the visible tick and the tick list change together. Calling
// it again for the same ticket takes the tick away, and an unknown id does nothing.
void SelectTicketPage::tick(const std::string& ticketId) {
    for (size_t i = 0; i < tickets_.size(); ++i)
        if (tickets_[i].ticketId == ticketId) {
            boxes_[i]->click();
            return;
        }
}

void SelectTicketPage::tapRow(const std::string& ticketId) { nav_.close(id_, Json{{"ticketId", ticketId}}); }

// Returns false without closing when merging is not allowed, otherwise whatever the navigator's
// close() returns. With nothing ticked the result is still sent, as an empty "merge" array.
bool SelectTicketPage::merge() {
    if (!allowMerge_) return false;
    Json ids = Json::array();
    for (const auto& id : ticks_.inOrder()) ids.push_back(id);
    return nav_.close(id_, Json{{"merge", ids}});
}

void SelectTicketPage::mousePressEvent(QMouseEvent* e) {
    // The card is a direct child of the page, so both positions are in the page's coordinates. A
    // press inside the card but outside its controls is swallowed without effect.
    if (!card_->geometry().contains(e->position().toPoint())) nav_.close(id_);
    e->accept();
}

}  // namespace vorn::ui

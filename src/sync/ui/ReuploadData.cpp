/*
 * Lays out the re-upload page and passes its buttons on to a ReuploadState that the page owns.
 * Choosing a day, clearing it or uploading only calls the state; the changed signal then brings
 * the new values back through redraw. The calendar is a local of the constructor, reached later
 * only by the click handlers that capture it.
 */
#include "sync/ui/ReuploadData.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"

namespace vorn::ui {

ReuploadData::ReuploadData(ReuploadState::Services services, std::function<void()> back, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<ReuploadState>(services)) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* top = nullptr;
    lay->addWidget(topBar(top));
    auto* b = new QPushButton(QStringLiteral("‹ Back"));
    b->setObjectName(QStringLiteral("link"));
    b->setMinimumSize(110, 48);
    markBackKey(b);
    connect(b, &QPushButton::clicked, this, [back]() {
        if (back) back();
    });
    top->addWidget(b);
    auto* title = new QLabel(QStringLiteral("Reupload Data"));
    title->setObjectName(QStringLiteral("title"));
    top->addWidget(title, 1);

    auto* col = new QVBoxLayout;
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    auto* dayRow = new QHBoxLayout;
    day_ = new QPushButton;
    day_->setObjectName(QStringLiteral("primary"));
    day_->setMinimumHeight(52);
    clear_ = new QPushButton(QStringLiteral("All days"));
    clear_->setMinimumHeight(52);
    dayRow->addStretch();
    dayRow->addWidget(day_);
    dayRow->addWidget(clear_);
    dayRow->addStretch();
    col->addLayout(dayRow);
    // A calendar under the day button, shown on a tap; its choice reloads the counts.
    auto* calendar = new QCalendarWidget;
    calendar->setMinimumDate(QDate(2015, 8, 1));
    calendar->setMaximumDate(QDate(2101, 1, 1));
    calendar->setVisible(false);
    calendar->setMaximumHeight(280);
    col->addWidget(calendar, 0, Qt::AlignHCenter);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    // The loop variable is a reference to the array slot, so each new label is stored in counts_
    // for redraw. The cards run left to right in index order, which has to match the order in
    // which redraw fills them.
    for (auto*& c : counts_) {
        auto* f = new QFrame;
        f->setObjectName(QStringLiteral("card"));
        auto* fl = new QVBoxLayout(f);
        fl->setContentsMargins(12, 12, 12, 12);
        c = new QLabel;
        c->setWordWrap(true);
        c->setAlignment(Qt::AlignCenter);
        fl->addWidget(c);
        cards->addWidget(f, 1);
    }
    col->addLayout(cards);
    upload_ = new QPushButton(QStringLiteral("Upload Data"));
    upload_->setObjectName(QStringLiteral("confirm"));
    upload_->setMinimumHeight(56);
    col->addWidget(upload_, 0, Qt::AlignHCenter);
    col->addStretch();
    lay->addLayout(col, 1);

    // The handlers capture the plain pointer; it stays valid because the page owns the state and
    // does not replace it.
    ReuploadState* s = state_.get();
    connect(day_, &QPushButton::clicked, this, [calendar, s]() {
        // Opens on the chosen day, or on today when all days are selected. Setting the date from
        // code does not emit clicked, so this alone chooses nothing; a second tap on the button
        // closes the calendar without a change.
        calendar->setSelectedDate(s->day().value_or(QDate::currentDate()));
        calendar->setVisible(!calendar->isVisible());
    });
    connect(calendar, &QCalendarWidget::clicked, this, [calendar, s](QDate d) {
        calendar->setVisible(false);
        s->chooseDay(d);
    });
    connect(clear_, &QPushButton::clicked, this, [calendar, s]() {
        calendar->setVisible(false);
        // No value stands for all days.
        s->chooseDay(std::nullopt);
    });
    connect(upload_, &QPushButton::clicked, this, [s]() { s->upload(); });
    // Connected before load(), so a change signalled while loading already reaches the page. The
    // redraw() after it fills the widgets even if no signal came.
    connect(s, &ReuploadState::changed, this, &ReuploadData::redraw);
    state_->load();
    redraw();
}

ReuploadData::~ReuploadData() = default;

void ReuploadData::redraw() {
    const ReuploadState::Counts& c = state_->counts();
    day_->setText(state_->dayText());
    // "All days" appears only while a single day is chosen, as there is nothing to clear
    // otherwise.
    clear_->setVisible(state_->day().has_value());
    counts_[0]->setText(QStringLiteral("Customers %1").arg(c.customers));
    counts_[1]->setText(QStringLiteral("Tickets %1").arg(c.tickets));
    counts_[2]->setText(QStringLiteral("Payment Record %1").arg(c.paymentRecords));
    counts_[3]->setText(QStringLiteral("Order Modifier %1").arg(c.orderModifiers));
    counts_[4]->setText(QStringLiteral("Order Object %1").arg(c.orders));
    // While the state is busy, neither a second upload nor the day button can be pressed.
    upload_->setEnabled(!state_->busy());
    day_->setEnabled(!state_->busy());
}

}  // namespace vorn::ui

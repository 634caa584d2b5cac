/*
 * Lists the unconfirmed card refunds as rows and rebuilds the list each time the state reports a
 * change. The constructor lays out the fixed parts once and then asks the state to reload; redraw
 * reads the refunds back from it and makes one row for each. A row's key starts a check in the
 * state, so the page keeps no refund data of its own and relies on the changed signal to stay
 * current.
 */
#include "payments/ui/UnconfirmedRefundsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "payments/ui/PageBar.h"

namespace vorn::ui {

UnconfirmedRefundsPage::UnconfirmedRefundsPage(OperationsController& ops, Navigator& nav, const Clock& clock, int routeId, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<UnconfirmedRefundsState>(ops)), clock_(clock) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pageBar(this, root, QStringLiteral("Unconfirmed card refunds"), [&nav, routeId]() { nav.close(routeId); });

    auto* intro = new QLabel(QStringLiteral("The card terminal did not confirm these refunds, so they are not recorded and their "
                                            "tickets cannot be refunded again. Check each with the card terminal."),
                             this);
    intro->setWordWrap(true);
    intro->setContentsMargins(16, 10, 16, 4);
    intro->setStyleSheet(QStringLiteral("font-size: 16px; color: #555;"));
    root->addWidget(intro);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* box = new QWidget(scroll);
    rows_ = new QVBoxLayout(box);
    rows_->setContentsMargins(16, 6, 16, 6);
    rows_->setSpacing(8);
    empty_ = new QLabel(QString::fromLatin1(UnconfirmedRefundsState::kNone), box);
    empty_->setObjectName(QStringLiteral("noRefunds"));
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("font-size: 17px; color: #666;"));
    rows_->addWidget(empty_);
    // The stretch must stay the last item and the empty line the first: redraw finds the rows by
    // these two positions.
    rows_->addStretch(1);
    scroll->setWidget(box);
    root->addWidget(scroll, 1);

    // Connected before the reload, so a change reported during it already reaches redraw.
    connect(state_.get(), &UnconfirmedRefundsState::changed, this, [this]() { redraw(); });
    state_->reload();
}

void UnconfirmedRefundsPage::redraw() {
    // Rows sit between the empty line (first) and the stretch (last).
    while (rows_->count() > 2) {
        // With three rows the count is 5, so index 1 is taken three times until 2 items remain.
        QLayoutItem* item = rows_->takeAt(1);
        if (QWidget* w = item->widget()) {
            // A redraw may be running from a click on a key in this very row, so the widget is
            // hidden now and deleted later from the event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& refunds = state_->refunds();
    empty_->setVisible(refunds.empty());
    for (size_t i = 0; i < refunds.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("refundRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("QWidget#refundRow { background: white; border: 1px solid #e0e0e5; border-radius: 8px; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* text = new QVBoxLayout;
        auto* head = new QLabel(state_->title(i), row);
        head->setWordWrap(true);
        head->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; border: none;"));
        auto* detail = new QLabel(state_->detail(i, clock_.timeZone()), row);
        detail->setWordWrap(true);
        detail->setStyleSheet(QStringLiteral("font-size: 15px; color: #555; border: none;"));
        text->addWidget(head);
        text->addWidget(detail);
        line->addLayout(text, 1);
        auto* check = pageKey(QStringLiteral("Check with terminal"), row);
        check->setObjectName(QStringLiteral("checkRefund"));
        check->setEnabled(!state_->busy());
        UnconfirmedRefundsState* st = state_.get();
        // The key holds the refund's position, not the refund, so it is right only while rows and
        // list match; this is why a change rebuilds the rows.
        connect(check, &QPushButton::clicked, this, [st, i]() { (void)st->check(i); });
        line->addWidget(check);
        // Inserted before the stretch, which keeps the list's order: the first row goes to index
        // 1, the next to index 2.
        rows_->insertWidget(rows_->count() - 1, row);
    }
}

}  // namespace vorn::ui

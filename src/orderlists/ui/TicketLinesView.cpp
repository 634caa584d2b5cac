/*
 * Draws a ticket's lines as a scrolling column of rows and reports taps on them. The constructor
 * sets up a column that ends in a stretch, and setLines fills it from the rows built by
 * buildCartRows. Whether a row can be tapped and how many units it shows are asked from the caller
 * once per fill, so the caller has to call setLines again when a choice changes. A tap comes back
 * as lineTapped with the index of the line in the caller's list.
 */
#include "orderlists/ui/TicketLinesView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/FitLabel.h"
#include "shared/ui/CartRows.h"

namespace vorn::ui {

namespace {

QLabel* cell(const QString& t, int px, bool bold, bool strike = false, bool italic = false, bool gives = false) {
    // A name wraps between its words and is cut with "…" past what the row holds; a count or an amount is
    // never broken.
    auto* l = gives ? new FitLabel(t, FitLabel::Mode::Wrap) : new QLabel(t);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStrikeOut(strike);
    f.setItalic(italic);
    l->setFont(f);
    // Only a name gives way: counts and amounts keep their width.
    if (gives) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// A row that acts like a button. The press must be accepted, because Qt sends the release to the
// widget that took the press.
class LineRow : public QFrame {
public:
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Sliding off the row before letting go cancels the tap.
        if (onTap && rect().contains(e->position().toPoint())) onTap();
        e->accept();
    }
};

}  // namespace

TicketLinesView::TicketLinesView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ticketLines"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(6, 4, 6, 4);
    column_->setSpacing(2);
    // This stretch takes the spare height and keeps a short ticket's rows at the top. It must
    // remain the last item, as setLines inserts in front of it.
    column_->addStretch();
    setWidget(content_);
}

void TicketLinesView::setLines(const std::vector<OrderModel>& lines, std::function<bool(size_t)> tappable,
                               std::function<int(size_t)> chosenUnits, const std::vector<size_t>& marked) {
    // Stops at one item so that the stretch stays. Row widgets are deleted later, because a tap on
    // a row may be what led here and its handler is still running.
    while (column_->count() > 1) {
        QLayoutItem* it = column_->takeAt(0);
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    rows_ = 0;
    CartRowOptions o = CartRowOptions::display();
    const std::vector<CartRowView> rows = buildCartRows(lines, o, nullptr);
    for (const CartRowView& r : rows) {
        if (r.comboHeader) {
            auto* h = new QHBoxLayout;
            h->addWidget(cell(r.comboName.isEmpty() ? QStringLiteral("Combo") : r.comboName, 15, true, false, false, true), 1);
            h->addWidget(cell(r.comboPrice, 15, true));
            column_->insertLayout(column_->count() - 1, h);
        }
        // The index points into lines, not into the drawn rows, so combo headers do not shift it.
        const size_t index = r.line;
        const bool missing = std::find(marked.begin(), marked.end(), index) != marked.end();
        // Without the callbacks the list is for reading only: no row reacts and no units are
        // shown.
        const bool canTap = tappable && tappable(index);
        const int units = chosenUnits ? chosenUnits(index) : 0;
        auto* row = new LineRow;
        row->setObjectName(units > 0 ? QStringLiteral("lineChosen") : QStringLiteral("lineRow"));
        row->setMinimumHeight(44);
        row->setAttribute(Qt::WA_StyledBackground);
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(6, 4, 6, 4);
        col->setSpacing(1);
        auto* main = new QHBoxLayout;
        QString name = r.name;
        // With 2 units chosen, the tag Hot and 1 unit refunded, a line named Tea reads "2 x Tea (
        // Hot )  (1 refunded)".
        if (units > 0) name = QStringLiteral("%1 x ").arg(units) + name;
        if (!r.tagName.isEmpty()) name += QStringLiteral(" ( %1 )").arg(r.tagName);
        const auto refunded = lines[index].refund.value_or(0);
        if (refunded > 0) name += QStringLiteral("  (%1 refunded)").arg(refunded);
        main->addWidget(cell(r.quantity, 16, true));
        QLabel* n = cell(name, 16, false, r.voided, r.italic, true);
        // Lines the caller marked are shown with a red name.
        if (missing) n->setStyleSheet(QStringLiteral("color: #e53935;"));
        main->addWidget(n, 1);
        main->addWidget(cell(r.voided ? QStringLiteral("VOID") : r.amount, 16, true));
        col->addLayout(main);
        for (const CartSubRow& s : r.subRows) {
            auto* sub = new QHBoxLayout;
            sub->setContentsMargins(24, 0, 0, 0);
            sub->addWidget(cell(s.text, 14, false, false, s.italic, true), 1);
            sub->addWidget(cell(s.amount, 14, false));
            col->addLayout(sub);
        }
        if (canTap) {
            row->setCursor(Qt::PointingHandCursor);
            // The index is captured by value, since the loop variable is gone when the tap comes.
            row->onTap = [this, index]() { Q_EMIT lineTapped(index); };
        }
        column_->insertWidget(column_->count() - 1, row);
        ++rows_;
    }
}

}  // namespace vorn::ui

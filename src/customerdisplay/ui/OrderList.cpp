/*
 * Builds the widget for one cart line, from the combo header down to the modifiers. All of it
 * happens in the constructor, which copies the values into labels, so a changed line needs a new
 * widget. Price, amount, discount and modifier sums are worked out here for display only, each in
 * its own row and not added together. Whether the line opens its combo is decided by the caller.
 */
#include "customerdisplay/ui/OrderList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "base/ShownMoney.h"
#include "core/Money.h"
#include "customerdisplay/DisplayConfig.h"

namespace vorn::customerdisplay::ui {

namespace {

QString money(double v) { return shownMoney(v); }

QLabel* label(const QString& text, int px, QWidget* parent, const QString& extra = {}) {
    auto* l = new QLabel(text, parent);
    // The extra style comes last because a later declaration wins in a style sheet; that is how
    // the red of a voided line replaces the black.
    l->setStyleSheet(QStringLiteral("color: black; font-size: %1px; background: transparent; %2").arg(px).arg(extra));
    return l;
}

}  // namespace

std::string OrderList::countText(double count) {
    // The tolerance absorbs floating-point residue: 2.0000000001 is within 1e-9 of 2 and gives
    // "2", while 1.5 gives "1.500".
    if (std::fabs(count - std::round(count)) < 1e-9) return std::to_string(std::llround(count));
    return QString::number(count, 'f', 3).toStdString();
}

OrderList::OrderList(const TicketObject& line, int index, bool comboHeader, bool landscape, QWidget* parent)
    : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("cartLine%1").arg(index));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    if (landscape) {
        auto* photo = new QLabel(this);
        // The fixed size holds the column open even with no picture set, so the names of all lines
        // start at the same place.
        photo->setFixedSize(40, 40);
        photo->setObjectName(QStringLiteral("linePhoto"));
        row->addWidget(photo, 0, Qt::AlignTop);
    }
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    row->addLayout(col, 1);

    // voided() holds for any non-zero voidItem, whereas the cross and the reason below appear only
    // for exactly 1.
    const QString strike = line.voided() ? QStringLiteral("text-decoration: line-through; color: #c62828;") : QString();
    // Both conditions count: a caller may pass comboHeader for a plain line and still get no
    // header.
    if (comboHeader && line.inCombo()) {
        auto* head = new QHBoxLayout();
        head->setContentsMargins(20, 0, 0, 0);
        auto* name = label(QString::fromStdString(line.comboName.value_or("")), 20, this, QStringLiteral("font-style: italic;"));
        name->setWordWrap(true);
        head->addWidget(name, 1);
        head->addSpacing(10);
        head->addWidget(label(money(line.comboCombinedPrice), 22, this, QStringLiteral("font-style: italic;")));
        col->addLayout(head);
    }

    auto* main = new QHBoxLayout();
    auto* name = label(QString::fromStdString(line.menu.name.value_or("")), 14, this, QStringLiteral("font-weight: 600;") + strike);
    name->setObjectName(QStringLiteral("lineName"));
    name->setWordWrap(true);
    // At most three lines of a long name; the rest is cut with an ellipsis.
    const QFontMetrics fm(name->font());
    name->setMaximumHeight(fm.lineSpacing() * 3 + 2);
    main->addWidget(name, 60);
    if (line.paidcount.value_or(0) > 0) {
        main->addWidget(label(QStringLiteral("(%1)").arg(*line.paidcount), 14, this));
        main->addSpacing(15);
    }
    if (line.voidItem.value_or(0) == 1) main->addWidget(label(QStringLiteral("✕"), 24, this, QStringLiteral("color: #c62828;")));
    const QString count = QString::fromStdString(countText(line.count));
    // A combo line shows "@" instead of a price and has no amount, since the combined price stands
    // in the header. A plain line at 3.50 with count 2 shows 3.50, then X, then 2, and an amount
    // of 7.00.
    const QString price = line.inCombo() ? QStringLiteral("@  X  ") + count : money(line.tempRate) + QStringLiteral("  X  ") + count;
    auto* priceLabel = label(price, 15, this, strike);
    priceLabel->setObjectName(QStringLiteral("linePrice"));
    priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    main->addWidget(priceLabel, 40);
    if (!line.inCombo()) {
        // This is the amount before discount, and it leaves out the note price and the modifiers,
        // which have rows of their own.
        auto* amount = label(money(line.tempRate * line.count), 14, this, strike);
        amount->setObjectName(QStringLiteral("lineAmount"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        main->addWidget(amount, 20);
    }
    col->addLayout(main);

    if (line.size && !line.size->empty()) col->addWidget(label(QString::fromStdString(*line.size), 13, this));
    if (line.rateOfDiscount > 0 && !line.inCombo()) {
        auto* d = new QHBoxLayout();
        auto* badge = label(QStringLiteral("Discount"), 12, this,
                            QStringLiteral("color: white; background: #c62828; border-radius: 6px; padding: 2px 6px;"));
        d->addWidget(badge);
        // The rate is a percentage of the whole line: 10 on a price of 4.00 with count 2 gives 10
        // * 4 * 2 / 100 = 0.80. The amount above still reads 8.00.
        d->addWidget(label(QStringLiteral("- ") + money(line.rateOfDiscount * line.tempRate * line.count / 100), 13, this));
        d->addStretch(1);
        col->addLayout(d);
    }
    if (line.voidItem.value_or(0) == 1) {
        // The reason is kept as raw JSON, and get would throw on another type; anything but a
        // string gives an empty row.
        const QString reason = line.voidReason.is_string() ? QString::fromStdString(line.voidReason.get<std::string>()) : QString();
        col->addWidget(label(reason, 13, this));
    }
    if (line.kitchenNote && !line.kitchenNote->empty()) {
        auto* n = label(QString::fromStdString(*line.kitchenNote) + QStringLiteral("  ") + money(line.notePrice), 13, this);
        n->setWordWrap(true);
        col->addWidget(n);
    }
    for (const auto& m : line.modifiers) {
        auto* r = new QHBoxLayout();
        r->setContentsMargins(15, 0, 35, 0);
        auto* n = label(QString::fromStdString(m.name.value_or("")), 13, this);
        n->setWordWrap(true);
        r->addWidget(n, 1);
        // The price is multiplied by the modifier's own quantity and not by the line's count: 0.50
        // with quantity 2 shows 1.00, even on a line with count 3. Without a quantity it shows
        // zero.
        r->addWidget(label(money(m.price * static_cast<double>(m.quantity.value_or(0))), 13, this));
        col->addLayout(r);
    }
}

}  // namespace vorn::customerdisplay::ui

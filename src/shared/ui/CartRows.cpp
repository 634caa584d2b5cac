/*
 * Turns order lines into plain row descriptions that a list can paint without knowing the rules.
 * CartRowOptions carries the caller's settings, and buildCartRows() walks the lines once in order,
 * taking combo totals from comboCombinedPrices(), tints from comboTint() and names through a cache
 * that lives for one build. groupByBatch() is separate and splits a list by batch. Nothing is kept
 * between calls, so rows have to be rebuilt when the lines or the selection change.
 */
#include "shared/ui/CartRows.h"

#include <QMap>

#include "base/ShownMoney.h"
#include "shared/ui/OrderFormat.h"

namespace vorn::ui {

namespace {

// Asks each id once per build.
class CachedNames {
public:
    // The source of names may be null; every lookup then gives an empty string.
    explicit CachedNames(CartNames* names) : names_(names) {}
    QString combo(const std::string& id) {
        return lookup(combos_, id, [&] { return names_->comboName(id); });
    }
    QString promo(const std::string& id) {
        return lookup(promos_, id, [&] { return names_->promoName(id); });
    }

private:
    // An empty answer is cached like any other, so an id without a name is not asked again for
    // each of its lines.
    template <class F>
    QString lookup(std::map<std::string, QString>& cache, const std::string& id, F ask) {
        if (!names_) return {};
        auto it = cache.find(id);
        if (it != cache.end()) return it->second;
        return cache[id] = ask();
    }
    CartNames* names_;
    std::map<std::string, QString> combos_, promos_;
};

// The second test covers fractional quantities, which a whole paid count cannot equal: a count of
// 0.5 with 1 paid is fully paid.
bool fullyPaid(const OrderModel& l) { return l.count == static_cast<double>(l.paidCount) || (l.count < 1 && l.paidCount > 0); }

}  // namespace

// The selected id is copied into the callback, so the options stay valid after the caller's value
// is gone. A line without an id is never selected.
CartRowOptions CartRowOptions::unsent(bool inhibitModifierAdded, std::optional<std::string> selectedId) {
    CartRowOptions o;
    o.keyPrefix = QStringLiteral("un");
    o.inhibitWithModifiers = inhibitModifierAdded;
    o.selected = [selectedId](const OrderModel& l) { return selectedId && l.id && *l.id == *selectedId; };
    // A long press only customises a combo line.
    o.hasLongPress = true;
    return o;
}

// Both callbacks may be empty: the rows are then unselected, with a selected count of 0.
CartRowOptions CartRowOptions::sent(std::function<bool(const OrderModel&)> selected, std::function<int(const OrderModel&)> selectedCount) {
    CartRowOptions o;
    o.keyPrefix = QStringLiteral("or");
    o.italic = true;
    o.showAddRemove = false;
    o.sentRules = true;
    o.selected = std::move(selected);
    o.selectedCount = std::move(selectedCount);
    return o;
}

CartRowOptions CartRowOptions::display(bool italic) {
    CartRowOptions o;
    o.keyPrefix = QStringLiteral("ds");
    o.italic = italic;
    o.showAddRemove = false;
    o.hasLongPress = false;
    return o;
}

// Two passes, because the first line of a combo needs the total of lines that come after it. Lines
// of 2 × 10.00 less 10 % and 1 × 5.00 in one batch add up to 18 + 5, and both get 23.
std::vector<std::optional<double>> comboCombinedPrices(const std::vector<OrderModel>& lines) {
    std::map<std::string, double> sums;
    for (const auto& l : lines) {
        if (!l.comboBatch) continue;
        const double amount = l.tempRate * l.count;
        sums[*l.comboBatch] += amount - l.rateOfDiscount.value_or(0) * amount / 100;
    }
    std::vector<std::optional<double>> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(l.comboBatch ? std::optional<double>(sums[*l.comboBatch]) : std::nullopt);
    return out;
}

// Characters other than digits are skipped, so "12a3" counts as 123. Wrapping at 64 bits does not
// alter the low 24 bits, so a long batch still gives the colour of its full number.
QColor comboTint(const std::string& comboBatch) {
    uint64_t n = 0;
    for (char c : comboBatch)
        if (c >= '0' && c <= '9') n = n * 10 + static_cast<uint64_t>(c - '0');  // wraps like any long number
    QColor c = QColor::fromRgb(static_cast<QRgb>(n & 0xFFFFFF));
    c.setAlphaF(0.2);
    return c;
}

// The rows match the lines one to one and in order; a combo header is part of its first line's
// row, not a row of its own.
std::vector<CartRowView> buildCartRows(const std::vector<OrderModel>& lines, const CartRowOptions& o, CartNames* names) {
    CachedNames cached(names);
    const auto combined = comboCombinedPrices(lines);
    std::vector<CartRowView> rows;
    rows.reserve(lines.size());
    std::string lastComboBatch;
    for (size_t i = 0; i < lines.size(); ++i) {
        const OrderModel& l = lines[i];
        CartRowView r;
        r.line = i;
        r.key = o.keyPrefix + QString::number(i);
        r.nameSize = o.productNameSize;
        r.italic = o.italic;
        r.voided = l.voidItem == 1;

        if (i == 0) lastComboBatch.clear();
        // A header appears where the batch changes from the last one seen. Lines without a batch
        // do not reset it: A, A, none, A gives one header, while A, B, A gives three.
        if (l.comboBatch && *l.comboBatch != lastComboBatch) {
            lastComboBatch = *l.comboBatch;
            if (l.comboId) {
                r.comboHeader = true;
                r.comboName = cached.combo(*l.comboId);
                r.comboPrice = shownMoney(combined[i].value_or(0));
            }
        }

        // One condition governs plus, minus and delete, so a line with modifiers loses all three
        // together when the option asks for it.
        const bool controls = o.showAddRemove && !(o.inhibitWithModifiers && !l.modifiers.empty());
        r.showRemove = controls;
        r.showAdd = controls;
        r.showDeleteIcon = controls && o.showDelete;
        r.quantity = countText(l.count);
        r.selectedCount = o.selectedCount ? o.selectedCount(l) : 0;
        r.name = QString::fromStdString(l.menu.name);
        if (l.tag) r.tagName = QString::fromStdString(l.tag->tagName);
        r.paidCount = l.paidCount;
        // A combo line shows no amount of its own, as the header carries the combined price.
        if (!l.comboId) r.amount = shownMoney(l.tempRate * l.count);
        // A line with no batch keeps Print::None, whatever its printKot says.
        if (!l.batch.empty()) r.print = l.printKot == 1 ? CartRowView::Print::Printed : CartRowView::Print::NotPrinted;
        r.tapEnabled = o.sentRules ? (!r.voided && l.count != static_cast<double>(l.paidCount)) : true;
        // Under the sent rules any line may react to a long press; otherwise only combo lines do.
        r.hasLongPress = o.hasLongPress && (o.sentRules || l.comboId.has_value());
        r.selected = o.selected ? o.selected(l) : false;

        if (l.size) r.subRows.push_back({QString::fromStdString(*l.size), {}});
        // Shown as a negative amount: 2 refunded at 3.50 gives -7.00. The main row's amount is not
        // reduced by it.
        if (l.refund && *l.refund > 0)
            r.subRows.push_back(
                {QStringLiteral("Refund x") + QString::number(*l.refund), shownMoney(-static_cast<double>(*l.refund) * l.tempRate)});
        // 10 % off 2 × 5.00 shows as -1.00. Combo lines skip this row, since comboCombinedPrices()
        // already takes the discount off the batch total.
        if (l.rateOfDiscount.value_or(0) > 0 && !l.comboId)
            r.subRows.push_back({QStringLiteral("Discount"), shownMoney(-*l.rateOfDiscount * (l.tempRate * l.count) / 100)});
        if (l.promoId) r.subRows.push_back({cached.promo(*l.promoId), {}, true, true});
        if (r.voided) r.subRows.push_back({QString::fromStdString(l.voidReason.value_or("")), {}});
        if (l.kitchenNote)
            r.subRows.push_back({QString::fromStdString(*l.kitchenNote), l.notePrice ? shownMoney(*l.notePrice) : QString()});
        for (const auto& m : l.modifiers)
            r.subRows.push_back({QString::fromStdString(m.name) + QStringLiteral("       x ") + QString::number(m.quantity),
                                 shownMoney(m.price * static_cast<double>(m.quantity))});

        // Background: each rule below replaces the one before.
        if (l.comboId && l.comboBatch) {
            r.background = comboTint(*l.comboBatch);
        } else if (i % 2 == 1) {
            r.background = Qt::transparent;
        } else {
            r.background = QColor(255, 255, 255, 13);
        }
        // Order matters from here on. A voided line never takes the paid colour, a refund covers
        // either of them, and selection wins over all.
        if (r.voided) r.background = QColor(0x14, 0x1E, 0x28, 128);
        if (!r.voided && fullyPaid(l)) r.background = QColor(0x4C, 0xAF, 0x50, 128);
        if (r.selected) r.background = QColor::fromRgba(0xFFEF6C00);
        else if (l.refund && *l.refund > 0) r.background = QColor(0xFF, 0x98, 0x00, 51);
        rows.push_back(std::move(r));
    }
    return rows;
}

// The map holds positions in `out` rather than pointers, which would dangle when the vector grows.
// Lines need not be adjacent: batches 7, 8, 7 give group 7 with two lines, then group 8 with one.
std::vector<BatchGroup> groupByBatch(const std::vector<OrderModel>& sent) {
    std::vector<BatchGroup> out;
    std::map<std::string, size_t> at;
    for (const auto& l : sent) {
        auto it = at.find(l.batch);
        if (it == at.end()) {
            at[l.batch] = out.size();
            out.push_back({l.batch, {l}});
        } else {
            out[it->second].lines.push_back(l);
        }
    }
    return out;
}

}  // namespace vorn::ui

/*
 * Holds the edits of one product's label and turns them into a saved price and printed labels.
 * Printing first runs the price text through the save, then sends the copies one by one until one
 * is refused. Both steps share the stored product, which takes a new price only once the database
 * has accepted it.
 */
#include "devices/ProductLabelState.h"

#include <QLocale>
#include <cmath>

#include "data/MenuQueries.h"
#include "devices/LabelPrintController.h"

namespace vorn {

// The price text is declared before the product member, so it is read before the product is moved
// from. The shortest form parses back to the same double, so an untouched text counts as
// unchanged.
ProductLabelState::ProductLabelState(ProductObject product, MenuQueries& menu, LabelPrintController& labels)
    : priceText(QString::number(product.salePrice, 'g', QLocale::FloatingPointShortest)),
      product_(std::move(product)),
      menu_(menu),
      labels_(labels) {}

QStringList ProductLabelState::units() {
    return {QStringLiteral("Liter"), QStringLiteral("Milliliter"), QStringLiteral("Bottle"), QStringLiteral("Pieces"),
            QStringLiteral("Kg"),    QStringLiteral("Gram"),       QStringLiteral("Pack"),   QStringLiteral("Each")};
}

int ProductLabelState::copies() const {
    bool ok = false;
    // "3" gives 3 and "-2" gives -2, while "" and "2.5" do not parse and give 1.
    const int n = copiesText.trimmed().toInt(&ok);
    return ok ? n : 1;
}

QString ProductLabelState::savePrice() {
    bool ok = false;
    const QString t = priceText.trimmed();
    const double v = t.toDouble(&ok);
    // Qt also parses "inf" and "nan" as doubles, hence the finite check.
    if (!ok || !std::isfinite(v) || v < 0)
        return QStringLiteral("The price \"%1\" is not a number of 0 or more: it was not saved.").arg(priceText);
    if (v == product_.salePrice) return {};
    // The change is made on a copy, so after a failed save the old price still stands and the next
    // call tries again.
    ProductObject p = product_;
    p.salePrice = v;
    Status s = menu_.setProduct(p);
    if (!s) return QStringLiteral("The price could not be saved (%1): try again.").arg(QString::fromStdString(s.error().message));
    product_ = std::move(p);
    return {};
}

QString ProductLabelState::print() {
    const QString priceProblem = savePrice();
    const int n = copies();
    // Each copy is a job of its own: thousands would hold the printer (and the screen) for minutes.
    if (n > kMaxCopies) {
        const QString refused = QStringLiteral("At most %1 copies at once: %2 were asked for, none was printed.").arg(kMaxCopies).arg(n);
        return priceProblem.isEmpty() ? refused : priceProblem + QLatin1Char('\n') + refused;
    }
    int sent = 0;
    QString why;
    for (int i = 0; i < n; ++i) {
        std::optional<QString> name, code;
        std::optional<double> price;
        if (printName) name = QString::fromStdString(product_.name);
        // The label carries the stored price, not the typed text: after a failed save it prints
        // the last saved one.
        if (printPrice) price = product_.salePrice;
        if (printBarcode && product_.code) code = QString::fromStdString(*product_.code);
        LabelPrintController::Verdict v = labels_.printLabel(name, price, code, selectedUnit, viaReceiptPrinter);
        if (!v.sent) {
            why = v.message;
            break;  // the next copies would fail alike
        }
        ++sent;
    }
    QString out = !why.isEmpty() ? why
                  : n <= 0       ? QStringLiteral("No copies: enter 1 or more.")
                                 : QStringLiteral("%1 label(s) sent to the printer.").arg(sent);
    if (!priceProblem.isEmpty()) out = priceProblem + QLatin1Char('\n') + out;
    return out;
}

}  // namespace vorn

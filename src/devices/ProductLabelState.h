#pragma once
// The label dialog of one product: its sale price, what goes on the label, the unit, the copies and the
// printer. The price is saved once, when "Print" is pressed or the dialog closes, and only as a number
// of 0 or more: saving per keystroke would store and upload every figure typed on the way.
//
//   ProductLabelState s(product, db.menu(), controller);
//   s.priceText = "15";
//   s.print();      // saves 15, then one label per copy
//   s.close();      // saves a changed price, if not saved yet
#include <QString>
#include <QStringList>

#include "catalogue/ProductObject.h"

namespace vorn {

class MenuQueries;
class LabelPrintController;

class ProductLabelState {
public:
    ProductLabelState(ProductObject product, MenuQueries& menu, LabelPrintController& labels);

    static QStringList units();
    const ProductObject& product() const { return product_; }

    QString priceText;
    QString copiesText = QStringLiteral("1");
    bool printName = true, printPrice = true, printBarcode = false, viaReceiptPrinter = false;
    QString selectedUnit = units().front();

    // The copies text as a whole number; 1 when it is none (0 and less print nothing).
    int copies() const;
    static constexpr int kMaxCopies = 100;
    // Saves the price text when it is a number of 0 or more that differs from the stored price. The
    // answer says what happened when it could not be saved; empty when saved or unchanged.
    QString savePrice();
    // Saves the price, then starts one label per copy. The answer is what the dialog shows: why nothing
    // printed, or how many labels went to the printer.
    QString print();
    // The dialog goes: a price typed and not printed is saved all the same.
    QString close() { return savePrice(); }

private:
    ProductObject product_;
    MenuQueries& menu_;
    LabelPrintController& labels_;
};

}  // namespace vorn

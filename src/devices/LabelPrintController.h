#pragma once
// The product list of the label screens: every product (or a search's matches) and those hidden or
// inactive, the two switches of a row, the printer form's product query, and the label print.
//
//   LabelPrintController c(db.menu(), printer, pref);
//   c.loadProducts();
//   c.setVisible(productId, false);          // the "Visible" switch turned off: hidden, saved, reloaded
//   LabelPrintController::Verdict v = c.printLabel(name, price, code, "Kg", false);
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "base/Pref.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "core/Result.h"

namespace vorn {

class MenuQueries;
class LabelPrinter;

class LabelPrintController : public QObject {
    Q_OBJECT
public:
    LabelPrintController(MenuQueries& menu, LabelPrinter& printer, const Pref& pref, QObject* parent = nullptr);

    void loadProducts();
    // Name, short name or code containing the text, or the id equal to it.
    void search(const QString& text);
    const std::vector<ProductObject>& products() const { return products_; }
    const std::vector<ProductObject>& hiddenOrInactive() const { return hidden_; }
    static bool hiddenOrInactive(const ProductObject& p) { return p.isHidden.value_or(0) == 1 || p.is_inactive.value_or(0) == 1; }

    // The row switches, on for visible and for active. The product is saved for upload and both lists
    // reload (a search in effect no longer filters them). NotFound when no listed product has the id.
    Status setVisible(int64_t productId, bool on);
    Status setActive(int64_t productId, bool on);

    // The printer form's products: of the category and subcategory when given, always of `categoryIds`.
    std::vector<ProductObject> getALlProducts(const std::optional<CategoryObject>& category,
                                              const std::optional<SubCategoryObject>& subcategory, const std::vector<int64_t>& categoryIds);

    struct Verdict {
        bool sent = false;
        QString message;  // why nothing was sent
    };
    // Builds one label and queues it for the receipt printer or the label printer.
    Verdict printLabel(std::optional<QString> name, std::optional<double> price, std::optional<QString> code, const QString& unit,
                       bool viaReceiptPrinter);

Q_SIGNALS:
    void changed();

private:
    Status saveFlag(int64_t productId, bool hidden, bool on);
    void take(std::vector<ProductObject> list);

    MenuQueries& menu_;
    LabelPrinter& printer_;
    const Pref& pref_;
    std::vector<ProductObject> products_, hidden_;
};

}  // namespace vorn

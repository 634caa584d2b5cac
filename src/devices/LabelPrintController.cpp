/*
 * Keeps the product lists of the label screens in step with the menu data and sends labels to
 * print. Loading and searching both go through take(), which replaces the lists and signals the
 * change; the row switches save one product and then load the full list again. Printing checks for
 * a printer, has LabelJob build the bytes and queues them only if that succeeded.
 */
#include "devices/LabelPrintController.h"

#include <algorithm>

#include "core/Log.h"
#include "data/MenuQueries.h"
#include "devices/DevicePorts.h"
#include "devices/LabelJob.h"

namespace vorn {

LabelPrintController::LabelPrintController(MenuQueries& menu, LabelPrinter& printer, const Pref& pref, QObject* parent)
    : QObject(parent), menu_(menu), printer_(printer), pref_(pref) {}

void LabelPrintController::take(std::vector<ProductObject> list) {
    products_ = std::move(list);
    hidden_.clear();
    // hidden_ holds copies, so it must be rebuilt with each new list. The signal comes last so
    // that listeners find both lists in step.
    std::copy_if(products_.begin(), products_.end(), std::back_inserter(hidden_),
                 [](const ProductObject& p) { return hiddenOrInactive(p); });
    Q_EMIT changed();
}

void LabelPrintController::loadProducts() { take(menu_.loadAllProducts()); }

void LabelPrintController::search(const QString& text) { take(menu_.filterProducts(text.toStdString())); }

Status LabelPrintController::saveFlag(int64_t productId, bool hidden, bool on) {
    auto it = std::find_if(products_.begin(), products_.end(), [&](const ProductObject& p) { return p.id == productId; });
    if (it == products_.end()) return fail("no listed product has this id", Error::Code::NotFound);
    // The change goes into a copy. The fields mean hidden and inactive, the opposite of the
    // switches, so a switch turned on stores 0 and one turned off stores 1.
    ProductObject p = *it;
    (hidden ? p.isHidden : p.is_inactive) = on ? 0 : 1;
    Status s = menu_.setProduct(p);
    if (!s)
        Log::error(QStringLiteral("labels"),
                   QStringLiteral("product %1 not saved: %2").arg(productId).arg(QString::fromStdString(s.error().message)));
    // Runs after a failed save too, so the row shows what the menu data holds. It replaces
    // products_, so `it` must not be used from here on.
    loadProducts();
    return s;
}

Status LabelPrintController::setVisible(int64_t productId, bool on) { return saveFlag(productId, true, on); }
Status LabelPrintController::setActive(int64_t productId, bool on) { return saveFlag(productId, false, on); }

std::vector<ProductObject> LabelPrintController::getALlProducts(const std::optional<CategoryObject>& category,
                                                                const std::optional<SubCategoryObject>& subcategory,
                                                                const std::vector<int64_t>& categoryIds) {
    std::vector<ProductObject> out;
    for (ProductObject& p : menu_.loadAllProducts()) {
        if (category && p.categoryId != category->catId) continue;
        if (subcategory && p.subcategoryId != subcategory->subId) continue;
        // Drops products without a category even when no category filter is given; an empty
        // categoryIds therefore gives an empty result.
        if (!p.categoryId || std::find(categoryIds.begin(), categoryIds.end(), *p.categoryId) == categoryIds.end()) continue;
        out.push_back(std::move(p));
    }
    return out;
}

LabelPrintController::Verdict LabelPrintController::printLabel(std::optional<QString> name, std::optional<double> price,
                                                               std::optional<QString> code, const QString& unit, bool viaReceiptPrinter) {
    if (!printer_.hasPrinter(viaReceiptPrinter))
        return {false,
                viaReceiptPrinter
                    ? QStringLiteral("No receipt printer is set up: add one under Printers, or turn off \"Print via Receipt printer\".")
                    : QStringLiteral("No label printer is set up: add one under Printers, or turn on \"Print via Receipt printer\".")};
    // A product without a code has no barcode to print, whatever the switch.
    if (code && code->isEmpty()) code.reset();
    // The name is moved, but the code is copied because the failure message below still needs it.
    Result<QByteArray> job = LabelJob::build({std::move(name), price, code, unit}, LabelJob::optionsFrom(pref_));
    if (!job) {
        Log::error(QStringLiteral("labels"), QString::fromStdString(job.error().message));
        return {false, QStringLiteral("The code \"%1\" cannot print as a barcode (%2): turn off \"Barcode\" or correct the code.")
                           .arg(code.value_or(QString()), QString::fromStdString(job.error().message))};
    }
    printer_.send(std::move(*job), viaReceiptPrinter);
    // Here sent means handed to the printer object, not printed.
    return {true, {}};
}

}  // namespace vorn

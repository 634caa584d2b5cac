/*
 * Gives the category download the printers' category lists from the store and writes changed ones
 * back.
 */
#include "data/StorePrinterCategoryLists.h"

#include "venue/PrinterObject.h"

namespace vorn {

std::vector<CategoryPrinterLists::Printer> StorePrinterCategoryLists::printers() {
    std::vector<Printer> out;
    // Records without a printerId are skipped. Deleted printers are listed too, with their flag
    // passed on.
    for (const auto& p : db_.query<PrinterObject>().findAll())
        if (p.printerId) out.push_back(Printer{*p.printerId, p.isDelete, p.associatedCategory});
    return out;
}

Status StorePrinterCategoryLists::storeCategoryList(int64_t printerId, const std::string& text) {
    auto p = db_.get<PrinterObject>(printerId);
    if (!p) return fail("no printer " + std::to_string(printerId), Error::Code::NotFound);
    PrinterObject changed =
        p->copyWith(rec::change(&PrinterObject::associatedCategory, text), rec::change(&PrinterObject::isSync, int64_t{0}));
    return db_.put(changed);
}

}  // namespace vorn

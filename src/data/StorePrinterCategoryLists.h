#pragma once
#include "catalogue/CatalogueQueries.h"
#include "store/Store.h"

namespace vorn {

// The printers' category lists as the category download keeps them in step: read from and written to the
// stored printer records. A changed list marks its printer for upload.
class StorePrinterCategoryLists : public CategoryPrinterLists {
public:
    explicit StorePrinterCategoryLists(store::Store& db) : db_(db) {}
    std::vector<Printer> printers() override;
    Status storeCategoryList(int64_t printerId, const std::string& text) override;

private:
    store::Store& db_;
};

}  // namespace vorn

#include "order/SearchProductState.h"

#include "data/MenuQueries.h"

namespace vorn {

// The first page: every live product holds the empty text, so the bound search with its limit reads just
// that page, never the whole menu.
void SearchProductState::loadData() { products_ = menu_.filterProducts(std::string(), kRows); }

void SearchProductState::check(std::string text) {
    text_ = std::move(text);
    if (text_.empty()) loadData();
    else products_ = menu_.filterProducts(text_, kRows);
}

}  // namespace vorn

#pragma once
// The product picker of the toolbar's search, without widgets: a live search over the menu answered
// per keystroke; an empty text shows the first page of products. It never closes by itself.
#include <string>
#include <vector>

#include "catalogue/ProductObject.h"

namespace vorn {

class MenuQueries;

class SearchProductState {
public:
    static constexpr int kRows = 20;
    explicit SearchProductState(MenuQueries& menu) : menu_(menu) {}

    void loadData();
    // Every change of the search text.
    void check(std::string text);
    const std::string& text() const { return text_; }
    const std::vector<ProductObject>& products() const { return products_; }

private:
    MenuQueries& menu_;
    std::string text_;
    std::vector<ProductObject> products_;
};

}  // namespace vorn

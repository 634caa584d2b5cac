#pragma once
// The keyboard product search of the order screen, without widgets: the text typed on the screen (or
// by a scanner) before Enter, then every key-down of the keyboard. A single match closes it with that
// product at once; Enter takes the first match; an empty text closes it with nothing. An empty text lists
// nothing, so a stray Enter never reads the whole menu.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ProductObject.h"

namespace vorn {

class MenuQueries;

class ProductSearchState {
public:
    static constexpr int kRows = 20;

    struct Outcome {
        bool close = false;
        std::optional<ProductObject> product;  // with close: the product the search gives back
    };

    ProductSearchState(MenuQueries& menu, std::string text);

    // The first search, with the text typed before Enter.
    Outcome start();
    // A key-down (Qt's key and the text it types). Backspace removes the last character, Return and Enter
    // take the first match (nothing without one), any other key appends what it types.
    Outcome key(int qtKey, const QString& typed);
    // A tapped row.
    Outcome pick(int row) const;

    const std::string& text() const { return text_; }
    const std::vector<ProductObject>& results() const { return results_; }

private:
    Outcome check();
    Outcome filterProducts();
    MenuQueries& menu_;
    std::string text_;
    std::vector<ProductObject> results_;
};

}  // namespace vorn

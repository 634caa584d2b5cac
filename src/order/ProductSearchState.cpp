/*
 * Keeps the search text and its matches in step: start and the keys other than Enter query the
 * menu again, and the returned Outcome says whether the search closes and with which product.
 * Enter and a tapped row read the matches already held.
 */
#include "order/ProductSearchState.h"

#include "data/MenuQueries.h"

namespace vorn {

ProductSearchState::ProductSearchState(MenuQueries& menu, std::string text) : menu_(menu), text_(std::move(text)) {}

ProductSearchState::Outcome ProductSearchState::start() { return filterProducts(); }

ProductSearchState::Outcome ProductSearchState::filterProducts() {
    results_ = text_.empty() ? std::vector<ProductObject>{} : menu_.filterProducts(text_, kRows);
    if (results_.size() == 1) return {true, results_.front()};
    return {};
}

ProductSearchState::Outcome ProductSearchState::check() {
    // start() does not pass this test, so opening with an empty text leaves the search open.
    if (text_.empty()) return {true, std::nullopt};
    return filterProducts();
}

ProductSearchState::Outcome ProductSearchState::key(int qtKey, const QString& typed) {
    if (qtKey == Qt::Key_Backspace) {
        // Edited as a QString because text_ is UTF-8, where a letter such as é takes two bytes.
        QString t = QString::fromStdString(text_);
        if (!t.isEmpty()) t.chop(1);
        text_ = t.toStdString();
        return check();
    }
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        if (results_.empty()) return {true, std::nullopt};
        return {true, results_.front()};
    }
    // Keys that type nothing (Shift, arrows) and control characters leave the text as it is.
    QString add;
    for (const QChar c : typed)
        if (c.isPrint()) add += c;
    text_ += add.toStdString();
    return check();
}

ProductSearchState::Outcome ProductSearchState::pick(int row) const {
    if (row < 0 || row >= static_cast<int>(results_.size())) return {};
    return {true, results_[static_cast<size_t>(row)]};
}

}  // namespace vorn

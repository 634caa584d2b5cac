#pragma once
// Taps on the order screen as a finger makes them: a product's tile, a cart row, and the wait for one of
// the screen's own dialogs.
#include <QtTest>
#include <functional>

#include "order/ui/CartListView.h"
#include "order/ui/ProductGridView.h"
#include "order/ui/OrderDialogViews.h"
#include "order/ui/OrderPanes.h"
#include "order/ui/ProductScreen.h"
#include "support/TestSupport.h"

namespace vorn::test {

using ui::CartListView;
using ui::OrderDialogView;
using ui::ProductGridView;
using ui::ProductScreen;

inline int tileOf(ProductScreen* s, int64_t productId) {
    const auto& tiles = s->products()->grid()->tiles();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].id == productId) return static_cast<int>(i);
    return -1;
}

inline void tapTile(ProductScreen* s, int64_t productId) {
    ProductGridView* g = s->products()->grid();
    const int i = tileOf(s, productId);
    QVERIFY2(i >= 0, "the product has a tile");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->tileRect(i).center());
}

inline void tapRow(CartListView* v, int item, CartListView::Part part = CartListView::Part::Row) {
    const QRect r = v->partRect(item, part);
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// The first item of that kind (and, for rows, matching the test).
inline int itemWhere(CartListView* v, const std::function<bool(const CartListView::Item&)>& test) {
    const auto& items = v->items();
    for (size_t i = 0; i < items.size(); ++i)
        if (test(items[i])) return static_cast<int>(i);
    return -1;
}

inline OrderDialogView* waitDialog(ProductScreen* s, const QString& kind) {
    OrderDialogView* found = nullptr;
    test::waitUntil(
        [&] {
            found = s->dialogHost()->top();
            return found && found->kind() == kind;
        },
        3000);
    return found && found->kind() == kind ? found : nullptr;
}

}  // namespace vorn::test

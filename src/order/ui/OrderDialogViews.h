#pragma once
// The order session's own dialogs drawn as their keypads and lists: asked price, change price and
// quantity, seat count, size choice, note and weight. The session opens each as a navigator dialog route
// ("dialog:AskPrice" ...); while an order screen is shown, its host draws such a route over the window in
// place of the generic message card and answers it through the navigator.
#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "base/Navigator.h"
#include "base/ui/DialogTable.h"
#include "order/OrderDialogs.h"
#include "platform/ScaleChannel.h"
#include "shared/ui/DialogCard.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vorn {
class DatabaseController;
}  // namespace vorn

namespace vorn::ui {

// The screen's own dialogs beside the session's: the keyboard product search (args {"text"}; answers the
// product id), the toolbar's product picker (answers the product id) and the cash keypad of "Other"
// (args {"type", "amount"}; answers the typed text).
inline constexpr const char* kProductSearch = "ProductSearch";
inline constexpr const char* kSearchProduct = "SearchProduct";
inline constexpr const char* kCashKeypad = "PaymentButtons";

// The order screen's dialogs are drawn on the shared dialog card.
using OrderDialogView = DialogCard;

// The order screen's dialog kinds and their views; "Read Weight" asks `scale` (none: it says the
// scale is unavailable).
DialogTable orderDialogTable(DatabaseController* data, ScaleChannel* scale = nullptr);

// Watches the navigator while its page lives and draws the order dialogs opened meanwhile.
class OrderDialogHost : public QObject {
    Q_OBJECT
public:
    // `more` adds the views other areas draw for order entry's dialog kinds (the weight dialog).
    OrderDialogHost(Navigator& nav, QWidget* page, DatabaseController* data, ScaleChannel* scale = nullptr,
                    const std::function<void(DialogTable&)>& more = {});
    OrderDialogView* top() const;

private:
    void sync();
    Navigator& nav_;
    QPointer<QWidget> page_;
    DialogTable dialogs_;
    QMap<int, QPointer<OrderDialogView>> views_;
};

}  // namespace vorn::ui

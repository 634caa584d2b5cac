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

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vorn {
class DatabaseController;
}  // namespace vorn

namespace vorn::ui {

// The screen's own dialogs beside the session's: the product search (args {"text"}; answers the product
// id) and the cash keypad of "Other" (args {"type", "amount"}; answers the typed text).
inline constexpr const char* kProductSearch = "ProductSearch";
inline constexpr const char* kCashKeypad = "PaymentButtons";

class OrderDialogView : public QWidget {
    Q_OBJECT
public:
    OrderDialogView(Navigator& nav, const RouteEntry& entry, QWidget* window);
    int routeId() const { return id_; }
    QString kind() const { return kind_; }
    // Presses the key or button of that label (tests): false when there is none.
    bool press(const QString& label);
    QLineEdit* field(const QString& name) const;
    QFrame* card() const { return card_; }

protected:
    void answer(RouteResult r);
    void dismiss() { answer(std::nullopt); }
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVBoxLayout* body() const { return body_; }
    // The bar of close (red) and done (green) buttons.
    void addBar(std::function<void()> done, int width = 400);

    Navigator& nav_;
    int id_;
    QString kind_;
    Json args_;
    bool dismissible_ = true;

private:
    QFrame* card_;
    QVBoxLayout* body_;
};

// The order screen's dialog kinds and their views.
DialogTable orderDialogTable(DatabaseController* data);

// Watches the navigator while its page lives and draws the order dialogs opened meanwhile.
class OrderDialogHost : public QObject {
    Q_OBJECT
public:
    OrderDialogHost(Navigator& nav, QWidget* page, DatabaseController* data);
    OrderDialogView* top() const;

private:
    void sync();
    Navigator& nav_;
    QPointer<QWidget> page_;
    DialogTable dialogs_;
    QMap<int, QPointer<OrderDialogView>> views_;
};

}  // namespace vorn::ui

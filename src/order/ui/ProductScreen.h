#pragma once
// The order screen: the session's ticket drawn in panes by orientation (landscape: cart 40, products 60;
// portrait: cart above products, the divider draggable), the toolbar, the customer bar, the retail side
// menu, the combo switch, and the keyboard and scanner input. Taps call the session's actions; the views
// are rebuilt from the session's signals.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "order/OrderSession.h"
#include "order/ToolbarRules.h"
#include "order/ui/CartListView.h"
#include "order/ui/OrderPageServices.h"
#include "order/ui/ProductTiles.h"

class QPushButton;
class QSplitter;
class QStackedWidget;

namespace vorn {
class PhotoCache;
}

namespace vorn::ui {

class CartPane;
class CustomerBar;
class OrderDialogHost;
class OrderToolbar;
class PortraitActions;
class ProductPane;
class SideMenu;

class ProductScreen : public QWidget {
    Q_OBJECT
public:
    ProductScreen(const OrderPageServices& page, OrderServices services, const RouteEntry& entry, PhotoCache* photos,
                  QWidget* parent = nullptr);
    ~ProductScreen() override;

    OrderSession& session() { return *session_; }
    bool portrait() const { return portrait_; }
    bool comboMode() const { return session_->comboMode(); }

    // The parts, for tests.
    CartPane* cart() const { return cart_; }
    ProductPane* products() const { return products_; }
    OrderToolbar* toolbar() const { return toolbar_; }
    PortraitActions* portraitActions() const { return portraitActions_; }
    CustomerBar* customerBar() const { return customerBar_; }
    SideMenu* sideMenu() const { return sideMenu_; }
    QPushButton* comboSwitch() const { return comboSwitch_; }
    QPushButton* backButton() const { return back_; }
    OrderDialogHost* dialogHost() const { return dialogHost_; }

    // The back action: in portrait with a line selected it only clears the selection.
    void back();
    // A key from the keyboard or a scanner (the screen also listens to the application's key events while
    // it is the shown page).
    bool keyInput(int qtKey, const QString& text);
    // Redraws everything (the theme or a setting changed).
    void rebuildAll();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void applyOrientation();
    void rebuildMenu();
    void rebuildTiles();
    void rebuildCart();
    void rebuildFooter();
    void rebuildToolbar();
    void rebuildTicket();
    void rebuildPanel();
    void rebuildPane();
    bool dark() const;
    // A menu entry whose page the window did not register: logged, nothing opens.
    void unwired(const QString& title);
    void openRoute(const QString& route, Json args = Json::object());

    void onToolbar(ToolbarAction a);
    void onToolbarLong(ToolbarAction a);
    void onPortraitMenu(const QString& value);
    void onSideMenu(const QString& value);
    void onCartTap(int list, int line, CartListView::Part part);
    void onCartLongPress(int list, int line, CartListView::Part part);
    void onPanelAction(const QString& action);
    void onFastCash(const QString& which);
    void onProduct(int64_t productId);
    // The keyboard search with the text typed before Enter; the toolbar's product picker.
    void openSearch(const std::string& text);
    void openProductPicker();
    void rebuildComboView();
    void editTicketNote();
    const OrderModel* lineAt(int list, int line) const;

    OrderPageServices page_;
    OrderServices services_;
    int routeId_;
    std::unique_ptr<OrderSession> session_;
    PhotoCache* photos_;
    OrderDialogHost* dialogHost_ = nullptr;

    QWidget* top_ = nullptr;
    QPushButton* back_ = nullptr;
    OrderToolbar* toolbar_ = nullptr;
    PortraitActions* portraitActions_ = nullptr;
    CustomerBar* customerBar_ = nullptr;
    QSplitter* split_ = nullptr;
    CartPane* cart_ = nullptr;
    ProductPane* products_ = nullptr;
    QPushButton* comboSwitch_ = nullptr;
    SideMenu* sideMenu_ = nullptr;

    bool portrait_ = false;
    bool orientationSet_ = false;
    QString comboViewKey_;  // what the pane's combo view shows: "list", or the customised combo and its start
    TagPriceCache tagPrices_;
    std::unordered_map<int64_t, std::optional<double>> sizePrices_;
    std::vector<std::vector<std::string>> listIds_;  // list number -> line ids in row order
};

}  // namespace vorn::ui

#pragma once
// The panes of the order screen: the toolbar (landscape row, portrait actions), the customer bar, the
// cart pane with its lists, note and totals block, fast-cash rows and send/pay row, the product pane
// (strips and grid, the modifier panel, or the combo flow) and the retail side menu. Each draws what the
// screen hands it and reports taps; the screen decides.
#include <QFrame>
#include <QWidget>
#include <vector>

#include "order/ToolbarRules.h"
#include "order/ui/CartListView.h"
#include "order/ui/CategoryStrips.h"
#include "order/ui/ProductGridView.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace vorn::ui {

class ModifierPanel;

class OrderToolbar : public QWidget {
    Q_OBJECT
public:
    explicit OrderToolbar(QWidget* parent = nullptr);
    // Rebuilt only when the buttons or their labels change.
    void setButtons(const std::vector<ToolbarButton>& buttons, const QString& legalAgeDate, const QString& weight);
    void setWeight(const QString& weight);
    QPushButton* button(ToolbarAction a) const;
    QStringList labels() const;  // the buttons and texts in order, as shown
    // The hamburger of the retail side menu, at the row's start.
    void setMenuButton(bool shown);
    // What the row has no room for, in the entries of its "More" menu.
    QStringList overflowLabels() const;
    QPushButton* moreButton() const { return more_; }

Q_SIGNALS:
    void triggered(vorn::ToolbarAction action);
    void longPressed(vorn::ToolbarAction action);
    void menuRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitRow();

    QPushButton* more_;
    QMenu* overflow_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QToolButton* menu_;
    std::vector<std::pair<ToolbarAction, QWidget*>> items_;
    QString signature_;
    QLabel* weight_ = nullptr;
};

// The portrait top bar's three actions: customer, search and the pop-up menu.
class PortraitActions : public QWidget {
    Q_OBJECT
public:
    explicit PortraitActions(QWidget* parent = nullptr);
    void setMenuButton(bool shown);

Q_SIGNALS:
    void customerClicked();
    void searchClicked();
    void menuChosen(const QString& value);  // the entry's value ("Search", "PriceTag", ...)
    void sideMenuRequested();

private:
    QToolButton* side_;
};

// The red bar with the customer's name and telephone and the loyalty hint.
class CustomerBar : public QFrame {
    Q_OBJECT
public:
    explicit CustomerBar(QWidget* parent = nullptr);
    void setCustomer(const QString& name, const QString& tel, const QString& promoHint);
    QString text() const;

private:
    QLabel* label_;
    QLabel* hint_;
};

struct CartFooterModel {
    QString note;               // the note label, or "Add order note"
    bool noteEditIcon = false;  // only with a label
    QString quantity;           // "Qty: 4"
    QString typeBox;            // table and guests, or the ticket type in upper case
    bool fastCash = false;      // "FAST_CASH"
    bool sendPayRow = true;     // landscape (in portrait these sit under the product grid)
    bool showSend = true;
    bool showPay = true;
    QString payLabel;
    bool busy = false;  // a send or payment is running: the buttons wait
};

class CartPane : public QWidget {
    Q_OBJECT
public:
    explicit CartPane(QWidget* parent = nullptr);
    // The unsent and sent items; `oneColumn`: sent, divider, unsent in one scrolling column.
    void setLists(std::vector<CartListView::Item> unsent, std::vector<CartListView::Item> sent, bool oneColumn, bool dark, int nameSize);
    void setFooter(const CartFooterModel& m);
    void showTab(int index);
    int currentTab() const;
    void scrollUnsentToEnd();

    CartListView* unsentList() const { return unsent_; }
    CartListView* sentList() const { return sent_; }
    CartListView* columnList() const { return column_; }
    QPushButton* button(const QString& text) const;
    QLabel* noteLabel() const { return note_; }
    QLabel* quantityLabel() const { return qty_; }
    QPushButton* typeBox() const { return type_; }
    QTabBar* tabs() const { return tabs_; }

Q_SIGNALS:
    void rowTapped(int list, int line, vorn::ui::CartListView::Part part);
    void rowLongPressed(int list, int line, vorn::ui::CartListView::Part part);
    void noteClicked();
    void typeClicked();
    // "5", "10", "20", "50", "Other", "Fast Cash", "Fast EFTPOS".
    void fastCashClicked(const QString& which);
    void sendClicked();
    void payClicked();

private:
    QTabBar* tabs_;
    QStackedWidget* lists_;
    CartListView* unsent_;
    CartListView* sent_;
    CartListView* column_;
    QWidget* noteRow_;
    QLabel* note_;
    QLabel* noteIcon_;
    QLabel* qty_;
    QPushButton* type_;
    QWidget* fastCash_;
    QWidget* sendPay_;
    QPushButton* send_;
    QPushButton* pay_;
    bool oneColumn_ = false;
};

struct ProductAreaModel {
    std::vector<StripItem> subcategories;
    int64_t selectedSub = 0;
    SubcategoryStyle subStyle;
    std::vector<StripItem> categories;
    int64_t selectedCategory = 0;
    CategoryStyle categoryStyle;
    int columns = 5;
    double aspect = 1.3;
    TileSettings tiles;
    bool footer = false;  // portrait: "Send" and pay under the grid
    bool showSend = true;
    bool showPay = true;
    QString payLabel;
    bool busy = false;
};

class ProductPane : public QWidget {
    Q_OBJECT
public:
    enum class Shows { Products, Modifiers, Combos };
    explicit ProductPane(QWidget* parent = nullptr);
    void setArea(const ProductAreaModel& m);
    void setTiles(std::vector<ProductTileView> tiles);
    void show(Shows what);
    Shows shows() const { return shows_; }

    ProductGridView* grid() const { return grid_; }
    CategoryStrip* categories() const { return categories_; }
    SubcategoryStrip* subcategories() const { return subs_; }
    ModifierPanel* panel() const { return panel_; }
    QPushButton* footerButton(const QString& text) const;
    // The combo flow's view (the combo list or a customisation) in place of the products; the view it
    // replaces goes.
    void setComboView(QWidget* view);
    QWidget* comboView() const { return comboView_; }

Q_SIGNALS:
    void categoryClicked(int64_t catId);
    void subcategoryClicked(int64_t subId);
    void allClicked();
    void productTapped(int64_t productId);
    void sendClicked();
    void payClicked();

private:
    QStackedWidget* stack_;
    SubcategoryStrip* subs_;
    ProductGridView* grid_;
    CategoryStrip* categories_;
    QWidget* footer_;
    QPushButton* send_;
    QPushButton* pay_;
    ModifierPanel* panel_;
    QWidget* combos_;
    QWidget* comboView_ = nullptr;
    Shows shows_ = Shows::Products;
};

// The retail side menu, over the screen's left edge.
class SideMenu : public QFrame {
    Q_OBJECT
public:
    explicit SideMenu(QWidget* parent);
    void setEntries(const std::vector<MenuEntry>& entries);
    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    QStringList labels() const;
    QPushButton* entry(const QString& label) const;

Q_SIGNALS:
    void chosen(const QString& value);

protected:
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* drawer_;
    QVBoxLayout* list_;
    std::vector<QPushButton*> buttons_;
};

}  // namespace vorn::ui

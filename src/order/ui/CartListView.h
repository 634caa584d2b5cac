#pragma once
// A painted list of cart rows, batch headers and dividers. Only the rows in view are drawn, so a ticket
// of hundreds of lines rebuilds and scrolls within a frame. Taps and long presses are handed back by the
// row's list and line index; what they do is the screen's.
#include <QAbstractScrollArea>
#include <QFont>
#include <vector>

#include "shared/ui/CartRows.h"

namespace vorn::ui {

class PressTracker;

class CartListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Part { Row, Count, Add, Delete, ComboEdit };
    struct Item {
        enum class Kind { Row, Header, Divider } kind = Kind::Row;
        int list = 0;  // the caller's list number (the order screen: 0 unsent, 1 sent)
        CartRowView row;
        QString headerLeft, headerRight;  // a batch header: staff name, send time
    };

    explicit CartListView(QWidget* parent = nullptr);
    ~CartListView() override;

    void setItems(std::vector<Item> items);
    const std::vector<Item>& items() const { return items_; }
    void setDark(bool dark);
    // The rows' fonts follow the setting "PRODUCT_NAME".
    void setNameSize(int px);
    void scrollToEnd();
    // Grows with its rows instead of scrolling (inside an outer column that scrolls).
    void setShrinkWrap(bool on);

    // Where a part of an item lies in the viewport (empty when the item has no such part): for tests and
    // for the screen's own hit tests.
    QRect partRect(int item, Part part) const;
    int itemAt(QPoint viewportPos) const;
    // The name as the last paint drew it (elided to its room), so a test can tell a row that lost it.
    QString paintedName(int item) const;
    int contentHeight() const { return total_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tapped(int list, int line, vorn::ui::CartListView::Part part);
    void longPressed(int list, int line, vorn::ui::CartListView::Part part);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    struct Geometry {
        int top = 0, height = 0, headerH = 0, mainH = 0;
    };
    struct Cells {
        QRect quantity, name, amount, del, print, add, edit;
    };
    void relayout();
    Cells cellsOf(int index, const QRect& main) const;
    QRect rowBox(int index) const;  // in content coordinates
    void paintRow(QPainter& p, int index, const QRect& box);
    void paintHeader(QPainter& p, const Item& it, const QRect& box);
    Part partAt(int index, QPoint contentPos) const;
    void handle(QPoint viewportPos, bool longPress);

    std::vector<Item> items_;
    std::vector<QString> painted_;
    std::vector<Geometry> geo_;
    int total_ = 0;
    bool dark_ = false;
    bool shrinkWrap_ = false;
    int nameSize_ = 16;
    QFont base_, bold_, small_, comboFont_;
    PressTracker* press_ = nullptr;
};

}  // namespace vorn::ui

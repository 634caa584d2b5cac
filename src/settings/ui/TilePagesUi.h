#pragma once
// The default price tag page ("Pricetags") and the category grouping page: a grid of one box or tile per
// order type, the grid's columns following the screen (2 upright; 3, 4 or 5 wide).
#include <QWidget>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "settings/TilePages.h"

class QGridLayout;

namespace vorn::ui {

class PageDialogs;
class PriceTagBox;
class SettingsWidget;

// The columns of an order-type grid on a screen of that size.
int orderTypeColumns(QSize screen);

class PriceTagPage : public QWidget {
    Q_OBJECT
public:
    PriceTagPage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    PriceTagState& state() { return *state_; }
    const std::vector<PriceTagBox*>& boxes() const { return boxes_; }
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    void place();
    SettingsServices s_;
    std::unique_ptr<PriceTagState> state_;
    QGridLayout* grid_;
    QWidget* body_;
    std::vector<PriceTagBox*> boxes_;
    int columns_ = 0;
};

class CategoryGroupingPage : public QWidget {
    Q_OBJECT
public:
    CategoryGroupingPage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    CategoryGroupingState& state() { return *state_; }
    const std::vector<SettingsWidget*>& tiles() const { return tiles_; }
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    SettingsServices s_;
    std::unique_ptr<CategoryGroupingState> state_;
    QGridLayout* grid_;
    QWidget* body_;
    std::vector<SettingsWidget*> tiles_;
    int columns_ = 0;
};

}  // namespace vorn::ui

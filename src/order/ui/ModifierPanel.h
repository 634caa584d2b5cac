#pragma once
// The modifier panel that takes the product grid's place while a cart line is selected: the line's
// modifier groups, the shown group's modifiers as tiles (price, or minus, quantity and plus when the line
// carries one) and the line's action buttons. It draws what it is given and reports taps.
#include <QAbstractButton>
#include <QSize>
#include <QWidget>
#include <optional>
#include <vector>

#include "catalogue/CatalogueQueries.h"
#include "data/OrderModel.h"

class QScrollArea;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vorn::ui {

class ButtonStrip;
class TileButton;

struct ModifierPanelModel {
    std::vector<ModifierGroup> groups;
    std::optional<int64_t> shownGroup;  // modicatId; none: no group to show
    std::optional<OrderModel> line;     // the selected line
    int columns = 5;                    // "MODIFIER_COLUMNS" (2 in portrait)
    bool portrait = false;
    QSize window{1366, 768};  // the tile shape follows the window's size
    bool retail = false;      // no "Change Size"
    bool dark = false;
};

class ModifierTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit ModifierTile(QWidget* parent = nullptr);
    void setContent(const QString& name, const QString& price, std::optional<QString> quantity, bool dark);
    QRect minusRect() const;
    bool carried() const { return quantity_.has_value() && !quantity_->isEmpty(); }
    QString name() const { return name_; }

Q_SIGNALS:
    void addTapped();
    void minusTapped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString name_, price_;
    std::optional<QString> quantity_;
    bool dark_ = false;
};

class ModifierPanel : public QWidget {
    Q_OBJECT
public:
    explicit ModifierPanel(QWidget* parent = nullptr);
    void setModel(const ModifierPanelModel& m);

    // For tests and the screen.
    ButtonStrip* groupStrip() const { return groups_; }
    const std::vector<ModifierTile*>& tiles() const { return tiles_; }
    QAbstractButton* actionButton(const QString& label) const;
    bool wideBar() const { return wide_; }
    int barHeight() const;

Q_SIGNALS:
    void groupClicked(int64_t modicatId);
    void modifierTapped(int64_t modifierId);
    void modifierMinus(int64_t modifierId);
    // "Discount", "Change Price", "PriceTag", "Change Size", "Change Qty", "Notes", "Confirm".
    void actionClicked(const QString& action);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutTiles();
    void buildBar();

    ModifierPanelModel model_;
    ButtonStrip* groups_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* none_ = nullptr;
    QScrollArea* grid_ = nullptr;
    QWidget* gridContent_ = nullptr;
    std::vector<ModifierTile*> tiles_;
    QWidget* bar_ = nullptr;
    QVBoxLayout* barHolder_ = nullptr;
    std::vector<QAbstractButton*> actions_;
    bool wide_ = true;
    bool barBuilt_ = false;
};

}  // namespace vorn::ui

#pragma once
// The kiosk's tiles: a product and a combo of the menu grid, a rail entry, a cart line, a combo of the
// cart and a suggested item. They hold no state: each draws what it is given and reports a touch.
#include <QFrame>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"
#include "deals/ComboObject.h"
#include "kiosk/KioskMenuState.h"

class QLabel;
class QPushButton;

namespace vorn::ui::kiosk {

// How the product and combo tiles show names and prices (the kiosk's settings, read once per grid).
struct TileLook {
    bool threeLines = false;
    bool pricing = true;
};

class TappableFrame : public QFrame {
    Q_OBJECT
public:
    explicit TappableFrame(QWidget* parent = nullptr) : QFrame(parent) {}
    void setTappable(bool on) { tappable_ = on; }

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(class QMouseEvent* e) override;

private:
    bool tappable_ = true;
};

// One product of a grid. `unavailableText`: "Currently Unavailable" on the menu, "Sold Out" in a combo.
class ProductTile : public TappableFrame {
    Q_OBJECT
public:
    ProductTile(const ProductObject& product, int count, bool showPrice, double extraPrice, const std::vector<std::string>& tags,
                TileLook look, const QString& unavailableText, QWidget* parent = nullptr);
    bool available() const { return available_; }
    // A minus badge at the top left (the combo page's chosen products).
    void addMinus();

Q_SIGNALS:
    void minusTapped();

private:
    bool available_;
};

// The banner chip and the tag row of a product; null when there is nothing to show.
QWidget* bannerChip(const ProductObject& product, bool compact, QWidget* parent);
QWidget* tagRow(const std::vector<std::string>& tags, bool compact, QWidget* parent);

// One combo of a grid.
class ComboCard : public TappableFrame {
    Q_OBJECT
public:
    ComboCard(const ComboObject& combo, TileLook look, QWidget* parent = nullptr);
};

// One entry of the menu's rail.
class CategoryButton : public TappableFrame {
    Q_OBJECT
public:
    CategoryButton(const KioskMenuState::RailEntry& entry, bool selected, bool editMode, int height, QWidget* parent = nullptr);
    const KioskMenuState::RailEntry& entry() const { return entry_; }

Q_SIGNALS:
    // The show/hide button: the entry's new hidden value.
    void hiddenToggled(bool hidden);

private:
    KioskMenuState::RailEntry entry_;
};

// One line of the cart; with `amount` the money beside the name, with `controls` minus, count, plus and
// "Change", without them the count in a circle.
class CartLineTile : public QFrame {
    Q_OBJECT
public:
    CartLineTile(const OrderModel& line, std::optional<double> amount, bool controls, QWidget* parent = nullptr);

Q_SIGNALS:
    void plus();
    void minus();
    void change();
};

// One combo of the cart with its lines.
class ComboCartTile : public QFrame {
    Q_OBJECT
public:
    ComboCartTile(const QString& name, double price, const std::vector<OrderModel>& lines, QWidget* parent = nullptr);

Q_SIGNALS:
    void remove();
    void change();
};

// One suggested item; a picked tile is framed and written in the accent colour.
class SuggestedTile : public TappableFrame {
    Q_OBJECT
public:
    SuggestedTile(const OrderModel& line, bool selected, QWidget* parent = nullptr);
};

}  // namespace vorn::ui::kiosk

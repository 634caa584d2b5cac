#pragma once
// The kiosk menu page's state: the categories, products and combos it shows, the visit's order context
// and the visit's cart, which every product and combo tile fills and the cart page edits.
//
//   KioskMenuState menu(services, context);
//   menu.start();                       // data, buffer time, the 5-minute repaint
//   co_await menu.productTap(product);  // combo offer, product page, cart lines
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboObject.h"
#include "kiosk/KioskLines.h"
#include "kiosk/KioskPorts.h"
#include "terminals/TimerSource.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;
class SelfkioskController;

class KioskMenuState {
public:
    struct Services {
        DatabaseController& data;
        SelfkioskController& kiosk;
        KioskScreens& screens;
        Pref& pref;
        const Clock& clock;
        TimerSource& timers;
        // Asks the back office for the order buffer time, which it keeps for the checkout.
        std::function<QCoro::Task<int64_t>()> fetchBufferTime;
    };
    static constexpr std::chrono::milliseconds kRepaintEvery{300000};

    KioskMenuState(Services s, KioskContext context);
    ~KioskMenuState();
    KioskMenuState(const KioskMenuState&) = delete;
    KioskMenuState& operator=(const KioskMenuState&) = delete;

    // Loads the page, fetches the buffer time and starts the repaint timer.
    void start();
    void loadData();

    // A product tile: the combo offer when the product has live combos, then its product page; the answer
    // becomes a product line or, with a combo taken, the combo's lines.
    QCoro::Task<void> productTap(ProductObject product);
    // A combo tile of the menu: the combo page, then the combo's lines.
    QCoro::Task<void> comboTap(ComboObject combo);
    // A taken combo offer with the set-up product; an offer left without a choice is a plain line.
    QCoro::Task<void> checkForCombo(ComboBundleResult offer, ProductObject product);

    // The units of the product in the cart's plain lines (the tile's badge).
    int64_t badge(int64_t productId) const;
    double total() const { return cartSubtotal(cart_.lines); }

    const KioskContext& context() const { return context_; }
    KioskCart& cart() { return cart_; }
    const KioskCart& cart() const { return cart_; }
    const std::vector<CategoryObject>& categories() const { return categories_; }
    const std::vector<ProductObject>& products() const { return products_; }
    const std::vector<ComboObject>& combos() const { return combos_; }
    const std::vector<ComboCategoryGroupingObject>& comboCategories() const { return comboCategories_; }
    const std::optional<CategoryObject>& selectedCategory() const { return selectedCategory_; }
    const std::optional<ComboCategoryGroupingObject>& selectedComboCategory() const { return selectedComboCategory_; }
    const std::vector<SubCategoryObject>& subCategories() const { return subCategories_; }

    // Redraws the page (the repaint timer, each change of the cart).
    std::function<void()> repaint;

private:
    void armRepaint();
    void changed();

    Services s_;
    KioskContext context_;
    KioskCart cart_;
    std::vector<CategoryObject> categories_;
    std::vector<ProductObject> products_;
    std::vector<ComboObject> combos_;
    std::vector<ComboCategoryGroupingObject> comboCategories_;
    std::vector<SubCategoryObject> subCategories_;
    std::optional<CategoryObject> selectedCategory_;
    std::optional<ComboCategoryGroupingObject> selectedComboCategory_;
    TimerSource::Handle repaintTimer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn

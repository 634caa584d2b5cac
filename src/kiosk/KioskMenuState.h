#pragma once
// The kiosk menu page's state: the categories, products and combos it shows, the visit's order context
// and the visit's cart, which every product and combo tile fills and the cart page edits.
//
//   KioskMenuState menu(services, context);
//   menu.start();                       // data, buffer time, the 5-minute repaint
//   co_await menu.productTap(product);  // combo offer, product page, cart lines
#include <QCoroTask>
#include <functional>
#include <map>
#include <string>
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

    // One entry of the rail: combo categories first, then categories; the rail and the pages share the index.
    struct RailEntry {
        bool combo = false;
        int64_t id = 0;  // the combo category's id, or the category's catId
        std::string name;
        std::optional<std::string> image;
        bool hidden = false;  // its "KIOSK_HIDE_" mark
    };
    // What a search text finds: the matching combos first, then the products.
    struct SearchResults {
        std::vector<ComboObject> combos;
        std::vector<ProductObject> products;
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

    // --- the rail and the pages ---
    std::vector<RailEntry> rail() const;
    // An entry drawn in the rail: not hidden, or edit mode is on.
    bool railShown(const RailEntry& e) const { return !e.hidden || editMode_; }
    size_t selectedIndex() const { return selectedIndex_; }
    // Selects the rail entry (a category loads its sub-categories; a combo category keeps them) and ends
    // any search.
    void select(size_t index);
    // A sub-category chip; none is "All".
    void selectSubCategory(std::optional<int64_t> subId);
    std::optional<int64_t> selectedSubCategory() const { return selectedSub_; }
    // The combos of a combo category's page, in the combos' order.
    std::vector<ComboObject> comboPage(size_t index) const;
    // The products of a category's page: not hidden, of the selected sub-category when one is chosen.
    std::vector<ProductObject> productPage(size_t index) const;
    // The title band: the selected category's name, else the combo category's, else nothing.
    std::string title() const;

    // --- the staff's edit mode: hidden entries listed with their show/hide button ---
    bool editMode() const { return editMode_; }
    void toggleEditMode() {
        editMode_ = !editMode_;
        changed();
    }
    void setHidden(const RailEntry& e, bool hidden);

    // --- search ---
    void setSearch(std::string text);
    const std::string& search() const { return search_; }
    bool searching() const { return !search_.empty(); }
    // Combos by name (live, active), then products by name of the categories the kiosk shows. The hidden
    // marks of the rail do not filter it.
    SearchResults searchResults() const;
    // The tags of every product, read once for a whole grid: product id -> its tag texts.
    std::map<int64_t, std::vector<std::string>> tagsByProduct() const;

    // A tap on the total: true on the seventh of a quick series (each tap less than 1 s after the one
    // before), and on every further tap of that series.
    bool totalTap();

    // "Yes" on Cancel: the catalogue's products lose any kiosk selection; the cart goes with the page.
    void cancelOrder();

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
    size_t selectedIndex_ = 0;
    std::optional<int64_t> selectedSub_;
    bool editMode_ = false;
    std::string search_;
    int tapSeries_ = 0;
    std::optional<int64_t> lastTapMs_;
    TimerSource::Handle repaintTimer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn

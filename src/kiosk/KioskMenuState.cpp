/*
 * Holds the state behind the kiosk's menu page: the loaded catalogue, the chosen category, the
 * search text and the cart. loadData fills the catalogue and picks the first entry; taps on
 * products and combos then lead through the screens and end as lines in the cart. Combo categories
 * and product categories share one index, combo categories first, and rail, select, comboPage and
 * productPage all count that way. Changes to the selection, search and cart end in changed(),
 * which asks the page to repaint. The tap coroutines can outlive this object, so after waiting on
 * a screen they test alive_ before they touch a member again.
 */
#include "kiosk/KioskMenuState.h"

#include <algorithm>
#include <set>

#include "core/Uuid.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskHelpers.h"
#include "kiosk/SelfkioskController.h"
#include "core/Clock.h"
#include "core/ParseInteger.h"

namespace vorn {

namespace {

// A free function that takes the callback by value: the coroutine owns its copy and needs nothing
// of KioskMenuState, so it can finish after the page is gone.
QCoro::Task<void> fetchBuffer(std::function<QCoro::Task<int64_t>()> fetch) {
    if (!fetch) co_return;
    const int64_t minutes = co_await fetch();
    (void)minutes;  // kept by the helper for the checkout
}

// A copy the product page may fill, without the catalogue product's own kiosk fields.
ProductObject freshCopy(const ProductObject& p) {
    ProductObject copy = p;
    copy.count = 0;
    copy.selectedModifiers.clear();
    copy.selectedSize.reset();
    return copy;
}

}  // namespace

// The cart takes its clock from s_, as the parameter has been moved from by then. This needs s_ to
// be declared before cart_, because members are initialised in order of declaration.
KioskMenuState::KioskMenuState(Services s, KioskContext context) : s_(std::move(s)), context_(std::move(context)), cart_(s_.clock) {}

KioskMenuState::~KioskMenuState() {
    // 0 stands for no pending timer.
    if (repaintTimer_) s_.timers.cancel(repaintTimer_);
}

// Meant to be called once per object: a second call would arm a second timer and overwrite the
// first one's id, which the destructor could then no longer cancel.
void KioskMenuState::start() {
    loadData();
    // The task is not awaited, so the menu shows without waiting for the server.
    fetchBuffer(s_.fetchBufferTime);
    armRepaint();
}

void KioskMenuState::armRepaint() {
    std::weak_ptr<int> alive = alive_;
    // Each firing arms the next one, so the repaint repeats until the object goes.
    repaintTimer_ = s_.timers.start(kRepaintEvery, [this, alive]() {
        if (alive.expired()) return;
        repaintTimer_ = 0;
        // The callback must not destroy this object, since armRepaint() uses it straight
        // afterwards.
        if (repaint) repaint();
        armRepaint();
    });
}

void KioskMenuState::changed() {
    if (repaint) repaint();
}

void KioskMenuState::loadData() {
    categories_ = s_.kiosk.getCategory();
    products_ = s_.kiosk.getProducts();
    combos_ = s_.data.deals().getComboCoreFilteredWithCategory("", std::nullopt, true);
    comboCategories_ = s_.data.deals().getComboCategoryGrouping();
    // Stable, so categories with the same position keep the order the database gave them.
    std::stable_sort(comboCategories_.begin(), comboCategories_.end(),
                     [](const ComboCategoryGroupingObject& a, const ComboCategoryGroupingObject& b) { return a.position < b.position; });
    selectedCategory_.reset();
    selectedComboCategory_.reset();
    selectedSub_.reset();
    selectedIndex_ = 0;
    subCategories_.clear();
    // Index 0 is the first combo category if there is one, otherwise the first product category.
    // The selection has to match selectedIndex_, and only a product category has sub-categories to
    // load.
    if (comboCategories_.empty()) {
        if (!categories_.empty()) {
            selectedCategory_ = categories_.front();
            subCategories_ = s_.data.menu().getSubCategory(selectedCategory_->catId);
        }
    } else {
        selectedComboCategory_ = comboCategories_.front();
    }
    changed();
}

// Offers the product's combos first and opens the product page second. A chosen combo is only held
// in `offer` until the product page is confirmed; then checkForCombo adds both together, or the
// product alone goes into the cart.
QCoro::Task<void> KioskMenuState::productTap(ProductObject product) {
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.screens;
    std::vector<ComboObject> offered;
    for (const auto& link : s_.data.deals().getComboForProduct(product.id)) {
        // Links without a combo id, or whose combo cannot be read, are passed over; if none is
        // left, the offer screen is skipped.
        if (!link.comboId) continue;
        if (auto combo = s_.data.deals().getcomboById(*link.comboId)) offered.push_back(std::move(*combo));
    }
    std::optional<ComboBundleResult> offer;
    if (!offered.empty()) {
        offer = co_await screens.comboOffer(std::move(offered));
        if (alive.expired()) co_return;
    }
    ProductObject copy = freshCopy(product);
    std::optional<ProductObject> set = co_await screens.productPage(std::move(copy), false, std::nullopt);
    if (alive.expired() || !set) co_return;  // cancelled: nothing at all, not even a chosen combo
    if (offer) {
        co_await checkForCombo(std::move(*offer), std::move(*set));
        co_return;
    }
    cart_.lines.push_back(productLine(*set, kioskStaffId(s_.pref, 1), uuidV1()));
    changed();
    std::string none;
    co_await screens.overlay(KioskOverlay::AddedToOrder, std::move(none));
}

QCoro::Task<void> KioskMenuState::checkForCombo(ComboBundleResult offer, ProductObject product) {
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.screens;
    if (!offer.groups) {
        // The combo page was left without a choice: the customer did not take the combo.
        cart_.lines.push_back(productLine(product, kioskStaffId(s_.pref, 1), uuidV1()));
    } else {
        const auto entries = comboEntries(s_.data.menu(), *offer.groups);
        // The tapped product goes in as the offered one, so its own price is added to the combo's
        // and its line comes last. Combo lines fall back to staff id 0, single products to 1.
        auto lines = comboLines(offer.combo, entries, &product, cart_.keys, kioskStaffId(s_.pref, 0), uuidV1());
        // Has to run before the loop below moves the lines and their ids away. comboLines has set
        // both optionals on every line it returns.
        if (!lines.empty()) cart_.offeredWith[*lines.back().comboBatch] = *lines.back().id;
        for (auto& l : lines) cart_.lines.push_back(std::move(l));
    }
    changed();
    std::string none;
    co_await screens.overlay(KioskOverlay::AddedToOrder, std::move(none));
    (void)alive;
}

QCoro::Task<void> KioskMenuState::comboTap(ComboObject combo) {
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.screens;
    ComboObject copy = combo;
    std::optional<std::vector<ComboGroupCart>> groups = co_await screens.comboPage(std::move(copy), false);
    if (alive.expired() || !groups) co_return;
    const auto entries = comboEntries(s_.data.menu(), *groups);
    // With nothing chosen there would be no lines, so neither the cart changes nor the "added"
    // overlay appears.
    if (entries.empty()) co_return;
    for (auto& l : comboLines(combo, entries, nullptr, cart_.keys, kioskStaffId(s_.pref, 0), uuidV1())) cart_.lines.push_back(std::move(l));
    changed();
    std::string none;
    co_await screens.overlay(KioskOverlay::AddedToOrder, std::move(none));
}

// Counts only units bought outside combos. The sum is cut to a whole number at the end, so two
// lines of 1.5 show 3 and not 2.
int64_t KioskMenuState::badge(int64_t productId) const {
    double n = 0;
    for (const auto& l : cart_.lines)
        if (l.menu.id == productId && !l.comboBatch) n += l.count;
    return static_cast<int64_t>(n);
}

}  // namespace vorn

namespace vorn {

namespace {

// These texts become part of the settings key together with the id. They keep a combo category and
// a product category with the same id apart, and changing one would leave marks already saved
// unread.
constexpr const char* kCategoryKind = "CATEGORY";
constexpr const char* kComboCategoryKind = "COMBO_CATEGORY";

}  // namespace

// Hidden entries stay in the list with their flag set, so a position here is still the index that
// select and the page methods expect.
std::vector<KioskMenuState::RailEntry> KioskMenuState::rail() const {
    KioskHelpers helpers(s_.pref, s_.clock);
    std::vector<RailEntry> out;
    out.reserve(comboCategories_.size() + categories_.size());
    for (const auto& c : comboCategories_) {
        RailEntry e{true, c.id, c.catName, c.image.empty() ? std::nullopt : std::optional<std::string>(c.image), false};
        e.hidden = helpers.isKioskEntityHidden(kComboCategoryKind, std::to_string(c.id));
        out.push_back(std::move(e));
    }
    for (const auto& c : categories_) {
        RailEntry e{false, c.catId, c.catName, c.image, false};
        if (e.image && e.image->empty()) e.image.reset();
        e.hidden = helpers.isKioskEntityHidden(kCategoryKind, std::to_string(c.catId));
        out.push_back(std::move(e));
    }
    return out;
}

void KioskMenuState::select(size_t index) {
    const size_t g = comboCategories_.size();
    // With 2 combo categories and 3 product categories, index 3 is categories_[1], and index 5 is
    // ignored without clearing the search.
    if (index >= g + categories_.size()) return;
    search_.clear();
    selectedIndex_ = index;
    if (index < g) {
        // The sub-category chips stay as they were: they belong to the categories' pages only.
        selectedComboCategory_ = comboCategories_[index];
        selectedCategory_.reset();
    } else {
        selectedCategory_ = categories_[index - g];
        subCategories_ = s_.data.menu().getSubCategory(selectedCategory_->catId);
        selectedComboCategory_.reset();
        // A chip belongs to the category it was chosen on, so each newly selected category starts
        // unfiltered.
        selectedSub_.reset();
    }
    changed();
}

// No value shows the whole category again. The id is not checked against subCategories_; one that
// no product carries gives an empty page.
void KioskMenuState::selectSubCategory(std::optional<int64_t> subId) {
    selectedSub_ = subId;
    changed();
}

// Takes the shared index, and gives an empty page for one that belongs to a product category.
// Combos without a category appear on no page.
std::vector<ComboObject> KioskMenuState::comboPage(size_t index) const {
    std::vector<ComboObject> out;
    if (index >= comboCategories_.size()) return out;
    const int64_t id = comboCategories_[index].id;
    for (const auto& c : combos_)
        if (c.combo_cat_id && *c.combo_cat_id == id) out.push_back(c);
    return out;
}

// Works for any index, selected or not, so a page can be built before it is chosen. Combo category
// indexes and those past the end give an empty page.
std::vector<ProductObject> KioskMenuState::productPage(size_t index) const {
    std::vector<ProductObject> out;
    const size_t g = comboCategories_.size();
    if (index < g || index >= g + categories_.size()) return out;
    const int64_t catId = categories_[index - g].catId;
    // The chip filters only the page of the category it was chosen on.
    const bool filtered = selectedSub_ && selectedCategory_ && selectedCategory_->catId == catId;
    for (const auto& p : products_) {
        if (!p.categoryId || *p.categoryId != catId) continue;
        // A product without a hidden mark counts as visible.
        if (p.isHidden.value_or(0) == 1) continue;
        // Once a chip is chosen, products without a sub-category drop out too.
        if (filtered && (!p.subcategoryId || *p.subcategoryId != *selectedSub_)) continue;
        out.push_back(p);
    }
    return out;
}

// At most one of the two selections is set, as select and loadData clear the other; with no
// categories the title is empty.
std::string KioskMenuState::title() const {
    if (selectedCategory_) return selectedCategory_->catName;
    if (selectedComboCategory_) return selectedComboCategory_->catName;
    return {};
}

void KioskMenuState::setHidden(const RailEntry& e, bool hidden) {
    KioskHelpers(s_.pref, s_.clock).changeKioskEntity(e.combo ? kComboCategoryKind : kCategoryKind, std::to_string(e.id), hidden);
    // Repaints even when the mark could not be saved; rail() reads the settings afresh, so the
    // page shows what they hold.
    changed();
}

void KioskMenuState::setSearch(std::string text) {
    // Unchanged text causes no repaint.
    if (text == search_) return;
    search_ = std::move(text);
    changed();
}

KioskMenuState::SearchResults KioskMenuState::searchResults() const {
    SearchResults r;
    // An empty search gives no results instead of the whole catalogue.
    if (search_.empty()) return r;
    for (auto& c : s_.data.deals().getComboCoreFilteredWithCategory(search_, std::nullopt, true))
        if (c.isActive == 1) r.combos.push_back(std::move(c));
    // Limits the products to categories loaded for this kiosk; one found in another category, or
    // with none, is left out.
    std::set<int64_t> shown;
    for (const auto& c : categories_) shown.insert(c.catId);
    for (auto& p : s_.data.menu().productSearch(search_))
        if (p.categoryId && shown.count(*p.categoryId)) r.products.push_back(std::move(p));
    return r;
}

std::map<int64_t, std::vector<std::string>> KioskMenuState::tagsByProduct() const {
    std::map<int64_t, std::vector<std::string>> out;
    for (auto& t : s_.data.menu().getAllTags()) {
        // The product id is stored as text here; a tag whose id is not a whole number, or whose
        // text is empty, is skipped.
        const std::optional<int64_t> id = parseInteger(t.productId);
        if (id && !t.tag.empty()) out[*id].push_back(std::move(t.tag));
    }
    return out;
}

// True from the seventh tap on, as long as each tap comes less than 1000 ms after the one before.
// Taps at 0, 900 and 1800 ms count to 3, and one at 2800 ms starts again at 1. A longer series
// stays true until such a pause.
bool KioskMenuState::totalTap() {
    const int64_t now = s_.clock.nowMs();
    if (!lastTapMs_ || now - *lastTapMs_ >= 1000) tapSeries_ = 0;
    lastTapMs_ = now;
    ++tapSeries_;
    return tapSeries_ >= 7;
}

// Resets the units and chosen modifiers held on the loaded products; the lines in cart_ are not
// touched here.
void KioskMenuState::cancelOrder() {
    for (auto& p : products_) {
        if (p.count <= 0) continue;
        p.count = 0;
        p.selectedModifiers.clear();
    }
    changed();
}

}  // namespace vorn

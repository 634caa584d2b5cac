#include "kiosk/KioskMenuState.h"

#include <algorithm>

#include "core/Uuid.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "kiosk/SelfkioskController.h"

namespace vorn {

namespace {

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

KioskMenuState::KioskMenuState(Services s, KioskContext context) : s_(std::move(s)), context_(std::move(context)), cart_(s_.clock) {}

KioskMenuState::~KioskMenuState() {
    if (repaintTimer_) s_.timers.cancel(repaintTimer_);
}

void KioskMenuState::start() {
    loadData();
    fetchBuffer(s_.fetchBufferTime);
    armRepaint();
}

void KioskMenuState::armRepaint() {
    std::weak_ptr<int> alive = alive_;
    repaintTimer_ = s_.timers.start(kRepaintEvery, [this, alive]() {
        if (alive.expired()) return;
        repaintTimer_ = 0;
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
    std::stable_sort(comboCategories_.begin(), comboCategories_.end(),
                     [](const ComboCategoryGroupingObject& a, const ComboCategoryGroupingObject& b) { return a.position < b.position; });
    selectedCategory_.reset();
    selectedComboCategory_.reset();
    subCategories_.clear();
    if (comboCategories_.empty()) {
        if (!categories_.empty()) {
            selectedCategory_ = categories_.front();
            subCategories_ = s_.data.menu().getSubCategory(selectedCategory_->id);
        }
    } else {
        selectedComboCategory_ = comboCategories_.front();
    }
    changed();
}

QCoro::Task<void> KioskMenuState::productTap(ProductObject product) {
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.screens;
    std::vector<ComboObject> offered;
    for (const auto& link : s_.data.deals().getComboForProduct(product.id)) {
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
        auto lines = comboLines(offer.combo, entries, &product, cart_.keys, kioskStaffId(s_.pref, 0), uuidV1());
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
    if (entries.empty()) co_return;
    for (auto& l : comboLines(combo, entries, nullptr, cart_.keys, kioskStaffId(s_.pref, 0), uuidV1())) cart_.lines.push_back(std::move(l));
    changed();
    std::string none;
    co_await screens.overlay(KioskOverlay::AddedToOrder, std::move(none));
}

int64_t KioskMenuState::badge(int64_t productId) const {
    double n = 0;
    for (const auto& l : cart_.lines)
        if (l.menu.id == productId && !l.comboBatch) n += l.count;
    return static_cast<int64_t>(n);
}

}  // namespace vorn

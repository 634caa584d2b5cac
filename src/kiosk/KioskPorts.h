#pragma once
// What the kiosk's state classes ask of the program: the pages and overlays the kiosk screens draw (the
// shell answers them; tests script them), and the services that leave the terminal (coupons, the QR
// payment, the printers, the main terminal's new-order notice). The shell fills both in src/app.
//
//   KioskScreens& screens = ...;
//   std::optional<ProductObject> p = co_await screens.productPage(std::move(copy), false, std::nullopt);
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"
#include "data/TableDataModel.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboObject.h"
#include "deals/CouponRoot.h"
#include "record/Value.h"
#include "sales/TicketsObject.h"

namespace vorn {

inline constexpr const char* kKioskDineIn = "kiosk_dine_in";
inline constexpr const char* kKioskTakeout = "kiosk_takeout";

// How one kiosk visit is served; fixed for the whole visit.
struct KioskContext {
    std::string orderType = kKioskTakeout;
    std::optional<std::string> pagerNumber;  // as typed; only when the pager step ran
    std::optional<TableDataModel> table;     // only eat-in, and only when a table group exists
};

// The products chosen in one choice group of a combo, in the order chosen, each with its units in `count`.
struct ComboGroupCart {
    ComboGroupObject comboGroupObject;
    std::vector<ProductObject> products;
    int64_t units() const {
        int64_t n = 0;
        for (const auto& p : products) n += p.count;
        return n;
    }
};

// The combo offer's answer when a combo was taken: its page's groups (none when the page was left without
// a choice) and the combo.
struct ComboBundleResult {
    std::optional<std::vector<ComboGroupCart>> groups;
    ComboObject combo;
};

// The timed overlays of the kiosk; each closes itself.
enum class KioskOverlay {
    AddedToOrder,   // 2 s
    CouponApplied,  // 2 s, with the amount saved
    OrderPreparing  // 3 s
};

// The kiosk's pages and overlays.
class KioskScreens {
public:
    virtual ~KioskScreens() = default;
    // The pager-number page (the order screen's too): the typed text, or nothing when it was left.
    virtual QCoro::Task<std::optional<std::string>> pagerNumber() = 0;
    // Pushes a new menu page for one visit above the landing page.
    virtual void openMenu(KioskContext context) = 0;
    // The combo offer over these combos: nothing for "No Thanks".
    virtual QCoro::Task<std::optional<ComboBundleResult>> comboOffer(std::vector<ComboObject> combos) = 0;
    // The product page: the set-up product, or nothing on Cancel. `group`: opened from a combo group.
    virtual QCoro::Task<std::optional<ProductObject>> productPage(ProductObject product, bool isEdit,
                                                                  std::optional<ComboGroupCart> group) = 0;
    // The combo page: the chosen groups, or nothing on Cancel.
    virtual QCoro::Task<std::optional<std::vector<ComboGroupCart>>> comboPage(ComboObject combo, bool isEdit) = 0;
    virtual QCoro::Task<std::optional<coupon::CouponData>> couponDialog(std::vector<coupon::CouponData> offered) = 0;
    // Waits until the customer confirms.
    virtual QCoro::Task<void> disclaimer(std::string heading, std::string body) = 0;
    // The picked lines ("Add"), an empty list ("Skip"), or nothing (closed by a tap outside).
    virtual QCoro::Task<std::optional<std::vector<OrderModel>>> suggestions(std::vector<OrderModel> items) = 0;
    // 0 Cancel, 1 card, 2 pay at the counter, 3 QR.
    virtual QCoro::Task<int> paymentChoice() = 0;
    // Shows the overlay and waits until it has closed itself; `text` is the coupon's saved amount.
    virtual QCoro::Task<void> overlay(KioskOverlay which, std::string text) = 0;
    // Replaces the cart page with the order-placed page.
    virtual void orderPlaced(std::string orderNumber, TicketsObject ticket) = 0;
    // Closes pages until the landing page is on top.
    virtual void backToLanding() = 0;
};

// What leaves the terminal.
class KioskServices {
public:
    virtual ~KioskServices() = default;
    // The back office's kiosk coupons; nothing on any failure.
    virtual QCoro::Task<std::optional<std::vector<coupon::CouponData>>> coupons() = 0;
    // The QR payment of `amountText`: true when it was paid.
    virtual QCoro::Task<bool> qrPayment(std::string amountText) = 0;
    // Queued on the printers; not awaited.
    virtual void printReceipt(TicketsObject ticket) = 0;
    virtual void printKitchen(std::string ticketId) = 0;
    // The cloud event `event` with `data`.
    virtual void notify(std::string event, Json data) = 0;
};

}  // namespace vorn

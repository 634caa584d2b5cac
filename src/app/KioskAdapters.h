#pragma once
// The kiosk's ports over the program: its pages through the shell's navigator (each page shows its
// placeholder until the kiosk screens register it), the pager-number route the order screen shares, the
// back office's coupons, the QR payment route, the printers and the main terminal's new-order notice.
//
//   KioskAdapters kiosk({app, data, printer, payments, events});
//   KioskMenuState menu(kiosk.menuServices(selfkiosk, timers), context);
#include <QNetworkAccessManager>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiosk/KioskCartState.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/KioskPorts.h"
#include "kiosk/LandingState.h"

namespace vorn {

class AppServices;
class DatabaseController;
class IdSource;
class PaymentController;
class PinController;
class PrintController;
class SelfkioskController;
namespace events {
class EventController;
}

class KioskAdapters : public KioskScreens, public KioskServices {
public:
    struct Services {
        AppServices& app;
        DatabaseController& data;
        PrintController& printer;
        IdSource& ids;
        SelfkioskController& kiosk;
        PaymentController* cards;
        TimerSource& timers;
        // The cloud event channel, opened on first use.
        std::function<events::EventController*()> events;
        // The Pay It Now payment of "Pay with crypto" (none: not taken here).
        PinController* payItNow = nullptr;
    };
    explicit KioskAdapters(Services s);
    ~KioskAdapters() override;

    // --- the pages the kiosk screens host; until they set these, each answers as closed ---
    std::function<QCoro::Task<std::optional<ComboBundleResult>>(std::vector<ComboObject>)> hostComboOffer;
    std::function<QCoro::Task<std::optional<ProductObject>>(ProductObject, bool, std::optional<ComboGroupCart>)> hostProductPage;
    std::function<QCoro::Task<std::optional<std::vector<ComboGroupCart>>>(ComboObject, bool)> hostComboPage;
    std::function<QCoro::Task<std::optional<coupon::CouponData>>(std::vector<coupon::CouponData>)> hostCouponDialog;
    std::function<QCoro::Task<std::optional<std::vector<OrderModel>>>(std::vector<OrderModel>)> hostSuggestions;

    // KioskScreens
    QCoro::Task<std::optional<std::string>> pagerNumber() override;
    void openMenu(KioskContext context) override;
    QCoro::Task<std::optional<ComboBundleResult>> comboOffer(std::vector<ComboObject> combos) override;
    QCoro::Task<std::optional<ProductObject>> productPage(ProductObject product, bool isEdit, std::optional<ComboGroupCart> group) override;
    QCoro::Task<std::optional<std::vector<ComboGroupCart>>> comboPage(ComboObject combo, bool isEdit) override;
    QCoro::Task<std::optional<coupon::CouponData>> couponDialog(std::vector<coupon::CouponData> offered) override;
    QCoro::Task<void> disclaimer(std::string heading, std::string body) override;
    QCoro::Task<std::optional<std::vector<OrderModel>>> suggestions(std::vector<OrderModel> items) override;
    QCoro::Task<int> paymentChoice() override;
    QCoro::Task<void> overlay(KioskOverlay which, std::string text) override;
    void orderPlaced(std::string orderNumber, TicketsObject ticket) override;
    void backToLanding() override;

    // KioskServices
    QCoro::Task<std::optional<std::vector<coupon::CouponData>>> coupons() override;
    QCoro::Task<bool> qrPayment(std::string amountText) override;
    void printReceipt(TicketsObject ticket) override;
    void printKitchen(std::string ticketId) override;
    void notify(std::string event, Json data) override;

    // The state services of the kiosk pages over this program.
    LandingState::Services landingServices();
    KioskMenuState::Services menuServices();
    KioskCartState::Services cartServices();
    // The menu page a visit opened last (the kiosk screens take it over), and its context.
    std::optional<KioskContext> lastMenuContext() const { return lastContext_; }

private:
    Services s_;
    QNetworkAccessManager nam_;
    QObject context_;  // the waiting new-order notices go with the adapters
    std::optional<KioskContext> lastContext_;
};

}  // namespace vorn

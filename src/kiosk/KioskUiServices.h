#pragma once
// What the kiosk's screens need of the program: the states' services, the kiosk's own ports, and the few
// outside steps the pages start (the cloud channel's state, the carousel pictures, the staff PIN gate,
// a full sync). The shell fills it once the program runs; the screens set the page hosts of `hosts`.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "catalogue/KioskImages.h"
#include "kiosk/ComboStepsState.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/KioskCartState.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/KioskPorts.h"
#include "kiosk/LandingState.h"
#include "kiosk/ProductSetupState.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class KioskHelpers;
class Navigator;
class Pref;
class SelfkioskController;
class TimerSource;

// The pages the kiosk screens answer for the kiosk's ports (they carry records the route arguments do not).
struct KioskHosts {
    std::function<QCoro::Task<std::optional<ComboBundleResult>>(std::vector<ComboObject>)> comboOffer;
    std::function<QCoro::Task<std::optional<ProductObject>>(ProductObject, bool, std::optional<ComboGroupCart>)> productPage;
    std::function<QCoro::Task<std::optional<std::vector<ComboGroupCart>>>(ComboObject, bool)> comboPage;
    std::function<QCoro::Task<std::optional<coupon::CouponData>>(std::vector<coupon::CouponData>)> couponDialog;
    std::function<QCoro::Task<std::optional<std::vector<OrderModel>>>(std::vector<OrderModel>)> suggestions;
};

struct KioskUiServices {
    Navigator& nav;
    Dialogs& dialogs;
    Pref& pref;
    const Clock& clock;
    TimerSource& timers;
    DatabaseController& data;
    SelfkioskController& kiosk;
    KioskScreens& screens;
    std::function<LandingState::Services()> landing;
    std::function<KioskMenuState::Services()> menu;
    std::function<KioskCartState::Services()> cart;
    // The menu context the landing page opened last.
    std::function<std::optional<KioskContext>()> lastMenuContext;
    // The cloud event channel reports that it is connected.
    std::function<bool()> online;
    // The carousel's pictures: none when neither the back office nor the cached copy answered.
    std::function<QCoro::Task<std::optional<std::vector<KioskImage>>>()> images;
    // The staff PIN gate with the permission "Settings".
    std::function<QCoro::Task<bool>()> staffGate;
    // A full sync of the master data, awaited.
    std::function<QCoro::Task<void>()> fullSync;
    // The back office allows the kiosk module on this terminal.
    std::function<bool()> kioskEnabled;
    // The server lets products with modifiers into a combo without their page.
    std::function<bool()> bypassProductModification;
    // Installs the screens' page hosts into the kiosk's ports.
    std::function<void(KioskHosts)> installHosts;
    // The settings home, opened after the staff PIN.
    QString settingsRoute;
    // How long the order-placed page stays before the landing page comes back.
    std::chrono::milliseconds orderPlacedFor = OrderPlacedState::kReturnAfter;
};

}  // namespace vorn

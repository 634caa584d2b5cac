#pragma once
// The build flavour and everything derived from it. Every getter answers for the active flavour at the
// moment of the call, so a flavour chosen on the login page takes effect at the next call.
//
//   Config::setAppFlavor(Flavor::KDS);
//   QString url = Config::endPoint() + "login";    // the flavour's REST base, ends with "/"
//   if (Config::isRetail()) ...
//
// VORN_SERVER=http://127.0.0.1:PORT (tests, the demo) points every base at one local server: the API at
// VORN_SERVER + "/api/", the node service at VORN_SERVER + "/node/", the event server at VORN_SERVER.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// In declaration order; the order is the value's index.
enum class Flavor {
    VORN,
    VORN_RETAIL,
    VORN_DEV,
    VORN_RETAIL_DEV,
    VORN_PRO_DEV_,
    BRAMO,
    VORN_ONLINE_ORDERING,
    KIOSK,
    STAGING,
    KDS,
    HAND_HELD,
    TIME_CLOCK,
};
inline constexpr int kFlavorCount = 12;

// The back-office servers; each has a configurable host and a fixed base path.
enum class ServerKind {
    ProductionRest,
    DevelopmentRest,
    CopyRest,
    BrandRest,
    LiveCopyRest,
    SecondRest,
    ProductionNode,
    DevelopmentNode,
    BrandNode,
    ProductEvent,
    BrandEvent,
};

enum class DeviceScreenType { Desktop, Tablet, Mobile };

class Config {
public:
    static Flavor appFlavor();
    static void setAppFlavor(Flavor f);

    static std::vector<Flavor> allFlavors();
    // "VORN", "VORN_PRO_DEV_"...: the text stored under "SELECTED_FLAVOR".
    static std::string flavorName(Flavor f);
    // "Flavor.VORN": the text form for display and logs.
    static std::string flavorText(Flavor f);
    // The first flavour, in declaration order, of that exact name.
    static std::optional<Flavor> flavorByName(const std::string& name);

    static QString endPoint();     // REST base of the back office
    static QString vornNode();     // node-service base
    static QString eventServer();  // cloud event channel address
    // The back office's administration site, named in the registration page's notice: VORN_ADMIN_SITE, else
    // the local server of VORN_SERVER, else the flavour's back-office host.
    static std::string adminSite();
    static std::string name();
    static std::string splashText();
    static std::string logo();
    static std::string logosquare();
    static std::string poweredBy() { return "Vorn"; }
    static std::string currency() { return "$"; }
    static constexpr uint32_t primaryColor = 0xFFFEBF01;
    static constexpr uint32_t primaryColorDark = 0xFFFF8100;
    static constexpr uint32_t OnlineprimaryColor = 0xFFF9AC00;
    static constexpr uint32_t OnlineprimaryColorDark = 0xFFFD1E26;
    static bool isRetail();
    static bool onlineOrdering();
    static bool isKDS();
    static bool isHandHeld();
    static bool timeSheet();
    static std::vector<std::string> getOrderTypes() { return {"dining", "delivery", "bar", "takeout", "PICKUP"}; }

    // The payment-check address of the Pay-It-Now service ("/api/checkPaymentComplete" on its host).
    static QString payItNowCheckUrl();

    // The host (scheme, name, port; no trailing "/") of one server kind, and the fixed base path after it.
    static QString host(ServerKind k);
    static void setHost(ServerKind k, const QString& host);
    static QString basePath(ServerKind k);
    static QString base(ServerKind k);  // host + base path, or VORN_SERVER's stand-in

    static DeviceScreenType deviceTypeFor(double shorterSide);
};

std::string deviceScreenTypeText(DeviceScreenType t);

}  // namespace vorn

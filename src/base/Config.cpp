/*
 * Answers what the active flavour means: its texts, feature flags and server addresses. One static
 * variable holds the flavour, and the getters look up its table row at each call, so nothing needs
 * refreshing after a change. A row names server kinds, and an address is a kind's host,
 * replaceable at run time, followed by its fixed path. VORN_SERVER outranks both and is read
 * afresh each time. The flavour and the host overrides have no lock, so they must not be changed
 * while another thread reads them.
 */
#include "base/Config.h"

#include <map>

namespace vorn {

namespace {

// The two server columns hold kinds, not addresses, so several flavours can share a server. The
// node column may name a REST kind, as the rows for KDS and VORN_PRO_DEV_ do.
struct FlavorRow {
    Flavor flavor;
    const char* name;
    ServerKind api;
    ServerKind node;
    bool brand;  // its own event server, name, logos and splash text
    const char* title;
    // The table fills these by position, so their order has to match the five closing values of
    // each row.
    bool retail, online, kds, handHeld, timeClock;
};

// One row per flavour, in declaration order.
constexpr std::array<FlavorRow, kFlavorCount> kFlavors = {{
    {Flavor::VORN, "VORN", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn", false, false, false, false, false},
    {Flavor::VORN_RETAIL, "VORN_RETAIL", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn Retail", true, false, false,
     false, false},
    {Flavor::VORN_DEV, "VORN_DEV", ServerKind::DevelopmentRest, ServerKind::DevelopmentNode, false, "Vorn", false, false, false, false,
     false},
    {Flavor::VORN_RETAIL_DEV, "VORN_RETAIL_DEV", ServerKind::DevelopmentRest, ServerKind::DevelopmentNode, false, "Vorn", true, false,
     false, false, false},
    {Flavor::VORN_PRO_DEV_, "VORN_PRO_DEV_", ServerKind::CopyRest, ServerKind::CopyRest, false, "Vorn", false, false, false, false, false},
    {Flavor::BRAMO, "BRAMO", ServerKind::BrandRest, ServerKind::BrandNode, true, "Bramo", false, true, false, false, false},
    {Flavor::VORN_ONLINE_ORDERING, "VORN_ONLINE_ORDERING", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn", false,
     true, false, false, false},
    {Flavor::KIOSK, "KIOSK", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn Self Kiosk", false, false, false, false,
     false},
    {Flavor::STAGING, "STAGING", ServerKind::LiveCopyRest, ServerKind::ProductionNode, false, "Vorn", false, false, false, false, false},
    {Flavor::KDS, "KDS", ServerKind::ProductionRest, ServerKind::SecondRest, false, "KDS", false, false, true, false, false},
    {Flavor::HAND_HELD, "HAND_HELD", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn", false, false, false, true,
     false},
    {Flavor::TIME_CLOCK, "TIME_CLOCK", ServerKind::ProductionRest, ServerKind::ProductionNode, false, "Vorn", false, false, false, false,
     true},
}};

// The enum's value is the index, so rows and enumerators must keep the same order: Flavor::KDS is
// 9 and picks the tenth row.
const FlavorRow& row() { return kFlavors[static_cast<size_t>(Config::appFlavor())]; }

// Returns a reference, so the getter and the setter work on the same variable. It is VORN until
// something else is set.
Flavor& active() {
    static Flavor f = Flavor::VORN;
    return f;
}

struct ServerRow {
    const char* host;  // default host: a build configuration value
    const char* path;
};

// Holds only the kinds whose host was replaced; a kind that is absent uses its built-in host.
std::map<ServerKind, QString>& hostOverrides() {
    static std::map<ServerKind, QString> m;
    return m;
}

// Host and path are joined with nothing between them, so the host has no closing "/" and a path
// that is not empty begins and ends with one. Event servers have an empty path.
ServerRow serverRow(ServerKind k) {
    switch (k) {
        case ServerKind::ProductionRest:
            return {"https://api.vorn.example", "/public/api/"};
        case ServerKind::DevelopmentRest:
            return {"https://dev.vorn.example", "/dev_server/public/api/"};
        case ServerKind::CopyRest:
            return {"https://copy.vorn.example", "/vorn_server3_copy/public/api/"};
        case ServerKind::BrandRest:
            return {"https://api.bramo.example", "/vorn-backend/public/api/"};
        case ServerKind::LiveCopyRest:
            return {"https://live.vorn.example", "/vorn_server_live/public/api/"};
        case ServerKind::SecondRest:
            return {"https://second.vorn.example", "/vorn_server2/public/api/"};
        case ServerKind::ProductionNode:
            return {"https://node.vorn.example", "/"};
        case ServerKind::DevelopmentNode:
            return {"https://node-dev.vorn.example", "/"};
        case ServerKind::BrandNode:
            return {"https://node.bramo.example", "/"};
        case ServerKind::ProductEvent:
            return {"https://events.vorn.example", ""};
        case ServerKind::BrandEvent:
            return {"https://events.bramo.example", ""};
    }
    // Every enumerator returns above, so only a value outside the enum gets here, and it yields an
    // empty address.
    return {"", ""};
}

bool isNodeKind(ServerKind k) { return k == ServerKind::ProductionNode || k == ServerKind::DevelopmentNode || k == ServerKind::BrandNode; }
bool isEventKind(ServerKind k) { return k == ServerKind::ProductEvent || k == ServerKind::BrandEvent; }

// VORN_SERVER without a trailing "/", or empty.
QString localServer() {
    // Callers append paths that begin with "/", so closing slashes would be doubled. A value made
    // of slashes alone ends up empty and counts as not set.
    QString s = qEnvironmentVariable("VORN_SERVER");
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// A variable that is set but empty also gives the default.
std::string envOr(const char* name, const char* def) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? std::string(def) : v.toStdString();
}

}  // namespace

Flavor Config::appFlavor() { return active(); }
void Config::setAppFlavor(Flavor f) { active() = f; }

std::vector<Flavor> Config::allFlavors() {
    std::vector<Flavor> out;
    for (const auto& r : kFlavors) out.push_back(r.flavor);
    return out;
}
// The value is used as an index without a range check, so it must be a declared flavour.
std::string Config::flavorName(Flavor f) { return kFlavors[static_cast<size_t>(f)].name; }
std::string Config::flavorText(Flavor f) { return "Flavor." + flavorName(f); }
// The comparison is exact, including case and a closing underscore. This only looks the flavour
// up; setAppFlavor() has to be called to switch to it.
std::optional<Flavor> Config::flavorByName(const std::string& name) {
    for (const auto& r : kFlavors)
        if (name == r.name) return r.flavor;
    return std::nullopt;
}

std::string Config::adminSite() {
    const QString env = qEnvironmentVariable("VORN_ADMIN_SITE");
    if (!env.isEmpty()) return env.toStdString();
    const QString local = localServer();
    if (!local.isEmpty()) return local.toStdString();
    // The host alone, without the API path; a host given to setHost() is respected here.
    return host(row().api).toStdString();
}

// VORN_SERVER plays no part here; base() checks it before asking for the host.
QString Config::host(ServerKind k) {
    auto it = hostOverrides().find(k);
    return it != hostOverrides().end() ? it->second : QString::fromLatin1(serverRow(k).host);
}
// An empty host removes the override and brings the built-in one back. Any other text is stored as
// given, and base() puts the path straight after it.
void Config::setHost(ServerKind k, const QString& host) {
    if (host.isEmpty()) hostOverrides().erase(k);
    else hostOverrides()[k] = host;
}
QString Config::basePath(ServerKind k) { return QString::fromLatin1(serverRow(k).path); }

// With VORN_SERVER set to S, DevelopmentRest gives S + "/api/", BrandNode gives S + "/node/", and
// an event kind gives S itself unless VORN_EVENT_SERVER is set. Host overrides are not consulted
// in that case.
QString Config::base(ServerKind k) {
    const QString local = localServer();
    if (!local.isEmpty()) {
        // One local server stands in for every kind; the copy server doubles as a node base for its
        // flavour, so a kind is an API base unless it is a node or event kind.
        if (isEventKind(k)) {
            // The event service may stand apart from the local back office (the demo runs both).
            const QString events = qEnvironmentVariable("VORN_EVENT_SERVER");
            return events.isEmpty() ? local : events;
        }
        return local + (isNodeKind(k) ? QStringLiteral("/node/") : QStringLiteral("/api/"));
    }
    return host(k) + basePath(k);
}

QString Config::endPoint() { return base(row().api); }

// The local server is handled here and not left to base(), because KDS and VORN_PRO_DEV_ name a
// REST kind as their node server. For such a kind base() would answer with "/api/" instead of
// "/node/".
QString Config::vornNode() {
    const QString local = localServer();
    if (!local.isEmpty()) return local + QStringLiteral("/node/");
    return base(row().node);
}

// Rows have no event column; the brand flag alone decides between the two event servers.
QString Config::eventServer() { return base(row().brand ? ServerKind::BrandEvent : ServerKind::ProductEvent); }

std::string Config::name() { return row().title; }
// The brand flag picks the text and the logos, not the flavour itself, so a second branded row
// would show the same ones.
std::string Config::splashText() { return row().brand ? "Kia Ora ! Bramo" : "Kia Ora ! Vorn Cloud POS"; }
std::string Config::logo() { return row().brand ? "assets/images/bramo.png" : "assets/images/vornlogo2@4x.png"; }
std::string Config::logosquare() { return row().brand ? "assets/images/bramo_small.png" : "assets/images/vornlogo.png"; }
bool Config::isRetail() { return row().retail; }
bool Config::onlineOrdering() { return row().online; }
bool Config::isKDS() { return row().kds; }
bool Config::isHandHeld() { return row().handHeld; }
bool Config::timeSheet() { return row().timeClock; }

// The flavour has no influence here. A local server comes first, so VORN_PAYITNOW_HOST is read
// only when VORN_SERVER gives nothing.
QString Config::payItNowCheckUrl() {
    const QString local = localServer();
    const QString host = local.isEmpty() ? QString::fromStdString(envOr("VORN_PAYITNOW_HOST", "https://payitnow.example")) : local;
    return host + QStringLiteral("/api/checkPaymentComplete");
}

// Both limits are exclusive: 950 is still a tablet and 600 still a mobile, while 601 is a tablet.
DeviceScreenType Config::deviceTypeFor(double shorterSide) {
    if (shorterSide > 950) return DeviceScreenType::Desktop;
    if (shorterSide > 600) return DeviceScreenType::Tablet;
    return DeviceScreenType::Mobile;
}

std::string deviceScreenTypeText(DeviceScreenType t) {
    switch (t) {
        case DeviceScreenType::Desktop:
            return "DeviceScreenType.Desktop";
        case DeviceScreenType::Tablet:
            return "DeviceScreenType.Tablet";
        case DeviceScreenType::Mobile:
            return "DeviceScreenType.Mobile";
    }
    return {};
}

}  // namespace vorn

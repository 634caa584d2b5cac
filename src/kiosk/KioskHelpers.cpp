/*
 * Answers the kiosk's questions about its order buffer time, colours, hidden entries and
 * switched-on modules from the settings, from JSON the caller hands in and from one web request.
 * The buffer time runs through the settings: kioskBufferTime looks at the time of the last good
 * fetch and either returns the stored minutes or asks the server, and bufferTimeFromReply stores
 * new minutes and their time together. Failed reads come back as a default value or an empty
 * optional, not as an error.
 */
#include "kiosk/KioskHelpers.h"

#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "base/BaseSettings.h"
#include "kiosk/KioskSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {

constexpr int64_t kFailedBufferTime = 30;

// A missing or unreadable time counts as 0, which kioskBufferTime takes as never fetched.
int64_t fetchedAt(const Pref& pref) { return parseInteger(pref.get(key::KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP)).value_or(0); }

// The reply text as a buffer time: 0 without data, 30 when it cannot be read; caches a good value.
int64_t bufferTimeFromReply(const Result<std::string>& text, Pref& pref, const Clock& clock) {
    if (!text) return kFailedBufferTime;
    Json j = rec::parseJsonText(*text);
    if (j.is_discarded() || !j.is_object()) return kFailedBufferTime;
    auto data = j.find("data");
    // No data is a valid answer of 0, but it is not stored: the cached minutes and their time stay
    // as they were.
    if (data == j.end() || data->is_null()) return 0;
    if (!data->is_object()) return kFailedBufferTime;
    auto v = data->find("kiosk_buffer_time");
    // A number written as text or with a decimal point, such as "20" or 20.0, counts as a failure.
    if (v == data->end() || !v->is_number_integer()) return kFailedBufferTime;
    const int64_t minutes = v->get<int64_t>();
    (void)pref.set(key::KIOSK_BUFFER_TIM, std::to_string(minutes));
    (void)pref.set(key::KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP, std::to_string(clock.nowMs()));
    return minutes;
}

std::optional<std::string> configText(const Json& c, const char* member) {
    if (!c.is_object()) return std::nullopt;
    auto it = c.find(member);
    if (it == c.end() || it->is_null()) return std::nullopt;
    // A value that is not text is passed on as its JSON text, so the number 112233 reaches
    // parseHexColor as "112233".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

int64_t KioskHelpers::lastFetchedKioskBufferTime() const { return parseInteger(pref_.get(key::KIOSK_BUFFER_TIM)).value_or(0); }

QCoro::Task<int64_t> KioskHelpers::getBufferTimeFromApi() {
    // Held here: the settings and the clock live for the whole program, this object perhaps not.
    Pref& pref = pref_;
    const Clock& clock = clock_;
    const QString url = Constants::KIOSK_BUFFER_TIME();
    NetworkUtil net(pref);
    Result<std::string> text = co_await net.getString(url);
    co_return bufferTimeFromReply(text, pref, clock);
}

QCoro::Task<int64_t> KioskHelpers::kioskBufferTime() {
    const int64_t at = fetchedAt(pref_);
    if (at == 0) co_return co_await getBufferTimeFromApi();
    // Whole minutes, cut toward zero: a clock set back keeps the cache until 11 minutes have passed.
    const int64_t minutes = (clock_.nowMs() - at) * 1000 / 60000000;
    // An age of 659,999 ms gives 10 and still uses the cache; 660,000 ms gives 11 and fetches.
    if (minutes <= 10) co_return lastFetchedKioskBufferTime();
    co_return co_await getBufferTimeFromApi();
}

std::optional<uint32_t> KioskHelpers::parseHexColor(const std::string& text) {
    std::string s = text;
    if (auto pos = s.find('#'); pos != std::string::npos) s.erase(pos, 1);
    // "#1A2B3C" loses its "#" and becomes "ff1A2B3C", an opaque 0xFF1A2B3C; eight digits keep the
    // alpha they bring.
    if (s.size() == 6 || s.size() == 7) s = "ff" + s;
    if (s.empty() || s.size() > 8) return std::nullopt;
    bool ok = false;
    const uint32_t v = QString::fromStdString(s).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<uint32_t> KioskHelpers::getKioskTextColor(const Json& configuration) {
    auto text = configText(configuration, "kiosk_font");
    if (!text) return std::nullopt;
    return parseHexColor(*text);
}

std::optional<uint32_t> KioskHelpers::getKioskContainerBackground(const Json& configuration, bool darkTheme) {
    if (configuration.is_null()) return std::nullopt;
    const uint32_t themeDefault = darkTheme ? 0xFF222222u : 0xFFFFFFFFu;
    auto text = configText(configuration, "container_background_color");
    // Only a null configuration gives no colour at all; a missing or unreadable entry falls back
    // to the theme's default.
    if (!text) return themeDefault;
    Log::debug(QStringLiteral("kiosk"), QString::fromStdString(*text));
    return parseHexColor(*text).value_or(themeDefault);
}

uint32_t KioskHelpers::getKioskColor(uint32_t light, uint32_t dark, bool darkTheme) { return darkTheme ? dark : light; }

bool KioskHelpers::isKioskEntityHidden(const std::string& kind, const std::string& id) const { return pref_.get(key::kioskHide(kind, id)); }

void KioskHelpers::changeKioskEntity(const std::string& kind, const std::string& id, bool hidden) {
    // A failed save is logged, and the caller is not told.
    if (Status st = pref_.set(key::kioskHide(kind, id), hidden); !st)
        Log::error(QStringLiteral("kiosk"), QStringLiteral("hidden mark not saved: %1").arg(QString::fromStdString(st.error().message)));
}

bool KioskHelpers::modulePermission(const Json& p, const std::string& module) const {
    // Without a readable terminal id no list can match, so only a module the permissions leave out
    // is still on.
    const std::optional<int64_t> terminal = parseInteger(pref_.get(key::TERMINAL_ID));
    if (!p.is_object()) return false;
    auto on = p.find(module);
    if (on == p.end()) return true;
    if (!on->is_boolean() || !on->get<bool>()) return false;
    // The list's name is joined without a separator: "ENABLE_KIOSK" looks for
    // "ENABLE_KIOSKTERMINALS".
    auto list = p.find(module + "TERMINALS");
    if (list == p.end() || list->is_null()) return false;  // an absent list names no terminal
    if (!list->is_array()) return false;
    for (const Json& id : *list) {
        if (!id.is_number_integer()) continue;  // ids written as texts name no terminal
        if (terminal && id.get<int64_t>() == *terminal) return true;
    }
    return false;
}

}  // namespace vorn

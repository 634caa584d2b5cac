/*
 * Asks the place web service for address suggestions and for one place's details, and turns its
 * JSON replies into plain structs. Both calls go through get, which builds the address from the
 * settings, adds the key and returns the raw body or an error. The callers pass that error on
 * unchanged, then check the type of each field before reading it, so a reply with odd fields loses
 * those fields and not the whole answer.
 */
#include "customers/PlaceSearch.h"

#include <QUrlQuery>

#include "base/Pref.h"
#include "core/HttpText.h"
#include "core/Log.h"
#include "customers/CustomerSettings.h"
#include "record/Value.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// A few suggestions, or one place's details.
constexpr size_t kPlaceReplyBytes = 1024 * 1024;
const QString kArea = QStringLiteral("places");
}  // namespace

// "1 Queen Street, Auckland 1010, New Zealand" becomes "1 Queen Street, Auckland 1010."; text
// after the country is kept behind the point, and an address without it comes back unchanged.
std::string HttpPlaceSearch::shownAddress(const std::string& formatted) {
    const std::string country = ", New Zealand";
    const auto at = formatted.find(country);
    if (at == std::string::npos) return formatted;
    // Built by appending: GCC 12 warns wrongly on replace() here in release builds.
    std::string out = formatted.substr(0, at);
    out += '.';
    out += formatted.substr(at + country.size());
    return out;
}

// The settings are read on each call, so a changed key or address applies to the next request.
// Without a key it fails before anything is sent.
QCoro::Task<Result<std::string>> HttpPlaceSearch::get(QString call, std::vector<std::pair<QString, QString>> query) {
    const std::string apiKey = pref_.get(key::PLACES_API_KEY);
    if (apiKey.empty()) co_return fail("the place search has no key: set it under the customer settings", Error::Code::Invalid);
    QString base = QString::fromStdString(pref_.get(key::PLACES_URL));
    // The call's name is appended directly, so the base must end in a slash whether or not the
    // setting has one.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    QUrl url(base + call + QStringLiteral("/json"));
    QUrlQuery q;
    // Values are encoded before they go in because QUrlQuery takes them as already encoded: "A&B"
    // must travel as "A%26B", or the "&" would start a new parameter.
    for (const auto& [k, v] : query) q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    q.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(apiKey))));
    url.setQuery(q);
    HttpTextRequest req;
    req.url = url;
    req.timeoutMs = timeoutMs_;
    req.logArea = kArea;  // the address holds the key: only the call's name is logged
    req.logLabel = call;
    Result<std::string> text = co_await httpText(nam_, std::move(req));
    co_return text;
}

QCoro::Task<Result<std::vector<PlaceSuggestion>>> HttpPlaceSearch::autocomplete(std::string text, std::string country) {
    std::vector<std::pair<QString, QString>> query{
        {QStringLiteral("input"), QString::fromStdString(text)},
        {QStringLiteral("components"), QStringLiteral("country:") + QString::fromStdString(country)}};
    QString call = QStringLiteral("autocomplete");
    Result<std::string> body = co_await get(call, std::move(query));
    if (!body) co_return body.error();
    Json j = rec::parseJsonText(*body, kPlaceReplyBytes);
    // This check has to come before value(), which throws on anything but an object.
    if (!j.is_object()) co_return fail("the place search answered something unreadable", Error::Code::Decode);
    std::vector<PlaceSuggestion> out;
    // A prediction without a text place_id is dropped, since details could not look it up; one
    // without a text description stays, with an empty one.
    for (const auto& p : j.value("predictions", Json::array()))
        if (p.is_object() && p.value("place_id", Json()).is_string())
            out.push_back({p["place_id"].get<std::string>(),
                           p.value("description", Json("")).is_string() ? p["description"].get<std::string>() : ""});
    co_return out;
}

QCoro::Task<Result<PlaceDetails>> HttpPlaceSearch::details(std::string placeId) {
    std::vector<std::pair<QString, QString>> query{{QStringLiteral("place_id"), QString::fromStdString(placeId)}};
    QString call = QStringLiteral("details");
    Result<std::string> body = co_await get(call, std::move(query));
    if (!body) co_return body.error();
    Json j = rec::parseJsonText(*body, kPlaceReplyBytes);
    if (!j.is_object() || !j.value("result", Json()).is_object()) co_return fail("the place search answered no place", Error::Code::Decode);
    const Json& r = j["result"];
    PlaceDetails d;
    if (r.value("formatted_address", Json()).is_string()) d.formattedAddress = r["formatted_address"].get<std::string>();
    // Stops at the first component typed "postal_code" that has a text long_name. One without such
    // a name is passed over and the search goes on; if none fits, postalCode stays unset.
    for (const auto& c : r.value("address_components", Json::array())) {
        if (!c.is_object() || !c.value("types", Json()).is_array()) continue;
        bool postal = false;
        for (const auto& t : c["types"])
            if (t == "postal_code") postal = true;
        if (postal && c.value("long_name", Json()).is_string()) {
            d.postalCode = c["long_name"].get<std::string>();
            break;
        }
    }
    co_return d;
}

}  // namespace vorn

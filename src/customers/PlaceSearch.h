#pragma once
#include <QCoroTask>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"

class QNetworkAccessManager;

namespace vorn {

class Pref;

struct PlaceSuggestion {
    std::string placeId;
    std::string description;
};

struct PlaceDetails {
    std::string formattedAddress;           // empty when the place has none
    std::optional<std::string> postalCode;  // the long name of the first "postal_code" component
};

// The place search behind the address field: suggestions for a typed text, restricted to a country, and
// the details of a chosen place. Failures (no network, a refused key) are errors the form shows.
class PlaceSearch {
public:
    virtual ~PlaceSearch() = default;
    virtual QCoro::Task<Result<std::vector<PlaceSuggestion>>> autocomplete(std::string text, std::string country) = 0;
    virtual QCoro::Task<Result<PlaceDetails>> details(std::string placeId) = 0;
};

// The place web service over HTTP: its address and key are settings; the key goes in the query and never
// into the log (only the call's name and its outcome are logged).
class HttpPlaceSearch : public PlaceSearch {
public:
    HttpPlaceSearch(QNetworkAccessManager* nam, const Pref& pref, int timeoutMs = 10000) : nam_(nam), pref_(pref), timeoutMs_(timeoutMs) {}
    QCoro::Task<Result<std::vector<PlaceSuggestion>>> autocomplete(std::string text, std::string country) override;
    QCoro::Task<Result<PlaceDetails>> details(std::string placeId) override;

    // The address as the form shows it: ", New Zealand" (its first occurrence) becomes ".".
    static std::string shownAddress(const std::string& formatted);

private:
    QCoro::Task<Result<std::string>> get(QString call, std::vector<std::pair<QString, QString>> query);
    QNetworkAccessManager* nam_;
    const Pref& pref_;
    int timeoutMs_;
};

}  // namespace vorn

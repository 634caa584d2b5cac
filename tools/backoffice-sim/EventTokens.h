#pragma once
#include <QString>
#include <string>

namespace vorn::sim {

// The tokens the back office has issued, as its event service reads them: one JSON object in a file,
// {"<token>": {"scope", "subject"}}, read again by the service at every connection. Scopes: "terminal" (a
// terminal's access token), "service" (the back office's own connection), "display" (a paired customer
// display; the subject is its id), "pairing" (a login page's pairing code; the subject is the code).
class EventTokens {
public:
    explicit EventTokens(QString path = {}) : path_(std::move(path)) {}
    bool enabled() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    // Adds the token (an empty token only makes sure the file exists). The file is replaced whole, readable
    // by its owner only, so the service never reads half of it.
    bool issue(const std::string& token, const std::string& scope, const std::string& subject = {}) const;
    // A fresh token of 128 random bits.
    static std::string fresh();

private:
    QString path_;
};

}  // namespace vorn::sim

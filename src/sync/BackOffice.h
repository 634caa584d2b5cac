#pragma once
// The back office as the cloud sync reaches it: the REST base of the active flavour followed by a fixed
// path, through a fresh web-request client for every call (which sends the JSON content type and, once
// logged in, the bearer token).
//
//   BackOffice office(pref);
//   Result<Json> reply = co_await office.post(BackOffice::address("up-sync"), body);
//   if (reply && BackOffice::accepted(*reply)) ...
//
// Replies are JSON objects {"status", "data", ...}; an upload counts as accepted only when "status" is the
// boolean true (the text "true" is not). A request that fails, times out or answers no JSON is an error
// here, never an empty answer. No request or reply body ever reaches the log.
#include <QCoroTask>
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "record/Value.h"

class QIODevice;

namespace vorn {

class Pref;

class BackOffice {
public:
    explicit BackOffice(const Pref& pref) : pref_(pref) {}

    // The REST base followed by `path`.
    static QString address(std::string_view path);
    // A value as one query parameter: whatever it holds cannot end the parameter or add another.
    static QString queryValue(const std::string& value);

    // GET: the reply as JSON text; an error when there is no reply, its status is not 2xx or it is no JSON.
    QCoro::Task<Result<std::string>> getText(QString url);
    // GET: the reply written to `keep` as it arrives, never held in memory whole; an error when there is no
    // reply, its status is not 2xx or its body is empty, cut off or could not be kept. Not checked as JSON.
    QCoro::Task<Status> getInto(QString url, QIODevice* keep);
    // GET: the decoded reply; an error on any failure.
    QCoro::Task<Result<Json>> getJson(QString url);
    // The same with the reply's text handed to `read` (see NetworkUtil::getRead) instead of a document.
    QCoro::Task<Status> getRead(QString url, std::function<bool(std::string_view body)> read);
    // POST of `body`: the decoded reply whatever its status; an error when there is no answer or no JSON.
    QCoro::Task<Result<Json>> post(QString url, Json body);
    // The same with the body already written as JSON text; `away` as NetworkUtil::postRawText.
    QCoro::Task<Result<Json>> postText(QString url, QByteArray body, std::function<void()> away = {});

    static bool accepted(const Json& reply);
    // What a reply that did not accept says: its "message" when it has one (cut to a line), else a plain
    // statement that the back office refused.
    static std::string refusal(const Json& reply);

private:
    const Pref& pref_;
};

}  // namespace vorn

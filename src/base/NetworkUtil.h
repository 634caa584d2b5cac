#pragma once
// The client for the back office's JSON REST API and a few other web services. Make a fresh one per call,
// over the settings that hold the token:
//
//   auto reply = co_await NetworkUtil(pref).get(Constants::PING_ME() + query);     // optional<Json>
//   auto sent  = co_await NetworkUtil(pref).post(Constants::ALL_TERMINAL(), Json{{"data", ""}});
//   if (sent && (*sent)["status"] == true) ...
//
// Every request carries "content-type: application/json" and, while the setting "TOKEN" is not empty,
// "Authorization: Bearer <token>" (read at each request). Failures come back as values, as each operation
// says; nothing throws. Every request has a time-out (setTimeout), so a stalled server never holds a
// caller's lock for ever. The log gets each address under "API CALL" and, on failure, the address and
// status: never a request or reply body, a password, token, key or PIN.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"

class QIODevice;

namespace vorn {

class Pref;

// A request's cancel token. Callers keep one per periodic request; no request is ever cancelled by it.
struct CancelToken {
    uint64_t id = 0;
};

class NetworkUtil {
public:
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    struct RawReply {
        int status = 0;
        QByteArray body;
    };

    explicit NetworkUtil(const Pref& pref);
    ~NetworkUtil();
    // The GETs of this instance are downloads, read under the download cap rather than a short answer's.
    NetworkUtil& forDownloads() {
        downloads_ = true;
        return *this;
    }

    // The standard headers, in the order they are sent.
    static Headers getHeader(const Pref& pref);

    // GET: the decoded JSON, or nothing on any failure (transport, status outside 200..299, not JSON); the
    // failure goes to the error-reporting service with "name" = "Get Request". `customTimeOut` is accepted
    // for callers that pass one; the client's own time-out applies.
    QCoro::Task<std::optional<Json>> get(QString url, CancelToken token = {}, std::optional<int> customTimeOut = {});
    // GET whose reply `read` takes as the text it is, without a document made of it: `read` is called with a
    // 2xx reply's body (valid during the call) and answers false when the text is not JSON. False on any
    // failure, reported as get reports it.
    QCoro::Task<bool> getRead(QString url, std::function<bool(std::string_view body)> read);
    // GET: the reply written again as JSON text (without the blanks between its tokens, no document made
    // of it); "" on a transport or status failure; a reply that is not JSON is an error.
    QCoro::Task<Result<std::string>> getString(QString url);
    // GET under the same cap, the body written to `keep` as it arrives instead of being held in memory (a
    // catalogue is tens of megabytes): the number of bytes kept; 0 on a transport or status failure, an error
    // when the body could not be read or kept. The body is not checked here.
    QCoro::Task<Result<qint64>> getInto(QString url, QIODevice* keep);
    // POST of `body` as JSON (nothing is sent as null): the decoded reply of any status, or nothing on a
    // transport failure or a reply that is not JSON.
    QCoro::Task<std::optional<Json>> post(QString url, std::optional<Json> body = std::nullopt);
    // The same POST, answering why it failed in words a person can act on: "could not connect to
    // 127.0.0.1:8080 (Connection refused)", "no answer from 127.0.0.1:8080 within 30 s", "the reply from
    // 127.0.0.1:8080 is not JSON (HTTP status 502)". The address is host and port only, never a path or query.
    QCoro::Task<Result<Json>> postWithReason(QString url, std::optional<Json> body = std::nullopt);
    // POST of form fields, without the standard headers, to the Pay-It-Now payment check: the decoded reply,
    // or nothing on any failure.
    QCoro::Task<std::optional<Json>> postFormData(std::vector<std::pair<QString, QString>> fields);
    // DELETE with a JSON body and only "content-type" and "Auth" (the setting "NODE_DELETE_AUTH"): the reply
    // body as text, of any status; a transport failure is an error.
    QCoro::Task<Result<std::string>> deleteRequest(QString url, Json body);
    // POST of `body` as JSON to the local payment driver: status and body as received; a transport failure is
    // an error (Error::Code::Timeout when no answer came within `wait`, the client's own time-out when 0).
    // Only "content-type" goes with it: the driver is reached over plain HTTP, where the back office's
    // token has no business.
    QCoro::Task<Result<RawReply>> sendToDriver(QString url, Json body, std::chrono::milliseconds wait = {});
    // POST of `body` as JSON with the standard headers: status and body as received; a transport failure
    // is an error.
    QCoro::Task<Result<RawReply>> postRaw(QString url, Json body);
    // The same with the body already written as JSON text. `away` (when given) is called once, as soon as
    // the whole body has been handed to the connection or the request has ended without that: a caller
    // can do its own work then without holding up the upload.
    QCoro::Task<Result<RawReply>> postRawText(QString url, QByteArray body, std::function<void()> away = {});

    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds t);  // 30 s unless changed

    // The largest reply body read. Downloads (get, getRead, getString of an instance made `forDownloads`)
    // carry catalogues and ticket lists, held in memory while they are read, so that one stays within the
    // 64 MiB any one peer may take; a body kept in a file as it arrives (getInto) may be larger. Every other
    // answer (a ping, a status, a permission list, one record) is short. A reply that declares more, or
    // sends more, is an error ("reply too large") before it is gathered.
    struct ReplyCaps {
        qint64 download = 48 * 1024 * 1024;
        qint64 other = 4 * 1024 * 1024;
        qint64 kept = 128 * 1024 * 1024;
    };
    static ReplyCaps replyCaps();
    static void setReplyCaps(ReplyCaps caps);

private:
    struct Outcome {
        bool answered = false;  // an HTTP reply came (any status)
        int status = 0;
        QByteArray body;
        QString error;  // transport failure, when not answered
        bool timedOut = false;
        bool broken = false;  // the server answered, but its body could not be read (cut, not decodable, too large)
        bool ok2xx() const { return answered && status >= 200 && status < 300; }
    };
    // `limit` 0: the client's time-out.
    QCoro::Task<Outcome> send(QNetworkAccessManager& client, QByteArray verb, QString url, Headers headers, std::optional<QByteArray> body,
                              qint64 maxBytes, std::chrono::milliseconds limit = {}, std::function<void()> away = {},
                              QIODevice* keep = nullptr);

    // Shared and never destroyed with this object: a caller's coroutine resumes inside its reply's finished
    // signal and may destroy this object there, where neither the reply nor its manager may be deleted.
    const Pref& pref_;  // read before a request goes out, never after a wait
    bool downloads_ = false;
    QNetworkAccessManager& getClient_;
    QNetworkAccessManager& postClient_;
};

}  // namespace vorn

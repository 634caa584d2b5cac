#pragma once
#include <QByteArray>
#include <QHttpServer>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "record/Value.h"

namespace vorn::test {

// The SmartConnect broker on 127.0.0.1. A purchase gets a polling address; each poll answers the next
// scripted state (the last one repeats) with the transaction's start time stamp, which a test may date
// back; the last-transaction query answers what the test set.
class SmartConnectService {
public:
    struct Poll {
        std::string transactionStatus = "PENDING";
        std::string result;   // data "TransactionResult" (none when empty)
        std::string receipt;  // data "Receipt" (none when empty)
        int httpStatus = 200;
        QByteArray rawBody;  // sent instead of the JSON when not empty
        bool noTimeStamp = false;
        bool silent = false;  // never answers this poll

        static Poll pending() { return Poll{}; }
        static Poll completed(std::string result, std::string receipt = {}) {
            Poll p;
            p.transactionStatus = "COMPLETED";
            p.result = std::move(result);
            p.receipt = std::move(receipt);
            return p;
        }
        static Poll raw(QByteArray body, int httpStatus = 200) {
            Poll p;
            p.rawBody = std::move(body);
            p.httpStatus = httpStatus;
            return p;
        }
        static Poll answered(int httpStatus) {
            Poll p;
            p.httpStatus = httpStatus;
            return p;
        }
        static Poll withoutTimeStamp() {
            Poll p = completed("OK-ACCEPTED");
            p.noTimeStamp = true;
            return p;
        }
        static Poll never() {
            Poll p;
            p.silent = true;
            return p;
        }
    };
    struct Request {
        QString method, path;
        QByteArray contentType;
        std::vector<std::pair<std::string, std::string>> fields;  // the form, in order
        std::string field(const std::string& name) const;
    };

    explicit SmartConnectService(const Clock& clock);
    quint16 listen();
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    int backdateSeconds = 0;  // the transaction started this long before the purchase request
    bool omitPollingUrl = false;
    int purchaseStatus = 200;
    std::vector<Poll> polls{Poll::completed("OK-ACCEPTED", "SMART RECEIPT")};
    // The pairing call: PUT "/POS/Pairing/<key>"; `pairedKeys` holds each key as it arrived, decoded, and
    // `pairingPaths` the paths as they were sent.
    int pairingStatus = 200;
    QByteArray pairingBody = R"({"status":"paired"})";
    std::vector<std::string> pairedKeys;
    std::vector<QString> pairingPaths;
    // The journal's answer about the register's last transaction: its result, the purchase's "AmountTotal"
    // in cents and, like a poll reply, its start time stamp.
    int lastStatus = 200;
    Json lastBody = Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}}}};

    std::vector<Request> requests;
    int pollsServed = 0;
    // Told of each purchase as it arrives, and of each poll just before its answer goes out.
    std::function<void()> onPurchase;
    std::function<void(const Poll&)> onPoll;

private:
    const Clock& clock_;
    QHttpServer server_;
    quint16 port_ = 0;
    int64_t startedMs_ = 0;
};

}  // namespace vorn::test

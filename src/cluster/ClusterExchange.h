#pragma once
#include <QObject>
#include <chrono>
#include <functional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

class Clock;
class ClusterLink;
class DatabaseController;
class ClusterKitchenPort;
class Pref;
class RelayedPrintPort;

// What travels over the cluster link besides the link itself: the records other terminals change, applied
// to this terminal's database; their print requests; and the catch-up after a link comes back. A terminal
// that returns asks the others for the tickets they changed since it left ("I_AM_AWAKE") and, a little
// later, sends the ones it changed itself in the meantime.
class ClusterExchange : public QObject {
    Q_OBJECT
public:
    struct Options {
        // After the link comes back, this terminal's own changes go out this much later, so the answers to
        // its "I_AM_AWAKE" are in first.
        std::chrono::milliseconds resendAfter{10000};
        // Before answering another terminal's "I_AM_AWAKE", so that all of them do not answer at once.
        // Empty: a random whole number of seconds from 0 to 9.
        std::function<std::chrono::milliseconds()> answerDelay;
        // An answer's records go in frames of about this size at most, so that a busy day away is many frames
        // the head passes on, never one past what it accepts.
        size_t answerPartBytes = 1024 * 1024;
    };

    ClusterExchange(ClusterLink& link, DatabaseController& data, Pref& pref, const Clock& clock, Options options,
                    QObject* parent = nullptr);

    // An "I_AM_AWAKE_RESPONSE" in parts that each hold records of about `partBytes` at most, applied on their
    // own in arrival order: together they keep the records' order in the one answer (tickets, payments,
    // modifiers, lines).
    static std::vector<Json> answerParts(Json answer, size_t partBytes);

    // Set late: printing and the kitchen display live beside the cluster.
    void setPrinter(RelayedPrintPort* printer) { printer_ = printer; }
    void setKitchenDisplay(ClusterKitchenPort* kds) { kds_ = kds; }

    // Re-sends this terminal's tickets changed after `since` (epoch ms as text), with their lines, payment
    // records and modifiers. Nothing in training mode.
    void emitMyDataFrom(const std::string& since);

private:
    void install();
    void linkUp();
    void linkDown();
    void stampRefresh();
    Status onPrintData(const Json& data);
    Status onAwake(const Json& data);
    Status onAwakeResponse(const Json& data);
    bool addressedToMe(const Json& you) const;
    // This terminal's number as the other terminals know it: "TERMINAL_ID", 1 when it is not a number.
    int64_t me() const;
    void kitchenReload();

    ClusterLink& link_;
    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    Options opt_;
    RelayedPrintPort* printer_ = nullptr;
    ClusterKitchenPort* kds_ = nullptr;
};

}  // namespace vorn

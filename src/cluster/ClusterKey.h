#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <optional>
#include <string>

#include "core/Result.h"

namespace vorn {

class Pref;
class PinGate;

// The venue's cluster key: the secret every terminal of one venue proves it holds before the cluster head
// lets it send or receive a record. It is made at random on the head, read there by staff allowed into the
// settings and typed in on the other terminals. 160 random bits: what a listener on the network sees of
// the handshake cannot be tried against guesses, which is why a key chosen by a person is refused.
//
// Shown as eight groups of four letters and digits (base 32), "ABCD-EFGH-…"; stored without the dashes in
// the setting "CLUSTER_KEY", which never leaves the terminal and is never written to the log.
class ClusterKey {
public:
    static constexpr int kBytes = 20;

    // The key as typed: blanks and dashes dropped, letters in either case. Nothing when it is not a key.
    static std::optional<std::string> normalise(const std::string& typed);
    // The key in groups of four, for showing.
    static std::string grouped(const std::string& normalised);
    // A fresh random key from the system's source of randomness.
    static std::string generate();

    // The stored key's bytes; nothing when this terminal has none (or a damaged one).
    static std::optional<QByteArray> secret(const Pref& pref);
    // On the head: the stored key, made and stored first when there is none yet.
    static Result<std::string> ensure(Pref& pref);
    // On the other terminals: stores the key as typed; a text that is no key is refused and nothing changes.
    static Status enter(Pref& pref, const std::string& typed);
    // The key for showing on the head, only after the staff member passes the PIN gate with the
    // "Settings" permission (asked for every time); nothing when refused or when there is no key.
    static QCoro::Task<std::optional<std::string>> reveal(Pref& pref, PinGate& gate);
};

}  // namespace vorn

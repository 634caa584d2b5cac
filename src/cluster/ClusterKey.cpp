/*
 * Converts the venue key between its 20 bytes and 32 base-32 characters, and keeps the text form
 * in the CLUSTER_KEY setting. Typed text passes through normalise before it is stored, while
 * generate writes the stored form directly. Whatever reads the setting back runs it through decode
 * first, so a damaged value counts as no key. Failures to store or persist go back to the caller
 * as errors.
 */
#include "cluster/ClusterKey.h"

#include <QRandomGenerator>
#include <array>

#include "access/PinGate.h"
#include "base/Pref.h"
#include "cluster/ClusterSettings.h"
#include "core/Log.h"

namespace vorn {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr int kChars = ClusterKey::kBytes * 8 / 5;  // 32: whole 5-bit groups, no padding

// Upper case only; 0, 1, 8 and 9 are outside the alphabet and give -1, like any other character.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

std::optional<QByteArray> decode(const std::string& text) {
    if (static_cast<int>(text.size()) != kChars) return std::nullopt;
    QByteArray out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = valueOf(c);
        if (v < 0) return std::nullopt;
        // Bits shifted out at the top were already written: at most 7 wait here, so 12 are in use.
        // "BA" gives 00001 00000, which yields the byte 0x08 and leaves two bits.
        buffer = (buffer << 5) | static_cast<uint32_t>(v);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}
}  // namespace

std::optional<std::string> ClusterKey::normalise(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        // Folded before the lookup, which knows no lower case.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (valueOf(c) < 0) return std::nullopt;
        out += c;
    }
    // The characters are already checked, so this turns away a wrong length, empty text included.
    if (!decode(out)) return std::nullopt;
    return out;
}

std::string ClusterKey::grouped(const std::string& normalised) {
    std::string out;
    for (size_t i = 0; i < normalised.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += '-';
        out += normalised[i];
    }
    return out;
}

std::string ClusterKey::generate() {
    std::array<quint32, kBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::string out;
    uint64_t buffer = 0;
    int bits = 0;
    for (quint32 w : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            buffer = (buffer << 8) | ((w >> shift) & 0xFF);
            bits += 8;
            // A loop, since one byte can complete two characters: the first byte leaves 3 bits,
            // and the second makes 11, enough for two with 1 left.
            while (bits >= 5) {
                bits -= 5;
                out += kAlphabet[(buffer >> bits) & 0x1F];
            }
        }
    }
    return out;
}

// Neither dashes nor lower case are accepted here, so the setting must hold the normalised form.
std::optional<QByteArray> ClusterKey::secret(const Pref& pref) { return decode(pref.get(key::CLUSTER_KEY)); }

Result<std::string> ClusterKey::ensure(Pref& pref) {
    const std::string stored = pref.get(key::CLUSTER_KEY);
    if (decode(stored)) return stored;
    if (!stored.empty()) Log::warning(QStringLiteral("cluster"), QStringLiteral("the stored cluster key is damaged; a new one is made"));
    std::string made = generate();
    if (Status st = pref.set(key::CLUSTER_KEY, made); !st) return st.error();
    // Terminals entered with the key would be locked out by a key that a restart forgets.
    if (Status st = pref.persistNow(); !st) return st.error();
    Log::info(QStringLiteral("cluster"), QStringLiteral("a new cluster key was made for this venue"));
    return made;
}

Status ClusterKey::enter(Pref& pref, const std::string& typed) {
    auto key = normalise(typed);
    if (!key) return fail("that is not a cluster key: 32 letters and digits, as shown on the cluster head", Error::Code::Invalid);
    return pref.set(key::CLUSTER_KEY, *key);
}

QCoro::Task<std::optional<std::string>> ClusterKey::reveal(Pref& pref, PinGate& gate) {
    // Asked every time, whoever is signed in: the key opens the venue's sales to whoever holds it.
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Settings");
    const bool allowed = co_await gate.validateLockScreenPin(force, permission);
    if (!allowed) co_return std::nullopt;
    // Read after the wait, so a key changed while the PIN was being asked for is shown as it now
    // stands.
    const std::string stored = pref.get(key::CLUSTER_KEY);
    if (!decode(stored)) co_return std::nullopt;
    co_return grouped(stored);
}

}  // namespace vorn

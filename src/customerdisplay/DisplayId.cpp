/*
 * Turns random words into hex text and keeps one id in the box, so a display without a host's id
 * has the same one after a restart.
 */
#include "customerdisplay/DisplayId.h"

#include <QRandomGenerator>

#include "base/Pref.h"
#include "customerdisplay/DisplaySettings.h"

namespace vorn::customerdisplay {

std::string DisplayId::generate() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Each word gives eight digits, highest four bits first, so leading zeros stay: 0x1f becomes
    // 0000001f.
    for (quint32 w : words)
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(hex[(w >> shift) & 0xF]);
    return out;
}

std::string DisplayId::settle(Pref& store, const std::optional<std::string>& fromHost) {
    if (fromHost && !fromHost->empty()) {
        store.set(box::kId, *fromHost);
        return *fromHost;
    }
    const std::string stored = store.get(box::kId);
    if (!stored.empty()) return stored;
    const std::string fresh = generate();
    store.set(box::kId, fresh);
    return fresh;
}

}  // namespace vorn::customerdisplay

#pragma once
#include <optional>
#include <string>

namespace vorn {
class Pref;
}

namespace vorn::customerdisplay {

// The display's id, which the terminal addresses every message to. It is also the cloud event name the
// display listens on, so anyone who knows it can write to the screen: it is a long random token, not a
// short number that could be guessed or counted through.
class DisplayId {
public:
    // 128 bits from the system's source of randomness, as 32 lower-case hex digits.
    static std::string generate();
    // The host's id when it gives one (stored, replacing the stored one); otherwise the stored id; otherwise a
    // fresh one, stored.
    static std::string settle(Pref& store, const std::optional<std::string>& fromHost);
};

}  // namespace vorn::customerdisplay

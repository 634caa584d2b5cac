#pragma once
#include <QDateTime>
#include <cstdint>

namespace vorn {

class Clock;

namespace rec {

// What decoding a record may take from the terminal at the moment of decoding: the defaults a field computes
// (this terminal's id, the time now) come from here, never from the settings or the program's clock. An
// entry point builds it from its services; left empty, the terminal id is 0 and the time the system's.
struct DecodeContext {
    int64_t terminalId = 0;
    const Clock* clock = nullptr;

    int64_t nowMs() const;
    QDateTime now() const;  // in the clock's time zone
};

}  // namespace rec
}  // namespace vorn

#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// A running time as the time sheets and the table buttons show it: "MM:SS" under one hour, "HH:MM:SS"
// from one hour (the hours at least two digits). A negative duration (a clock set back) shows as 00:00.
std::string printDuration(int64_t milliseconds);

}  // namespace vorn

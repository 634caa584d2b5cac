#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// One terminal of the account as the report lists it.
struct ReportTerminal {
    int64_t id = 0;
    std::string name;
};

}  // namespace vorn

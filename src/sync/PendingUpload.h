#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// How many records of one kind wait for upload, named as a person knows them.
struct PendingUpload {
    std::string what;  // "sales record", "product edit", "printer edit"...
    int64_t count = 0;
};

}  // namespace vorn

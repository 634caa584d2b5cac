#include "core/Uuid.h"

#include <uuid/uuid.h>

namespace vorn {

namespace {

std::function<std::string()>& source() {
    static std::function<std::string()> s;
    return s;
}

std::string systemUuid() {
    uuid_t id;
    // Without the clock daemon the id is still unique on this machine; only its "safe" mark differs.
    (void)uuid_generate_time_safe(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text);
}

}  // namespace

std::string uuidV1() { return source() ? source()() : systemUuid(); }

void setUuidSource(std::function<std::string()> s) { source() = std::move(s); }

}  // namespace vorn

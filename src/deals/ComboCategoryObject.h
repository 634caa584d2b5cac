#pragma once
#include <string>

#include "record/Codec.h"

namespace vorn {

// A category tied to a combo. Nothing downloads or reads these: the collection exists and stays empty.
struct ComboCategoryObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t comboId = 0;
    int64_t catId = 0;
    int64_t min = 0;
    int64_t max = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;
    int64_t allowSame = 0;

    static const rec::Schema<ComboCategoryObject>& schema();
    VORN_COPY_WITH(ComboCategoryObject)
    Json toJson() const { return rec::toJson(*this); }
};

}  // namespace vorn

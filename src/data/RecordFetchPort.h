#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductObject.h"

namespace vorn {

// The back office's single-record fetches, for a product or modifier that an online order names before
// this terminal has downloaded it. Each answers nothing when the request fails or the reply does not
// decode; neither stores anything.
class RecordFetchPort {
public:
    virtual ~RecordFetchPort() = default;
    virtual QCoro::Task<std::optional<ProductObject>> singleProduct(std::string id) = 0;
    virtual QCoro::Task<std::optional<ModifiersObject>> singleModifier(std::string id) = 0;
};

}  // namespace vorn

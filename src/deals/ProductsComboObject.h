#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A product that can be upgraded to a combo.
struct ProductsComboObject {
    std::optional<int64_t> id;  // without one the database assigns it
    std::optional<int64_t> userId;
    std::optional<int64_t> comboId;
    std::optional<int64_t> productId;
    std::optional<int64_t> isDelete;  // 0 live; anything else, null included, left out
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static const rec::Schema<ProductsComboObject>& schema();
    VORN_COPY_WITH(ProductsComboObject)
    static ProductsComboObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ProductsComboObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using ProductsCombo = rec::DownloadRoot<ProductsComboObject>;
Result<ProductsCombo> productsComboFromJson(std::string_view text);

struct ProductsComboObjectQueryFilter {
    static store::Cond productIdEqualTo(int64_t v) { return store::q::eq(&ProductsComboObject::productId, v); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ProductsComboObject::isDelete, int64_t{0}); }
};

}  // namespace vorn

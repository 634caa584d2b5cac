#include "catalogue/ProductObject.h"

namespace vorn {

using rec::field;
using P = ProductObject;

const rec::Schema<ProductObject>& ProductObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<P> s(
        "ProductObject", "id", rec::IdKind::Own,
        {
            field(&P::id, "id").json("id"),
            field(&P::categoryId, "categoryId").json("category_id"),
            field(&P::subcategoryId, "subcategoryId").json("subcategory_id"),
            field(&P::userId, "userId").json("user_id"),
            field(&P::name, "name").json("name"),
            field(&P::shortName, "shortName").json("short_name"),
            field(&P::description, "description").json("description"),
            field(&P::salePrice, "salePrice").json("sale_price"),
            field(&P::photo, "photo").json("photo"),
            field(&P::color, "color").json("color"),
            field(&P::vatId, "vatId").json("vat_id"),
            field(&P::code, "code").json("code"),
            field(&P::tags, "tags").json("tags"),
            field(&P::banner, "banner").json("banner"),
            field(&P::show_only, "show_only").json("show_only"),
            field(&P::askprice, "askprice").json("askprice"),
            field(&P::askqty, "askqty").json("askqty"),
            field(&P::kitchennote, "kitchennote").json("kitchennote"),
            field(&P::weight, "weight").json("weight"),
            field(&P::discountable, "discountable").json("discountable"),
            field(&P::cost, "cost").json("cost").require(),
            field(&P::isDelete, "isDelete").json("is_delete"),
            field(&P::createdAt, "createdAt").json("created_at").require(),
            field(&P::updatedAt, "updatedAt").json("updated_at").require(),
            field(&P::isInventory, "isInventory").json("is_inventory"),
            field(&P::position, "position").json("position").orDefault(int64_t{0}).storedDefaultValue(int64_t{0}),
            field(&P::is_inactive, "is_inactive").json("is_inactive").orDefault(int64_t{0}),
            field(&P::isHidden, "isHidden").json("is_hidden").orDefault(int64_t{0}),
            field(&P::is_sync, "is_sync").json("is_sync").orDefault(int64_t{1}),
            field(&P::inactive_reason, "inactive_reason").json("inactive_reason").orDefault(std::string{}),
        },
        {
            rec::plainIndex({"categoryId"}),
            rec::plainIndex({"subcategoryId"}),
            rec::plainIndex({"isDelete"}),
            // The catalogue up-sync looks for changed products every 30 seconds.
            rec::partialIndex("ix_ProductObject_unsynced", {"is_sync"}, "\"is_sync\" = 0"),
        },
        rec::RootRules{.statusOptional = true, .lastUpdatedOptional = true});
    return s;
}

ProductObject ProductObject::copyWith() const {
    ProductObject c = rec::copyStored(*this);
    c.weight = 0;
    c.askqty = 0;
    return c;
}

Result<ProductModel> productModelFromJson(std::string_view text) { return rec::decodeRoot<ProductObject>(text); }
Result<ProductModelN> productModelNFromJson(std::string_view text) { return rec::decodeSingle<ProductObject>(text); }

Json toJson(const ProductModelN& reply) {
    Json j = Json::object();
    j["status"] = reply.status ? Json(*reply.status) : Json(nullptr);
    j["data"] = reply.data.toJson();
    j["lastUpdatedTime"] = reply.lastUpdatedTime ? Json(*reply.lastUpdatedTime) : Json(nullptr);
    return j;
}

}  // namespace vorn

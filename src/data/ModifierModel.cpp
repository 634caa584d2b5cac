/*
 * Converts a cart line's modifier to and from JSON. Reading checks the kind of each member before
 * copying it and returns either a complete model or a Decode error naming the member. The optional
 * group and stored-row ids are read but not written, so a round trip drops them.
 */
#include "data/ModifierModel.h"

namespace vorn {

Json ModifierModel::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["quantity"] = quantity;
    j["name"] = name;
    j["price"] = price;
    return j;
}

Result<ModifierModel> ModifierModel::fromJson(const Json& j) {
    if (!j.is_object()) return fail("ModifierModel: expected an object", Error::Code::Decode);
    // Treats a null member like a missing one: a null "categoryId" leaves the field unset, while a
    // null "price" is refused.
    auto member = [&](const char* k) -> const Json* {
        auto it = j.find(k);
        return it == j.end() || it->is_null() ? nullptr : &*it;
    };
    const Json* id = member("id");
    const Json* quantity = member("quantity");
    const Json* name = member("name");
    const Json* price = member("price");
    if (!id || !id->is_number_integer()) return fail("ModifierModel: \"id\" must be a whole number", Error::Code::Decode);
    if (!quantity || !quantity->is_number_integer()) return fail("ModifierModel: \"quantity\" must be a whole number", Error::Code::Decode);
    if (!name || !name->is_string()) return fail("ModifierModel: \"name\" must be a text", Error::Code::Decode);
    // Price accepts whole and fractional numbers alike, whereas a quantity written as 2.0 is
    // refused because it is not stored as an integer.
    if (!price || !price->is_number()) return fail("ModifierModel: \"price\" must be a number", Error::Code::Decode);
    ModifierModel m;
    m.id = id->get<int64_t>();
    m.quantity = quantity->get<int64_t>();
    m.name = name->get<std::string>();
    m.price = price->get<double>();
    if (const Json* c = member("categoryId")) {
        if (!c->is_number_integer()) return fail("ModifierModel: \"categoryId\" must be a whole number", Error::Code::Decode);
        m.categoryId = c->get<int64_t>();
    }
    if (const Json* o = member("ordermodifierId")) {
        if (!o->is_string()) return fail("ModifierModel: \"ordermodifierId\" must be a text", Error::Code::Decode);
        m.ordermodifierId = o->get<std::string>();
    }
    return m;
}

}  // namespace vorn

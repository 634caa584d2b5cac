#include "venue/DiscountObject.h"

namespace vorn {

using rec::field;
using rec::ReadRule;

const rec::Schema<DiscountObject>& DiscountObject::schema() {
    using T = DiscountObject;
    static const rec::Schema<T> s("DiscountObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::discountName, "discountName").json("discount_name"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::percentage, "percentage").json("percentage"),
                                      field(&T::value, "value").json("value"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      // Kept as JSON text, written back as the value; no scope is {}.
                                      field(&T::meta_data, "meta_data")
                                          .json("meta_data")
                                          .read(ReadRule::JsonToText)
                                          .orDefault(std::string())
                                          .writeWith([](const rec::Value& v) -> Json {
                                              const auto* text = std::get_if<std::string>(&v);
                                              if (!text || text->empty()) return Json::object();
                                              Json j = Json::parse(*text, nullptr, false);
                                              return j.is_discarded() ? Json::object() : j;
                                          }),
                                  });
    return s;
}

Result<DiscountResponseRoot> discountResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<DiscountObject>(text);
}

}  // namespace vorn

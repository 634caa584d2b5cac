/*
 * Describes how a preset discount is stored and exchanged as JSON, and parses the discount
 * download. The fields map one to one except for the scope in `meta_data`, which is text in the
 * record and a JSON value on the wire, so it has a conversion in each direction.
 */
#include "venue/DiscountObject.h"
#include "record/JsonParse.h"

namespace vorn {

using rec::ReadRule;

const rec::Schema<DiscountObject>& DiscountObject::schema() {
    using T = DiscountObject;
    static const rec::Schema<T> s("DiscountObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, discountName).json("discount_name"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, percentage).json("percentage"),
                                      VORN_FIELD(T, value).json("value"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      // Kept as JSON text, written back as the value; no scope is {}.
                                      VORN_FIELD(T, meta_data)
                                          .json("meta_data")
                                          .read(ReadRule::JsonToText)
                                          .orDefault(std::string())
                                          .writeWith([](const rec::Value& v) -> Json {
                                              // get_if gives null when the field holds no string,
                                              // which covers an unset scope.
                                              const auto* text = std::get_if<std::string>(&v);
                                              if (!text || text->empty()) return Json::object();
                                              Json j = rec::parseJsonText(*text);
                                              // Text that does not parse goes out as {} so the
                                              // document stays valid: {"a":1} is sent as that
                                              // object, the cut-off {"a": as {}.
                                              return j.is_discarded() ? Json::object() : j;
                                          }),
                                  });
    return s;
}

// Decodes the download through the schema above, so the scope's read rule applies here too.
Result<DiscountResponseRoot> discountResponseRootFromJson(std::string_view text) { return rec::decodeRoot<DiscountObject>(text); }

}  // namespace vorn

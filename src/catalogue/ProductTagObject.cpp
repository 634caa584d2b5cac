/*
 * Gives kiosk tags, quick notes and uploaded files their JSON keys and columns, and decodes the
 * three downloads. Each schema is built on the first call and shared from then on. They differ in
 * strictness: tags fill in a missing deleted flag and accept an update mark of any type, quick
 * notes insist on both time stamps, and files add no rules of their own.
 */
#include "catalogue/ProductTagObject.h"

namespace vorn {

const rec::Schema<ProductTagObject>& ProductTagObject::schema() {
    using T = ProductTagObject;
    // The JSON form follows the order of this list, so product_id comes before id. The product id
    // is a text member: product 42 is held and searched as "42". A tag without is_delete gets 0
    // and so passes the not-deleted condition. The empty list stands for the indexes and is needed
    // to reach the envelope rules behind it.
    static const rec::Schema<T> s("ProductTagObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, tag).json("tag"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete").orDefault(int64_t{0}),
                                  },
                                  {},
                                  // The tag download's mark is taken as it comes, whatever its type.
                                  rec::EnvelopeRules{.lastUpdated = rec::TimeRule::AnyToText});
    return s;
}

const rec::Schema<QuickNoteRoot>& QuickNoteRoot::schema() {
    using T = QuickNoteRoot;
    // Both time stamps are optional members, yet a decoded note must carry them; the other
    // optional members have no such rule.
    static const rec::Schema<T> s("QuickNoteRoot", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, note).json("note"),
                                      VORN_FIELD(T, createdAt).json("created_at").require(),
                                      VORN_FIELD(T, updatedAt).json("updated_at").require(),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                  });
    return s;
}

const rec::Schema<FilesObject>& FilesObject::schema() {
    using T = FilesObject;
    // Unlike tags, files get no default for is_delete, so the member can stay empty, which is
    // neither 0 nor 1.
    static const rec::Schema<T> s("FilesObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, type).json("type"),
                                      VORN_FIELD(T, url).json("url"),
                                      VORN_FIELD(T, label).json("label"),
                                      VORN_FIELD(T, extension).json("extension"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

Result<ProductTags> productTagsFromJson(std::string_view text) { return rec::decodeRoot<ProductTagObject>(text); }
Result<QucikNote> qucikNoteFromJson(std::string_view text) { return rec::decodeRoot<QuickNoteRoot>(text); }
Result<FilesRoot> filesRootFromJson(std::string_view text) { return rec::decodeRoot<FilesObject>(text); }

}  // namespace vorn

#include "catalogue/ProductTagObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ProductTagObject>& ProductTagObject::schema() {
    using T = ProductTagObject;
    static const rec::Schema<T> s("ProductTagObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::id, "id").json("id"),
                                      field(&T::tag, "tag").json("tag"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete").orDefault(int64_t{0}),
                                  },
                                  {},
                                  // The tag download's mark is taken as it comes, whatever its type.
                                  rec::RootRules{.lastUpdatedAnyToText = true});
    return s;
}

const rec::Schema<QuickNoteRoot>& QuickNoteRoot::schema() {
    using T = QuickNoteRoot;
    static const rec::Schema<T> s("QuickNoteRoot", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::note, "note").json("note"),
                                      field(&T::createdAt, "createdAt").json("created_at").require(),
                                      field(&T::updatedAt, "updatedAt").json("updated_at").require(),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                  });
    return s;
}

const rec::Schema<FilesObject>& FilesObject::schema() {
    using T = FilesObject;
    static const rec::Schema<T> s("FilesObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::type, "type").json("type"),
                                      field(&T::url, "url").json("url"),
                                      field(&T::label, "label").json("label"),
                                      field(&T::extension, "extension").json("extension"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

Result<ProductTags> productTagsFromJson(std::string_view text) { return rec::decodeRoot<ProductTagObject>(text); }
Result<QucikNote> qucikNoteFromJson(std::string_view text) { return rec::decodeRoot<QuickNoteRoot>(text); }
Result<FilesRoot> filesRootFromJson(std::string_view text) { return rec::decodeRoot<FilesObject>(text); }

}  // namespace vorn

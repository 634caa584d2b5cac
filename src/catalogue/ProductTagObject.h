#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A short label on a product's kiosk tile. The product id is held as its decimal text.
struct ProductTagObject {
    std::string productId;
    int64_t id = 0;
    std::string tag;
    int64_t userId = 0;
    int64_t isDelete = 0;

    static const rec::Schema<ProductTagObject>& schema();
    VORN_COPY_WITH(ProductTagObject)
    static ProductTagObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ProductTagObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// A ready-made text for the note of an order line.
struct QuickNoteRoot {
    int64_t id = 0;
    std::optional<int64_t> userId;
    std::optional<std::string> note;
    std::optional<rec::DateTime> createdAt;
    std::optional<rec::DateTime> updatedAt;
    std::optional<int64_t> isDelete;

    static const rec::Schema<QuickNoteRoot>& schema();
    VORN_COPY_WITH(QuickNoteRoot)
    static QuickNoteRoot fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<QuickNoteRoot>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// A file uploaded to the back office; the kiosk shows a modifier's picture from it.
struct FilesObject {
    int64_t id = 0;
    std::optional<int64_t> userId;
    std::optional<std::string> type;
    std::optional<std::string> url;
    std::optional<std::string> label;
    std::optional<std::string> extension;
    std::optional<int64_t> isDelete;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static const rec::Schema<FilesObject>& schema();
    VORN_COPY_WITH(FilesObject)
    static FilesObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<FilesObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

using ProductTags = rec::DownloadRoot<ProductTagObject>;
using QucikNote = rec::DownloadRoot<QuickNoteRoot>;
using FilesRoot = rec::DownloadRoot<FilesObject>;
Result<ProductTags> productTagsFromJson(std::string_view text);
Result<QucikNote> qucikNoteFromJson(std::string_view text);
Result<FilesRoot> filesRootFromJson(std::string_view text);

struct ProductTagObjectQueryFilter {
    static store::Cond productIdEqualTo(const std::string& v) { return store::q::eq(&ProductTagObject::productId, v); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ProductTagObject::isDelete, int64_t{0}); }
};
struct QuickNoteRootQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&QuickNoteRoot::isDelete, int64_t{0}); }
};
struct FilesObjectQueryFilter {
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&FilesObject::id, v); }
    // The file lookup keeps records flagged 1, the one deleted-flag filter that does.
    static store::Cond isDeleteEqualTo() { return store::q::eq(&FilesObject::isDelete, int64_t{1}); }
};

}  // namespace vorn

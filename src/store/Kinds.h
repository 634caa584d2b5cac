#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "record/Codec.h"

namespace vorn::store {

class Store;

// One record kind of an area, declared once in the area's table: where the back office serves its
// download, how the download reads (its envelope), and the collection it is kept in. Registration, the
// simulator and the tests walk the tables.
struct Kind {
    std::string name;                      // the record kind
    std::string path;                      // the download under the API base (GET <path>?timestamp=<mark>); empty: none
    const rec::TableInfo* table = nullptr;  // the collection; nullptr: held in memory only
    std::string recordKey;                 // the JSON key naming a record: its replacing unique key, else its id
    // Decodes a download of the kind: the number of records, or the failure (logged).
    std::function<Result<size_t>(std::string_view text, const rec::DecodeContext& ctx)> decode;
};

namespace detail {
template <class R>
std::string recordKeyOf() {
    const rec::Schema<R>& s = R::schema();
    for (const auto& ix : s.indexes)
        if (ix.unique && ix.replace && !ix.columns.empty())
            if (int f = s.fieldIndex(ix.columns.front()); f >= 0 && !s.fields[f].keys.empty()) return s.fields[f].keys.front();
    return s.idKey;
}
template <class D>
size_t countOf(const D& data) {
    if constexpr (rec::EnvelopeData<D>::list && rec::EnvelopeData<D>::optional) return data ? data->size() : 0;
    else if constexpr (rec::EnvelopeData<D>::list) return data.size();
    else if constexpr (rec::EnvelopeData<D>::optional) return data ? 1 : 0;
    else return 1;
}
}  // namespace detail

// A kind downloaded from `path` into the envelope `Root` (by default the kind's download root, read as it
// streams in); `stored`: kept in its collection.
template <class R, class Root = rec::DownloadRoot<R>>
Kind downloadedKind(std::string path, bool stored = true) {
    Kind k{R::schema().kind, std::move(path), stored ? &R::schema() : nullptr, detail::recordKeyOf<R>(), nullptr};
    k.decode = [](std::string_view text, const rec::DecodeContext& ctx) -> Result<size_t> {
        Result<Root> root = [&] {
            if constexpr (std::is_same_v<Root, rec::DownloadRoot<R>>) return rec::decodeRoot<R>(text, ctx);
            else return rec::decodeReply<Root>(text, ctx);
        }();
        if (!root) return root.error();
        return detail::countOf(root->data);
    };
    return k;
}

// A kind kept on this terminal only: a collection, never downloaded.
template <class R>
Kind localKind() {
    return Kind{R::schema().kind, {}, &R::schema(), detail::recordKeyOf<R>(), nullptr};
}

// Creates the collection of every stored kind of the table.
Status registerKinds(Store& db, const std::vector<Kind>& kinds);
// The kind of the table downloaded from `path`; nullptr when none is.
const Kind* kindAt(const std::vector<Kind>& kinds, std::string_view path);

}  // namespace vorn::store

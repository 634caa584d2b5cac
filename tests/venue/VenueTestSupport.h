#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"
#include "store/Store.h"

namespace vorn::test {

// A JSON object with some members replaced; a member given as `absent()` is removed.
inline Json absent() { return Json::binary({}); }
inline Json with(Json base, const std::vector<std::pair<std::string, Json>>& changes) {
    for (const auto& [k, v] : changes) {
        if (v.is_binary()) base.erase(k);
        else base[k] = v;
    }
    return base;
}

inline std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// A fresh database in a temporary folder with the given collections.
template <class... Rs>
class TempStore {
public:
    TempStore() {
        auto s = store::Store::open(dir_.path());
        EXPECT_TRUE(s.ok());
        db = std::move(*s);
        const bool ok = (db->registerCollection<Rs>().ok() && ...);
        EXPECT_TRUE(ok);
    }
    QTemporaryDir dir_;
    std::unique_ptr<store::Store> db;
};

// One row of a condition table: the condition and the ids of the records it must find, in id order.
struct CondCase {
    const char* name;
    store::Cond cond;
    std::vector<int64_t> ids;
};

// Ids of the records a query found, in result order.
template <class R, class Id>
std::vector<int64_t> idsOf(const std::vector<R>& rs, Id R::*idField) {
    std::vector<int64_t> out;
    for (const auto& r : rs) {
        if constexpr (std::is_same_v<Id, std::optional<int64_t>>) out.push_back((r.*idField).value_or(-1));
        else out.push_back(r.*idField);
    }
    return out;
}

}  // namespace vorn::test

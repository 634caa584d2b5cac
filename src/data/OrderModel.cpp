/*
 * Copies order lines, looks up the records they refer to, and turns them into JSON and back.
 * Reading goes through small helpers that treat a missing member and a null one alike, and the
 * first error ends the decode. The two directions do not cover the same members: fromJson also
 * reads batch, printKot, createBy and refund, which toJson leaves out, while toJson adds
 * combo_name and price_tag_name, which fromJson ignores.
 */
#include "core/ParseInteger.h"
#include "data/OrderModel.h"

#include "data/KitchenDoneMarks.h"
#include "deals/ComboObject.h"
#include "store/Store.h"

namespace vorn {

namespace {

template <class T>
Json orNull(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

Error decodeError(const std::string& what) { return fail("OrderModel: " + what, Error::Code::Decode); }

// A present, non-null member.
const Json* member(const Json& j, const char* k) {
    // The pointer leads into `j` itself, so it is good only while `j` lives unchanged.
    auto it = j.find(k);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Leaves `out` as it was when the member is absent or null, and also for "" when `emptyIsNone` is
// set.
Status readText(const Json& j, const char* k, std::optional<std::string>& out, bool emptyIsNone = false) {
    const Json* m = member(j, k);
    if (!m) return {};
    if (!m->is_string()) return decodeError(std::string("\"") + k + "\" must be a text");
    std::string s = m->get<std::string>();
    if (!(emptyIsNone && s.empty())) out = std::move(s);
    return {};
}

// An absent member leaves `out` untouched, so a caller reusing one variable must reset it first.
// The number's stored type decides: 2 passes, 2.0 is refused.
Status readWhole(const Json& j, const char* k, std::optional<int64_t>& out) {
    const Json* m = member(j, k);
    if (!m) return {};
    if (!m->is_number_integer()) return decodeError(std::string("\"") + k + "\" must be a whole number");
    out = m->get<int64_t>();
    return {};
}

// Unlike the two readers above, this one makes an absent or null member an error.
Status readRequiredNumber(const Json& j, const char* k, double& out) {
    const Json* m = member(j, k);
    if (!m || !m->is_number()) return decodeError(std::string("\"") + k + "\" must be a number");
    out = m->get<double>();
    return {};
}

}  // namespace

// The outer optional says whether to replace the id, the inner one is the new id:
// withId(std::nullopt) clears it, while withCount(2) keeps it. Changing the count leaves paidCount
// and the modifiers as they were.
OrderModel OrderModel::copyWith(std::optional<std::optional<std::string>> newId, std::optional<double> newCount) const {
    OrderModel c = *this;
    if (newId) c.id = *newId;
    if (newCount) c.count = *newCount;
    c.isCustomerReward = false;
    c.rewardProductIds.clear();
    return c;
}

// Only a product without a category id is an error; an id the store finds nothing for comes back
// as a successful, empty result.
Result<std::optional<CategoryObject>> OrderModel::getCategory(store::Store& db) const {
    if (!menu.categoryId) return fail("the product " + std::to_string(menu.id) + " has no category", Error::Code::Invalid);
    return db.get<CategoryObject>(*menu.categoryId);
}

std::optional<SubCategoryObject> OrderModel::getSubCategoryById(store::Store& db) const {
    if (!menu.subcategoryId) return std::nullopt;
    return db.get<SubCategoryObject>(*menu.subcategoryId);
}

bool OrderModel::isCompleted(store::Store& db, const Pref& pref) const { return KitchenDoneMarks::isDone(db, pref, id.value_or("")); }

Json OrderModel::toJson(store::Store* db) const {
    std::string comboName;
    // The name is a best effort: with no store, no combo id, an id that does not parse as an
    // integer or no such combo, it stays empty and the line is still written.
    if (db && comboId && !comboId->empty())
        if (auto n = parseInteger(*comboId))
            if (auto combo = db->get<ComboObject>(*n)) comboName = combo->comboName;
    Json j = Json::object();
    j["id"] = orNull(id);
    j["count"] = count;
    j["voidItem"] = voidItem;
    j["voidReason"] = orNull(voidReason);
    j["kitchenNote"] = orNull(kitchenNote);
    j["notePrice"] = orNull(notePrice);
    j["rateOfDiscount"] = orNull(rateOfDiscount);
    j["tempRate"] = tempRate;
    j["menu"] = menu.toJson();
    j["size"] = orNull(size);
    j["paidcount"] = paidCount;
    // An absent tag, combo batch or combined price is written as "" where other absent values
    // become null; fromJson takes "" as none for these three.
    j["tag"] = tag ? tag->toJson() : Json("");
    j["price_tag_name"] = tag ? tag->tagName : std::string();
    j["promoId"] = orNull(promoId);
    j["customerPromoId"] = orNull(customerPromoId);
    j["combo_id"] = orNull(comboId);
    j["combo_name"] = comboName;
    j["combo_batch_id"] = comboBatch ? Json(*comboBatch) : Json("");
    j["combo_combined_price"] = comboCombinedPrice ? Json(*comboCombinedPrice) : Json("");
    Json mods = Json::array();
    for (const auto& m : modifiers) mods.push_back(m.toJson());
    j["modifiers"] = std::move(mods);
    return j;
}

Result<OrderModel> OrderModel::fromJson(const Json& j) {
    if (!j.is_object()) return decodeError("expected an object");
    OrderModel o;
    if (const Json* id = member(j, "id")) {
        // Ids are plain text; one sent as a number keeps its digits.
        if (id->is_string()) o.id = id->get<std::string>();
        else if (id->is_number_integer()) o.id = std::to_string(id->get<int64_t>());
        else return decodeError("\"id\" must be a text");
    }
    if (const Json* c = member(j, "count")) {
        if (!c->is_number()) return decodeError("\"count\" must be a number");
        o.count = c->get<double>();
    }
    std::optional<int64_t> whole;
    for (auto [k, field] : {std::pair{"voidItem", &o.voidItem}, std::pair{"printKot", &o.printKot}, std::pair{"createBy", &o.createBy},
                            std::pair{"paidcount", &o.paidCount}}) {
        // Without this reset, a line with voidItem 1 and no printKot would read printKot as 1,
        // because readWhole leaves the previous value standing.
        whole.reset();
        if (Status st = readWhole(j, k, whole); !st) return st.error();
        *field = whole.value_or(0);
    }
    std::optional<std::string> batch;
    if (Status st = readText(j, "batch", batch); !st) return st.error();
    o.batch = batch.value_or("");
    for (auto [k, field] : {std::pair{"voidReason", &o.voidReason}, std::pair{"kitchenNote", &o.kitchenNote}, std::pair{"size", &o.size},
                            std::pair{"promoId", &o.promoId}, std::pair{"combo_id", &o.comboId}})
        if (Status st = readText(j, k, *field); !st) return st.error();
    if (Status st = readText(j, "combo_batch_id", o.comboBatch, true); !st) return st.error();
    double notePrice = 0, rateOfDiscount = 0;
    if (Status st = readRequiredNumber(j, "notePrice", notePrice); !st) return st.error();
    if (Status st = readRequiredNumber(j, "rateOfDiscount", rateOfDiscount); !st) return st.error();
    if (Status st = readRequiredNumber(j, "tempRate", o.tempRate); !st) return st.error();
    // The reader fills plain doubles, so after a successful decode both optionals hold a value,
    // even if it is 0.
    o.notePrice = notePrice;
    o.rateOfDiscount = rateOfDiscount;
    if (Status st = readWhole(j, "customerPromoId", o.customerPromoId); !st) return st.error();
    if (Status st = readWhole(j, "refund", o.refund); !st) return st.error();
    if (const Json* p = member(j, "combo_combined_price")) {
        // Only a real number or "" passes; a price sent as text, such as "12.5", is refused.
        if (p->is_number()) o.comboCombinedPrice = p->get<double>();
        else if (!(p->is_string() && p->get<std::string>().empty()))
            return decodeError("\"combo_combined_price\" must be a number or \"\"");
    }
    // The product and price tag readers report faults by throwing DecodeError, which is turned
    // here into the error result the rest of this function uses.
    try {
        const Json* menu = member(j, "menu");
        if (!menu) return decodeError("\"menu\" is required");
        o.menu = ProductObject::fromJson(*menu);
        if (const Json* tag = member(j, "tag")) {
            // Both "" and {} mean no tag, so neither reaches the tag's own reader.
            const bool empty = (tag->is_string() && tag->get<std::string>().empty()) || (tag->is_object() && tag->empty());
            if (!empty) o.tag = PriceTagObject::fromJson(*tag);
        }
    } catch (const rec::DecodeError& e) {
        return decodeError(e.what());
    }
    const Json* mods = member(j, "modifiers");
    // The list must be present even when the line has no modifiers; [] is the way to say so.
    if (!mods || !mods->is_array()) return decodeError("\"modifiers\" must be a list");
    for (const auto& m : *mods) {
        auto mm = ModifierModel::fromJson(m);
        if (!mm) return mm.error();
        o.modifiers.push_back(std::move(*mm));
    }
    return o;
}

}  // namespace vorn

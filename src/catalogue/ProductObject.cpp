/*
 * Maps a menu item to its JSON keys, columns and indexes, decodes product downloads and
 * single-product replies, and makes the adjusted copy for weighed products. The schema drives
 * decoding and encoding, so the members it leaves out, namely the cart line's count, modifiers and
 * size, do not reach the JSON form. Some missing keys are filled with defaults, which decides
 * whether a downloaded product later passes the hidden and sync conditions.
 */
#include "catalogue/ProductObject.h"

namespace vorn {

using P = ProductObject;

// The cost and the two time stamps may be empty in memory, yet a decoded record must carry them. A
// record without is_sync gets 1 and so stays out of the partial index, which holds only rows with
// 0. Without is_hidden it gets 0 and counts as visible. A record lacking both keys thus passes
// isHiddenEqualTo but not is_syncEqualTo. Index lists use member names, such as categoryId, not
// JSON keys.
const rec::Schema<ProductObject>& ProductObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<P> s("ProductObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(P, id).json("id"),
                                      VORN_FIELD(P, categoryId).json("category_id"),
                                      VORN_FIELD(P, subcategoryId).json("subcategory_id"),
                                      VORN_FIELD(P, userId).json("user_id"),
                                      VORN_FIELD(P, name).json("name"),
                                      VORN_FIELD(P, shortName).json("short_name"),
                                      VORN_FIELD(P, description).json("description"),
                                      VORN_FIELD(P, salePrice).json("sale_price"),
                                      VORN_FIELD(P, photo).json("photo"),
                                      VORN_FIELD(P, color).json("color"),
                                      VORN_FIELD(P, vatId).json("vat_id"),
                                      VORN_FIELD(P, code).json("code"),
                                      VORN_FIELD(P, tags).json("tags"),
                                      VORN_FIELD(P, banner).json("banner"),
                                      VORN_FIELD(P, show_only).json("show_only"),
                                      VORN_FIELD(P, askprice).json("askprice"),
                                      VORN_FIELD(P, askqty).json("askqty"),
                                      VORN_FIELD(P, kitchennote).json("kitchennote"),
                                      VORN_FIELD(P, weight).json("weight"),
                                      VORN_FIELD(P, discountable).json("discountable"),
                                      VORN_FIELD(P, cost).json("cost").require(),
                                      VORN_FIELD(P, isDelete).json("is_delete"),
                                      VORN_FIELD(P, createdAt).json("created_at").require(),
                                      VORN_FIELD(P, updatedAt).json("updated_at").require(),
                                      VORN_FIELD(P, isInventory).json("is_inventory"),
                                      VORN_FIELD(P, position).json("position").orDefault(int64_t{0}).storedDefaultValue(int64_t{0}),
                                      VORN_FIELD(P, is_inactive).json("is_inactive").orDefault(int64_t{0}),
                                      VORN_FIELD(P, isHidden).json("is_hidden").orDefault(int64_t{0}),
                                      VORN_FIELD(P, is_sync).json("is_sync").orDefault(int64_t{1}),
                                      VORN_FIELD(P, inactive_reason).json("inactive_reason").orDefault(std::string{}),
                                  },
                                  {
                                      rec::plainIndex({"categoryId"}),
                                      rec::plainIndex({"subcategoryId"}),
                                      rec::plainIndex({"isDelete"}),
                                      // The catalogue up-sync looks for changed products every 30 seconds.
                                      rec::partialIndex("ix_ProductObject_unsynced", {"is_sync"}, "\"is_sync\" = 0"),
                                      // The order screen and the kiosk search per keystroke.
                                      rec::searchIndex({"name", "shortName", "code"}),
                                      rec::searchIndex({"name"}),
                                  },
                                  rec::EnvelopeRules{.status = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText});
    return s;
}

ProductObject ProductObject::copyWith() const {
    // Starts from the stored members, so the cart line state does not come along: the copy begins
    // with count 0, no modifiers and no size.
    ProductObject c = rec::copyStored(*this);
    // Set to 0 rather than emptied, as both members are optional and 0 is a definite no. A product
    // with weight 1 and askqty 1 comes out with 0 and 0.
    c.weight = 0;
    c.askqty = 0;
    return c;
}

// The envelope rules at the end of the schema let a product download arrive without a status.
Result<ProductModel> productModelFromJson(std::string_view text) { return rec::decodeRoot<ProductObject>(text); }
Result<ProductModelN> productModelNFromJson(std::string_view text) { return rec::decodeSingle<ProductObject>(text); }

// The reply type has ProductObject as template argument, so an unqualified call finds this
// function from another namespace as well.
Json toJson(const ProductModelN& reply) { return reply.toJson(); }

}  // namespace vorn

/*
 * Serves catalogue reads from this terminal's store, either by passing the database, clock or
 * settings on to the free catalogue functions or by building the query here. Two coroutine lookups
 * try the store first and, on a miss, ask the fetch port and keep what it returns. The record
 * setters work on their own copy, clear its is_sync and put it in one write transaction, handing
 * the outcome back to the caller. Combo group reads share one filter, and a snapshot call gathers
 * the sales records for sending again.
 */
#include "data/MenuQueries.h"

#include "data/DataSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/RecordFetchPort.h"
#include "deals/DealQueries.h"
#include "record/JsonParse.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

namespace {
const QString kArea = QStringLiteral("data");

// Writes a record in a transaction of its own; a failure is logged, and the caller still has the record.
template <class R>
void storeFetched(store::Store& db, R& r, const char* kind) {
    // The status stops here because the fetched record is still good for the caller. The cost of a
    // failed write is only that the next lookup misses the store and fetches again.
    if (Status st = db.write([&]() -> Status { return db.put(r); }); !st)
        Log::warning(kArea, QString::fromStdString(std::string(kind) + " fetched but not stored: " + st.error().message));
}
}  // namespace

// The vorn:: prefix is needed in this and the other forwarding methods: inside the class the bare
// name finds the member itself, not the free function that takes the database.
std::vector<int64_t> MenuQueries::getExclusions(exclusionKeys kind) { return vorn::getExclusions(ctx_.db(), kind); }

// --- categories ---

std::vector<CategoryObject> MenuQueries::getAllCategory(bool selfkiosk) {
    return vorn::getAllCategory(ctx_.db(), selfkiosk, ctx_.clock.now());
}

std::vector<CategoryObject> MenuQueries::getAllCategoryForPrint() {
    // The comparison with an empty string drops unnamed categories. The zero given to sortBy
    // stands in for a missing position, so such a category sorts ahead of positive positions.
    return ctx_.db()
        .query<CategoryObject>()
        .where(q::gt(&CategoryObject::catName, std::string{}))
        .sortBy(&CategoryObject::position, int64_t{0})
        .findAll();
}

std::optional<CategoryObject> MenuQueries::getCategoryByCategoryId(int64_t catId) { return ctx_.db().get<CategoryObject>(catId); }

std::vector<int64_t> MenuQueries::getUberAndHubsterCategory() {
    // Only the end of the name counts: "Pizza UBER" matches, "UBER Pizza" does not. The result
    // holds ids alone, not the category records.
    return ctx_.db().query<CategoryObject>().where(q::endsWith(&CategoryObject::catName, "UBER")).property(&CategoryObject::catId);
}

// Ticket types are compared exactly, so "PICKUP" has a setting while "pickup" falls through to the
// last branch. A type without a setting, such as "retail", gives an empty list, which callers must
// read as no restriction and not as nothing allowed.
std::vector<int64_t> MenuQueries::filteredCategory(const std::string& ticketType) {
    std::string text;
    if (ticketType == "dining") text = ctx_.pref.get(key::DINE_IN_CATEGORY);
    else if (ticketType == "delivery") text = ctx_.pref.get(key::DELIVERY_CATEGORY);
    else if (ticketType == "bar") text = ctx_.pref.get(key::BAR_CATEGORY);
    else if (ticketType == "takeout") text = ctx_.pref.get(key::TAKEOUT_CATEGORY);
    else if (ticketType == "PICKUP") text = ctx_.pref.get(key::PICKUPCATEGORY);
    else return {};
    // Anything but a list of whole numbers lifts the restriction rather than hiding the whole menu.
    const Json j = rec::parseJsonText(text);
    if (!j.is_array()) return {};
    std::vector<int64_t> ids;
    for (const auto& e : j) {
        // One element of the wrong kind discards the ids gathered so far: [3, 7] gives 3 and 7,
        // but [3, "7"] gives an empty list, not just 3. A partial list would hide categories that
        // the setting meant to offer.
        if (!e.is_number_integer()) return {};
        ids.push_back(e.get<int64_t>());
    }
    return ids;
}

std::vector<SubCategoryObject> MenuQueries::getSubCategory(std::optional<int64_t> categoryId) {
    return vorn::getSubCategory(ctx_.db(), categoryId);
}

std::optional<SubCategoryObject> MenuQueries::getSubCategoryById(int64_t subId) { return ctx_.db().get<SubCategoryObject>(subId); }

Status MenuQueries::setCategory(CategoryObject category) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        // Cleared before the put so that the stored row carries the upload mark. The parameter is
        // a copy, so the caller's own object keeps its old is_sync.
        category.is_sync = 0;
        return db.put(category);
    });
}

// --- products ---

std::vector<ProductObject> MenuQueries::getFoodMenuOfCategoryOrSubcategory(int64_t categoryId, std::optional<int64_t> subcategoryId) {
    return vorn::getFoodMenuOfCategoryOrSubcategory(ctx_.db(), categoryId, subcategoryId);
}

std::vector<ProductObject> MenuQueries::loadAllProducts() { return vorn::loadAllProducts(ctx_.db()); }

std::vector<ProductObject> MenuQueries::getAllProductsSortedByCategroy() { return vorn::getAllProductsSortedByCategroy(ctx_.db()); }

std::vector<ProductObject> MenuQueries::filterProducts(const std::string& text, std::optional<int64_t> limit) {
    return vorn::filterProducts(ctx_.db(), text, limit);
}

std::vector<ProductObject> MenuQueries::productSearch(const std::string& text, std::optional<int64_t> limit) {
    return vorn::productSearch(ctx_.db(), text, ctx_.clock.now(), limit);
}

std::optional<ProductObject> MenuQueries::findProductByCode(const std::string& code) {
    // A scale label without a code names no product.
    if (code.empty()) return std::nullopt;
    // The match is on the whole code and carries no isDelete condition, so a caller that sells the
    // result has to check that itself. Only one product comes back even if several share the code.
    return ctx_.db().query<ProductObject>().where(q::eq(&ProductObject::code, code)).findFirst();
}

std::optional<ProductObject> MenuQueries::getFoodById(int64_t id) { return ctx_.db().get<ProductObject>(id); }

// Reads the store only and never fetches, unlike getFoodByIdSync. A miss becomes a NotFound error,
// so callers can pass the failure on instead of testing an optional.
Result<ProductObject> MenuQueries::productByIdSync(int64_t id) {
    if (auto p = ctx_.db().get<ProductObject>(id)) return std::move(*p);
    return fail("no product " + std::to_string(id), Error::Code::NotFound);
}

QCoro::Task<std::optional<ProductObject>> MenuQueries::getFoodByIdSync(int64_t id) {
    // The store reference and the port pointer are taken into locals before the wait, and the code
    // after it uses only those. The store must still exist when the reply arrives.
    store::Store& db = ctx_.db();
    if (auto stored = db.get<ProductObject>(id)) co_return stored;
    RecordFetchPort* fetch = fetch_;
    // Without a port, set through setRecordFetch, a product missing here gives the same empty
    // answer as one the fetch could not supply.
    if (!fetch) co_return std::nullopt;
    std::optional<ProductObject> fetched = co_await fetch->singleProduct(std::to_string(id));
    // Stored as received, with is_sync untouched, unlike setProduct, which marks a local change
    // for upload. Once the write succeeds, the next call for this id is answered from the store.
    if (fetched) storeFetched(db, *fetched, "product");
    co_return fetched;
}

Status MenuQueries::setProduct(ProductObject product) {
    auto& db = ctx_.db();
    product.is_sync = 0;
    return db.write([&]() -> Status { return db.put(product); });
}

// --- modifiers ---

QCoro::Task<std::optional<ModifiersObject>> MenuQueries::getModifierObject(int64_t id) {
    Log::debug(kArea, QStringLiteral("getModifierObject"));
    Log::debug(kArea, [id] { return QString::number(id); });
    store::Store& db = ctx_.db();
    // Follows the same path as getFoodByIdSync: a stored modifier returns at once without touching
    // the port, and only a miss goes on to the fetch and the write.
    if (auto stored = db.get<ModifiersObject>(id)) co_return stored;
    Log::debug(kArea, QStringLiteral("getModifierObject null ***************"));
    RecordFetchPort* fetch = fetch_;
    if (!fetch) co_return std::nullopt;
    std::optional<ModifiersObject> fetched = co_await fetch->singleModifier(std::to_string(id));
    if (fetched) storeFetched(db, *fetched, "modifier");
    co_return fetched;
}

std::optional<ModifierCategoryObject> MenuQueries::getModifierCategoy(int64_t modicatId) {
    // Searches by the modicatId field instead of calling db.get, so more than one row could match
    // and the first is taken.
    return ctx_.db().query<ModifierCategoryObject>().where(q::eq(&ModifierCategoryObject::modicatId, modicatId)).findFirst();
}

std::vector<ModifierGroup> MenuQueries::getModifierGroups(std::optional<int64_t> productCategoryId, int64_t productId,
                                                          std::optional<int64_t> sizeId, bool forKiosk) {
    return vorn::getModifierGroups(ctx_.db(), productCategoryId, productId, sizeId, forKiosk);
}

std::optional<ModifierCategoryObject> MenuQueries::getModifierCategoriesByCategoryId(int64_t modicatId) {
    return vorn::getModifierCategoriesByCategoryId(ctx_.db(), modicatId);
}

std::vector<ModifiersObject> MenuQueries::getModifiersByCategoryId(int64_t modicatId) {
    return vorn::getModifiersByCategoryId(ctx_.db(), modicatId);
}

std::vector<ProductModifierObject> MenuQueries::getProductModifierMapping(int64_t productCategoryId) {
    return vorn::getProductModifierMapping(ctx_.db(), productCategoryId);
}

std::vector<SizeExcludedModifiersObject> MenuQueries::getAllExcludedSizeObjectsBySizeId(int64_t sizeId) {
    return vorn::getAllExcludedSizeObjectsBySizeId(ctx_.db(), sizeId);
}

std::vector<ModifiersObject> MenuQueries::loadModifiers() { return vorn::loadModifiers(ctx_.db()); }

Status MenuQueries::setModifiers(ModifiersObject modifier) {
    auto& db = ctx_.db();
    modifier.is_sync = 0;
    return db.write([&]() -> Status { return db.put(modifier); });
}

// --- sizes, price tags, tags, files, notes ---

std::vector<SizesObject> MenuQueries::getSizeByProduct(int64_t productId) {
    return vorn::getSizeByProduct(ctx_.db(), ctx_.pref, productId);
}

std::optional<SizesObject> MenuQueries::getSizeBySizeId(int64_t id) { return ctx_.db().get<SizesObject>(id); }

std::optional<PriceTagObject> MenuQueries::priceTag(std::optional<int64_t> id) {
    // Lets callers pass an optional tag id straight through: no id means no tag, and the
    // dereference below is reached only with a value.
    if (!id) return std::nullopt;
    return ctx_.db().get<PriceTagObject>(*id);
}

std::vector<PriceTagObject> MenuQueries::getPriceTags() {
    return ctx_.db().query<PriceTagObject>().where(q::eq(&PriceTagObject::isDelete, int64_t{0})).findAll();
}

std::vector<ProductPriceTagObject> MenuQueries::getProductPriceTagByTagId(int64_t tagId) {
    // Unlike getPriceTags, this puts no isDelete condition on the rows, so callers get all the
    // entries recorded for the tag.
    return ctx_.db().query<ProductPriceTagObject>().where(q::eq(&ProductPriceTagObject::pricetagsId, tagId)).findAll();
}

std::optional<ProductPriceTagObject> MenuQueries::getProductPriceTagByTagIdAndProductId(int64_t tagId, int64_t productId) {
    return ctx_.db()
        .query<ProductPriceTagObject>()
        .where(q::eq(&ProductPriceTagObject::pricetagsId, tagId))
        .where(q::eq(&ProductPriceTagObject::productId, productId))
        .findFirst();
}

std::vector<ProductTagObject> MenuQueries::getTags(int64_t productId) {
    // Tag rows hold the product id as text, so the number is converted before comparing: product
    // 42 is looked up as "42".
    return ctx_.db()
        .query<ProductTagObject>()
        .where(q::eq(&ProductTagObject::productId, std::to_string(productId)))
        .where(q::eq(&ProductTagObject::isDelete, int64_t{0}))
        .findAll();
}

std::vector<ProductTagObject> MenuQueries::getAllTags() {
    return ctx_.db().query<ProductTagObject>().where(q::eq(&ProductTagObject::isDelete, int64_t{0})).findAll();
}

std::optional<FilesObject> MenuQueries::getFilesObjectById(int64_t id) {
    // The flag must be 1 here, the reverse of the tag and note queries nearby. Aligning it with
    // them would lose the kiosk's modifier pictures.
    return ctx_.db().query<FilesObject>().where(q::eq(&FilesObject::id, id)).where(q::eq(&FilesObject::isDelete, int64_t{1})).findFirst();
}

std::vector<QuickNoteRoot> MenuQueries::getquickNote() {
    return ctx_.db().query<QuickNoteRoot>().where(q::eq(&QuickNoteRoot::isDelete, int64_t{0})).findAll();
}

// --- combo group products ---

std::vector<ComboGroupProductObject> MenuQueries::groupProducts(int64_t groupId, bool excludeHidden) {
    auto& db = ctx_.db();
    auto entries = deals::liveProductsOfGroup(db, groupId);
    std::vector<int64_t> excluded;
    bool dropHidden = false;
    // When excludeHidden is false, the list stays empty and dropHidden stays false, so the shared
    // filter below can only remove entries whose product is deleted.
    if (excludeHidden) {
        excluded = vorn::getExclusions(db, exclusionKeys::PRODUCT);
        // The setting is negated: switching use_delete_combo_items on keeps hidden products in the
        // group.
        dropHidden = !ctx_.pref.get(key::use_delete_combo_items);
    }
    // Take entries for products 5 (excluded), 6 (hidden) and 7 (not stored), none deleted. With
    // excludeHidden true and the setting off, only 7 remains; with excludeHidden false, all three
    // stay.
    std::erase_if(entries, [&](const ComboGroupProductObject& e) {
        // Tested before the product is read, so an excluded entry goes even when its product is
        // not in the store.
        if (std::find(excluded.begin(), excluded.end(), e.productId) != excluded.end()) return true;
        auto product = db.get<ProductObject>(e.productId);
        if (!product) return false;
        return product->isDelete == int64_t{1} || (dropHidden && product->isHidden == int64_t{1});
    });
    return entries;
}

std::vector<ComboGroupProductObject> MenuQueries::groupProductCategoryObjects(int64_t groupId) { return groupProducts(groupId, false); }

std::vector<ComboGroupProductObject> MenuQueries::groupProductCategoryObjectsExcludeHidden(int64_t groupId) {
    return groupProducts(groupId, true);
}

// --- kiosk pictures ---

std::vector<SelfKioskImage> MenuQueries::getSelfKioskImages() { return vorn::getSelfKioskImages(ctx_.db()); }
Status MenuQueries::insertSelfkioskImage(SelfKioskImage& image) { return vorn::insertSelfkioskImage(ctx_.db(), image); }
Status MenuQueries::updateSelfKiosk(SelfKioskImage& image) { return vorn::updateSelfKiosk(ctx_.db(), image); }
Status MenuQueries::deleteSelfKioskImage(int64_t id) { return vorn::deleteSelfKioskImage(ctx_.db(), id); }

SalesSnapshot MenuQueries::getAllData(std::optional<int64_t> sinceMs) {
    auto& db = ctx_.db();
    // What the re-upload sends: training records stay out, they never leave the terminal.
    auto after = [&](auto query, auto member) {
        // The bound is strict: with sinceMs 1000, a record stamped 1000 is left out and one
        // stamped 1001 is sent. The query parameter is changed in place, which is why the result
        // of where is not used.
        if (sinceMs) query.where(q::gt(member, *sinceMs));
        using R = typename std::decay_t<decltype(query.findAll())>::value_type;
        // The check runs at compile time, so record types without a trainingMode member still
        // compile and simply skip this condition.
        if constexpr (requires(const R& r) { r.trainingMode; }) query.where(q::ne(&R::trainingMode, true));
        return query.findAll();
    };
    // The initialisers must keep the order of SalesSnapshot's members. The time field differs by
    // kind: payments are picked by date and order modifiers by createAt, the rest by updateAt.
    return SalesSnapshot{
        after(db.query<CustomerObject>(), &CustomerObject::updateAt),
        after(db.query<TicketsObject>(), &TicketsObject::updateAt),
        after(db.query<PaymentRecordObject>(), &PaymentRecordObject::date),
        after(db.query<OrderModifierObject>(), &OrderModifierObject::createAt),
        after(db.query<OrderObject>(), &OrderObject::updateAt),
    };
}

}  // namespace vorn

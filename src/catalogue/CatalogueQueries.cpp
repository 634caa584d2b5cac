/*
 * Answers which stored categories, products, modifiers and sizes may be shown, and keeps the
 * printers' category lists in step with the categories. Reads of categories, products and
 * modifiers leave out what the exclusion records name, looked up afresh for each query. For the
 * kiosk, getAllCategory also narrows by weekday and time of day, and productSearch builds on its
 * result. getModifierGroups joins the smaller modifier reads into the groups offered for one
 * product. Nothing is cached between calls, so a result is a snapshot, and writes go through
 * db.write.
 */
#include "catalogue/CatalogueQueries.h"

#include <QString>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <map>
#include <set>

#include "catalogue/CatalogueSettings.h"
#include "base/CategoryList.h"
#include "core/Log.h"
#include "core/ParseInteger.h"

namespace vorn {

using store::Cond;
namespace q = store::q;

namespace {
const QString kArea = QStringLiteral("catalogue");

}  // namespace

// --- data exclusions ---

std::vector<int64_t> getExclusions(store::Store& db, exclusionKeys kind) {
    return db.query<DataExlusionObject>()
        .where(DataExlusionObjectQueryFilter::typeEqualTo(exclusionKeyName(kind)))
        .where(DataExlusionObjectQueryFilter::isDeleteEqualTo())
        .property(DataExlusionObjectQueryProperty::excludedIdProperty());
}

// The ids are read when the condition is built, not when the query runs, so build a new condition
// for each query instead of keeping one.
Cond notExcludedIn(store::Store& db, exclusionKeys kind, const store::Column& column) {
    auto ids = getExclusions(db, kind);
    // The negation of an empty any-of would match nothing; no exclusion means no condition.
    if (ids.empty()) return q::all();
    return q::notOf(q::anyOf(column, q::values(ids)));
}

// --- printer category lists ---

std::optional<std::vector<int64_t>> parseCategoryList(std::string_view text) {
    // A list with a piece that reads as no id is left as it is: rewriting it would lose that piece.
    CategoryList list = CategoryList::parse(text);
    if (!list.complete) return std::nullopt;
    return std::move(list.ids);
}

std::string formatCategoryList(const std::vector<int64_t>& ids) { return CategoryList::format(ids); }

// No value means "leave the stored text alone", whether the list is unreadable, empty or already
// holds the category; callers need not tell these apart. Ids keep their order and the new one goes
// last: 3, 7 with 9 becomes 3, 7, 9.
std::optional<std::string> categoryListWith(std::string_view text, int64_t catId) {
    auto ids = parseCategoryList(text);
    // An empty list routes nothing by category; adding one would narrow a printer that prints all.
    if (!ids || ids->empty()) return std::nullopt;
    if (std::find(ids->begin(), ids->end(), catId) != ids->end()) return std::nullopt;
    ids->push_back(catId);
    return formatCategoryList(*ids);
}

std::optional<std::string> categoryListWithout(std::string_view text, int64_t catId) {
    auto ids = parseCategoryList(text);
    if (!ids) return std::nullopt;
    // Every occurrence goes, so 4, 9, 4 without 4 becomes 9. When nothing was removed, remove
    // returns the old end, and the caller is told that there is nothing to store.
    auto end = std::remove(ids->begin(), ids->end(), catId);
    if (end == ids->end()) return std::nullopt;
    ids->erase(end, ids->end());
    return formatCategoryList(*ids);
}

// Stores the categories and adjusts the printers' lists within one write. The lists are edited in
// memory while the categories are stored, and reach the printers only after the last category went
// in. Without `printers` the copy stays empty, so both printer loops do nothing and the null
// pointer is never used.
Status insertCategory(store::Store& db, std::vector<CategoryObject>& categories, CategoryPrinterLists* printers) {
    std::vector<CategoryPrinterLists::Printer> lists;
    if (printers) lists = printers->printers();
    std::set<size_t> changed;
    Status st = db.write([&]() -> Status {
        for (auto& c : categories) {
            // Has to be asked before the put: afterwards every category would be found and none
            // would count as new.
            const bool known = db.get<CategoryObject>(c.catId).has_value();
            if (Status put = db.put(c); !put) return put;
            for (size_t i = 0; i < lists.size(); ++i) {
                auto& p = lists[i];
                if (!p.associatedCategory) continue;
                std::optional<std::string> text;
                // Only a category's first arrival adds it; a later change to a known one leaves
                // the lists as they are. A deleted printer gains no categories but still loses
                // deleted ones.
                if (!known && c.isDelete == 0 && !p.deleted) text = categoryListWith(*p.associatedCategory, c.catId);
                else if (known && c.isDelete == 1) text = categoryListWithout(*p.associatedCategory, c.catId);
                if (!text) continue;
                // The next category works on this edited text. With 5 and 6 both new, a list
                // holding 3 becomes 3, 5 and then 3, 5, 6, and the printer is stored once.
                p.associatedCategory = std::move(text);
                changed.insert(i);
            }
        }
        // Each printer once, with its final list; one that fails is logged and the rest go on.
        for (size_t i : changed)
            if (Status ps = printers->storeCategoryList(lists[i].id, *lists[i].associatedCategory); !ps)
                Log::warning(kArea, QStringLiteral("printer %1: category list not stored: %2")
                                        .arg(lists[i].id)
                                        .arg(QString::fromStdString(ps.error().message)));
        // Printer failures do not reach the caller: this status speaks for the categories alone.
        return {};
    });
    return st;
}

// --- categories ---

bool availabilityWindowOpen(const CategoryAvailability& window, const QDateTime& now) {
    // The window's times are times of day in UTC on 1 January 1970, seen in the terminal's zone on that
    // date; seconds do not count.
    auto localHours = [&](const std::string& text) -> std::optional<double> {
        // The text must have all three parts: "08:30" without seconds gives an invalid time and so
        // no value.
        QTime t = QTime::fromString(QString::fromStdString(text), QStringLiteral("HH:mm:ss"));
        if (!t.isValid()) return std::nullopt;
        QDateTime utc(QDate(1970, 1, 1), t, QTimeZone::utc());
        // The offset is the one the zone had on that date, not the one in force at `now`. With one
        // hour ahead of UTC, "08:30:00" becomes 09:30, which is returned as 9.5.
        QTime local = utc.toTimeZone(now.timeZone()).time();
        return local.hour() + local.minute() / 60.0;
    };
    auto s = localHours(window.start);
    auto e = localHours(window.end);
    // A window with an unreadable start or end counts as closed.
    if (!s || !e) return false;
    const double n = now.time().hour() + now.time().minute() / 60.0;
    // Both ends are exclusive, to the minute: a window from 9.0 to 10.5 is still closed at 09:00,
    // open from 09:01 to 10:29 and closed again at 10:30.
    return *s<n&& * e> n;
}

// The empty date is never looked at, because without `selfkiosk` the other overload returns before
// it uses `now`.
std::vector<CategoryObject> getAllCategory(store::Store& db) { return getAllCategory(db, false, QDateTime()); }

std::vector<CategoryObject> getAllCategory(store::Store& db, bool selfkiosk, const QDateTime& now) {
    auto query = db.query<CategoryObject>()
                     .where(CategoryObjectQueryFilter::isDeleteEqualTo())
                     .where(notExcluded(db, exclusionKeys::CATEGORY, &CategoryObject::catId))
                     .sortBy(&CategoryObject::position, int64_t{999});
    if (!selfkiosk) return query.findAll();
    auto candidates = query.where(CategoryObjectQueryFilter::hideFromMenuEqualTo()).findAll();
    // Qt counts Monday as 1 and Sunday as 7; the windows' `day` is compared in that numbering.
    const int64_t weekday = now.date().dayOfWeek();
    std::vector<CategoryObject> out;
    for (auto& c : candidates) {
        auto windows = db.query<CategoryAvailability>()
                           .where(CategoryAvailabilityQueryFilter::catIdEqualTo(c.catId))
                           .where(CategoryAvailabilityQueryFilter::isActiveEqualTo())
                           .where(CategoryAvailabilityQueryFilter::isDeleteEqualTo())
                           .findAll();
        // Windows of other days are dropped before the test below, so a category without a window
        // for today is shown all day. One with a single window on day 1 follows its hours on
        // Monday and is open throughout Tuesday.
        std::erase_if(windows, [&](const CategoryAvailability& w) { return w.day != weekday; });
        // With several windows on one day, such as lunch and dinner, it is enough that one of them
        // is open.
        const bool open =
            windows.empty() || std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return availabilityWindowOpen(w, now); });
        if (open) out.push_back(std::move(c));
        else Log::debug(QStringLiteral("Category availability"), QString::fromStdString(c.catName));
    }
    return out;
}

std::vector<SubCategoryObject> getSubCategory(store::Store& db, std::optional<int64_t> categoryId) {
    // No category chosen gives no subcategories, rather than those of all categories.
    if (!categoryId) return {};
    return db.query<SubCategoryObject>()
        .where(SubCategoryObjectQueryFilter::isDeleteEqualTo())
        .where(SubCategoryObjectQueryFilter::categoryIdEqualTo(*categoryId))
        .where(notExcluded(db, exclusionKeys::SUB_CATEGORY, &SubCategoryObject::subId))
        .sortBy(&SubCategoryObject::position, int64_t{0})
        .findAll();
}

// --- products ---

namespace {
// The common start of every product query here; callers add their own conditions, order and limit.
// It checks exclusions of single products only, so a product whose category is excluded still
// passes unless the caller restricts the categories, as productSearch does.
store::Query<ProductObject> liveProducts(store::Store& db) {
    auto query = db.query<ProductObject>();
    query.where(ProductObjectQueryFilter::isDeleteEqualTo()).where(notExcluded(db, exclusionKeys::PRODUCT, &ProductObject::id));
    return query;
}
}  // namespace

std::vector<ProductObject> loadAllProducts(store::Store& db) { return liveProducts(db).findAll(); }

// A given subcategory replaces the category condition instead of adding to it, so `categoryId` is
// then not looked at.
std::vector<ProductObject> getFoodMenuOfCategoryOrSubcategory(store::Store& db, int64_t categoryId, std::optional<int64_t> subcategoryId) {
    return liveProducts(db)
        .where(subcategoryId ? ProductObjectQueryFilter::subcategoryIdEqualTo(*subcategoryId)
                             : ProductObjectQueryFilter::categoryIdEqualTo(categoryId))
        .sortBy(&ProductObject::position)
        .findAll();
}

std::vector<ProductObject> filterProducts(store::Store& db, const std::string& text, std::optional<int64_t> limit) {
    // Text that is no number becomes id 0, which leaves the other three conditions to find
    // something. "12" finds names, short names and codes that contain it, but by id only product
    // 12, not 120.
    const int64_t id = parseInteger(text).value_or(0);
    auto query = liveProducts(db);
    query.where(q::anyOfConds({ProductObjectQueryFilter::nameContains(text), ProductObjectQueryFilter::shortNameContains(text),
                               ProductObjectQueryFilter::codeContains(text), ProductObjectQueryFilter::idEqualTo(id)}));
    if (limit) query.limit(*limit);
    return query.findAll();
}

std::vector<ProductObject> getAllProductsSortedByCategroy(store::Store& db) {
    return liveProducts(db).sortBy(ProductObjectQuerySortBy::sortByCategoryId()).findAll();
}

// The kiosk's search: unlike filterProducts it matches the name alone, checks the hidden flag and
// stays within the categories that are open at `now`. The same text can therefore find different
// products at different hours.
std::vector<ProductObject> productSearch(store::Store& db, const std::string& text, const QDateTime& now, std::optional<int64_t> limit) {
    std::vector<int64_t> shown;
    for (const auto& c : getAllCategory(db, true, now)) shown.push_back(c.catId);
    // With no category open there is nothing to find, and, as in notExcludedIn, an empty any-of is
    // kept out of the query.
    if (shown.empty()) return {};
    auto query = liveProducts(db);
    query.where(ProductObjectQueryFilter::isHiddenEqualTo())
        .where(ProductObjectQueryFilter::nameContains(text))
        .where(q::anyOf(&ProductObject::categoryId, shown))
        .sortBy(ProductObjectQuerySortBy::sortByCategoryId());
    if (limit) query.limit(*limit);
    return query.findAll();
}

// --- modifiers ---

std::vector<ModifiersObject> loadModifiers(store::Store& db) {
    return db.query<ModifiersObject>()
        .where(ModifiersObjectQueryFilter::isDeleteEqualTo())
        .where(notExcluded(db, exclusionKeys::MODIFIERS, &ModifiersObject::id))
        .findAll();
}

std::vector<ModifiersObject> getModifiersByCategoryId(store::Store& db, int64_t modicatId) {
    return db.query<ModifiersObject>()
        .where(ModifiersObjectQueryFilter::isDeleteEqualTo())
        .where(ModifiersObjectQueryFilter::modifiersCategoryIdEqualTo(modicatId))
        .where(notExcluded(db, exclusionKeys::MODIFIERS, &ModifiersObject::id))
        .sortBy(&ModifiersObject::position)
        .findAll();
}

// Links name a group by `modicatId`, while exclusions name it by `id`. The two are separate
// fields, so do not swap one for the other.
std::optional<ModifierCategoryObject> getModifierCategoriesByCategoryId(store::Store& db, int64_t modicatId) {
    return db.query<ModifierCategoryObject>()
        .where(ModifierCategoryObjectQueryFilter::isDeleteEqualTo())
        .where(ModifierCategoryObjectQueryFilter::modicatIdEqualTo(modicatId))
        .where(notExcluded(db, exclusionKeys::MODIFIER_CATEGORY, &ModifierCategoryObject::id))
        .findFirst();
}

// The `productId` field of these records is matched with a category's id: getModifierGroups passes
// the product's category, and the links found apply to all its products.
std::vector<ProductModifierObject> getProductModifierMapping(store::Store& db, int64_t categoryId) {
    return db.query<ProductModifierObject>()
        .where(ProductModifierObjectQueryFilter::productIdEqualTo(categoryId))
        .where(ProductModifierObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

std::vector<SizeExcludedModifiersObject> getAllExcludedSizeObjectsBySizeId(store::Store& db, int64_t sizeId) {
    return db.query<SizeExcludedModifiersObject>()
        .where(SizeExcludedModifiersObjectQueryFilter::sizeIdEqualTo(sizeId))
        .where(SizeExcludedModifiersObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

// The order of the steps matters. Linked groups are collected, freed of duplicates and sorted
// before the direct links are appended, so direct groups stand after them. The size's exclusions
// come after that, as they apply to both sorts, and empty groups go last because the earlier steps
// can empty a group.
std::vector<ModifierGroup> getModifierGroups(store::Store& db, std::optional<int64_t> categoryId, int64_t productId,
                                             std::optional<int64_t> sizeId, bool forKiosk) {
    std::vector<ModifierGroup> linked;
    auto offerGroup = [&](int64_t modicatId, std::optional<int64_t> count) {
        auto group = getModifierCategoriesByCategoryId(db, modicatId);
        // A link to a group that is deleted, excluded or absent is passed over without an error.
        if (!group) return;
        auto mods = getModifiersByCategoryId(db, group->modicatId);
        std::stable_sort(mods.begin(), mods.end(),
                         [](const ModifiersObject& a, const ModifiersObject& b) { return a.positionValue() < b.positionValue(); });
        linked.push_back(ModifierGroup{count, std::move(*group), std::move(mods)});
    };
    // 1. The product's own group links; 2. its category's links, with their forced counts.
    for (const auto& l : db.query<ProModiCatObject>()
                             .where(ProModiCatObjectQueryFilter::productIdEqualTo(productId))
                             .where(ProModiCatObjectQueryFilter::isDeleteEqualTo())
                             .findAll())
        offerGroup(l.modfiercatId, std::nullopt);
    if (categoryId)
        for (const auto& l : getProductModifierMapping(db, *categoryId)) offerGroup(l.modifierscategoriesId, l.forcedCount);

    // 3. A group offered twice keeps its first entry; then by the group's position.
    std::vector<ModifierGroup> groups;
    std::set<int64_t> seen;
    // The product's links were collected first, so they win over the category's. If group 8 is
    // linked by the product and also by the category with a forced count of 2, the product's entry
    // stays and the group has no forced count.
    for (auto& g : linked)
        if (seen.insert(g.category.id).second) groups.push_back(std::move(g));
    // Stable, so groups at the same position keep the order in which they were linked.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ModifierGroup& a, const ModifierGroup& b) { return a.category.position < b.category.position; });
    if (forKiosk) {
        std::erase_if(groups, [](const ModifierGroup& g) { return g.category.hideOnline != 0; });
        for (auto& g : groups) std::erase_if(g.modifier, [](const ModifiersObject& m) { return m.hideOnline != 0; });
    }

    // 4. Direct links, grouped by their group in order of first occurrence; deleted groups and modifiers
    // still show here, excluded ones do not.
    std::vector<int64_t> order;
    // The map alone would yield the groups by rising id, hence the separate `order`: links to
    // groups 9, 4, 9 give 9, 4, where the map would give 4, 9.
    std::map<int64_t, std::vector<int64_t>> modifierIds;
    for (const auto& l : db.query<ProductModifierDirectMappingObject>()
                             .where(ProductModifierDirectMappingObjectQueryFilter::productIdEqualTo(productId))
                             .where(ProductModifierDirectMappingObjectQueryFilter::isDeleteEqualTo())
                             .findAll()) {
        if (!modifierIds.count(l.modCatId)) order.push_back(l.modCatId);
        modifierIds[l.modCatId].push_back(l.modfierId);
    }
    for (int64_t modCatId : order) {
        auto group = db.query<ModifierCategoryObject>()
                         .where(ModifierCategoryObjectQueryFilter::modicatIdEqualTo(modCatId))
                         .where(notExcluded(db, exclusionKeys::MODIFIER_CATEGORY, &ModifierCategoryObject::id))
                         .findFirst();
        // Without a group record there is nothing to show the modifiers under.
        if (!group) continue;
        // The id list is never empty here, since a group enters `order` together with its first
        // modifier. No order is requested, so the modifiers do not follow their links.
        auto mods = db.query<ModifiersObject>()
                        .where(q::anyOf(&ModifiersObject::id, modifierIds[modCatId]))
                        .where(notExcluded(db, exclusionKeys::MODIFIERS, &ModifiersObject::id))
                        .findAll();
        groups.push_back(ModifierGroup{std::nullopt, std::move(*group), std::move(mods)});
    }

    // 5. What the size excludes; 6. groups left without modifiers.
    if (sizeId) {
        // These records name single modifiers, not groups, so a modifier hidden for the size
        // disappears from every group that holds it.
        std::set<int64_t> hidden;
        for (const auto& x : getAllExcludedSizeObjectsBySizeId(db, *sizeId)) hidden.insert(x.modfierId);
        for (auto& g : groups) std::erase_if(g.modifier, [&](const ModifiersObject& m) { return hidden.count(m.id) > 0; });
    }
    std::erase_if(groups, [](const ModifierGroup& g) { return g.modifier.empty(); });
    return groups;
}

// --- sizes ---

std::vector<SizesObject> getSizeByProduct(store::Store& db, const Pref& pref, int64_t productId) {
    auto sizes = db.query<SizesObject>()
                     .where(SizesObjectQueryFilter::productIdEqualTo(productId))
                     .where(SizesObjectQueryFilter::is_deleteEqualTo())
                     .findAll();
    // Entries are compared as they stand: neither trimmed nor lower-cased.
    const auto hide = rec::splitComma(pref.get(key::SIZES_TO_HIDE));
    // Only the size's name is lower-cased, so the entry "large" hides a size called "Large" while
    // the entry "Large" hides nothing. Going through QString lowers letters beyond ASCII too.
    std::erase_if(sizes, [&](const SizesObject& s) {
        const std::string name = QString::fromStdString(s.sizeName).toLower().toStdString();
        return std::find(hide.begin(), hide.end(), name) != hide.end();
    });
    return sizes;
}

// --- kiosk pictures chosen on this terminal ---

std::vector<SelfKioskImage> getSelfKioskImages(store::Store& db) { return db.query<SelfKioskImage>().findAll(); }

// Has the same body as updateSelfKiosk because put takes new and known records alike, as
// insertCategory also relies on.
Status insertSelfkioskImage(store::Store& db, SelfKioskImage& image) {
    return db.write([&]() { return db.put(image); });
}

Status updateSelfKiosk(store::Store& db, SelfKioskImage& image) {
    return db.write([&]() { return db.put(image); });
}

// Removes the record itself: getSelfKioskImages reads without a delete filter, so a picture merely
// flagged as deleted would still be returned.
Status deleteSelfKioskImage(store::Store& db, int64_t id) {
    return db.write([&]() { return db.remove<SelfKioskImage>(id); });
}

}  // namespace vorn

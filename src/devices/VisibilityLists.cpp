/*
 * Lists categories and modifiers and saves their visibility switches. Each change looks the row up
 * in the current list, saves an altered copy and reloads from the database, which emits the
 * changed signal. Loading and searching refill the same list that the tabs filter, so a tab shows
 * matches of the last search until the next reload.
 */
#include "devices/VisibilityLists.h"

#include <algorithm>

#include "core/Log.h"
#include "data/MenuQueries.h"

namespace vorn {
namespace {

// An empty text is contained in every name, so an empty search lists everything.
bool containsFolded(const std::string& name, const QString& text) {
    return QString::fromStdString(name).contains(text, Qt::CaseInsensitive);
}

void logFailure(const char* what, int64_t id, const Status& s) {
    if (!s)
        Log::error(QStringLiteral("labels"),
                   QStringLiteral("%1 %2 not saved: %3").arg(QLatin1String(what)).arg(id).arg(QString::fromStdString(s.error().message)));
}

}  // namespace

void CategoryListingController::loadCategory() {
    list_ = menu_.getAllCategory();
    Q_EMIT changed();
}

void CategoryListingController::search(const QString& text) {
    list_.clear();
    // Starts from the full set each time, so a second search is not limited to the first one's
    // matches.
    for (CategoryObject& c : menu_.getAllCategory())
        if (containsFolded(c.catName, text)) list_.push_back(std::move(c));
    Q_EMIT changed();
}

std::vector<CategoryObject> CategoryListingController::inactiveTab() const {
    std::vector<CategoryObject> out;
    for (const CategoryObject& c : list_)
        if (c.inactive.value_or(0) == 1 || c.hideFromMenu.value_or(0) == 1) out.push_back(c);
    return out;
}

Status CategoryListingController::save(int64_t catId, bool hidden, bool on) {
    // Only listed rows can be switched: one that the search left out gives NotFound.
    auto it = std::find_if(list_.begin(), list_.end(), [&](const CategoryObject& c) { return c.catId == catId; });
    if (it == list_.end()) return fail("no listed category has this id", Error::Code::NotFound);
    CategoryObject c = *it;
    (hidden ? c.hideFromMenu : c.inactive) = on ? 1 : 0;
    Status s = menu_.setCategory(c);
    logFailure("category", catId, s);
    // Reloads after a failure too, so the screen returns to the stored value. It also drops the
    // search filter.
    loadCategory();
    return s;
}

Status CategoryListingController::setHidden(int64_t catId, bool on) { return save(catId, true, on); }
Status CategoryListingController::setInactive(int64_t catId, bool on) { return save(catId, false, on); }

void ModifierListingController::loadModifier() {
    list_ = menu_.loadModifiers();
    Q_EMIT changed();
}

void ModifierListingController::search(const QString& text) {
    list_.clear();
    for (ModifiersObject& m : menu_.loadModifiers())
        if (containsFolded(m.modifiersName, text)) list_.push_back(std::move(m));
    Q_EMIT changed();
}

std::vector<ModifiersObject> ModifierListingController::hiddenTab() const {
    std::vector<ModifiersObject> out;
    std::copy_if(list_.begin(), list_.end(), std::back_inserter(out), [](const ModifiersObject& m) { return m.hideOnline == 1; });
    return out;
}

Status ModifierListingController::setVisible(int64_t id, bool on) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const ModifiersObject& m) { return m.id == id; });
    if (it == list_.end()) return fail("no listed modifier has this id", Error::Code::NotFound);
    ModifiersObject m = *it;
    // The stored flag means hidden, the opposite of the argument: switching visible on writes 0.
    m.hideOnline = on ? 0 : 1;
    Status s = menu_.setModifiers(m);
    logFailure("modifier", id, s);
    loadModifier();
    return s;
}

}  // namespace vorn

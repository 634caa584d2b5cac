#include "settings/TilePages.h"

#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
const char* categoryKeyOf(const std::string& word) {
    if (word == "Delivery") return "DELIVERY_CATEGORY";
    if (word == "Takeout") return "TAKEOUT_CATEGORY";
    if (word == "Dine-in") return "DINE-IN_CATEGORY";
    if (word == "Bar") return "BAR_CATEGORY";
    return nullptr;
}
}  // namespace

PriceTagState::PriceTagState(SettingsServices services, QObject* parent) : QObject(parent), s_(services) {}

const std::vector<OrderTypeTile>& PriceTagState::tiles() {
    static const std::vector<OrderTypeTile> t = {
        {QStringLiteral("Delivery"), "Delivery", ""},
        {QStringLiteral("Takeout"), "Takeout", ""},
        {QStringLiteral("Dine-in "), "Dine-in", ""},
        {QStringLiteral("Bar"), "Bar", ""},
    };
    return t;
}

std::optional<ComposedSetting<std::string>> PriceTagState::keyOf(const std::string& word) const {
    const char* category = categoryKeyOf(word);
    if (!category || !s_.catalogue.priceTagDefault) return std::nullopt;
    return s_.catalogue.priceTagDefault(category);
}

void PriceTagState::load() {
    tags_.clear();
    if (DatabaseController* db = s_.data ? s_.data() : nullptr)
        for (const PriceTagObject& t : db->menu().getPriceTags())
            if (t.id) tags_.emplace_back(QString::number(*t.id), QString::fromStdString(t.tagName));
    Q_EMIT changed();
}

QString PriceTagState::current(const std::string& word) const {
    auto k = keyOf(word);
    return k ? QString::fromStdString(s_.pref.get(*k)) : QString();
}

void PriceTagState::choose(const std::string& word, const QString& tagId) {
    if (auto k = keyOf(word)) s_.pref.set(*k, tagId.toStdString());
    Q_EMIT changed();
}

void PriceTagState::remove(const std::string& word) {
    if (auto k = keyOf(word)) s_.pref.remove(k->key);
    Q_EMIT changed();
}

CategoryGroupingState::CategoryGroupingState(SettingsServices services, QObject* parent) : QObject(parent), s_(services) {}

const std::vector<OrderTypeTile>& CategoryGroupingState::tiles() {
    static const std::vector<OrderTypeTile> t = {
        {QStringLiteral("Delivery"), "Delivery", "assets/images/delivery.png"},
        {QStringLiteral("Takeout"), "Takeout", "assets/images/takeaway.png"},
        {QStringLiteral("Dine-in "), "Dine-in", "assets/images/table_ico.png"},
        {QStringLiteral("Bar"), "Bar", "assets/images/cocktail.png"},
        {QStringLiteral("Pick Up"), "PICKUP", "assets/delivery-man.png"},
    };
    return t;
}

Setting<std::string> CategoryGroupingState::keyOf(const std::string& word) {
    if (word == "Delivery") return key::DELIVERY_CATEGORY;
    if (word == "Takeout") return key::TAKEOUT_CATEGORY;
    if (word == "Dine-in") return key::DINE_IN_CATEGORY;
    if (word == "Bar") return key::BAR_CATEGORY;
    return key::PICKUPCATEGORY;
}

void CategoryGroupingState::load() {
    categories_.clear();
    if (DatabaseController* db = s_.data ? s_.data() : nullptr)
        for (const CategoryObject& c : db->menu().getAllCategory()) categories_.push_back({c.catId, c.catName});
}

std::vector<int64_t> CategoryGroupingState::preselection(const std::string& stored) {
    std::vector<int64_t> out;
    if (stored == "[]") return out;
    Json j = Json::parse(stored, nullptr, false);
    if (j.is_discarded() || !j.is_array()) return out;
    for (const Json& e : j) {
        if (!e.is_number_integer()) return {};
        out.push_back(e.get<int64_t>());
    }
    return out;
}

std::string CategoryGroupingState::encode(const std::vector<int64_t>& ids) {
    Json j = Json::array();
    for (int64_t id : ids) j.push_back(id);
    return j.dump();
}

QCoro::Task<void> CategoryGroupingState::choose(std::string word) {
    const Setting<std::string> setting = keyOf(word);
    Pref* pref = &s_.pref;
    MultiSelectForm f;
    f.title = "Select Categories";
    f.items = categories_;
    f.chosen = preselection(pref->get(setting));
    std::optional<std::vector<int64_t>> ids = co_await pickMany(s_.nav, std::move(f));
    if (!ids) co_return;
    pref->set(setting, encode(*ids));
}

}  // namespace vorn

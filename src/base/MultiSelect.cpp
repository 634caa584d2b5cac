/*
 * Carries a choice of several ids through a dialog route. pickMany turns the form into JSON args
 * with toArgs and awaits the answer, fromArgs rebuilds a form from such args, and toggleChosen
 * works out the next list when one id is switched.
 */
#include "base/MultiSelect.h"

#include <algorithm>

namespace vorn {

Json MultiSelectForm::toArgs() const {
    Json j = Json::object();
    j["kind"] = kMultiSelectKind;
    j["title"] = title;
    Json list = Json::array();
    for (const MultiSelectItem& i : items) list.push_back(Json{{"id", i.id}, {"name", i.name}});
    j["items"] = std::move(list);
    Json ids = Json::array();
    for (int64_t id : chosen) ids.push_back(id);
    j["chosen"] = std::move(ids);
    j["chips"] = chips;
    j["dismissible"] = true;
    return j;
}

MultiSelectForm MultiSelectForm::fromArgs(const Json& args) {
    MultiSelectForm f;
    if (!args.is_object()) return f;
    if (auto t = args.find("title"); t != args.end() && t->is_string()) f.title = t->get<std::string>();
    if (auto l = args.find("items"); l != args.end() && l->is_array())
        for (const Json& i : *l) {
            // An item without a whole-number id is skipped, while one without a name is kept with
            // the name empty.
            if (!i.is_object() || !i.contains("id") || !i["id"].is_number_integer()) continue;
            MultiSelectItem item;
            item.id = i["id"].get<int64_t>();
            if (i.contains("name") && i["name"].is_string()) item.name = i["name"].get<std::string>();
            f.items.push_back(std::move(item));
        }
    if (auto c = args.find("chosen"); c != args.end() && c->is_array())
        for (const Json& id : *c)
            if (id.is_number_integer()) f.chosen.push_back(id.get<int64_t>());
    f.chips = args.value("chips", false);
    return f;
}

std::vector<int64_t> toggleChosen(std::vector<int64_t> chosen, int64_t id, bool on) {
    // Removed first in either case, so switching on 3 in [3, 5] gives [5, 3], with no duplicate.
    chosen.erase(std::remove(chosen.begin(), chosen.end(), id), chosen.end());
    if (on) chosen.push_back(id);
    return chosen;
}

QCoro::Task<std::optional<std::vector<int64_t>>> pickMany(Navigator& nav, MultiSelectForm form) {
    QString route = QStringLiteral("dialog:") + QString::fromLatin1(kMultiSelectKind);
    Json args = form.toArgs();
    RouteResult r = co_await nav.push(std::move(route), std::move(args));
    // No answer gives nullopt, while an empty array goes on as an empty list: the reader chose
    // none.
    if (!r || !r->is_array()) co_return std::nullopt;
    std::vector<int64_t> ids;
    for (const Json& id : *r) {
        // One bad entry rejects the whole answer, so the caller never gets a silently shortened
        // choice.
        if (!id.is_number_integer()) co_return std::nullopt;
        ids.push_back(id.get<int64_t>());
    }
    co_return ids;
}

}  // namespace vorn

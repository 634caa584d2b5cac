/*
 * Fills the switch list page with either categories or modifiers, creating just the one controller
 * its kind needs. Searches and switch taps go to that controller, and its changed signal leads
 * back to redraw(), which rebuilds the rows from the controller's lists. The tab is no part of the
 * controller's state: redraw() reads it to pick the list, so a tab change only needs a redraw.
 */
#include "devices/ui/VisibilityListPage.h"

#include "data/DatabaseController.h"

namespace vorn::ui {

namespace {

QStringList titles(VisibilityListPage::Kind k) {
    if (k == VisibilityListPage::Kind::Categories) return {QStringLiteral("Hidden"), QStringLiteral("Inactive")};
    return {QStringLiteral("Visible")};
}

}  // namespace

// The base is built before kind_ is set, so its arguments use the parameter kind. The back action
// copies the route id and keeps the navigator's address, not the entry, which need not outlive
// this call; the navigator must outlive the page.
VisibilityListPage::VisibilityListPage(Kind kind, const DevicePageServices& services, const RouteEntry& entry, QWidget* parent)
    : SwitchListPage(
          kind == Kind::Categories ? QStringLiteral("Search category ...") : QStringLiteral("Search modifiers ..."), titles(kind),
          [nav = &services.nav, id = entry.id]() { nav->close(id); }, parent),
      kind_(kind) {
    // Both an empty provider and a null result end here. No controller or callback is set then, so
    // searches, tabs and taps do nothing.
    DatabaseController* data = services.data ? services.data() : nullptr;
    if (!data) {
        say(QStringLiteral("The list is not available yet: the data service has not started. Go back and try again."));
        return;
    }
    // A successful save passes an empty text, which also hides the note left by an earlier
    // failure.
    auto report = [this](const Status& st) {
        say(st ? QString() : QStringLiteral("The change was not saved (%1): try again.").arg(QString::fromStdString(st.error().message)));
    };
    onTab = [this]() { redraw(); };
    if (kind_ == Kind::Categories) {
        categories_ = std::make_unique<CategoryListingController>(data->menu());
        // Connected before the load below, so that a change signalled during loading already draws
        // the rows.
        connect(categories_.get(), &CategoryListingController::changed, this, &VisibilityListPage::redraw);
        onSearch = [this](const QString& t) { categories_->search(t); };
        onSwitch = [this, report](int64_t id, int column, bool on) {
            report(column == 0 ? categories_->setHidden(id, on) : categories_->setInactive(id, on));
        };
        categories_->loadCategory();
    } else {
        modifiers_ = std::make_unique<ModifierListingController>(data->menu());
        connect(modifiers_.get(), &ModifierListingController::changed, this, &VisibilityListPage::redraw);
        onSearch = [this](const QString& t) { modifiers_->search(t); };
        onSwitch = [this, report](int64_t id, int, bool on) { report(modifiers_->setVisible(id, on)); };
        modifiers_->loadModifier();
    }
}

void VisibilityListPage::redraw() {
    std::vector<SwitchListModel::Row> rows;
    if (categories_) {
        const std::vector<CategoryObject> list = tab() == 0 ? categories_->categories() : categories_->inactiveTab();
        for (const CategoryObject& c : list) {
            // A missing flag counts as 0, and only the value 1 turns a switch on.
            const bool hidden = c.hideFromMenu.value_or(0) == 1, inactive = c.inactive.value_or(0) == 1;
            rows.push_back({c.catId,
                            QString::fromStdString(c.catName),
                            {{hidden ? QStringLiteral("Hidden") : QStringLiteral("Visibile"), hidden},
                             {inactive     ? QStringLiteral("Inactive")
                              : tab() == 0 ? QStringLiteral("Active")
                                           : QStringLiteral("active"),
                              inactive}}});
        }
    } else if (modifiers_) {
        const std::vector<ModifiersObject> list = tab() == 0 ? modifiers_->modifiers() : modifiers_->hiddenTab();
        for (const ModifiersObject& m : list) {
            // The stored flag means hidden but the switch means visible, so it is inverted:
            // hideOnline 1 shows the switch off, and a tap on it calls setVisible(id, true).
            const bool hidden = m.hideOnline == 1;
            rows.push_back({m.id,
                            QString::fromStdString(m.modifiersName),
                            {{hidden ? QStringLiteral("Hidden") : QStringLiteral("Visible"), !hidden}}});
        }
    }
    model().setRows(std::move(rows));
}

}  // namespace vorn::ui

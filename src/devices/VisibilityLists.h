#pragma once
// The category and modifier lists of the label screens: hidden and inactive switches saved at once for
// upload. The category switches are on for hidden and inactive, the modifier switch on for visible.
//
//   CategoryListingController c(db.menu());
//   c.loadCategory();
//   c.setHidden(catId, true);    // saved with its upload flag cleared, the list reloaded
#include <QObject>
#include <QString>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "core/Result.h"

namespace vorn {

class MenuQueries;

class CategoryListingController : public QObject {
    Q_OBJECT
public:
    explicit CategoryListingController(MenuQueries& menu, QObject* parent = nullptr) : QObject(parent), menu_(menu) {}
    void loadCategory();
    // Names containing the text, whatever the case.
    void search(const QString& text);
    const std::vector<CategoryObject>& categories() const { return list_; }
    // The "Inactive" tab: inactive or hidden, each once.
    std::vector<CategoryObject> inactiveTab() const;
    Status setHidden(int64_t catId, bool on);
    Status setInactive(int64_t catId, bool on);

Q_SIGNALS:
    void changed();

private:
    Status save(int64_t catId, bool hidden, bool on);
    MenuQueries& menu_;
    std::vector<CategoryObject> list_;
};

class ModifierListingController : public QObject {
    Q_OBJECT
public:
    explicit ModifierListingController(MenuQueries& menu, QObject* parent = nullptr) : QObject(parent), menu_(menu) {}
    void loadModifier();
    void search(const QString& text);
    const std::vector<ModifiersObject>& modifiers() const { return list_; }
    // The "Inactive" tab: the hidden ones.
    std::vector<ModifiersObject> hiddenTab() const;
    Status setVisible(int64_t id, bool on);

Q_SIGNALS:
    void changed();

private:
    MenuQueries& menu_;
    std::vector<ModifiersObject> list_;
};

}  // namespace vorn

#pragma once
// The two tile pages of order-type choices: the default price tag of four order types, and the
// categories each of five order types offers on this terminal.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/MultiSelect.h"
#include "base/Setting.h"
#include "settings/SettingsServices.h"

namespace vorn {

struct OrderTypeTile {
    QString caption;
    std::string word;  // the order type as the page names it
    std::string asset;
};

class PriceTagState : public QObject {
    Q_OBJECT
public:
    explicit PriceTagState(SettingsServices services, QObject* parent = nullptr);
    // "Delivery", "Takeout", "Dine-in " (with its blank), "Bar".
    static const std::vector<OrderTypeTile>& tiles();
    // "PRICETAG_DEFAULT" + the order type's category key; none for a word that is none of the four.
    std::optional<ComposedSetting<std::string>> keyOf(const std::string& word) const;
    void load();
    // id as decimal text, name; in the data service's order.
    const std::vector<std::pair<QString, QString>>& tags() const { return tags_; }
    QString current(const std::string& word) const;
    void choose(const std::string& word, const QString& tagId);
    void remove(const std::string& word);

Q_SIGNALS:
    void changed();

private:
    SettingsServices s_;
    std::vector<std::pair<QString, QString>> tags_;
};

class CategoryGroupingState : public QObject {
    Q_OBJECT
public:
    explicit CategoryGroupingState(SettingsServices services, QObject* parent = nullptr);
    static const std::vector<OrderTypeTile>& tiles();
    // The category list setting of that order type.
    static Setting<std::string> keyOf(const std::string& word);
    void load();
    const std::vector<MultiSelectItem>& categories() const { return categories_; }
    // A stored compact JSON array of whole numbers; anything else (absent, "", "null", "1", [3,"x"]) is none.
    static std::vector<int64_t> preselection(const std::string& stored);
    static std::string encode(const std::vector<int64_t>& ids);
    // Opens "Select Categories" and stores the answer; a dialog left without "OK" keeps the stored list
    // (an empty one would lift the restriction nobody asked to lift).
    QCoro::Task<void> choose(std::string word);

private:
    SettingsServices s_;
    std::vector<MultiSelectItem> categories_;
};

}  // namespace vorn

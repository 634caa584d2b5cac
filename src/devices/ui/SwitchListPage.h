#pragma once
// The shape of the product, category and modifier lists: a back arrow, a search field and the page's
// own buttons on top, the "Active" and "Inactive" tabs, and the rows with their switches. A tap on a
// switch cell turns it; a tap on the name is the page's row action.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "devices/ui/SwitchListModel.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTabBar;
class QTableView;

namespace vorn::ui {

class SwitchListPage : public QWidget {
    Q_OBJECT
public:
    SwitchListPage(const QString& searchHint, const QStringList& switchTitles, std::function<void()> back, QWidget* parent);
    int tab() const;
    void setTab(int tab);
    QLineEdit* searchField() const { return search_; }
    QTableView* table() const { return table_; }
    SwitchListModel& model() { return *model_; }
    // A line under the tabs for what the page has to say (a failed save, a sync that did not go).
    void say(const QString& text);
    // A dimmed layer over the page with a text; removed by hideCover().
    void cover(const QString& text);
    void hideCover();
    bool covered() const { return cover_ != nullptr; }

protected:
    QHBoxLayout* bar() const { return bar_; }
    // Called with the row and switch index (0-based) and the new state.
    std::function<void(int64_t id, int column, bool on)> onSwitch;
    std::function<void(int64_t id)> onRow;
    std::function<void(const QString&)> onSearch;
    std::function<void()> onTab;
    void resizeEvent(QResizeEvent* e) override;

private:
    QHBoxLayout* bar_;
    QLineEdit* search_;
    QTabBar* tabs_;
    QLabel* note_;
    QTableView* table_;
    SwitchListModel* model_;
    QPointer<QWidget> cover_;
};

}  // namespace vorn::ui

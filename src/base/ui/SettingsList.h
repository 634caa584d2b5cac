#pragma once
#include <QString>
#include <QWidget>
#include <vector>

#include "record/Value.h"

class QLineEdit;
class QVBoxLayout;

namespace vorn::ui {

class SearchWrapper;

// The body of a list-style settings page: a "Search" box above its rows, each row in a SearchWrapper,
// the list inside the settings padding and scrolling. A page opened from a search result is given the
// result's title (its route's args): the box takes it after the first frame when one of the rows
// carries that title.
class SettingsList : public QWidget {
    Q_OBJECT
public:
    explicit SettingsList(QWidget* parent = nullptr);
    SearchWrapper* add(QWidget* row, const QString& title, bool hideInfo = false);
    // A row that takes no part in the search (a note, a heading).
    void addPlain(QWidget* row);
    void handOver(const Json& routeArgs);
    QLineEdit* searchBox() const { return search_; }
    const std::vector<SearchWrapper*>& rows() const { return rows_; }
    std::vector<QString> titles() const;
    // Filters again with the box's text (after rows were shown or hidden by the page itself).
    void refilter();

private:
    QLineEdit* search_;
    QVBoxLayout* list_;
    std::vector<SearchWrapper*> rows_;
};

}  // namespace vorn::ui

#pragma once
// A list-style option page drawn from its row table: a "Search" box over the rows, each in a SearchWrapper,
// every row showing what the store holds now. The screen options add their pager panel and customer cards,
// the add-on features the customer display's id and icons.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "settings/OptionPages.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace vorn::ui {

class PageDialogs;
class SearchWrapper;
class SettingsList;

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    OptionsPage(SettingsServices services, OptionPage page, const RouteEntry& entry, QWidget* parent = nullptr);
    OptionPageState& state() { return *state_; }
    SettingsList* list() const { return list_; }
    SearchWrapper* row(const QString& title) const;
    // The control of the row of that caption: its switch, plus/minus, field or drop-down (tests).
    QWidget* control(const QString& label, const char* objectName) const;
    std::vector<QString> visibleRows() const;
    QWidget* pagerPanel() const { return pager_; }
    QLabel* fieldNote(const QString& label) const;

private:
    QWidget* build(size_t i);
    QWidget* buildPager();
    QWidget* buildCustomerCards();
    QWidget* buildDisplayRow();
    void redraw();
    void spawn(std::function<QCoro::Task<void>(OptionPageState*)> f);
    SettingsServices s_;
    std::unique_ptr<OptionPageState> state_;
    SettingsList* list_ = nullptr;
    QWidget* pager_ = nullptr;
    PageDialogs* dialogs_ = nullptr;
    std::vector<std::function<void()>> refresh_;
};

}  // namespace vorn::ui

#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "settings/AdminTools.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn::ui {

class SettingsList;
class SearchWrapper;
class TextRow;

// The administration tools: a searchable list of the terminal's maintenance actions. Back closes the
// page and the access code beneath it, so the next visit asks for the code again.
class AdminToolsPage : public QWidget {
    Q_OBJECT
public:
    AdminToolsPage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    ~AdminToolsPage() override;
    AdminToolsState& state() { return *state_; }
    SettingsList* list() const { return list_; }
    SearchWrapper* row(const QString& title) const;
    QLabel* keyLine() const { return keyLine_; }

private:
    void redraw();
    void spawn(std::function<QCoro::Task<void>(AdminToolsState*)> f);
    SettingsServices s_;
    std::unique_ptr<AdminToolsState> state_;
    SettingsList* list_ = nullptr;
    TextRow* url_ = nullptr;
    QWidget* urlRow_ = nullptr;
    QLabel* keyLine_ = nullptr;
    QLineEdit* keyField_ = nullptr;
    QWidget* keyHead_ = nullptr;
    QWidget* keyMember_ = nullptr;
};

}  // namespace vorn::ui

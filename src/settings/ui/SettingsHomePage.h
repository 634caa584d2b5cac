#pragma once
#include <QWidget>
#include <vector>

#include "settings/SettingsHome.h"
#include "settings/SettingsServices.h"

class QGridLayout;
class QLabel;

namespace vorn::ui {

class SettingsWidget;

// The settings home (or General Settings, `general`): the tiles wrapped four or two to a line, and on the
// home the search key and the status footer. Nothing is kept: every showing reads the settings afresh.
class SettingsHomePage : public QWidget {
    Q_OBJECT
public:
    SettingsHomePage(SettingsServices services, int routeId, bool general, QWidget* parent = nullptr);
    const std::vector<SettingsWidget*>& tiles() const { return tiles_; }
    QLabel* footer() const { return footer_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void layoutTiles();
    void refreshFooter();
    SettingsServices s_;
    bool general_;
    std::vector<SettingsTile> spec_;
    std::vector<SettingsWidget*> tiles_;
    QGridLayout* grid_ = nullptr;
    QLabel* footer_ = nullptr;
    int columns_ = 0;
};

}  // namespace vorn::ui

#pragma once
#include <QWidget>

#include "settings/SettingsServices.h"

class QLineEdit;
class QListWidget;

namespace vorn::ui {

// The settings search: rows of the search list whose title or description holds the typed words; a tap
// opens the row's page narrowed to it (the administration tools behind their code).
class SearchPage : public QWidget {
    Q_OBJECT
public:
    SearchPage(SettingsServices services, int routeId, QWidget* parent = nullptr);
    QLineEdit* box() const { return box_; }
    QListWidget* results() const { return list_; }
    void openResult(int row);

private:
    SettingsServices s_;
    QLineEdit* box_;
    QListWidget* list_;
};

}  // namespace vorn::ui

#pragma once
#include <QWidget>

#include "base/Navigator.h"
#include "settings/SettingsServices.h"

class QLabel;

namespace vorn::ui {

// The cluster head's status: whether this terminal serves the venue, on which address, and how many
// terminals have proved the venue key to it. Redrawn every second while open.
class ClusterHeadPage : public QWidget {
    Q_OBJECT
public:
    ClusterHeadPage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    void redraw();
    QLabel* status() const { return status_; }

private:
    SettingsServices s_;
    QLabel* status_;
};

}  // namespace vorn::ui

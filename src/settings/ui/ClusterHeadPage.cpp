#include "settings/ui/ClusterHeadPage.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

ClusterHeadPage::ClusterHeadPage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), status_(new QLabel) {
    Navigator& nav = s_.nav;
    const int id = entry.id;
    QVBoxLayout* col =
        settingsFrame(this, QStringLiteral("Vorn Cluster Head"), s_.pref.get(key::DARK_THEME), [&nav, id]() { nav.close(id); });
    status_->setObjectName(QStringLiteral("clusterHeadText"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    status_->setStyleSheet(QStringLiteral("font-size: 24px;"));
    col->addStretch(1);
    col->addWidget(status_);
    col->addStretch(2);
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this]() { redraw(); });
    tick->start(1000);
    redraw();
}

void ClusterHeadPage::redraw() {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    if (!ports.cluster || !ports.cluster->headRunning()) {
        status_->setText(s_.pref.get(key::CLUSTER_HEAD)
                             ? QStringLiteral("The cluster head is not running yet. Restart the app if this stays.")
                             : QStringLiteral("This terminal is not the cluster head. Turn on \"Make Cluster Head\" in the admin tools."));
        return;
    }
    const int n = ports.cluster->memberCount();
    status_->setText(QStringLiteral("Vorn Cluster Head\n%1\n%2 %3 connected")
                         .arg(ports.cluster->headAddress())
                         .arg(n)
                         .arg(n == 1 ? QStringLiteral("terminal") : QStringLiteral("terminals")));
}

}  // namespace vorn::ui

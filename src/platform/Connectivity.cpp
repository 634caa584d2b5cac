/*
 * Turns Qt's network information into one of five kind names. The backend is loaded once at
 * construction; after that a change of reachability or of medium emits the freshly computed kind,
 * so listeners may get the same kind twice in a row.
 */
#include "platform/Connectivity.h"

#include <QNetworkInformation>

#include "core/Log.h"

namespace vorn {

namespace {

QString kindOf(const QNetworkInformation* info) {
    if (!info) return QStringLiteral("other");
    // Tested before the medium, so a disconnected machine is "none" whatever medium is still
    // reported.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) return QStringLiteral("none");
    switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::WiFi:
            return QStringLiteral("wifi");
        case QNetworkInformation::TransportMedium::Ethernet:
            return QStringLiteral("ethernet");
        case QNetworkInformation::TransportMedium::Cellular:
            return QStringLiteral("mobile");
        default:
            return QStringLiteral("other");
    }
}

}  // namespace

SystemConnectivity::SystemConnectivity(QObject* parent) : Connectivity(parent) {
    // There is no instance until a backend has loaded; without one info_ stays null and current()
    // answers "other".
    if (QNetworkInformation::loadDefaultBackend()) info_ = QNetworkInformation::instance();
    if (!info_) {
        Log::info(QStringLiteral("platform"), QStringLiteral("no network information backend: connectivity changes are not watched"));
        return;
    }
    connect(info_, &QNetworkInformation::reachabilityChanged, this, [this]() { Q_EMIT changed(current()); });
    connect(info_, &QNetworkInformation::transportMediumChanged, this, [this]() { Q_EMIT changed(current()); });
}

QString SystemConnectivity::current() const { return kindOf(info_); }

}  // namespace vorn

/*
 * Settles folders, flavour and trusted certificates at launch, with a fallback or a plain false
 * where something is missing. The two folder functions treat an empty environment variable like an
 * unset one.
 */
#include "app/Startup.h"
#include "session/SessionSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

#include "core/Log.h"

namespace vorn::startup {

QString dataDir() {
    QString d = qEnvironmentVariable("VORN_DATA_DIR");
    if (d.isEmpty()) d = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Created here, so callers can open files in it on a first start.
    QDir().mkpath(d);
    return d;
}

Flavor readFlavor(const Pref& pref) {
    const std::string name = pref.get(key::SELECTED_FLAVOR);
    auto f = Config::flavorByName(name);
    if (!f) Log::warning(QStringLiteral("startup"), QStringLiteral("unknown flavour %1; running VORN").arg(QString::fromStdString(name)));
    return f.value_or(Flavor::VORN);
}

bool addCertificateAuthority(const QString& pemPath) {
    QFile f(pemPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certs.isEmpty()) return false;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = conf.caCertificates();
    // Appended to the present list, because setting only the new certificates would drop the
    // platform's roots.
    cas.append(certs);
    conf.setCaCertificates(cas);
    // Qt applies the default to new connections only, so this has to run before the first one
    // opens.
    QSslConfiguration::setDefaultConfiguration(conf);
    return true;
}

QString assetsDir() {
    QString d = qEnvironmentVariable("VORN_ASSETS_DIR");
    // Qt finds the program's folder through the application object, so that must exist first.
    if (d.isEmpty()) d = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
    return d;
}

}  // namespace vorn::startup

/*
 * Reads the device id from the data folder, or chooses one and stores it, so that later starts get
 * the same answer.
 */
#include "session/DeviceIdentity.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include "core/Log.h"

namespace vorn {

QString DeviceIdentity::forDataFolder(const QString& dir, const QString& platformId, bool registeredHere) {
    const QString path = QDir(dir).filePath(QStringLiteral("device-id"));
    QFile kept(path);
    // A missing, unreadable or blank file falls through to making an id; trimming keeps a stray
    // line break out of it.
    if (kept.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromUtf8(kept.readAll()).trimmed();
        if (!id.isEmpty()) return id;
    }
    const QString id = registeredHere && !platformId.isEmpty() ? platformId : QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile out(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves no half-written id. An
    // id that was not stored is not returned, as the next start would choose another.
    if (!out.open(QIODevice::WriteOnly) || out.write(id.toUtf8()) < 0 || !out.commit()) {
        Log::error(QStringLiteral("session"), QStringLiteral("the device id could not be kept in %1").arg(path));
        return {};
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return id;
}

}  // namespace vorn

/*
 * Turns a sound's source into a local file or web address and plays it on a single QMediaPlayer,
 * so a new sound replaces the one playing.
 */
#include "app/ui/QtSoundPlayer.h"

#include <QDir>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QUrl>

#include "core/NetGuard.h"

namespace vorn::ui {

QtSoundPlayer::QtSoundPlayer(QString assetsDir) : assets_(std::move(assetsDir)) { player_.setAudioOutput(&output_); }

std::unique_ptr<SoundPlayer> QtSoundPlayer::forThisMachine(const QString& assetsDir) {
    if (QMediaDevices::audioOutputs().isEmpty()) return std::make_unique<SilentPlayer>();
    return std::make_unique<QtSoundPlayer>(assetsDir);
}

void QtSoundPlayer::play(const QString& source, bool loop) {
    QUrl url = source.contains(QStringLiteral("://")) ? QUrl(source) : QUrl::fromLocalFile(QDir(assets_).filePath(source));
    // A web address must pass NetGuard first; a refusal returns before stop(), so a sound already
    // playing goes on.
    if (!url.isLocalFile() && !NetGuard::allow(url, QStringLiteral("sound"))) return;
    player_.stop();
    player_.setSource(url);
    player_.setLoops(loop ? QMediaPlayer::Infinite : 1);
    player_.play();
}

void QtSoundPlayer::stop() { player_.stop(); }

}  // namespace vorn::ui

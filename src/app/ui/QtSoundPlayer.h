#pragma once
#include <QAudioOutput>
#include <QMediaPlayer>
#include <memory>

#include "app/AlertNotification.h"

namespace vorn::ui {

// Plays the alert sounds through the machine's default audio output; sources are asset paths below the
// asset folder or web addresses.
class QtSoundPlayer : public SoundPlayer {
public:
    explicit QtSoundPlayer(QString assetsDir);
    // The Qt player when the machine has an audio output, the silent one otherwise.
    static std::unique_ptr<SoundPlayer> forThisMachine(const QString& assetsDir);
    void play(const QString& source, bool loop) override;
    void stop() override;

private:
    QString assets_;
    QMediaPlayer player_;
    QAudioOutput output_;
};

}  // namespace vorn::ui

#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

namespace vorn {

class Pref;

// The one audio output of the terminal. Implementations play one sound at a time; a machine without an
// audio device gets the silent one.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& source, bool loop) = 0;  // replaces whatever plays
    virtual void stop() = 0;
};

class SilentPlayer : public SoundPlayer {
public:
    void play(const QString&, bool) override {}
    void stop() override {}
};

// The alert sounds: the looping chime of a waiting order or booking (stopped automatically), the payment
// results and the kitchen-order sound. Any part of the program can start or silence them.
class AlertNotification : public QObject {
    Q_OBJECT
public:
    // Our own short tones, in WAV: every Qt Multimedia backend plays it.
    static inline const QString kChime = QStringLiteral("audio/notification.wav");
    static inline const QString kSuccess = QStringLiteral("audio/payment_success.wav");
    static inline const QString kError = QStringLiteral("audio/errorAlert.wav");
    static inline const QString kKitchen = QStringLiteral("audio/kitchen_order.wav");

    explicit AlertNotification(std::unique_ptr<SoundPlayer> player, QString kitchenSound = {}, QObject* parent = nullptr);

    void playNotification();        // loops, stops 30 s after the call
    void playNotificationSingle();  // loops, stops 5 s after the call
    void stopNotification();
    void successAlert();
    void errorAlert();
    void platKds();
    // The payment screen's success sound, only when "AlertOnSuccessfullPayments" is on.
    static void successAlertIfWanted(AlertNotification& alerts, Pref& pref);

    bool stopPending() const { return stopTimer_.isActive(); }
    int stopIntervalMs() const { return stopTimer_.interval(); }
    SoundPlayer& player() { return *player_; }

private:
    void loopFor(std::chrono::milliseconds stopAfter);
    std::unique_ptr<SoundPlayer> player_;
    QString kitchenSound_;
    QTimer stopTimer_;
};

}  // namespace vorn

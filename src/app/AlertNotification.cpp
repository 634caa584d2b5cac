/*
 * Plays the alert sounds through one SoundPlayer. Looping sounds go through loopFor, which also
 * starts the single-shot timer that ends them; the others play once and need no timer.
 */
#include "app/AlertNotification.h"

#include "app/AppSettings.h"

namespace vorn {

// A null player is replaced by the silent one, so player_ can be used without a check.
AlertNotification::AlertNotification(std::unique_ptr<SoundPlayer> player, QString kitchenSound, QObject* parent)
    : QObject(parent), player_(player ? std::move(player) : std::make_unique<SilentPlayer>()), kitchenSound_(std::move(kitchenSound)) {
    stopTimer_.setSingleShot(true);
    connect(&stopTimer_, &QTimer::timeout, this, &AlertNotification::stopNotification);
}

// Starting a running timer restarts it, so the latest call sets the end: a 5 s call made 10 s into
// a 30 s loop stops the sound at 15 s.
void AlertNotification::loopFor(std::chrono::milliseconds stopAfter) {
    stopTimer_.start(stopAfter);
    player_->play(kChime, true);
}

void AlertNotification::playNotification() { loopFor(std::chrono::seconds(30)); }
void AlertNotification::playNotificationSingle() { loopFor(std::chrono::seconds(5)); }
void AlertNotification::stopNotification() { player_->stop(); }
void AlertNotification::successAlert() { player_->play(kSuccess, false); }
void AlertNotification::errorAlert() { player_->play(kError, false); }

void AlertNotification::platKds() {
    // A configured sound file of the venue's own, else the program's kitchen-order tone.
    player_->play(kitchenSound_.isEmpty() ? kKitchen : kitchenSound_, false);
}

void AlertNotification::successAlertIfWanted(AlertNotification& alerts, Pref& pref) {
    if (pref.get(key::AlertOnSuccessfullPayments)) alerts.successAlert();
}

}  // namespace vorn

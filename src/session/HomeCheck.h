#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <string>

#include "session/SessionRoutes.h"
#include "base/Config.h"

namespace vorn {

class AppServices;

// The splash and the invisible home router: after the splash, checks in a fixed order whether an account
// is logged in and this terminal registered, asks for a staff PIN until one is accepted and replaces
// itself with the first screen of the flavour.
class HomeCheck : public QObject {
    Q_OBJECT
public:
    explicit HomeCheck(AppServices& app, QObject* parent = nullptr) : QObject(parent), app_(app) {}

    void splashShown();  // the splash gives way to the home router after its time
    void homeShown();    // the checks start after a short pause
    QCoro::Task<void> checkUserLogged();
    QCoro::Task<void> checkTerminal();
    QCoro::Task<void> requestPermission();
    QCoro::Task<void> fetchMasterId();

    // The first screen of the active flavour at a start: retail, online ordering, time clock, self-kiosk setting, kiosk,
    // any flavour but KDS the table screen, KDS the kitchen display.
    static QString firstRoute(bool selfKiosk);
    // Cuts a card-terminal receipt into lines of 27 characters; a short final piece is left out.
    static std::string formatPrint(std::string text);

private:
    AppServices& app_;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"
#include "session/SessionRecords.h"

namespace vorn {

class AppServices;

// The terminal page: registers this device as one of the account's terminals (at once with a name the
// login handed over or the terminal bound to this device, else after the user's choice), then runs the
// first download, asks for a staff PIN until one is accepted and opens the flavour's first screen.
class TerminalRegistrationState : public QObject {
    Q_OBJECT
public:
    explicit TerminalRegistrationState(AppServices& app, QObject* parent = nullptr);

    QCoro::Task<void> open(Json args);
    QCoro::Task<void> loadData();
    QCoro::Task<void> registerTerminal(std::string name);
    QCoro::Task<void> requestPermission();
    // The "Register" button.
    void pressRegister();

    // The tiles: unbound terminals and this device's (normal mode); bound ones, or all without a device id (manual).
    std::vector<TerminalObject> offered() const;
    // Suggestions of the free name field: every terminal whose name contains the text; none for empty text.
    std::vector<TerminalObject> filterData(const std::string& text) const;
    // The first screen of the active flavour after registration: retail, kiosk, online ordering, time clock, else the table screen.
    static QString firstRoute();

    std::string name;
    bool isLoading() const { return loading_; }
    bool manualMode() const { return manual_; }
    void toggleManualMode();
    const std::optional<TerminalList>& terminalList() const { return list_; }
    // Why the last list download failed (the back office unreachable, a reply that cannot be read); none
    // after a download that answered, even with no terminals.
    const std::optional<std::string>& loadError() const { return loadError_; }
    const std::optional<std::string>& deviceId() const { return deviceId_; }
    bool registering() const { return registering_; }
    void setName(std::string n);

Q_SIGNALS:
    void changed();

private:
    void showToast(const std::string& text);
    AppServices& app_;
    std::optional<TerminalList> list_;
    std::optional<std::string> loadError_;
    bool loading_ = false;
    bool manual_ = false;
    bool registering_ = false;
    std::optional<std::string> deviceId_;
};

}  // namespace vorn

#pragma once
#include <QObject>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsServices.h"

namespace vorn {

class LanScan;

// The administration tools behind their code: the erasing tools (sign-out and clearing the local data,
// each asked first, behind the staff PIN with "Settings" and refused while sales wait for upload), the
// cluster's switches, head address, scan and venue key, the cloud sync interval, the flavour, the kitchen
// display's clearing and voiding every unpaid ticket. Each action reports what happened in a dialog.
class AdminToolsState : public QObject {
    Q_OBJECT
public:
    explicit AdminToolsState(SettingsServices services, QObject* parent = nullptr);
    ~AdminToolsState() override;

    // The search titles of the page's rows, in order.
    static std::vector<QString> rowTitles();
    // The flavours the drop-down offers (every one but "BRAMO"): stored names and shown names.
    static std::vector<std::pair<std::string, QString>> flavourChoices();

    QCoro::Task<void> forceLogout();
    QCoro::Task<void> clearPosData();
    QCoro::Task<void> reinitToken();
    QCoro::Task<void> forceSync();
    QCoro::Task<void> forceClearKds();
    QCoro::Task<void> voidAllUnpaid();

    // After the switches stored their value.
    void localSyncStored(bool on);
    void clusterHeadStored(bool on);

    // The scan for the head: the lowest address that answered becomes the candidate head address.
    QCoro::Task<void> scanForHead();
    void stopScan();
    bool scanning() const;

    // The venue key: on the head, shown after the PIN; on the others, typed in.
    bool isHead() const;
    QCoro::Task<std::optional<std::string>> revealKey();
    Status enterKey(const std::string& typed);

    // The sync interval in minutes, never below 1.
    void stepInterval(int delta);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> mayErase(std::string what, std::string question);

    SettingsServices s_;
    std::unique_ptr<LanScan> scan_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorn

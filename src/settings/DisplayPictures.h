#pragma once
// The pictures the account's customer displays show, kept on the node service: listed for the account,
// uploaded from a picture file and registered for one display, deleted by id. After an upload that the
// node service answered, and after a deletion, the paired display is told to reload.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"
#include "settings/SettingsServices.h"

namespace vorn {

class DisplayPicturesState : public QObject {
    Q_OBJECT
public:
    // Larger files are refused before anything is sent.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    DisplayPicturesState(SettingsServices services, std::string displayId, QObject* parent = nullptr);
    const std::string& displayId() const { return displayId_; }
    const std::vector<QString>& pictures() const { return pictures_; }
    bool busy() const { return busy_; }

    QCoro::Task<void> load();
    // Uploads the picture file at `path` and registers it for this display.
    QCoro::Task<void> upload(QString path);
    // Deletes the picture of tile i (as the last listing gave it).
    QCoro::Task<void> remove(size_t i);
    // Why a file is not offered for upload ("" when it may go).
    static QString refusal(const QString& path);

Q_SIGNALS:
    void changed();

private:
    void refreshDisplay();
    SettingsServices s_;
    std::string displayId_;
    std::vector<QString> pictures_;
    Json listed_ = Json::object();
    bool busy_ = false;
};

}  // namespace vorn

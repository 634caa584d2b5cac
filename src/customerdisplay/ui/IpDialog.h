#pragma once
#include <QFrame>
#include <functional>
#include <string>

#include "core/Result.h"

class QLabel;
class QLineEdit;

namespace vorn::customerdisplay::ui {

// The display's id for pairing, as a QR code and as text, drawn over the screen; staff scan or type it into
// the terminal's customer-display setting. Below it the venue link: the cluster head's address and the
// venue key, entered once here.
class IpDialog : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<Status(const std::string& address)> connectHead;
        std::function<Status(const std::string& key)> enterKey;
        std::function<std::string()> address;  // the head's address kept so far
        std::function<bool()> hasKey;          // whether a venue key is kept
    };
    IpDialog(const std::string& displayId, Actions actions, QWidget* parent);

Q_SIGNALS:
    void closed();

private:
    void save();

    Actions actions_;
    QLineEdit* address_ = nullptr;
    QLineEdit* key_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace vorn::customerdisplay::ui

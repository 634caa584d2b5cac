#pragma once
#include <QWidget>
#include <functional>

namespace vorn::ui {

// "Customer Support": a QR code of the support chat's address, drawn here, for a phone to scan, and a
// button that opens the address in the system browser.
class CustomerSupportPage : public QWidget {
    Q_OBJECT
public:
    CustomerSupportPage(QString address, std::function<void()> back, QWidget* parent = nullptr);
    QString address() const { return address_; }
    // The support chat's address: "VORN_SUPPORT_CHAT" when set, else the back office's site.
    static QString chatAddress();
    // The code's modules per side (0: the address could not be encoded).
    int qrSize() const { return qrSize_; }

private:
    QString address_;
    int qrSize_ = 0;
};

}  // namespace vorn::ui

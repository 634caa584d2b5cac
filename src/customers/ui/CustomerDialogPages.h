#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "customers/CouponChoice.h"
#include "customers/CustomerServices.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vorn::ui {

class OnScreenKeyboard;

// The voucher-code dialog of the payment screen: a typed or scanned code, or one found through a
// customer's vouchers. "Use" answers the whole text; Enter (a scanner's end) answers its first 11 characters.
class VoucherCodePage : public QWidget {
    Q_OBJECT
public:
    VoucherCodePage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);
    // What Enter answers for a typed text: a scanned UPC-A carries the 11 code digits and a check digit.
    static std::string scannedCode(const std::string& text) { return text.substr(0, std::min<size_t>(text.size(), 11)); }

private:
    CustomerServices& s_;
    int id_;
    QLineEdit* code_ = nullptr;
};

// The customers the voucher dialog's search found: a tap answers that customer's id.
class VoucherCustomerPage : public QWidget {
    Q_OBJECT
public:
    VoucherCustomerPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);

private:
    CustomerServices& s_;
    int id_;
};

// The kiosk's coupon dialog: the exposed coupons, or the one whose whole code is typed.
class CouponDialogPage : public QWidget {
    Q_OBJECT
public:
    CouponDialogPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    OnScreenKeyboard* keyboard() const { return keys_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void redraw();
    void finish(const coupon::CouponData* chosen);
    Navigator& nav_;
    int id_;
    std::unique_ptr<CouponChoice> choice_;
    QLineEdit* code_ = nullptr;
    OnScreenKeyboard* keys_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
};

}  // namespace vorn::ui

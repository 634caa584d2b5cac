#pragma once
// The operator's views of the web payments: the Pay It Now QR code and the wait for a browser checkout.
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/Navigator.h"
#include "payments/PaymentServices.h"

class QLabel;

namespace vorn {
class PaymentWebViewState;
}

namespace vorn::ui {

// The QR code of a Pay It Now payment, drawn here from the payment text. Its close
// icon closes the route; the payment then ends unpaid and the customer display's copy goes.
class PayItNowQrPage : public QWidget {
    Q_OBJECT
public:
    PayItNowQrPage(Navigator& nav, const RouteEntry& entry, QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    void closeQr();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Navigator& nav_;
    int routeId_;
    QImage picture_;
    QLabel* code_ = nullptr;
};

// "Check browser for payment completion" while the checkout page is open in the system browser; it closes
// itself with the checkout's result, or with nothing by its back arrow.
class PaymentWebViewPage : public QWidget {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QString& url)>;
    PaymentWebViewPage(Navigator& nav, PaymentProgram* program, const RouteEntry& entry, QWidget* parent = nullptr);
    ~PaymentWebViewPage() override;
    PaymentWebViewState* state() { return state_.get(); }
    void back();
    // What opens the checkout page; the system browser unless a test puts its own in.
    static void setOpener(Opener opener);

private:
    Navigator& nav_;
    int routeId_;
    std::shared_ptr<PaymentWebViewState> state_;
};

}  // namespace vorn::ui

#pragma once
#include <QObject>
#include <QPointer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "customerdisplay/TicketObject.h"
#include "record/Value.h"

namespace vorn {
class Clock;
class Pref;
}  // namespace vorn

namespace vorn::customerdisplay {

class Customer;

// The display's whole state: the last cart it was sent, the payment texts and the flags that choose what
// it shows. Every message of either channel lands in customerDisplayEvent; the screen draws what is here
// and redraws on `changed`.
//
// The sums shown are the terminal's own (the "totals" the cart carries), so the customer sees exactly what
// is charged; only for a sender without them does the display sum the live lines itself, by the
// terminal's rule of what a line charges.
class ProductScreenCustomerState : public QObject {
    Q_OBJECT
public:
    enum class View { Idle, Cart, PaymentResult, PaymentQr };
    struct Options {
        std::chrono::milliseconds imageDelay{2000};  // before the image request, after a trigger
        int imageTimeoutMs = 15000;
    };
    // The sums as shown, each with two decimals (no currency sign).
    struct Sums {
        std::string subTotal, tax, discount, surcharge, total, due;
        bool fromTerminal = false;
    };

    ProductScreenCustomerState(Pref& box, const Clock& clock, Customer& images, Options options, QObject* parent = nullptr);
    ProductScreenCustomerState(Pref& box, const Clock& clock, Customer& images, QObject* parent = nullptr)
        : ProductScreenCustomerState(box, clock, images, Options{}, parent) {}

    // Applies one message; a message that does not read changes no lines.
    void customerDisplayEvent(const Json& message);
    // Replaces the lines; fails (and keeps the lines) when any line does not read.
    Status fireSync(const Json& orders);

    // The display id, once start has settled it.
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }

    View view() const;
    const std::vector<TicketObject>& lines() const { return lines_; }
    Sums sums() const;
    std::string getTotalSum() const { return sums().subTotal; }
    std::string getTax() const { return sums().tax; }
    const std::string& paymentType() const { return paymentType_; }
    const std::string& qrText() const { return qrText_; }
    const std::optional<std::string>& status() const { return status_; }
    const std::string& alert() const { return alert_; }
    // "Transaction Failed" for a failed result, otherwise "Transaction Successful".
    std::string resultTitle() const;

    const std::string& footer() const { return footer_; }
    const std::string& mobile() const { return mobile_; }
    const std::string& shopLogo() const { return shopLogo_; }
    const std::string& accountId() const { return accountId_; }
    bool logoVisible() const { return logoVisible_; }
    // A tap on the idle view's logo: the third quick tap (each within 299 ms of the one before) and every
    // quick tap after it flip the logo.
    void logoTap();

    // Reads the venue account from the box and loads the images (not awaited).
    void start();
    // Loads the slideshow images, the venue's logo and footer from the node service; nothing without an
    // account id.
    QCoro::Task<void> getImages();

Q_SIGNALS:
    void changed();
    // "clear": the screen closes what it has open over itself.
    void closeOverlays();

private:
    Pref& box_;
    const Clock& clock_;
    Customer& images_;
    Options opt_;
    std::vector<TicketObject> lines_;
    bool paymentView_ = false;
    std::string paymentType_;
    std::string qrText_;
    std::string id_ = "123";
    std::string footer_ = "Welcome ";
    std::optional<std::string> status_;
    std::string discount_ = "0.00";
    std::optional<Json> totals_;
    std::string alert_;
    int64_t lastTap_ = 0;
    int tapCount_ = 0;
    bool logoVisible_ = true;
    std::string mobile_;
    std::string shopLogo_;
    std::string accountId_;
};

}  // namespace vorn::customerdisplay

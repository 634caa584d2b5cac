/*
 * Turns the terminal's messages into what the customer sees. customerDisplayEvent sorts a message
 * by the members it has; a cart goes on to fireSync, which replaces the lines and learns the venue
 * account from them. view() and sums() work out the screen and its figures from that state when
 * asked, so each change is followed by a signal to redraw. The account also decides whose images
 * getImages fetches into the shared Customer, at the start and whenever it changes.
 */
#include "customerdisplay/ProductScreenCustomerState.h"

#include <QUrl>
#include <algorithm>
#include <qcoro/qcorotimer.h>

#include "base/Pref.h"
#include "core/Clock.h"
#include "core/HttpText.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayConfig.h"
#include "customerdisplay/DisplaySettings.h"
#include "record/JsonParse.h"

namespace vorn::customerdisplay {

namespace {
// The list of the display's image addresses.
constexpr size_t kImagesReplyBytes = 1024 * 1024;

const QString kArea = QStringLiteral("customer display");

// A null member counts as absent, so a sender may write every key and leave the unused ones null.
bool present(const Json& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && !it->is_null();
}

// Other kinds of value are kept as their JSON text: the number 5 becomes "5" and true becomes
// "true".
std::string text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

// A shown amount: a number, or a numeric text, written with two decimals; nothing for anything else.
std::optional<std::string> amount(const Json& v) {
    if (v.is_number()) return moneyText(v.get<double>());
    if (v.is_string()) {
        bool ok = false;
        // Spaces around the number are allowed, so " 12.5 " reads as 12.5; an empty text sets ok
        // to false and gives nothing.
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok) return moneyText(d);
    }
    return std::nullopt;
}

}  // namespace

// The box, the clock and the image controller are held by reference and must outlive this object.
ProductScreenCustomerState::ProductScreenCustomerState(Pref& box, const Clock& clock, Customer& images, Options options, QObject* parent)
    : QObject(parent), box_(box), clock_(clock), images_(images), opt_(options), lastTap_(clock.nowMs()) {}

// The account kept from an earlier cart lets the images load before the first cart arrives. On a
// new display it is empty and getImages returns at once.
void ProductScreenCustomerState::start() {
    accountId_ = box_.get(box::kAccount);
    getImages();  // not awaited
    Q_EMIT changed();
}

void ProductScreenCustomerState::customerDisplayEvent(const Json& message) {
    // A result belongs to one message only, so the last one is forgotten before the new one is
    // read, even if that is then dropped.
    status_.reset();
    alert_.clear();
    if (!message.is_object()) {
        Log::warning(kArea, QStringLiteral("a message that is no object was dropped"));
        return;
    }
    const bool typed = present(message, "type");
    // The order of these tests is the rule: the first member found decides, and the rest of the
    // message is not looked at. A status or an alert opens the payment view only together with a
    // type.
    if (present(message, "status")) {
        if (typed) {
            status_ = text(message["status"]);
            paymentView_ = true;
            paymentType_ = text(message["type"]);
        }
        Q_EMIT changed();
        return;
    }
    if (present(message, "alert")) {
        if (typed) {
            alert_ = text(message["alert"]);
            paymentView_ = true;
            paymentType_ = text(message["type"]);
        }
        Q_EMIT changed();
        return;
    }
    if (present(message, "image_added")) {
        getImages();  // not awaited; it redraws when done
        return;
    }
    if (present(message, "PAY_IT_NOW_QR_CLOSE")) {
        paymentView_ = false;
        paymentType_.clear();
        Q_EMIT changed();
        return;
    }
    if (present(message, "PAY_IT_NOW_QR")) {
        paymentView_ = true;
        // The type "crypto" is what makes view() choose the QR screen over the payment result.
        paymentType_ = "crypto";
        qrText_ = text(message["PAY_IT_NOW_QR"]);
        Q_EMIT changed();
        return;
    }
    if (present(message, "clear")) {
        lines_.clear();
        Q_EMIT closeOverlays();
        return;
    }
    auto orders = message.find("orders");
    if (orders == message.end() || !orders->is_array()) {
        Log::warning(kArea, QStringLiteral("a message without anything the display reads was dropped"));
        return;
    }
    Log::debug(kArea, QStringLiteral("cart of %1 lines").arg(orders->size()));
    std::optional<Json> totals;
    if (auto t = message.find("totals"); t != message.end() && t->is_object()) totals = *t;
    std::optional<std::string> discount;
    // Checked before anything is stored, so a cart dropped for its discount leaves the shown lines
    // and figures as they were.
    if (auto d = message.find("discount"); d != message.end() && !d->is_null()) {
        discount = amount(*d);
        if (!discount) {
            Log::warning(kArea, QStringLiteral("a cart whose discount is no number was dropped"));
            return;
        }
    }
    // The figures go with the lines, so the redraw that fireSync asks for shows both.
    std::optional<Json> before = std::move(totals_);
    // A cart without totals empties them, so older figures are never shown beside new lines and
    // sums() works them out instead.
    totals_ = std::move(totals);
    if (Status st = fireSync(*orders); !st) {
        // fireSync changed nothing when it fails, so putting the old figures back restores the
        // cart as it was shown.
        totals_ = std::move(before);
        Log::warning(kArea, QString::fromStdString("a cart that does not read was dropped: " + st.error().message));
        return;
    }
    if (discount) {
        discount_ = *discount;
        // A second redraw is needed: the one from fireSync went out while the previous discount
        // was still set.
        Q_EMIT changed();
    }
}

// Lines are read into a list of their own first, so a single bad line leaves the cart, the account
// and the view unchanged.
Status ProductScreenCustomerState::fireSync(const Json& orders) {
    std::vector<TicketObject> read;
    read.reserve(orders.size());
    for (const auto& o : orders) {
        auto line = TicketObject::fromJson(o);
        if (!line) return line.error();
        read.push_back(std::move(*line));
    }
    // An empty cart ends the payment view, which brings view() back to the idle screen. A cart
    // with lines leaves a payment view standing.
    if (read.empty()) {
        status_.reset();
        paymentView_ = false;
        paymentType_.clear();
    } else if (const auto& user = read.front().menu.userId) {
        const std::string account = std::to_string(*user);
        // The first line speaks for the whole cart. Comparing accounts keeps the images from being
        // fetched again with every cart.
        if (account != accountId_) {
            accountId_ = account;
            box_.set(box::kAccount, account);
            getImages();  // not awaited
        }
    }
    lines_ = std::move(read);
    Q_EMIT changed();
    return {};
}

ProductScreenCustomerState::View ProductScreenCustomerState::view() const {
    // Payment comes before the cart, so lines that arrive meanwhile are stored but stay hidden
    // until the payment view ends.
    if (paymentView_) return paymentType_ == "crypto" ? View::PaymentQr : View::PaymentResult;
    return lines_.empty() ? View::Idle : View::Cart;
}

ProductScreenCustomerState::Sums ProductScreenCustomerState::sums() const {
    Sums s;
    auto member = [this](const char* key) -> std::optional<std::string> {
        if (!totals_) return std::nullopt;
        auto it = totals_->find(key);
        if (it == totals_->end()) return std::nullopt;
        return amount(*it);
    };
    // The terminal's figures are used only when both the subtotal and the total can be read. With
    // sub_total 20 and total "18.5" but no due, the customer sees 20.00, 18.50 and 18.50 due.
    if (totals_ && member("sub_total") && member("total")) {
        s.fromTerminal = true;
        s.subTotal = *member("sub_total");
        s.total = *member("total");
        s.tax = member("tax").value_or("0.00");
        s.discount = member("discount").value_or("0.00");
        s.surcharge = member("surcharge").value_or("0.00");
        s.due = member("due").value_or(s.total);
        return s;
    }
    // A sender without figures: the live lines by the terminal's rule, less the discount it sent.
    std::vector<AmountLine> live;
    for (const auto& l : lines_)
        if (!l.voided()) live.push_back(l.amountLine());
    // From here on the sums are in whole cents: lines of 20.00 with a discount of "5.00" give 2000
    // - 500 = 1500, shown as 15.00. A discount text that is no number counts as 0. If the discount
    // exceeds the lines, the tax is taken of 0, not of a negative total.
    const int64_t sub = toCents(linesTotal(live));
    const int64_t discount = toCents(QString::fromStdString(discount_).toDouble());
    s.subTotal = moneyText(fromCents(sub));
    s.total = moneyText(fromCents(sub - discount));
    // The fixed rule of the money model: the display holds no tax setting of the terminal's.
    s.tax = moneyText(fromCents(taxContainedCents(std::max<int64_t>(sub - discount, 0), {})));
    s.discount = discount_;
    s.surcharge = "0.00";
    s.due = s.total;
    return s;
}

std::string ProductScreenCustomerState::resultTitle() const {
    // The text is compared exactly, case included, so the sender's wording must stay the same for
    // a failure to be titled as one.
    return status_ && *status_ == "Payment failed" ? "Transaction Failed" : "Transaction Successful";
}

void ProductScreenCustomerState::logoTap() {
    const int64_t now = clock_.nowMs();
    // Three quick taps switch the logo. With taps at 1000, 1200 and 1400 ms after a pause, the
    // first sets the count to 0, the second makes it 1 and the third 2, which switches. A gap of
    // 300 ms or more starts over.
    if (now - lastTap_ > 299) {
        tapCount_ = 0;
    } else {
        ++tapCount_;
        if (tapCount_ > 1) {
            logoVisible_ = !logoVisible_;
            Q_EMIT changed();
        }
    }
    lastTap_ = now;
}

QCoro::Task<void> ProductScreenCustomerState::getImages() {
    if (accountId_.empty()) co_return;
    // The screen's state may be destroyed during either wait, so what is needed later is copied
    // out first and the object is reached only through this guarded pointer. The Customer is not
    // guarded and must outlive the fetch.
    QPointer<ProductScreenCustomerState> self(this);
    Customer* images = &images_;
    const std::string account = accountId_;
    const Options opt = opt_;
    if (opt.imageDelay.count() > 0) co_await QCoro::sleepFor(opt.imageDelay);
    HttpTextRequest r;
    r.url = QUrl(DisplayConfig::vornNode() + QStringLiteral("customer/getcustomerdisplayimage/") + QString::fromStdString(account));
    r.timeoutMs = opt.imageTimeoutMs;
    r.logArea = kArea;
    r.logLabel = QStringLiteral("the display's images");
    QNetworkAccessManager* web = &images->web();
    Result<std::string> reply = co_await httpText(web, std::move(r));
    std::optional<Json> datas;
    if (reply) {
        Json j = rec::parseJsonText(*reply, kImagesReplyBytes);
        if (j.is_object() && j.contains("datas") && j["datas"].is_object()) {
            const Json& d = j["datas"];
            // A reply without both the image list and the meta object is treated like a failed
            // request.
            if (d.contains("customerdisplayImages") && d["customerdisplayImages"].is_array() && d.contains("meta") && d["meta"].is_object())
                datas = d;
        }
    }
    // Emptied after a failure too, so one venue's images do not stay up once another account has
    // been asked for.
    images->clear();
    if (!datas) {
        Log::warning(kArea, QStringLiteral("the display's images did not load; the slideshow stays empty"));
        co_return;
    }
    images->addImages((*datas)["customerdisplayImages"]);
    // The images are already delivered by now; only the footer, phone and logo below need this
    // object to be alive.
    if (!self) co_return;
    const Json& meta = (*datas)["meta"];
    if (meta.contains("footer_information") && meta["footer_information"].is_string())
        self->footer_ = meta["footer_information"].get<std::string>();
    if (meta.contains("mobile") && meta["mobile"].is_string()) self->mobile_ = meta["mobile"].get<std::string>();
    const Json restaurant = datas->value("restaurant", Json::object());
    if (restaurant.is_object()) {
        const Json logo = restaurant.value("shop_logo", Json());
        // A reply without a logo text clears the one shown before.
        self->shopLogo_ = logo.is_string() ? logo.get<std::string>() : std::string();
    }
    Q_EMIT self->changed();
}

}  // namespace vorn::customerdisplay

/*
 * Shows one address in two ways: as a QR code painted by a small private widget, and behind a
 * button that hands it to the system browser. The constructor encodes the address once and gives
 * the result to the painter, so the code does not change during the page's life. chatAddress()
 * works out the usual address, but the page shows whatever address it is given.
 */
#include "app/ui/CustomerSupportPage.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/ui/BackTitleBar.h"
#include "customerdisplay/QrCode.h"

namespace vorn::ui {

namespace {

// The code in black on white with a quiet zone, half the page's height tall.
class QrView : public QWidget {
public:
    explicit QrView(std::optional<customerdisplay::QrCode> code) : code_(std::move(code)) {
        setMinimumSize(160, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // An address that could not be encoded leaves this area blank; the widget still keeps its
        // space, and the chat button below still works.
        if (!code_) return;
        QPainter p(this);
        const int side = std::min(width(), height());
        // Four empty modules on each side form the quiet zone. A code of 25 modules counts as 33,
        // so on a side of 330 pixels each module is 10 pixels wide and the first one starts 40
        // pixels inside the white box. The 4 added to x and y while drawing must stay half of this
        // 8. Each dark square is drawn 0.3 pixels larger, so that fractional sizes leave no fine
        // gaps between neighbours.
        const int modules = code_->size + 8;
        const double m = static_cast<double>(side) / modules;
        const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        p.fillRect(box, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int y = 0; y < code_->size; ++y)
            for (int x = 0; x < code_->size; ++x)
                if (code_->dark(x, y)) p.drawRect(QRectF(box.left() + (x + 4) * m, box.top() + (y + 4) * m, m + 0.3, m + 0.3));
    }

private:
    std::optional<customerdisplay::QrCode> code_;
};

}  // namespace

QString CustomerSupportPage::chatAddress() {
    const QString env = qEnvironmentVariable("VORN_SUPPORT_CHAT");
    // A variable that is set but empty counts as not set, so the back office address is used then
    // as well.
    return env.isEmpty() ? QString::fromStdString(Config::adminSite()) + QStringLiteral("/support/chat") : env;
}

CustomerSupportPage::CustomerSupportPage(QString address, std::function<void()> back, QWidget* parent)
    : QWidget(parent), address_(std::move(address)) {
    setObjectName(QStringLiteral("supportPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#supportPage { background: white; } QLabel#supportTitle { font-size: 24px; font-weight: 800; }"
                       " QLabel#supportText { font-size: 20px; color: #333; }"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 8, 0, 16);
    QLabel* title = nullptr;
    lay->addLayout(backTitleBar(QStringLiteral("Customer Support"), std::move(back), &title));
    // The title label is made by backTitleBar() and handed out through the pointer; it needs this
    // name for the page's own style rule to reach it.
    title->setObjectName(QStringLiteral("supportTitle"));
    lay->addStretch(1);
    auto* text = new QLabel(QStringLiteral("Please scan with your mobile device to reach us"));
    text->setObjectName(QStringLiteral("supportText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    lay->addWidget(text);
    lay->addSpacing(10);
    auto code = customerdisplay::QrCode::encode(address_.toStdString());
    // Read the size before the next line moves the code away into the view.
    qrSize_ = code ? code->size : 0;
    auto* qr = new QrView(std::move(code));
    // The stretch factors 1, 3 and 1 share out the spare height, so the code grows with the page
    // and stays between two equal gaps.
    lay->addWidget(qr, 3);
    lay->addStretch(1);
    auto* chatRow = new QHBoxLayout;
    chatRow->addStretch(1);
    auto* chat = new QPushButton(QStringLiteral("💬  Chat with us"));
    chat->setObjectName(QStringLiteral("supportChat"));
    chat->setMinimumSize(200, 56);
    chat->setStyleSheet(QStringLiteral(
        "QPushButton#supportChat { background: #febf01; border: none; border-radius: 28px; font-size: 18px; font-weight: 700; }"));
    connect(chat, &QPushButton::clicked, this, [this]() { QDesktopServices::openUrl(QUrl(address_)); });
    chatRow->addWidget(chat);
    chatRow->addSpacing(24);
    lay->addLayout(chatRow);
}

}  // namespace vorn::ui

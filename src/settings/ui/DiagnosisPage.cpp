#include "settings/ui/DiagnosisPage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

namespace {
QLabel* value(QWidget* body, const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setParent(body);
    return l;
}
}  // namespace

DiagnosisPage::DiagnosisPage(SettingsServices services, const RouteEntry& entry, DiagnosisState::Config config, HostLookup& lookup,
                             Connectivity* connectivity, Browser* browser, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<DiagnosisState>(services, std::move(config), lookup, connectivity)) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    const int id = entry.id;
    QVBoxLayout* col = settingsFrame(this, QStringLiteral("Diagonosis"), dark, [&nav, id]() { nav.close(id); });
    body_ = new QWidget;
    auto* outer = new QVBoxLayout(body_);
    outer->setContentsMargins(24, 12, 24, 24);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    const QStringList names = {
        "Version", "Socket status", "Network status", "Network Ip", "Network Gateway", "Vorn Server connectivity", "Internet connectivity"};
    for (int i = 0; i < names.size(); ++i) {
        auto* n = new QLabel(names[i]);
        n->setStyleSheet(QStringLiteral("font-size: 20px;"));
        grid->addWidget(n, i, 0);
        grid->addWidget(value(body_, QStringLiteral("diag ") + names[i]), i, 1);
    }
    outer->addLayout(grid);
    auto* heading = new QLabel(QStringLiteral("Sync Status"));
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; margin-top: 12px;"));
    outer->addWidget(heading);
    QLabel* event = value(body_, QStringLiteral("diag event"));
    event->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(event);
    QLabel* counts = value(body_, QStringLiteral("diag counts"));
    outer->addWidget(counts);
    auto* pay = new QLabel(QStringLiteral("Payment Types"));
    pay->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; margin-top: 12px;"));
    outer->addWidget(pay);
    auto* payRow = new QHBoxLayout;
    payRow->addWidget(value(body_, QStringLiteral("diag payment")), 1);
    test_ = new QPushButton(QStringLiteral("Test"));
    test_->setObjectName(QStringLiteral("paymentTest"));
    connect(test_, &QPushButton::clicked, this, [this]() {
        test_->setEnabled(false);
        test_->setText(QStringLiteral("Testing…"));
        [](DiagnosisState* s) -> QCoro::Task<void> { co_await s->testPayment(); }(state_.get());
    });
    payRow->addWidget(test_);
    outer->addLayout(payRow);
    auto* links = new QHBoxLayout;
    auto* data = new QPushButton(QStringLiteral("↓ data"));
    connect(data, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kDataDownload); });
    links->addWidget(data);
    const QUrl support = state_->config().remoteSupport, site = state_->config().makerSite;
    auto* remote = new QPushButton(QStringLiteral("Download Anydesk"));
    connect(remote, &QPushButton::clicked, this, [browser, support]() {
        if (browser) browser->open(support);
    });
    links->addWidget(remote);
    auto* tools = new QPushButton(QStringLiteral("Open Vorn Tools"));
    connect(tools, &QPushButton::clicked, this, [browser, site]() {
        if (browser) browser->open(site);
    });
    links->addWidget(tools);
    outer->addLayout(links);
    outer->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    connect(state_.get(), &DiagnosisState::changed, this, [this]() { redraw(); });
    redraw();
    [](DiagnosisState* s) -> QCoro::Task<void> { co_await s->start(); }(state_.get());
}

QLabel* DiagnosisPage::line(const QString& name) const { return body_->findChild<QLabel*>(QStringLiteral("diag ") + name); }

void DiagnosisPage::redraw() {
    const QString version = QCoreApplication::applicationVersion();
    const QString build = qApp->property("buildNumber").toString();
    line(QStringLiteral("Version"))->setText(version.isEmpty() ? QStringLiteral("--") : version + QLatin1Char(' ') + build);
    auto tell = [](QLabel* l, bool good, const QString& yes, const QString& no) {
        l->setText(good ? yes : no);
        l->setStyleSheet(good ? QStringLiteral("color: #43a047; font-weight: 700;") : QStringLiteral("color: #e53935; font-weight: 700;"));
    };
    tell(line(QStringLiteral("Socket status")), state_->socketOnline(), QStringLiteral(" Online"), QStringLiteral(" Offline"));
    line(QStringLiteral("Network status"))->setText(state_->networkKind());
    line(QStringLiteral("Network Ip"))->setText(state_->ipAddress());
    line(QStringLiteral("Network Gateway"))->setText(state_->gateway());
    tell(line(QStringLiteral("Vorn Server connectivity")), state_->serverReachable(), QStringLiteral("Connected"),
         QStringLiteral("Disconnected"));
    tell(line(QStringLiteral("Internet connectivity")), state_->internetReachable(), QStringLiteral("Connected"),
         QStringLiteral("Disconnected"));
    line(QStringLiteral("event"))->setText(state_->eventName());
    const DiagnosisState::Counts c = state_->counts();
    line(QStringLiteral("counts"))
        ->setText(
            QStringLiteral("Remaining Tickets %1   ·   Remaining Orders %2   ·   Remaining Modifiers %3   ·   Remaining Customers %4   ·   "
                           "Remaining Payment Records %5")
                .arg(c.tickets)
                .arg(c.orders)
                .arg(c.modifiers)
                .arg(c.customers)
                .arg(c.payments));
    line(QStringLiteral("payment"))
        ->setText(QStringLiteral("Type : ") + state_->paymentType() + QStringLiteral("    Status : ") + state_->paymentStatusText());
    if (state_->paymentTested()) {
        test_->setEnabled(true);
        test_->setText(QStringLiteral("Test"));
    }
}

}  // namespace vorn::ui

#include "settings/ui/AdminToolsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "base/ui/ChoiceRow.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/StepperRow.h"
#include "base/ui/SwitchRow.h"
#include "base/ui/TextRow.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

AdminToolsPage::AdminToolsPage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<AdminToolsState>(services)) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    const int id = entry.id;
    const int codeRoute = entry.args.is_object() ? entry.args.value("codeRoute", 0) : 0;
    QVBoxLayout* col = settingsFrame(this, QStringLiteral("Admin Tools"), dark, [&nav, id, codeRoute]() {
        nav.close(id);
        if (codeRoute) nav.close(codeRoute);
    });
    list_ = new SettingsList;
    col->addWidget(list_, 1);
    Pref& pref = s_.pref;
    Dialogs& dialogs = s_.dialogs;
    AdminToolsState* st = state_.get();

    auto entryRow = [this](const QString& title, std::function<void()> tap) {
        QPushButton* b = listEntry(title);
        connect(b, &QPushButton::clicked, this, std::move(tap));
        list_->add(b, title);
    };
    entryRow(QStringLiteral("Force Logout from Vorn App"), [this]() { spawn([](AdminToolsState* s) { return s->forceLogout(); }); });
    list_->add(new SwitchRow(key::VARIABLE_TAX, QStringLiteral("Override Default Tax"), pref, dialogs),
               QStringLiteral("Override Default Tax"));
    list_->add(new SwitchRow(key::LOCAL_SYNC, QStringLiteral("Enable Local Server POS Sync"), pref, dialogs,
                             [st](bool on) { st->localSyncStored(on); }),
               QStringLiteral("Enable Local Server POS Sync"));
    {
        auto* row = new QWidget;
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(new SwitchRow(key::CLUSTER_HEAD, QStringLiteral("Make Cluster Head"), pref, dialogs,
                                   [st](bool on) { st->clusterHeadStored(on); }),
                     1);
        auto* status = new QPushButton(QStringLiteral("Head Status"));
        status->setObjectName(QStringLiteral("clusterHeadStatus"));
        connect(status, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kClusterHead); });
        r->addWidget(status);
        list_->add(row, QStringLiteral("Make Cluster Head"));
    }
    {
        auto* b = new QPushButton(QStringLiteral("Mark All Data As Unsynced"));
        connect(b, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kReupload); });
        auto* row = new QWidget;
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(new QLabel(QStringLiteral("Reupload Data To Server")), 1);
        r->addWidget(b);
        list_->add(row, QStringLiteral("Reupload Data To Server"));
    }
    {
        urlRow_ = new QWidget;
        auto* r = new QHBoxLayout(urlRow_);
        r->setContentsMargins(0, 0, 0, 0);
        url_ = new TextRow(key::local_sync_endpoint, QStringLiteral("Local Sync Url"), pref,
                           QStringLiteral("Turn off and on Local Sync to make the url change reflect"));
        r->addWidget(url_, 1);
        auto* scan = new QPushButton(QStringLiteral("Scan"));
        scan->setObjectName(QStringLiteral("headScan"));
        scan->setToolTip(QStringLiteral("Look for the cluster head on this network"));
        connect(scan, &QPushButton::clicked, this, [this]() { spawn([](AdminToolsState* s) { return s->scanForHead(); }); });
        r->addWidget(scan, 0, Qt::AlignVCenter);
        list_->add(urlRow_, QStringLiteral("Local Sync Url"));
    }
    {
        auto* row = new QWidget;
        auto* c = new QVBoxLayout(row);
        c->setContentsMargins(0, 4, 0, 4);
        c->addWidget(new QLabel(QStringLiteral("Venue Key")));
        keyHead_ = new QWidget;
        auto* h = new QHBoxLayout(keyHead_);
        h->setContentsMargins(0, 0, 0, 0);
        auto* show = new QPushButton(QStringLiteral("Show Venue Key"));
        show->setObjectName(QStringLiteral("revealKey"));
        connect(show, &QPushButton::clicked, this, [this]() {
            QPointer<AdminToolsPage> self(this);
            spawn([self](AdminToolsState* s) -> QCoro::Task<void> {
                std::optional<std::string> key = co_await s->revealKey();
                if (!self) co_return;
                self->keyLine_->setText(key ? QString::fromStdString(*key)
                                            : QStringLiteral("Not shown: the PIN was not accepted, or no key is made yet."));
            });
        });
        h->addWidget(show);
        h->addStretch(1);
        c->addWidget(keyHead_);
        keyMember_ = new QWidget;
        auto* m = new QHBoxLayout(keyMember_);
        m->setContentsMargins(0, 0, 0, 0);
        keyField_ = new QLineEdit;
        keyField_->setObjectName(QStringLiteral("keyField"));
        keyField_->setPlaceholderText(QStringLiteral("The key shown on the cluster head"));
        m->addWidget(keyField_, 1);
        auto* save = new QPushButton(QStringLiteral("Save Key"));
        save->setObjectName(QStringLiteral("saveKey"));
        connect(save, &QPushButton::clicked, this, [this]() {
            Status done = state_->enterKey(keyField_->text().toStdString());
            keyField_->clear();
            keyLine_->setText(done ? QStringLiteral("Key saved; connecting to the head again.")
                                   : QStringLiteral("Key not saved: ") + QString::fromStdString(done.error().message));
        });
        m->addWidget(save);
        c->addWidget(keyMember_);
        keyLine_ = new QLabel;
        keyLine_->setObjectName(QStringLiteral("keyLine"));
        keyLine_->setWordWrap(true);
        keyLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->addWidget(keyLine_);
        list_->add(row, QStringLiteral("Venue Key"), true);
    }
    list_->add(new StepperRow(key::SYNC_DURATION, QStringLiteral("Cloud Sync Interval When Local POS Server Enabled"), pref, 1, 24 * 60),
               QStringLiteral("Cloud Sync Interval When Local POS Server Enabled"));
    entryRow(QStringLiteral("Export Raw Data"), []() {});
    entryRow(QStringLiteral("Check Sync Status"), [&nav]() { nav.open(routes::kSyncInfo); });
    entryRow(QStringLiteral("Force Sync Data from Cloud"), [this]() { spawn([](AdminToolsState* s) { return s->forceSync(); }); });
    entryRow(QStringLiteral("Clear POS Data"), [this]() { spawn([](AdminToolsState* s) { return s->clearPosData(); }); });
    entryRow(QStringLiteral("Reinitiate Token with Server"), [this]() { spawn([](AdminToolsState* s) { return s->reinitToken(); }); });
    list_->add(new ChoiceRow(key::SELECTED_FLAVOR, QStringLiteral("Terminal Flavor"), pref, AdminToolsState::flavourChoices()),
               QStringLiteral("Terminal Flavor"));
    {
        auto* b = new QPushButton(QStringLiteral("Force Clear KDS Orders"));
        b->setObjectName(QStringLiteral("primary"));
        connect(b, &QPushButton::clicked, this, [this]() { spawn([](AdminToolsState* s) { return s->forceClearKds(); }); });
        list_->add(b, QStringLiteral("Force Clear KDS Orders"));
    }
    entryRow(QStringLiteral("Void All Unpaid Tickets"), [this]() { spawn([](AdminToolsState* s) { return s->voidAllUnpaid(); }); });
    connect(state_.get(), &AdminToolsState::changed, this, [this]() { redraw(); });
    redraw();
    list_->handOver(entry.args);
}

AdminToolsPage::~AdminToolsPage() { state_->stopScan(); }

SearchWrapper* AdminToolsPage::row(const QString& title) const {
    for (auto* r : list_->rows())
        if (r->title() == title) return r;
    return nullptr;
}

void AdminToolsPage::redraw() {
    urlRow_->setProperty("absent", !s_.pref.get(key::LOCAL_SYNC));
    url_->refresh();
    const bool head = state_->isHead();
    keyHead_->setVisible(head);
    keyMember_->setVisible(!head);
    list_->refilter();
}

// The state outlives nothing: a tool still running when the page goes finds its state gone and stops.
void AdminToolsPage::spawn(std::function<QCoro::Task<void>(AdminToolsState*)> f) {
    [](std::function<QCoro::Task<void>(AdminToolsState*)> f, AdminToolsState* s) -> QCoro::Task<void> { co_await f(s); }(std::move(f),
                                                                                                                         state_.get());
}

}  // namespace vorn::ui

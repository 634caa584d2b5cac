/*
 * Connects the settings pages' port interfaces to the program's real controllers. Each adapter is
 * a thin class that forwards a port's calls to one or two services, and Impl owns the adapters
 * together with the Services they refer to. ports() hands out plain pointers to them, so the
 * SettingsAdapters object must outlive whoever uses those ports. The event and global state
 * controllers are looked up at the time of each call and may be absent; the other services are
 * used directly.
 */
#include "app/SettingsAdapters.h"

#include "app/GlobalStateController.h"
#include "cluster/Cluster.h"
#include "shared/CustomerDisplaySender.h"
#include "events/EventController.h"
#include "kds/KdsController.h"
#include "sync/Sync.h"
#include "sync/SyncRoutes.h"
#include "sync/SyncController.h"
#include "base/BaseSettings.h"
#include "base/Utils.h"
#include "cluster/ClusterKey.h"
#include "session/AppServices.h"

namespace vorn {

namespace {

class SyncAdapter : public SettingsSyncPort {
public:
    // Keeps a reference to the Services, not a copy, so the argument must outlive the adapter.
    // Impl passes its own member for this reason.
    explicit SyncAdapter(const SettingsAdapters::Services& p) : app_(p.app), p_(p) {}
    Result<int64_t> pendingSales() override { return p_.controller.pendingSales(); }
    QCoro::Task<Status> logout() override {
        Status st = co_await p_.sync.logout();
        co_return st;
    }
    QCoro::Task<Status> readyToErase(std::string action) override {
        Status st = co_await p_.sync.readyToErase(std::move(action));
        co_return st;
    }
    QCoro::Task<bool> reinitToken() override {
        Pref& pref = app_.pref;
        // Remembered before the request because success is judged by the stored token having
        // changed. A reply that leaves the same token in the preferences counts as a failure, and
        // so does no reply.
        const std::string before = pref.get(key::TOKEN);
        std::optional<Json> reply = co_await p_.controller.reInintToken();
        co_return reply.has_value() && pref.get(key::TOKEN) != before;
    }
    QCoro::Task<bool> forceSync() override {
        // The progress dialog runs the sync (or follows the one that runs) and answers whether it walked.
        Json args = Json::object();
        // Both flags travel as route arguments; the sync itself is not started from here.
        args["force"] = true;
        args["dropTables"] = true;
        QString route = routes::kSyncProgress;
        RouteResult ran = co_await app_.nav.push(std::move(route), std::move(args));
        co_return answeredTrue(ran);
    }

private:
    AppServices& app_;
    const SettingsAdapters::Services& p_;
};

class ClusterAdapter : public SettingsClusterPort {
public:
    explicit ClusterAdapter(const SettingsAdapters::Services& p) : app_(p.app), p_(p) {}
    Status startHead() override { return p_.cluster.startHead(); }
    void reconnect() override { p_.cluster.link().loacSyncInit(); }
    QCoro::Task<std::optional<std::string>> revealKey() override {
        std::optional<std::string> key = co_await ClusterKey::reveal(app_.pref, app_.gate);
        co_return key;
    }
    Status enterKey(const std::string& typed) override { return ClusterKey::enter(app_.pref, typed); }
    bool headRunning() const override { return p_.cluster.head().isListening(); }
    // Joins the till's own address and the head's port into a WebSocket URL. It does not check
    // that the head is listening; headRunning() answers that.
    QString headAddress() const override {
        return QStringLiteral("ws://%1:%2").arg(QString::fromStdString(Utils::staticGetIpAddress(app_.pref))).arg(p_.cluster.head().port());
    }
    int memberCount() const override { return p_.cluster.head().clientCount(); }

private:
    AppServices& app_;
    const SettingsAdapters::Services& p_;
};

class KitchenAdapter : public SettingsKitchenPort {
public:
    explicit KitchenAdapter(const SettingsAdapters::Services& p) : p_(p) {}
    QCoro::Task<void> clearAll() override {
        // The controller is bound to a local reference, so the adapter's own members are not
        // needed after the first suspension.
        KdsController& kds = p_.kds;
        // The load is awaited to its end before the clear begins; the two must not overlap.
        co_await kds.loadData();
        co_await kds.clearAll();
    }

private:
    const SettingsAdapters::Services& p_;
};

class EventsAdapter : public SettingsEventsPort {
public:
    explicit EventsAdapter(const SettingsAdapters::Services& p) : p_(p) {}
    bool socketConnected() const override {
        // Both the provider function and the controller it returns may be null, and either case
        // reads as not connected.
        const events::EventController* e = p_.events ? p_.events() : nullptr;
        return e && e->connected();
    }

private:
    const SettingsAdapters::Services& p_;
};

class ShellAdapter : public SettingsShellPort {
public:
    explicit ShellAdapter(const SettingsAdapters::Services& p) : p_(p) {}
    QCoro::Task<void> setTheme(bool dark) override {
        // The guarded pointer turns null if the controller is destroyed. An empty provider gives
        // null as well, so one test covers both.
        QPointer<GlobalStateController> g = p_.global ? p_.global() : nullptr;
        if (!g) {
            // Without a global state the choice is still stored under the preference key, but
            // nothing is told about the change from here.
            p_.app.pref.set(key::DARK_THEME, dark);
            co_return;
        }
        co_await g->setTheme(dark);
    }
    void globalChanged() override {
        // Emits the controller's own signal on its behalf, so its listeners read their values
        // again. Without a controller the call does nothing.
        if (GlobalStateController* g = p_.global ? p_.global() : nullptr) Q_EMIT g->changed();
    }
    QCoro::Task<std::vector<MultiSelectItem>> loadTerminals() override {
        QPointer<GlobalStateController> g = p_.global ? p_.global() : nullptr;
        std::vector<MultiSelectItem> out;
        // No controller gives an empty list, which the caller cannot tell from a till group
        // without terminals.
        if (!g) co_return out;
        std::vector<TerminalObject> list = co_await g->loadTerminals();
        for (const TerminalObject& t : list) out.push_back({t.id, t.name});
        co_return out;
    }
    void refreshCustomerDisplay() override { p_.display.refreshCustomerDisplay(); }

private:
    const SettingsAdapters::Services& p_;
};

}  // namespace

// Holds the services and the adapters in one heap object, so the references between them keep
// their address for its whole life.
struct SettingsAdapters::Impl {
    // The adapters are given the member `services`, not the parameter `s`, which has been moved
    // from and ends with the constructor.
    explicit Impl(Services s)
        : services(std::move(s)), sync(services), cluster(services), kitchen(services), events(services), shell(services) {}
    // Must stay declared before the adapters: members are built in this order and destroyed in
    // reverse, so the references they hold are valid throughout.
    Services services;
    SyncAdapter sync;
    ClusterAdapter cluster;
    KitchenAdapter kitchen;
    EventsAdapter events;
    ShellAdapter shell;
};

SettingsAdapters::SettingsAdapters(Services s) : impl_(std::make_unique<Impl>(std::move(s))) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
SettingsAdapters::~SettingsAdapters() = default;

// The pointers are not owned by the receiver, and repeated calls return the same adapters. The
// values are matched to the fields of SettingsPorts by position, so the order here must follow
// that struct.
SettingsPorts SettingsAdapters::ports() { return {&impl_->sync, &impl_->cluster, &impl_->kitchen, &impl_->events, &impl_->shell}; }

}  // namespace vorn

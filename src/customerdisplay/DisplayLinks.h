#pragma once
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cluster/ClusterLink.h"
#include "core/Result.h"
#include "events/SocketIoClient.h"
#include "record/Value.h"

namespace vorn {
class Pref;
}

namespace vorn::customerdisplay {

// The display's two channels to its terminal. On the cloud event service it listens on the event named by
// its id, showing the token it was given when paired (kept in its box; the service refuses a display
// without one). On the venue's local network it joins the cluster head like any member: it proves the venue key
// (entered once on the display, kept in its own box) before the head relays it anything, and it takes only
// the cart frames addressed to its id. Whatever arrives goes to `onMessage`.
class DisplayLinks : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl eventServer;
        events::SocketIoClient::Options socket;
        ClusterLink::Options link;
    };
    using Handler = std::function<void(const Json& message)>;

    DisplayLinks(Pref& box, std::string displayId, Options options, QObject* parent = nullptr);
    ~DisplayLinks() override;

    void setHandler(Handler h) { onMessage_ = std::move(h); }
    // The cloud socket's options: nothing else on the display would connect it again, so it keeps trying
    // for as long as it runs, a pause that grows from one second to half a minute apart.
    static events::SocketIoClient::Options cloudSocketOptions();
    // Opens the cloud socket and, when an address is kept in the box, the venue link.
    void start();
    // The cluster head's address: a host (the head's port is added) or a whole ws:// address; kept in the box.
    Status connectLocalLink(const std::string& address);
    // Stores the venue key as typed (refused when it is no key) and, when an address is kept, links again.
    Status enterVenueKey(const std::string& typed);

    bool cloudConnected() const { return cloud_ && cloud_->isConnected(); }
    bool localConnected() const { return link_ && link_->isConnected(); }
    events::SocketIoClient* cloud() { return cloud_.get(); }
    ClusterLink* link() { return link_.get(); }
    // The head's address as a link address: unless it names a ws scheme it becomes ws://address:3456.
    static std::string linkUrl(const std::string& address);

Q_SIGNALS:
    void linksChanged();

private:
    void deliver(const Json& message);

    Pref& box_;
    std::string id_;
    Options opt_;
    Handler onMessage_;
    std::unique_ptr<events::SocketIoClient> cloud_;
    std::unique_ptr<ClusterLink> link_;
};

}  // namespace vorn::customerdisplay

/*
 * Brings messages from two links, the cloud socket and the venue link, to one handler through
 * deliver(). start() opens the socket once and then tries the venue link with the address kept in
 * the box. Entering an address or a venue key leads to the same connectLocalLink, so either can be
 * entered first. Both links report their ups and downs through linksChanged().
 */
#include "customerdisplay/DisplayLinks.h"

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "cluster/ClusterSettings.h"
#include "cluster/ClusterKey.h"
#include "core/Log.h"
#include "customerdisplay/DisplaySettings.h"
#include "events/EventController.h"

namespace vorn::customerdisplay {

namespace {
const QString kArea = QStringLiteral("customer display");
}

DisplayLinks::DisplayLinks(Pref& box, std::string displayId, Options options, QObject* parent)
    : QObject(parent), box_(box), id_(std::move(displayId)), opt_(std::move(options)) {}

DisplayLinks::~DisplayLinks() = default;

// Without a handler the message is dropped, so the handler has to be set before start() for the
// first one to be seen.
void DisplayLinks::deliver(const Json& message) {
    if (onMessage_) onMessage_(message);
}

events::SocketIoClient::Options DisplayLinks::cloudSocketOptions() {
    events::SocketIoClient::Options o = events::EventController::socketOptions();
    o.reconnectionAttempts = -1;
    o.reconnectionDelay = std::chrono::seconds(1);
    o.reconnectionDelayMax = std::chrono::seconds(30);
    return o;
}

void DisplayLinks::start() {
    if (!cloud_ && opt_.eventServer.isValid()) {
        events::SocketIoClient::Options options = opt_.socket;
        // A caller's own auth is kept; otherwise the token comes from the box, which must
        // therefore outlive the socket.
        if (!options.auth) {
            // Read at every connection: a token given while the display runs counts at the next one.
            const Pref* box = &box_;
            options.auth = [box] {
                const std::string token = box->get(box::kToken);
                return token.empty() ? Json() : Json{{"token", token}};
            };
        }
        cloud_ = std::make_unique<events::SocketIoClient>(opt_.eventServer, std::move(options));
        connect(cloud_.get(), &events::SocketIoClient::connected, this, [this] {
            Log::info(kArea, QStringLiteral("joined the event server at %1").arg(opt_.eventServer.toString(QUrl::RemoveUserInfo)));
            Q_EMIT linksChanged();
        });
        connect(cloud_.get(), &events::SocketIoClient::disconnected, this, &DisplayLinks::linksChanged);
        // The listener is in place before connect(), so no message can arrive ahead of it.
        if (!cloud_->hasListeners(id_)) cloud_->on(id_, [this](const events::SioEvent& e) { deliver(e.data()); });
        cloud_->connect();
    }
    const std::string address = box_.get(box::kAddress);
    // A venue link that fails is only logged: the cloud socket opened above carries on without it.
    if (!address.empty()) {
        if (Status st = connectLocalLink(address); !st) Log::warning(kArea, QString::fromStdString("no venue link: " + st.error().message));
    }
}

std::string DisplayLinks::linkUrl(const std::string& address) {
    if (address.find("ws") != std::string::npos) return address;
    return "ws://" + address + ":3456";
}

Status DisplayLinks::connectLocalLink(const std::string& typed) {
    const std::string address = QString::fromStdString(typed).trimmed().toStdString();
    if (address.empty()) return fail("no address of the cluster head is entered", Error::Code::Invalid);
    const QUrl url(QString::fromStdString(linkUrl(address)));
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss")))
        return fail("\"" + address + "\" is not an address of the cluster head", Error::Code::Invalid);
    // Stored before the key is checked: when the key is still to be entered this call is refused,
    // and enterVenueKey then finds the address and links.
    box_.set(box::kAddress, address);
    // The link reads its switch, its address and the venue key from the settings it is given: the box.
    box_.set(key::LOCAL_SYNC, true);
    box_.set(key::local_sync_endpoint, url.toString().toStdString());
    if (!ClusterKey::secret(box_)) return fail("enter the venue key shown on the cluster head first", Error::Code::Refused);
    // The link and its handler are made once. A later call with another address only rewrites the
    // settings and runs the two calls at the end again.
    if (!link_) {
        link_ = std::make_unique<ClusterLink>(box_, opt_.link);
        connect(link_.get(), &ClusterLink::connectedChanged, this, [this](bool up) {
            if (up) Log::info(kArea, QStringLiteral("Connected"));
            Q_EMIT linksChanged();
        });
        link_->setHandler(
            "CUSTOMER_DISPLAY_REFRESH",
            [this](const Json& data) -> Status {
                // The head relays every display's cart to every member: take only this display's.
                if (!data.is_object()) return fail("not an object");
                // A frame for another display is no error, so it is answered with success and left
                // alone; only data that is no object is refused.
                auto d = data.find("display");
                if (d == data.end() || !d->is_string() || d->get<std::string>() != id_) return {};
                deliver(data);
                return {};
            },
            false);
    }
    link_->loacSyncInit();
    link_->tryConnectAgain();
    return {};
}

Status DisplayLinks::enterVenueKey(const std::string& typed) {
    // A refused key ends here, before the link is touched. An accepted one with no address kept is
    // a success too, and the link waits for connectLocalLink.
    if (Status st = ClusterKey::enter(box_, typed); !st) return st;
    const std::string address = box_.get(box::kAddress);
    if (!address.empty()) return connectLocalLink(address);
    return {};
}

}  // namespace vorn::customerdisplay

/*
 * Turns connectivity changes into an offline notice and a down-sync. The call that opens the
 * notice stays suspended until the notice closes, while a later call, made for the next change,
 * closes it. Both share the shown flag and the notice's id, and the suspended call resets them
 * when it resumes, after its own copy of the alive flag has told it that the object still exists.
 */
#include "sync/NetworkController.h"

#include "base/Dialogs.h"
#include "platform/Connectivity.h"
#include "sync/Sync.h"

namespace vorn {

NetworkController::NetworkController(Sync& sync, Connectivity& connectivity, Dialogs* dialogs, QObject* parent)
    : QObject(parent), sync_(sync), connectivity_(connectivity), dialogs_(dialogs), alive_(std::make_shared<bool>(true)) {}

NetworkController::~NetworkController() { *alive_ = false; }

void NetworkController::onInit() {
    if (subscribed_) return;
    subscribed_ = true;
    connect(&connectivity_, &Connectivity::changed, this, [this](const QString& kind) { updateConnectionStatus(kind); });
}

void NetworkController::setShown(bool shown) {
    if (offlineNoticeShown_ == shown) return;
    offlineNoticeShown_ = shown;
    Q_EMIT offlineNoticeShownChanged(shown);
}

QCoro::Task<void> NetworkController::updateConnectionStatus(QString kind) {
    std::shared_ptr<bool> alive = alive_;
    if (kind != QLatin1String("none") || offlineNoticeShown_) {
        sync_.downSync(false);  // not waited for; it does nothing on a terminal of the local link
        if (dialogs_ && offlineNoticeShown_ && noticeId_) dialogs_->navigator().close(noticeId_);
        co_return;
    }
    setShown(true);
    if (dialogs_) {
        DialogForm form;
        form.kind = "networkNotice";
        form.text = kNoticeText;
        form.dismissible = true;  // no buttons: it closes when the network returns or on a tap outside
        Navigator& nav = dialogs_->navigator();
        noticeId_ = dialogs_->show(std::move(form));
        if (const RouteEntry* e = nav.entry(noticeId_)) {
            // Copied out of the entry, so that the wait does not rest on a pointer into the
            // navigator.
            Completion<RouteResult> closed = e->done;
            RouteResult r = co_await closed.wait();
            (void)r;
        }
        if (!*alive) co_return;
        noticeId_ = 0;
    }
    setShown(false);
}

}  // namespace vorn

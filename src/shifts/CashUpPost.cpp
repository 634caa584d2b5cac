/*
 * Sends cash-up records and supplies the pieces both count pages put into them. The pages act on
 * three outcomes of send(): true, false, or an error, after which they offer the post again.
 */
#include "shifts/CashUpPost.h"

#include <QDateTime>

#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/Dialogs.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "core/Clock.h"

namespace vorn {

QCoro::Task<Result<bool>> CashUpPost::send(const Pref& pref, Json body) {
    NetworkUtil net(pref);
    QString url = Constants::CASH_UP();
    Result<Json> reply = co_await net.postWithReason(url, std::move(body));
    if (!reply) co_return reply.error();
    if (!reply->is_object()) co_return fail("the back office's answer holds no status", Error::Code::Decode);
    auto status = reply->find("status");
    // Only a boolean true counts as stored; text such as "true" does not.
    co_return status != reply->end() && status->is_boolean() && status->get<bool>();
}

// The text carries no zone, so whoever reads it back must apply the same clock's zone, as the
// listing does.
std::string CashUpPost::dateText(const Clock& clock, int64_t epochMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(epochMs, clock.timeZone());
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

QCoro::Task<RouteResult> CashUpPost::doneMessage(Dialogs& dialogs) {
    DialogForm form;
    form.kind = "cashUpDone";
    form.text = "Cash up done successfully";
    form.buttons = {DialogButton("Ok", std::nullopt, "ok")};
    RouteResult r = co_await dialogs.ask(std::move(form));
    co_return r;
}

std::string CashUpPost::staffId(const Pref& pref) { return pref.get(key::STAFF_ID); }

}  // namespace vorn

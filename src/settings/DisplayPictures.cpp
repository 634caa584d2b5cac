/*
 * Lists, uploads and deletes customer display pictures through back-office calls. load() keeps the
 * raw reply in listed_ and takes the picture addresses out of it, and remove() later reads the id
 * from that same reply. An upload takes two requests: postFile() sends the bytes, then a second
 * call registers the stored path for the display. Successful changes end in a new load(). The page
 * may be destroyed during any wait, so the coroutines watch it through a QPointer and check that
 * before they touch members.
 */
#include "settings/DisplayPictures.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/Dialogs.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "core/ParseInteger.h"
#include "core/SharedNetwork.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// The answer to an upload or a removal: a status, a message, the picture's address.
constexpr size_t kPictureReplyBytes = 1024 * 1024;
const QString kArea = QStringLiteral("DisplayPictures");

// Finds the array at datas.customerdisplayImages, or gives null when a step has another shape. The
// pointer leads into the reply passed in, so it is valid only while that Json stays in place
// unchanged.
const Json* pictureList(const Json& reply) {
    if (!reply.is_object()) return nullptr;
    auto d = reply.find("datas");
    if (d == reply.end() || !d->is_object()) return nullptr;
    auto l = d->find("customerdisplayImages");
    return l != d->end() && l->is_array() ? &*l : nullptr;
}

// Only the JSON boolean true passes; the text "true" or the number 1 does not.
bool statusTrue(const Json& j) { return j.is_object() && j.contains("status") && j["status"].is_boolean() && j["status"].get<bool>(); }

QString tooLarge(const QString& fileName) { return QStringLiteral("%1 is larger than 8 MB; choose a smaller picture.").arg(fileName); }

// A number is accepted beside text, so an id of 12 becomes "12". Other kinds give an empty text,
// which remove() takes as no id.
QString asText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number()) return QString::fromStdString(v.dump());
    return {};
}
// One file as multipart form data (one part named "image", the file's name and bytes, type
// application/octet-stream) with the bearer token like every other back-office call: the decoded reply of
// any status; a transport failure or a reply that is no JSON is an error, in words a person can act on.
QCoro::Task<Result<Json>> postFile(const Pref& pref, QString url, QString fileName, QByteArray bytes) {
    const QUrl target(url);
    if (!target.isValid() || target.host().isEmpty() || !NetGuard::allow(target, QStringLiteral("picture upload")))
        co_return fail("the upload address is not allowed", Error::Code::Refused);
    const QByteArray boundary = "----vorn" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16);
    // The name travels as a quoted header parameter: quotes and line breaks in it would end the parameter.
    QString safeName = fileName;
    safeName.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Each delimiter line in the body has two dashes more than the boundary named in the request
    // header, and the closing one ends with another two. The empty line after the length ends the
    // part's headers.
    QByteArray payload;
    payload += "--" + boundary + "\r\n";
    payload += "Content-Disposition: form-data; name=\"image\"; filename=\"" + safeName.toUtf8() + "\"\r\n";
    payload += "Content-Type: application/octet-stream\r\n";
    payload += "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n";
    payload += bytes;
    payload += "\r\n--" + boundary + "--\r\n";
    QNetworkRequest req(target);
    const int limitMs = static_cast<int>(NetworkUtil::timeout().count());
    NetGuard::prepare(req, limitMs);
    req.setRawHeader("content-type", "multipart/form-data; boundary=" + boundary);
    const std::string token = pref.get(key::TOKEN);
    if (!token.empty()) req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
    // Long-lived: the reply is never deleted inside the coroutine that awaits it.
    QNetworkAccessManager* client = &sharedNetworkClient("picture upload");
    QNetworkReply* reply = client->post(req, payload);
    NetGuard::watch(reply, limitMs, QStringLiteral("picture upload"));
    // The same size as kPictureReplyBytes, which limits the parser below; change the two together.
    NetGuard::capBody(reply, 1024 * 1024);
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // 0 stands for a reply without any HTTP status, so the request failed on the way. A 404 or 500
    // goes on and is decoded like a success; the caller judges its content.
    if (status == 0) {
        Log::error(kArea, QStringLiteral("POST %1 failed: %2").arg(url, reply->errorString()));
        co_return fail("could not reach the server (" + reply->errorString().toStdString() + ")", Error::Code::Network);
    }
    const QByteArray body = NetGuard::body(reply);
    Json j = rec::parseJsonText(std::string_view(body.constData(), static_cast<size_t>(body.size())), kPictureReplyBytes);
    if (j.is_discarded())
        co_return fail("the server's reply is not JSON (HTTP status " + std::to_string(status) + ")", Error::Code::Decode);
    co_return j;
}

}  // namespace

DisplayPicturesState::DisplayPicturesState(SettingsServices services, std::string displayId, QObject* parent)
    : QObject(parent), s_(services), displayId_(std::move(displayId)) {}

void DisplayPicturesState::refreshDisplay() {
    if (SettingsShellPort* port = s_.ports ? s_.ports().shell : nullptr) port->refreshCustomerDisplay();
}

QCoro::Task<void> DisplayPicturesState::load() {
    QPointer<DisplayPicturesState> self(this);
    // The list is emptied and announced before the fetch, so a failed fetch leaves no addresses
    // from the earlier listing and needs no second signal.
    pictures_.clear();
    Q_EMIT changed();
    const auto user = parseInteger(s_.pref.get(key::USER_ID));
    QString url = Constants::GET_UPLOADED_MAGE() + QLatin1Char('/') + QString::number(user ? *user : 0);
    std::optional<Json> reply = co_await NetworkUtil(s_.pref).get(std::move(url));
    if (!self) co_return;
    if (!reply) {
        Log::debug(kArea, QStringLiteral("the picture list could not be fetched"));
        co_return;
    }
    // The whole reply is kept because remove() needs the ids, while pictures_ holds only
    // addresses. The list pointer below leads into this member too.
    self->listed_ = *reply;
    if (const Json* list = pictureList(self->listed_))
        for (const Json& p : *list)
            if (p.is_object() && p.contains("image")) self->pictures_.push_back(asText(p["image"]));
    Q_EMIT self->changed();
}

QString DisplayPicturesState::refusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return QStringLiteral("The file %1 could not be found.").arg(info.fileName());
    // Exactly 8388608 bytes still passes; one byte more is refused.
    if (info.size() > kMaxBytes) return tooLarge(info.fileName());
    // Qt judges the content, so a text file renamed to .png is refused here.
    if (QImageReader::imageFormat(path).isEmpty())
        return QStringLiteral("%1 is not a picture; choose a PNG, JPEG or other picture file.").arg(info.fileName());
    return {};
}

QCoro::Task<void> DisplayPicturesState::upload(QString path) {
    QPointer<DisplayPicturesState> self(this);
    // Taken out while the page still exists: after a wait it may be gone, yet the loading dialog
    // must still be closed and the outcome shown.
    Dialogs* dialogs = &s_.dialogs;
    Navigator* nav = &dialogs->navigator();
    Pref* pref = &s_.pref;
    const std::string displayId = displayId_;
    if (const QString why = refusal(path); !why.isEmpty()) {
        dialogs->toast(why.toStdString(), 3);
        co_return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs->toast("The picture could not be read: " + file.errorString().toStdString(), 3);
        co_return;
    }
    // The file may have grown since it was looked at: never more than the cap goes out.
    QByteArray bytes = file.read(kMaxBytes + 1);
    // One byte beyond the cap was asked for, so a file that is too large shows itself here instead
    // of being cut to fit and sent incomplete.
    if (bytes.size() > kMaxBytes) {
        dialogs->toast(tooLarge(QFileInfo(path).fileName()).toStdString(), 3);
        co_return;
    }
    const QString name = QFileInfo(path).fileName();
    busy_ = true;
    const int loading = dialogs->showLoadingDialog();
    // Each way out after the loading dialog opens calls done() first, so the dialog closes even
    // when the page is gone; busy_ is touched only while the page exists.
    auto done = [nav, loading, self]() {
        nav->close(loading);
        if (self) self->busy_ = false;
    };
    QString uploadUrl = Constants::IMAGE_UPLOAD();
    Result<Json> sent = co_await postFile(*pref, std::move(uploadUrl), name, std::move(bytes));
    if (!sent) {
        done();
        dialogs->toast("The picture was not uploaded: " + sent.error().message + ". Try again.", 3);
        co_return;
    }
    const Json& up = *sent;
    // postFile() hands over JSON of any HTTP status, so an error reply is caught here by its lack
    // of a text path.
    if (!up.is_object() || !up.contains("path") || !up["path"].is_string()) {
        done();
        dialogs->toast("The picture was not uploaded: the server's reply holds no stored path. Try again.", 3);
        co_return;
    }
    // The first request only stored the file. This one ties the stored path to the display and the
    // user; without an answer to it the upload is reported as not registered.
    Json registration = Json::object();
    registration["file_path"] = up["path"];
    registration["customer_display_id"] = displayId;
    registration["user_id"] = pref->get(key::USER_ID);
    registration["text"] = "";
    QString addUrl = Constants::ADD_UPLOAD_MAGE();
    std::optional<Json> reply = co_await NetworkUtil(*pref).post(std::move(addUrl), std::move(registration));
    done();
    if (!reply) {
        dialogs->toast("The picture was uploaded but not registered for this display: no answer. Try again.", 3);
        co_return;
    }
    if (self) self->refreshDisplay();
    if (!statusTrue(*reply)) {
        dialogs->toast("Unable to upload images", 1);
        co_return;
    }
    dialogs->toast("Upload successfully", 1);
    if (self) co_await self->load();
}

QCoro::Task<void> DisplayPicturesState::remove(size_t i) {
    QPointer<DisplayPicturesState> self(this);
    Dialogs* dialogs = &s_.dialogs;
    Pref* pref = &s_.pref;
    const Json* list = pictureList(listed_);
    // An index past the list, or an entry without an id, ends the call silently.
    if (!list || i >= list->size() || !(*list)[i].is_object() || !(*list)[i].contains("id")) co_return;
    // Copied as text before the first wait, since a load() in the meantime replaces listed_.
    const QString id = asText((*list)[i]["id"]);
    if (id.isEmpty()) co_return;
    // The id goes into the path as one segment: a "/" or "?" in it must not reach another address.
    QString url = Constants::DElETE_UPLOADED_MAGE() + QString::fromLatin1(QUrl::toPercentEncoding(id));
    Json body = Json::object();
    Result<std::string> reply = co_await NetworkUtil(*pref).deleteRequest(std::move(url), std::move(body));
    if (!reply) {
        dialogs->toast("The picture was not deleted: the server could not be reached. Try again.", 2);
        co_return;
    }
    const Json j = rec::parseJsonText(*reply, kPictureReplyBytes);
    if (j.is_discarded() || !statusTrue(j)) {
        dialogs->toast("something went wrong", 1);
        co_return;
    }
    if (!self) co_return;
    self->refreshDisplay();
    dialogs->toast("Delete successfully", 1);
    co_await self->load();
}

}  // namespace vorn

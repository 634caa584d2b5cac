/*
 * Makes a copy of the database file and sends it to the back office in chunks. exportDatabase bars
 * a second run with busy_ and hands over to copyAndSend, which awaits copyDatabaseOffThread,
 * passes the finished copy to upload and then deletes it. upload reads one chunk at a time and
 * gives it to sendChunk, repeating a failed one before moving on; a chunk that fails on its last
 * try ends the run. The copying uses its own SQLite connections on a worker thread, while the rest
 * runs as coroutines on the caller's thread.
 */
#include "sync/DatabaseUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <QCoroNetworkReply>
#include <qcoro/qcorothread.h>
#include <qcoro/qcorotimer.h>
#include <sqlite3.h>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "data/DatabaseController.h"
#include "store/Store.h"
#include "core/SharedNetwork.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("sync");

// Runs on the worker thread: touches nothing but the two files.
Status backupFile(const QString& source, const QString& target) {
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    {
        // The empty file gets its owner-only permissions before SQLite writes any page into it.
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail("the copy's file could not be made: " + f.errorString().toStdString(), Error::Code::Failed);
    }
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    auto closeAll = [&]() {
        if (to) sqlite3_close(to);
        if (from) sqlite3_close(from);
    };
    // No create flag is given for the target, so this open relies on the file made above and keeps
    // its permissions.
    if (sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(partial.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the message and needs closing. If
        // the target handle is null, the source failed and has the reason.
        const std::string why = sqlite3_errmsg(from ? (to ? to : from) : from);
        closeAll();
        QFile::remove(partial);
        return fail("the database could not be opened for the copy: " + why, Error::Code::Failed);
    }
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    // Stays an error if sqlite3_backup_init returns null, so the test after the loop catches that
    // too.
    int rc = SQLITE_ERROR;
    if (b) {
        // In steps, so the writer on the UI thread is never held off for long.
        do {
            // SQLITE_OK means pages remain and SQLITE_DONE means the copy is complete. A busy or
            // locked step is tried again after 20 ms, with no limit on the tries; another error
            // ends the loop.
            rc = sqlite3_backup_step(b, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        // Finishing comes before closing: it frees the backup and leaves its error, if any, in the
        // target connection, where the message is read while the handle is still open.
        sqlite3_backup_finish(b);
    }
    const std::string why = sqlite3_errmsg(to);
    closeAll();
    if (rc != SQLITE_DONE) {
        QFile::remove(partial);
        return fail("the database copy failed: " + why, Error::Code::Failed);
    }
    // QFile::rename does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return fail("the database copy could not be put in place", Error::Code::Failed);
    }
    return {};
}

}  // namespace

QCoro::Task<Status> copyDatabaseOffThread(QString source, QString target) {
    // The worker and this coroutine share ownership of the result. It is read only once the thread
    // has finished, so it needs no lock.
    auto result = std::make_shared<Status>();
    std::unique_ptr<QThread> worker(QThread::create([source, target, result]() { *result = backupFile(source, target); }));
    worker->start();
    auto waiter = qCoro(worker.get());
    QCoro::Task<bool> finished = waiter.waitForFinished();
    const bool done = co_await finished;
    (void)done;  // no time limit: the thread ends when the copy does
    co_return *result;
}

DatabaseUpload::DatabaseUpload(DatabaseController& data, const Pref& pref, Dialogs* dialogs, Options options)
    : data_(data), pref_(pref), dialogs_(dialogs), opt_(options) {}

QString DatabaseUpload::address() { return Config::endPoint() + QStringLiteral("database_upload"); }

QCoro::Task<Status> DatabaseUpload::exportDatabase() {
    // Nothing suspends between this test and setting the flag, so a second call on the same thread
    // sees it at once.
    if (busy_) co_return fail("a copy of the database is already being sent", Error::Code::Refused);
    busy_ = true;
    QCoro::Task<Status> running = copyAndSend();
    Status st = co_await running;
    busy_ = false;
    co_return st;
}

QCoro::Task<Status> DatabaseUpload::copyAndSend() {
    if (dialogs_) dialogs_->snackbar("Alert", "File Backup Started");
    const QString source = data_.store().path();
    const QString target = QFileInfo(source).absoluteDir().filePath(QString::fromLatin1(kFileName));
    QCoro::Task<Status> copying = copyDatabaseOffThread(source, target);
    Status copied = co_await copying;
    if (!copied) {
        Log::error(kArea, QString::fromStdString("database copy for support failed: " + copied.error().message));
        co_return copied;
    }
    QCoro::Task<Status> sending = upload(target);
    Status sent = co_await sending;
    QFile::remove(target);
    if (!sent) Log::error(kArea, QString::fromStdString("database copy for support not sent: " + sent.error().message));
    else Log::info(kArea, QStringLiteral("database copy for support sent"));
    co_return sent;
}

QCoro::Task<Status> DatabaseUpload::upload(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return fail("the database copy cannot be read: " + file.errorString().toStdString(), Error::Code::Failed);
    const qint64 total = file.size();
    const qint64 chunk = std::max<qint64>(1, opt_.chunkSize);
    // Rounds up: 250 bytes in chunks of 100 give (250 + 99) / 100 = 3, sent as 100, 100 and 50.
    const qint64 count = std::max<qint64>(1, (total + chunk - 1) / chunk);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 start = i * chunk;
        if (!file.seek(start)) co_return fail("the database copy cannot be read", Error::Code::Failed);
        QByteArray bytes = file.read(std::min(chunk, total - start));
        Status st;
        // With attempts at 3 there are up to three tries, with a pause after the first two; 0 or
        // less still gives one try. The bytes stay in memory, so a retry sends them without
        // rereading.
        for (int attempt = 1; attempt <= std::max(1, opt_.attempts); ++attempt) {
            QCoro::Task<Status> sending = sendChunk(bytes, start, total);
            st = co_await sending;
            if (st) break;
            Log::warning(kArea, QStringLiteral("database copy chunk %1 of %2, try %3: %4")
                                    .arg(i + 1)
                                    .arg(count)
                                    .arg(attempt)
                                    .arg(QString::fromStdString(st.error().message)));
            if (attempt < opt_.attempts) co_await QCoro::sleepFor(opt_.retryPause);
        }
        if (!st) co_return st;
        Log::debug(kArea, QStringLiteral("database copy: %1").arg(static_cast<double>(start + bytes.size()) / std::max<qint64>(1, total)));
    }
    co_return Status{};
}

QCoro::Task<Status> DatabaseUpload::sendChunk(QByteArray bytes, qint64 start, qint64 total) {
    const QUrl url(address() + QStringLiteral("/file"));
    if (!NetGuard::allow(url, QStringLiteral("database upload"))) co_return fail("refused: not a loopback address", Error::Code::Network);
    QNetworkRequest req(url);
    const int limitMs = static_cast<int>(opt_.timeout.count());
    NetGuard::prepare(req, limitMs);
    const std::string token = pref_.get(key::TOKEN);
    if (!token.empty()) req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
    const qint64 end = start + bytes.size();
    // The range's end is inclusive: 100 bytes from start 200 of 1000 give "bytes 200-299/1000".
    req.setRawHeader("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(start).arg(end - 1).arg(total).toLatin1());
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(QString::fromLatin1(kFileName)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setBody(bytes);
    form->append(part);
    QNetworkReply* reply = sharedNetworkClient("database upload").post(req, form);
    // The form is read while the request runs, so it must live as long as the reply; as its child
    // it goes when the reply is deleted.
    form->setParent(reply);
    NetGuard::watch(reply, limitMs, QStringLiteral("database upload"));
    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    const QString error = reply->errorString();
    // Qt's codes below 100 are network-layer errors, while an HTTP error status gets a higher one.
    // A 404 therefore passes this test and is reported with its status below.
    const bool transport = reply->error() != QNetworkReply::NoError && reply->error() < 100;
    reply->deleteLater();
    if (transport || code == 0) co_return fail("the back office could not be reached: " + error.toStdString(), Error::Code::Network);
    if (code < 200 || code >= 300)
        co_return fail("the back office refused the chunk (HTTP status " + std::to_string(code) + ")", Error::Code::Network);
    co_return Status{};
}

}  // namespace vorn

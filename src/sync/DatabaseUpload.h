#pragma once
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

#include "core/Result.h"

namespace vorn {

class DatabaseController;
class Dialogs;
class Pref;

// A consistent copy of the database file at `source` into `target` (owner-only), made through the SQLite
// backup API on a worker thread with a connection of its own, so the screen never waits for it. The file
// appears under its name only once it is complete.
QCoro::Task<Status> copyDatabaseOffThread(QString source, QString target);

// The copy of this terminal's database that support asks for, sent to the back office in chunks. The
// chunks go one after the other as multipart posts with "Content-Range" and the bearer token; a chunk
// that fails is sent again a few times, since a copy that stops halfway is of no use. The copy is
// removed afterwards, sent or not.
class DatabaseUpload {
public:
    struct Options {
        qint64 chunkSize = 500000;
        int attempts = 3;  // per chunk
        std::chrono::milliseconds retryPause{1000};
        std::chrono::milliseconds timeout{60000};  // per chunk
    };
    DatabaseUpload(DatabaseController& data, const Pref& pref, Dialogs* dialogs, Options options);
    DatabaseUpload(DatabaseController& data, const Pref& pref, Dialogs* dialogs) : DatabaseUpload(data, pref, dialogs, Options{}) {}

    // The base the chunks go to ("/file" below it): the REST base and the back office's upload path.
    static QString address();
    static constexpr const char* kFileName = "database-export.db";

    // Shows "File Backup Started", copies, uploads, removes the copy. Refused while a copy is on its way.
    QCoro::Task<Status> exportDatabase();
    // The upload alone, of a file already there.
    QCoro::Task<Status> upload(QString path);

private:
    QCoro::Task<Status> copyAndSend();
    QCoro::Task<Status> sendChunk(QByteArray bytes, qint64 start, qint64 total);

    DatabaseController& data_;
    const Pref& pref_;
    Dialogs* dialogs_;
    Options opt_;
    bool busy_ = false;  // one copy at a time: a second would write over the file being sent
};

}  // namespace vorn

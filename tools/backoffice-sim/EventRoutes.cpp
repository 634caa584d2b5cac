/*
 * Takes in a database copy sent in chunks and puts it together again. The route checks the bearer
 * header, the Content-Range and the chunk's length before it hands the bytes to
 * receiveDatabaseChunk, which files them by their start offset. uploadedDatabase joins them on
 * demand and gives a copy only once the chunks add up, without a gap, to the announced total.
 */
#include <QRegularExpression>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

using Reply = BackofficeSim::Reply;

Reply refusedWith(const std::string& message, int status = 400) {
    return Reply::json(Json{{"status", false}, {"message", message}}, status);
}

// The body of the multipart field "file".
QByteArray fileField(const BackofficeSim::Request& r) {
    static const QRegularExpression boundaryOf(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto m = boundaryOf.match(QString::fromLatin1(r.header("content-type")));
    if (!m.hasMatch()) return {};
    const QByteArray boundary = "--" + m.captured(1).toLatin1();
    qsizetype at = 0;
    while ((at = r.body.indexOf(boundary, at)) >= 0) {
        at += boundary.size();
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", at);
        if (headEnd < 0) return {};
        const QByteArray head = r.body.mid(at, headEnd - at);
        const qsizetype next = r.body.indexOf("\r\n" + boundary, headEnd + 4);
        if (next < 0) return {};
        if (head.contains("name=\"file\"")) return r.body.mid(headEnd + 4, next - headEnd - 4);
        // Here next stands on the line break before the delimiter, so the search at the top of the
        // loop finds that same delimiter as the start of the following part.
        at = next;
    }
    return {};
}

}  // namespace

void BackofficeSim::receiveDatabaseChunk(qint64 start, qint64 total, const QByteArray& bytes) {
    if (total != dbSize_) dbChunks_.clear();  // a new copy
    dbSize_ = total;
    dbChunks_[start] = bytes;
}

// Each chunk must start where the bytes joined so far end: after 0-3 the next one starts at 4. A
// gap, an overlap or a short total gives an empty result, never a partial copy.
QByteArray BackofficeSim::uploadedDatabase() const {
    QByteArray out;
    for (const auto& [start, bytes] : dbChunks_) {
        if (start != out.size()) return {};
        out += bytes;
    }
    return out.size() == dbSize_ ? out : QByteArray();
}

void installEventRoutes(BackofficeSim& sim) {
    // The database copy support asks for: one multipart chunk per request, placed by its "Content-Range".
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/database_upload/file"), [&sim](const BackofficeSim::Request& r) {
        if (!r.header("authorization").startsWith("Bearer ")) return refusedWith("not authorised", 401);
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const auto m = range.match(QString::fromLatin1(r.header("content-range")));
        if (!m.hasMatch()) return refusedWith("Content-Range is required");
        const qint64 start = m.captured(1).toLongLong(), last = m.captured(2).toLongLong(), total = m.captured(3).toLongLong();
        const QByteArray bytes = fileField(r);
        // Both ends of the range count, so "bytes 0-3/10" must carry 4 bytes, and 9 is the highest
        // last position for that total.
        if (bytes.size() != last - start + 1 || last >= total) return refusedWith("the chunk does not match its Content-Range");
        sim.receiveDatabaseChunk(start, total, bytes);
        return Reply::json(Json{{"status", true}});
    });
}

}  // namespace vorn::sim

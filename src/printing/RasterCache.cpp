/*
 * Keeps finished rasters so that a logo is decoded once for each source and size. File pictures
 * are found by absolute path and checked against the file's time and length, while Base64 pictures
 * are found by a hash of their text. Both kinds share one map and one capacity, and failures are
 * not stored, so a bad source is tried again on the next call.
 */
#include "printing/RasterCache.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>

namespace vorn {

void RasterCache::put(const Key& key, Entry e) {
    // With capacity 32, a 33rd key empties the map and is then stored alone, while replacing an
    // entry under its existing key clears nothing. Rasters already handed out survive, because
    // callers share their ownership.
    if (entries_.size() >= capacity_ && !entries_.count(key)) entries_.clear();  // a handful of logos: start afresh
    entries_[key] = std::move(e);
}

Result<std::shared_ptr<const RasterImage>> RasterCache::fromFile(const QString& path, int width, std::optional<int> height) {
    QFileInfo info(path);
    if (!info.isFile()) return fail("no image file at " + path.toStdString(), Error::Code::NotFound);
    Key key{info.absoluteFilePath(), width, height.value_or(-1)};
    // Time and size are read before decoding, so a file rewritten meanwhile is stored under its
    // older stamp and the next call sees the difference and reads it again.
    const QDateTime modified = info.lastModified();
    const qint64 fileSize = info.size();
    if (auto it = entries_.find(key); it != entries_.end() && it->second.modified == modified && it->second.fileSize == fileSize)
        return it->second.raster;
    QImageReader reader(info.absoluteFilePath());
    QImage image = reader.read();
    ++decodes_;
    if (image.isNull())
        return fail("cannot decode the image " + path.toStdString() + ": " + reader.errorString().toStdString(), Error::Code::Decode);
    auto raster = RasterImage::fromImage(image, width, height);
    if (!raster) return raster.error();
    auto shared = std::make_shared<const RasterImage>(std::move(raster).value());
    put(key, Entry{modified, fileSize, shared});
    return shared;
}

Result<std::shared_ptr<const RasterImage>> RasterCache::fromBase64Png(const QString& base64, int width, std::optional<int> height) {
    const QByteArray text = base64.trimmed().toLatin1();
    // The hash stands for the whole text, so changed text gives a new key and a hit needs no
    // freshness test. Trimming first lets the same logo with stray white space around it share one
    // entry.
    Key key{QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex()), width, height.value_or(-1)};
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.raster;
    auto decoded = QByteArray::fromBase64Encoding(text);
    static const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);
    // Checks the eight-byte PNG signature before the decoder runs, so text holding another format
    // is refused without counting as a decode.
    if (!decoded || !decoded.decoded.startsWith(kPng)) return fail("the logo is no Base64 PNG image", Error::Code::Decode);
    QImage image;
    ++decodes_;
    if (!image.loadFromData(decoded.decoded, "PNG")) return fail("cannot decode the PNG logo", Error::Code::Decode);
    auto raster = RasterImage::fromImage(image, width, height);
    if (!raster) return raster.error();
    auto shared = std::make_shared<const RasterImage>(std::move(raster).value());
    put(key, Entry{{}, -1, shared});
    return shared;
}

}  // namespace vorn

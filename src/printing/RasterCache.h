#pragma once
#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "core/Result.h"
#include "printing/RasterImage.h"

namespace vorn {

// Logos print on every ticket; decoding, scaling and dithering them each time would cost more than the
// rest of the job. Rasters are kept by source and size, and a file that changed on disk is read again.
class RasterCache {
public:
    explicit RasterCache(size_t capacity = 32) : capacity_(capacity) {}

    // The picture in the file at `path`, `width` dots wide (height in proportion unless given).
    Result<std::shared_ptr<const RasterImage>> fromFile(const QString& path, int width, std::optional<int> height = std::nullopt);
    // The picture in Base64 text that must hold a PNG image.
    Result<std::shared_ptr<const RasterImage>> fromBase64Png(const QString& base64, int width, std::optional<int> height = std::nullopt);

    size_t size() const { return entries_.size(); }
    int decodes() const { return decodes_; }  // how often a source was actually decoded

private:
    using Key = std::tuple<QString, int, int>;  // source, width, height (-1: in proportion)
    struct Entry {
        QDateTime modified;
        qint64 fileSize = -1;
        std::shared_ptr<const RasterImage> raster;
    };
    void put(const Key& key, Entry e);

    size_t capacity_;
    std::map<Key, Entry> entries_;
    int decodes_ = 0;
};

}  // namespace vorn

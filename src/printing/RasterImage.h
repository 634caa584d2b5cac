#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>

#include "core/Result.h"

namespace vorn {

// A picture as the printer's raster command wants it: one bit per dot, rows of whole bytes, 1 = black.
struct RasterImage {
    int width = 0;    // dots
    int height = 0;   // dots
    QByteArray bits;  // height rows of bytesPerRow() bytes
    int bytesPerRow() const { return (width + 7) / 8; }

    // Scales the picture to `width` dots (height in proportion unless given), lays it on white and
    // dithers it to black and white, so photographs and grey logos keep their shading on thermal paper.
    static Result<RasterImage> fromImage(const QImage& image, int width, std::optional<int> height = std::nullopt);
};

}  // namespace vorn

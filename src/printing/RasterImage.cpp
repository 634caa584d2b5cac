/*
 * Turns a picture into packed one-bit rows: the limits are checked, the picture is scaled and
 * brought to 32-bit ARGB, then each pixel becomes ink or paper and its rounding error is carried
 * to its neighbours. The width and height limits come before the scaling and the buffers, so they
 * bound the memory for both.
 */
#include "printing/RasterImage.h"

#include <algorithm>
#include <vector>

namespace vorn {

Result<RasterImage> RasterImage::fromImage(const QImage& image, int width, std::optional<int> height) {
    if (image.isNull()) return fail("the image is empty", Error::Code::Decode);
    if (width < 1 || width > 4096) return fail("an image width must be 1 to 4096 dots", Error::Code::Invalid);
    // The product is taken in 64 bits. A 600 by 300 picture at width 150 gives 300 * 150 / 600 =
    // 75 rows; a very flat one still gets one row.
    int h = height ? *height : std::max(1, static_cast<int>(static_cast<int64_t>(image.height()) * width / std::max(1, image.width())));
    if (h < 1 || h > 8192) return fail("an image height must be 1 to 8192 dots", Error::Code::Invalid);

    const QImage scaled = image.scaled(width, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);

    RasterImage out;
    out.width = width;
    out.height = h;
    out.bits = QByteArray(out.bytesPerRow() * h, '\0');
    // Floyd–Steinberg error diffusion over two rows of errors.
    std::vector<int> cur(width + 2, 0), next(width + 2, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        std::fill(next.begin(), next.end(), 0);
        char* row = out.bits.data() + y * out.bytesPerRow();
        for (int x = 0; x < width; ++x) {
            // Transparent parts print as paper, not as black.
            const int a = qAlpha(line[x]);
            const int grey = (qGray(line[x]) * a + 255 * (255 - a)) / 255;
            // Errors are stored in sixteenths (7 + 3 + 5 + 1 = 16) and divided only here. The
            // index is shifted by one, so neighbours beyond either edge land in the two spare
            // cells. Grey 100 prints black and leaves error 100, which adds 700 / 16 = 43 to the
            // pixel on its right.
            int v = grey + cur[x + 1] / 16;
            int target = v < 128 ? 0 : 255;
            if (target == 0) row[x >> 3] = static_cast<char>(row[x >> 3] | (0x80 >> (x & 7)));
            int err = v - target;
            cur[x + 2] += err * 7;
            next[x] += err * 3;
            next[x + 1] += err * 5;
            next[x + 2] += err;
        }
        std::swap(cur, next);
    }
    return out;
}

}  // namespace vorn

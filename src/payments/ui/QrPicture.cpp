/*
 * Encodes a text with libqrencode and paints its modules as black squares on a white image.
 */
#include "payments/ui/QrPicture.h"

#include <QPainter>
#include <qrencode.h>

namespace vorn::ui {

QImage qrPicture(const std::string& text, int side) {
    if (text.empty()) return {};
    // Version 0 lets the library pick the smallest symbol that holds the data.
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (!code) return {};
    const int quiet = 4;
    // The quiet zone counts on both sides: a 21-module code gives 29, so `side` 300 yields scale
    // 10 and 290 pixels.
    const int modules = code->width + 2 * quiet;
    // Whole pixels per module keep every module the same size, which scanners rely on.
    const int scale = std::max(1, side / modules);
    const int px = modules * scale;
    QImage img(px, px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) p.drawRect((x + quiet) * scale, (y + quiet) * scale, scale, scale);
    p.end();
    QRcode_free(code);
    return img;
}

}  // namespace vorn::ui

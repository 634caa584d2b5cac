/*
 * Turns text into a square grid of dark and light modules through libqrencode, copying them out
 * before the library's own result is freed.
 */
#include "customerdisplay/QrCode.h"

#include <qrencode.h>

namespace vorn::customerdisplay {

std::optional<QrCode> QrCode::encode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    QrCode out;
    out.size = code->width;
    out.modules.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
    // Only the lowest bit of a libqrencode module byte says dark.
    for (size_t i = 0; i < out.modules.size(); ++i) out.modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return out;
}

}  // namespace vorn::customerdisplay

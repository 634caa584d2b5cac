#pragma once
#include <QImage>
#include <string>

namespace vorn::ui {

// The text as a QR code (8-bit mode, medium error correction) with its four-module quiet zone, scaled by
// whole modules to at most `side` pixels square; a null image when the text is empty or too long.
QImage qrPicture(const std::string& text, int side);

}  // namespace vorn::ui

#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vorn::customerdisplay {

// A QR code's modules, drawn by the screens: `size` rows of `size` modules, true for dark.
struct QrCode {
    int size = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[static_cast<size_t>(y * size + x)]; }

    // The text as a QR code (8-bit mode, medium error correction); nothing when it is empty or too long.
    static std::optional<QrCode> encode(const std::string& text);
};

}  // namespace vorn::customerdisplay

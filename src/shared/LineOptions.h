#pragma once
// The options of a sent cart line, asked on its long press alike by the order screen and the payment
// screen: each button answers its number.
#include <cstdint>

#include "base/Dialogs.h"
#include "shared/DialogKinds.h"

namespace vorn::lineoption {

inline constexpr int64_t kFirst = 1;  // "Discount", or "Undo Void" on a voided line
inline constexpr int64_t kVoid = 2;   // "Void Item"
inline constexpr int64_t kPrice = 3;  // "Change Price"

inline DialogForm form(bool voided) {
    DialogForm f;
    f.kind = dialogkind::kMoreOptions;
    f.dismissible = true;
    // A tap beside the card leaves it too, but a person needs to see the way out.
    f.closeIcon = true;
    if (voided) f.buttons = {DialogButton("Undo Void", Json(kFirst), "ok")};
    else
        f.buttons = {DialogButton("Discount", Json(kFirst), "ok"), DialogButton("Void Item", Json(kVoid), "danger"),
                     DialogButton("Change Price", Json(kPrice), "ok")};
    return f;
}

}  // namespace vorn::lineoption

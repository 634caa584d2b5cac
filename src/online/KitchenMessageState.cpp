/*
 * Closes the dialog's own route before anything else, then hands the typed text on, or shows a
 * toast where no kitchenMessage callback is set.
 */
#include "online/KitchenMessageState.h"

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

void KitchenMessageState::send(const QString& text) {
    s_.nav.close(routeId_);
    if (!s_.kitchenMessage) {
        s_.dialogs.toast("Messages to the kitchen are not available on this terminal: tell the kitchen in person.");
        return;
    }
    s_.kitchenMessage(text.toStdString());
}

}  // namespace vorn

#pragma once
// The kiosk's own questions to its customer (the combo's choices, cancelling the order): drawn as the
// message dialog, under a name of their own, so the idle return takes them with an abandoned order
// while a staff member's message over the kiosk stays.
#include <QCoroTask>
#include <string>
#include <vector>

#include "base/Dialogs.h"

namespace vorn {

inline constexpr const char* kKioskQuestionKind = "kioskQuestion";

QCoro::Task<RouteResult> askCustomer(Dialogs& dialogs, std::string title, std::string text, std::vector<DialogButton> buttons,
                                     bool dismissible);

}  // namespace vorn

#pragma once
#include <QCoroTask>

namespace vorn {

class AppServices;

// The shell's menu actions that run in the background, each ending in a message, so a tap is never met by
// silence: the manual sync ("Alert" / "Sync Finished", or why it failed) and the update check (the offer, or
// "No update available", or why the check failed).
namespace shell {

QCoro::Task<bool> syncNow(AppServices& app);
QCoro::Task<bool> checkForUpdate(AppServices& app);

}  // namespace shell
}  // namespace vorn

/*
 * Drives the Windows touch keyboard through window messages: show() walks down the taskbar's
 * window tree to the keyboard button and posts it a click, close() asks the keyboard's own window
 * to close. Every lookup that finds no window ends the call quietly, so neither call reports
 * failure to its caller.
 */
#include "app/WindowsOSK.h"

#ifdef _WIN32
#include <windows.h>

#include "core/Log.h"
#endif

namespace vorn {

#ifdef _WIN32

void WindowsOSK::show() {
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!tray) return;
    HWND notify = FindWindowExW(tray, nullptr, L"TrayNotifyWnd", nullptr);
    if (!notify) return;
    HWND button = FindWindowExW(notify, nullptr, L"TIPBand", nullptr);
    if (!button) return;
    // A click at (1,1) on the keyboard button: left button down, then up.
    const BOOL down = PostMessageA(button, 513, 1, 65537);
    const BOOL up = PostMessageA(button, 514, 1, 65537);
    Log::debug(QStringLiteral("osk"), QStringLiteral("keyboard click posted: %1 %2").arg(down).arg(up));
}

void WindowsOSK::close() {
    HWND tip = FindWindowW(L"IPTip_Main_Window", nullptr);
    if (!tip) return;
    // Sent, not posted: the call waits until the keyboard window has handled the message, and its
    // result goes to the log.
    const LRESULT r = SendMessageW(tip, 274, 61536, 0);
    Log::debug(QStringLiteral("osk"), QStringLiteral("keyboard close sent: %1").arg(static_cast<qlonglong>(r)));
}

#else

void WindowsOSK::show() {}
void WindowsOSK::close() {}

#endif

}  // namespace vorn

#pragma once
// The system touch keyboard of Windows, opened by clicking the taskbar's keyboard button. On every other
// system both calls do nothing.
//
//   WindowsOSK::show();   // the customer form opens
//   WindowsOSK::close();  // ... and closes
namespace vorn {

class WindowsOSK {
public:
    static void show();
    static void close();
};

}  // namespace vorn

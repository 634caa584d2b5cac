#pragma once
// The keys of the display's own box ("cus_dis"), which is not the terminal's settings store.
namespace vorn::customerdisplay::box {

inline constexpr const char* kId = "KEY";            // the display id
inline constexpr const char* kAccount = "RES_ID";    // the venue account, learnt from the cart
inline constexpr const char* kAddress = "ADDRESS";   // the cluster head's address, entered on the display

}  // namespace vorn::customerdisplay::box

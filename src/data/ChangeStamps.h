#pragma once
#include "data/DataContext.h"

namespace vorn {

// Writes a change stamp into a ticket or line: the up-sync sends it again, and the back office's answer
// names it by the new transaction id.
template <class R>
void applyChangeStamp(R& r, const ChangeStamp& s) {
    r.transId = s.transId;
    r.editedTerminal = s.editedTerminal;
    r.updateAt = s.updateAt;
    r.isSync = 0;
}

}  // namespace vorn

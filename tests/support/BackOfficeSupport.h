#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <optional>

#include "BackofficeSim.h"
#include "base/Pref.h"
#include "support/TestSupport.h"

namespace vorn::test {

// A fresh settings store and the simulator on loopback, with every server base of the program pointed
// at it; both are put back when it goes.
struct LocalBackOffice {
    LocalBackOffice() {
        Pref::install(Pref::inMemory());
        port = sim.listen(0);
        saved = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
    }
    ~LocalBackOffice() {
        qputenv("VORN_SERVER", saved);
        Pref::install(nullptr);
    }
    sim::BackofficeSim sim;
    quint16 port = 0;
    QByteArray saved;
};

}  // namespace vorn::test

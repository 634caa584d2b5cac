#pragma once
#include <QString>
#include <cstdint>

namespace vorn::sim {

class BackofficeSim;

// The demo venue's evening in progress: open tickets on some tables (one late, one with an order not yet
// sent to the kitchen, one open on another terminal, one on hold), a booking due soon and a table switched
// off, from fixtures/demo/open-tickets.json. Times there are minutes before (or ahead of) `nowMs`, so the
// floor looks the same whenever the demo starts. Answers how many tickets were added.
int addDemoOpenTickets(BackofficeSim& sim, int64_t nowMs, const QString& fixturesDir);

}  // namespace vorn::sim

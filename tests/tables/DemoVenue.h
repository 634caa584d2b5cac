/*
 * Fills a test database with the records that the back office simulator holds. The simulator first
 * receives the open tickets, placed in time by the given clock; each record list is then fetched
 * by its path, decoded from JSON with one shared context and handed to the data service's ingest,
 * from the floors at the start to the bookings at the end. The result is a single success flag
 * over all eleven batches.
 */
#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "BackofficeSim.h"
#include "DemoOpenTickets.h"
#include "base/Pref.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "sales/OrderObject.h"
#include "venue/CustomerObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

namespace vorn::test {

// Stores the simulator's demo venue (floors, tables, staff and their roles, customers, categories, products, the evening's open
// tickets with their lines and bookings) through the data service, as the down-sync stores it.
inline bool loadDemoVenue(DatabaseController& data, sim::BackofficeSim& sim, const Pref& pref, const Clock& clock) {
    // Has to come before the decode calls below: they read the simulator's lists as they stand at
    // that moment, the "ticket" and "orders" lists among them.
    sim::addDemoOpenTickets(sim, clock.nowMs(), sim.fixturesDir());
    const rec::DecodeContext ctx = decodeContextOf(pref, clock);
    // The element type comes from what `make` returns. `make(Json())` sits inside decltype and is
    // not run, so no decoder meets that empty value.
    auto decode = [&](const char* path, auto make) {
        using R = decltype(make(Json()));
        std::vector<R> out;
        for (const auto& j : sim.records(QString::fromLatin1(path))) out.push_back(make(j));
        return out;
    };
    // `&=` does not short-circuit: after a batch that fails the later ones are still stored, and
    // the caller gets false.
    bool ok = true;
    ok &=
        data.ingest().take<TableGroupObject>(decode("tablegroup", [&](const Json& j) { return TableGroupObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<TableModelObject>(decode("table", [&](const Json& j) { return TableModelObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<StaffObject>(decode("staff", [&](const Json& j) { return StaffObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<RolesObject>(decode("role", [&](const Json& j) { return RolesObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<CustomerObject>(decode("customers", [&](const Json& j) { return CustomerObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<CategoryObject>(decode("category", [&](const Json& j) { return CategoryObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest()
              .take<SubCategoryObject>(decode("subcategory", [&](const Json& j) { return SubCategoryObject::fromJson(j, ctx); }))
              .ok();
    ok &= data.ingest().take<ProductObject>(decode("product", [&](const Json& j) { return ProductObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<TicketsObject>(decode("ticket", [&](const Json& j) { return TicketsObject::fromJson(j, ctx); })).ok();
    ok &= data.ingest().take<OrderObject>(decode("orders", [&](const Json& j) { return OrderObject::fromJson(j, ctx); })).ok();
    ok &=
        data.ingest()
            .take<TableBookingObject>(decode("downsync_table_booking", [&](const Json& j) { return TableBookingObject::fromJson(j, ctx); }))
            .ok();
    return ok;
}

}  // namespace vorn::test

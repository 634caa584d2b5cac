/*
 * Lists the venue's record kinds with their download names, merge rules and upload settings, and
 * registers their collections from that same list. A kind added to the list is therefore
 * registered without further change here.
 */
#include "venue/VenueKinds.h"

#include "venue/CustomerObject.h"
#include "venue/DiscountObject.h"
#include "venue/PrinterObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"
#include "venue/WalletPoint.h"

namespace vorn {

using store::downloadedKind;

const std::vector<store::Kind>& venueKinds() {
    // Bookings and wallet points name their root type because their envelope may come without
    // data; the others rely on the default. Customers merge by their updateAt member, printers
    // under "printers".
    static const std::vector<store::Kind> kinds = {
        downloadedKind<TableGroupObject>("tablegroup"),
        downloadedKind<TableModelObject>("table"),
        // Printers as the back office has them, marked as uploaded.
        downloadedKind<PrinterObject>("printer").mergedBy("printers").uploaded({.member = "printer", .path = "printer", .pending = false}),
        downloadedKind<DiscountObject>("discount"),
        downloadedKind<VoidReasonObject>("voidreason"),
        downloadedKind<CustomerObject>("customers").mergedByKey(&CustomerObject::updateAt).uploaded({.member = "customers"}),
        downloadedKind<TableBookingObject, TableBookingModel>("downsync_table_booking")
            .uploaded({.path = "upsync_table_booking", .alongside = true}),
        downloadedKind<WalletPoint, WalletPointsResponseRoot>("downsync_wallet_points_ratio_redumption"),
        downloadedKind<StaffObject>("staff"),
        downloadedKind<RolesObject>("role"),
    };
    return kinds;
}

// Hands back the outcome of registerKinds unchanged, so the caller has to check it.
Status registerVenueCollections(store::Store& db) { return store::registerKinds(db, venueKinds()); }

}  // namespace vorn

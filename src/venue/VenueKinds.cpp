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
    static const std::vector<store::Kind> kinds = {
        downloadedKind<TableGroupObject>("tablegroup"),
        downloadedKind<TableModelObject>("table"),
        downloadedKind<PrinterObject>("printer"),
        downloadedKind<DiscountObject>("discount"),
        downloadedKind<VoidReasonObject>("voidreason"),
        downloadedKind<CustomerObject>("customers"),
        downloadedKind<TableBookingObject, TableBookingModel>("downsync_table_booking"),
        downloadedKind<WalletPoint, WalletPointsResponseRoot>("downsync_wallet_points_ratio_redumption"),
        downloadedKind<StaffObject>("staff"),
        downloadedKind<RolesObject>("role"),
    };
    return kinds;
}

Status registerVenueCollections(store::Store& db) { return store::registerKinds(db, venueKinds()); }

}  // namespace vorn

/*
 * Describes each record kind's download as data: where to ask, under which key its last time is
 * kept, and which function stores the reply. makeTable builds the entries through row, which fills
 * in the common case, and small lambdas then change what differs for a kind. When a reply arrives,
 * the entry's store function decodes it, hands the records to the data service's ingest and
 * returns a KindStored. The last-sync keys are only read here, to build addresses; the noData,
 * noTime and after settings are merely recorded for whoever runs the download.
 */
#include "sync/KindDownloads.h"

#include <QUrl>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "base/Config.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "sync/SyncSettings.h"
#include "data/DatabaseController.h"
#include "data/RecordKinds.h"
#include "record/Codec.h"
#include "record/JsonParse.h"
#include "sync/SyncTimes.h"

namespace vorn {

namespace {

using D = DatabaseController;

// The download path the record areas declare for the kind.
template <class R>
std::string pathOf() {
    // A kind without a path throws while the table is being built, so the mistake shows at the
    // first call of kindDownloads rather than as a request to a wrong address.
    if (const store::Kind* k = data::kindOf<R>(); k && !k->path.empty()) return k->path;
    throw std::logic_error(R::schema().kind + " has no download path in the tables of kinds");
}

// Chooses the decoder at compile time: the plain envelope goes by its record type, while a kind
// with a root type of its own is decoded as that root.
template <class R, class Root>
Result<Root> decodeAs(std::string_view text, const rec::DecodeContext& ctx) {
    if constexpr (std::is_same_v<Root, rec::DownloadRoot<R>>) return rec::decodeRoot<R>(text, ctx);
    else return rec::decodeReply<Root>(text, ctx);
}

// Decodes the reply into its root and hands the records to the data service's ingest, which stores them
// by the kind's policy.
template <class R, class Root>
Result<KindStored> storeRoot(std::string_view text, D& data, const rec::DecodeContext& ctx) {
    Result<Root> root = decodeAs<R, Root>(text, ctx);
    if (!root) return root.error();
    KindStored out;
    out.lastUpdatedTime = root->lastUpdatedTime;
    using Data = std::remove_cvref_t<decltype(root->data)>;
    // The branch is settled at compile time because only an optional "data" can be tested for
    // absence. A reply without it is a success with hadData false and nothing passed to the
    // ingest; what that means for the key is the entry's noData.
    if constexpr (rec::EnvelopeData<Data>::optional) {
        if (!root->data) {
            out.hadData = false;
            return out;
        }
        out.records = root->data->size();
    } else {
        // The count is taken before the records are moved into the ingest below, since a
        // moved-from list can no longer be relied on for its size.
        out.records = root->data.size();
    }
    Status st;
    if constexpr (rec::EnvelopeData<Data>::optional) st = data.ingest().take<R>(std::move(*root->data));
    else st = data.ingest().take<R>(std::move(root->data));
    // A failed ingest returns the error alone, so the caller gets no new time that it could write
    // for records that were not stored.
    if (!st) return st.error();
    return out;
}

// The printers' reply is read member by member: its time may be a number, kept by its text form.
Result<KindStored> storePrinters(std::string_view text, D& data, const rec::DecodeContext& ctx) {
    Result<Json> j = rec::parseJson(text);
    if (!j) return j.error();
    // Called on the spot, so its early returns end only the reading of the list. A missing "data"
    // is an error here, which means hadData stays true in each result this function returns.
    auto list = [&]() -> Result<std::vector<PrinterObject>> {
        if (!j->is_object()) return fail("printer download: the reply is not an object", Error::Code::Decode);
        auto d = j->find("data");
        if (d == j->end() || !d->is_array()) return fail("printer download: \"data\" is not a list", Error::Code::Decode);
        std::vector<PrinterObject> out;
        out.reserve(d->size());
        try {
            for (const Json& e : *d) out.push_back(rec::fromJson<PrinterObject>(e, ctx));
        } catch (const rec::DecodeError& e) {
            // The exception stops here and becomes an error result; one bad printer refuses the
            // whole list before anything reaches the ingest.
            return rec::logDecodeFailure(e);
        }
        return out;
    }();
    if (!list) return list.error();
    KindStored out;
    out.records = list->size();
    auto lu = j->find("lastUpdatedTime");
    // Text is taken without its quotes and a number in its JSON form, so 1700 becomes "1700". An
    // absent or null time leaves the field empty, which the caller can tell from a time that was
    // sent.
    if (lu != j->end() && !lu->is_null()) out.lastUpdatedTime = lu->is_string() ? lu->get<std::string>() : lu->dump();
    if (Status st = data.ingest().take<PrinterObject>(std::move(*list)); !st) return st.error();
    return out;
}

// The download of `kind` stored as it is read from its pieces; none where its policy needs the list whole.
std::function<Result<KindStored>(const rec::TextPieces&, D&, const rec::DecodeContext&)> piecesStoreOf(const store::Kind* kind) {
    // An empty function is returned when the kind is unknown, is not kept by the replace policy or
    // is not set up for streaming. Callers must test storePieces before calling it, as calling an
    // empty std::function throws.
    if (!kind || kind->ingest != store::IngestPolicy::Replace || !kind->streamReplacing) return {};
    // Holds the pointer, not a copy of the kind, so the kind must outlive the returned function.
    return [kind](const rec::TextPieces& pieces, D& data, const rec::DecodeContext& ctx) -> Result<KindStored> {
        Result<store::Downloaded> stored = data.ingest().takePieces(*kind, pieces, ctx);
        if (!stored) return stored.error();
        return KindStored{stored->records, stored->hadData, stored->lastUpdatedTime};
    };
}

// A kind with a root of its own gets no piecewise store, because that route is told only the kind
// and would know nothing of Root.
template <class R, class Root>
std::function<Result<KindStored>(const rec::TextPieces&, D&, const rec::DecodeContext&)> piecesStoreOf() {
    if constexpr (!std::is_same_v<Root, rec::DownloadRoot<R>>) return {};
    else return piecesStoreOf(data::kindOf<R>());
}

// Sets what each entry needs and leaves the rest at the struct's defaults: asked since the last
// time, and failed when data or time is missing. The path argument defaults to the declared one,
// which is not looked up when a caller passes its own.
template <class R, class Root>
KindDownload row(std::string member, std::string timeKey, std::string rootName, std::string path = pathOf<R>()) {
    KindDownload k;
    k.storePieces = piecesStoreOf<R, Root>();
    k.member = std::move(member);
    k.path = std::move(path);
    k.timeKey = std::move(timeKey);
    k.rootName = std::move(rootName);
    k.recordKind = R::schema().kind;
    k.store = &storeRoot<R, Root>;
    return k;
}

// The short form for kinds in the plain envelope. It takes no path, so an entry that needs another
// one must use the longer form and spell out the root.
template <class R>
KindDownload row(std::string member, std::string timeKey, std::string rootName) {
    return row<R, rec::DownloadRoot<R>>(std::move(member), std::move(timeKey), std::move(rootName));
}

// The order of the add calls is the order of the table, so moving one changes when that kind is
// synced. Member names must stay unique because the lookup stops at the first match, and a time
// key is used by its exact text, so changing its spelling points the download at another setting.
std::vector<KindDownload> makeTable() {
    std::vector<KindDownload> t;
    // The tweak runs before the entry is moved into the table; entries that need no change leave
    // it empty, and it is then skipped.
    auto add = [&t](KindDownload k, const std::function<void(KindDownload&)>& tweak = {}) {
        if (tweak) tweak(k);
        t.push_back(std::move(k));
    };
    // Asked with timestamp 0 each time, so the saved time has no effect on the request, though an
    // empty reply still counts as done and has its time written.
    add(row<WalletPoint, WalletPointsResponseRoot>("walletPointRatioDownSync", "WALLET_POINT_TIME", "WalletPointsResponseRoot"),
        [](KindDownload& k) {
            k.query = DownloadQuery::Everything;
            k.noData = WhenNoData::KeyWritten;
            k.noTime = WhenNoTime::StoresZero;
        });
    add(row<TableModelObject>("tableDownSync", "TABLE_TIME", "TableModel"), [](KindDownload& k) { k.after = AfterStore::TablesChanged; });
    add(row<CategoryObject>("categoryDownSync", "CATEGORY_TIME", "CategoryModel"));
    add(row<SubCategoryObject>("subcategoryDownSync", "SUBCATEGORY_TIME", "SubCategoryModel"));
    add(row<StaffObject>("staffDownSync", "STAFF_TIME", "StaffResponseRoot"));
    add(row<ProductObject>("syncProducts", "PRODUCT_TIME", "ProductModel"), [](KindDownload& k) {
        k.announce = ProgressEventSync{QStringLiteral("Staff..."), 24, false};
    });
    add(row<ModifiersObject>("modifierDownSync", "MODIFIER_TIME", "ModifiersRoot"));
    add(row<ModifierCategoryObject>("modifierCategoryDownSync", "MODIFIERCATEGORY_TIME", "ModifiersCategoryRoot"));
    add(row<ProductModifierObject>("productModifierDownSync", "PRODUCTMODIFIER_TIME", "ProductModifierMapping"));
    add(row<VoidReasonObject>("voidReasonDownSync", "VOIDREASON_TIME", "VoidReasonResponseRoot"));
    add(row<PriceTagObject>("priceTagDownSync", "PRICETAG_TIME", "PriceTagResponseRoot"));
    add(row<TableGroupObject>("tableGroupDownSync", "TABLEGROUP_TIME", "TableGroupModel"),
        [](KindDownload& k) { k.after = AfterStore::TablesChanged; });
    add(row<TicketsObject>("ticketDownSync", "TICKET_TIME", "TicketsResponseRoot"), [](KindDownload& k) {
        k.query = DownloadQuery::SinceForTerminal;
        k.onceOnLocalLink = true;
        k.after = AfterStore::TicketsChanged;
    });
    // Stores the same record type as the entry above but from a path of its own. It has no time
    // key and sends no query; the flag, not a timestamp, keeps it from running again.
    add(row<TicketsObject, rec::DownloadRoot<TicketsObject>>("ticketDownSyncLater", "", "TicketsResponseRoot", "ticket_unpaid_later"),
        [](KindDownload& k) {
            k.query = DownloadQuery::None;
            k.doneFlag = &key::laterSynced;
            k.after = AfterStore::TicketsChanged;
        });
    add(row<OrderObject>("orderDownSync", "ORDER_TIME", "OrderResponseRoot"),
        [](KindDownload& k) { k.query = DownloadQuery::SinceForTerminal; });
    add(row<OrderModifierObject>("orderModifierDownSync", "ORDERMODIFIER_TIME", "OrderModifierRoot"));
    add(row<CustomerObject>("customerDownSync", "CUSTOMER_TIME", "CustomerResponseRoot"));
    add(row<ProductPriceTagObject>("productPriceTagDownSync", "PRODUCTPRICETAG_TIME", "ProductPriceTagRoot"));
    add(row<ProductModifierDirectMappingObject>("modifiersToProductDirectMapping", "PRODUC_MODIFIER_DIRECT_MAPPING_TIME",
                                                "ProductModifierDirectMapping"));
    add(row<PaymentTypeObject>("paymentTypeDownSync", "PAYMENTTYPE_TIME", "PaymentTypesResponseRoot"));
    add(row<PaymentRecordObject>("paymentRecordDownSync", "PAYMENTRECORD_TIME", "PaymentRecordModel"));
    add(row<ProModiCatObject>("modCatNewDownSync", "MODCATNEW_TIME", "ProModiCat"));
    // The root name is empty because storePrinters replaces the generic store and reads the reply
    // without a root type.
    add(row<PrinterObject>("printerDownSync", "PRINTER_TIME", ""), [](KindDownload& k) {
        k.query = DownloadQuery::SinceForTerminalId;
        k.store = &storePrinters;
    });
    add(row<SizesObject>("sizeDownSync", "PRODUCTSIZE_TIME", "SizesResponseRoot"));
    add(row<DiscountObject>("discountDownSync", "DISCOUNT_TIME", "DiscountResponseRoot"));
    add(row<RolesObject>("roleDownSync", "ROLE_TIME", "RoleResponseRoot"));
    add(row<PromotionsObject>("promosDownSync", "PROMO_TIME", "Promotions"));
    add(row<PromotionRulesObject>("promosRulsDownSync", "PROMOS_RULES_TIME", "PromotionRules"));
    add(row<ComboObject>("comboDownSync", "COMBO_CORE_TIME", "Combos"));
    add(row<AttendanceObject>("attendanceDownSync", "ATTENDACE_TIME", "AttendanceResponseRoot"));
    add(row<ComboProductMappingObject>("comboProd", "COMBO_PROD_TIME", "ComboProductMapping"));
    add(row<ComboGroupObject, ComboGroup>("comboGroupDownSync", "COMBO_GROUP_TIME", "ComboGroup"), [](KindDownload& k) {
        k.noData = WhenNoData::KeyWritten;
        k.noTime = WhenNoTime::StoresZero;
    });
    add(row<ComboGroupProductObject>("comboGroupProducts", "COMBO_GROUP_PRODUCTS_TIME", "ComboGroupProducts"));
    // A reply without data is no failure here but leaves the key as it was, so the next request
    // asks from the same time again. A missing time still fails, as noTime keeps its default.
    add(row<ComboCategoryGroupingObject, ComboCategory>("comboCategoryGrouping", "COMBO_CATEGORY_GROUPING_TIME", "ComboCategory"),
        [](KindDownload& k) {
            k.noData = WhenNoData::KeyKept;
            k.reportsErrors = true;
        });
    add(row<QuickNoteRoot>("quickNoteDownSync", "QUIKNOTE_TIME", "QucikNote"));
    add(row<ProductsComboObject>("comboProductsMappingDownSync", "PRODUCT_COMBO_MAPPING_TIME", "ProductsCombo"));
    add(row<CategoryAvailability>("categoryAvailablityDownSync", "CATEGORY_AVAILABILITY_TIME", "CategoryAvailablity"),
        [](KindDownload& k) { k.query = DownloadQuery::Everything; });
    add(row<SizeExcludedModifiersObject>("excludedModifiersDownSync", "EXLCUDED_SIZE_TIME", "SizeExcludedModifiers"));
    add(row<ProductTagObject>("productTags", "PRODUCT_TAG_TIME", "ProductTags"));
    add(row<FilesObject>("filesDownSync", "FILES_TIME", "FilesRoot"));
    add(row<DataExlusionObject>("dataExclusionDownSync", "DATA_EXCLUSION_TIME", "DataExclusions"));
    add(row<SurchargeObject, Surcharge>("downSyncSurcharge", "SURCHARGE_TIME", "Surcharge"), [](KindDownload& k) {
        k.noData = WhenNoData::KeyWritten;
        k.noTime = WhenNoTime::StoresZero;
    });
    add(row<CustomerPromotions, CustomerPromotionsDownSync>("downSyncCustomerPromotions", "CUSTOMER_PROMO_TIME",
                                                            "CustomerPromotionsDownSync"),
        [](KindDownload& k) {
            k.noData = WhenNoData::KeyWritten;
            k.noTime = WhenNoTime::StoresZero;
        });
    // Only the missing data is tolerated; a reply without a time still counts as failed, unlike
    // the entries that store zero.
    add(row<TableBookingObject, TableBookingModel>("tableBookingDownSync", "TABLE_BOOKING_SYNC_TIME", "TableBookingModel"),
        [](KindDownload& k) { k.noData = WhenNoData::KeyWritten; });
    return t;
}

// Keeps a value from breaking the query: "10:30" becomes "10%3A30", and a "&" or "+" inside it can
// no longer be read as a separator or a space. The encoded form is plain ASCII, so the Latin-1
// conversion loses nothing.
QString encoded(const std::string& v) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(v))); }

}  // namespace

// Reads the settings at each call, so it should be built just before the request, after earlier
// runs have saved their times. With a saved time of "10:30" and terminal "7", SinceForTerminal
// gives the path followed by "?timestamp=10%3A30&terminal_id=7". The path is joined to the end
// point as it is, with no slash added between them.
QString KindDownload::address(const Pref& pref) const {
    QString url = Config::endPoint() + QString::fromStdString(path);
    const QString since = encoded(SyncTimes::getLastSyncTime(pref, timeKey));
    const QString terminal = encoded(pref.get(key::TERMINAL_ID));
    switch (query) {
        case DownloadQuery::Since:
            return url + QStringLiteral("?timestamp=") + since;
        case DownloadQuery::SinceForTerminal:
            return url + QStringLiteral("?timestamp=") + since + QStringLiteral("&terminal_id=") + terminal;
        case DownloadQuery::SinceForTerminalId:
            return url + QStringLiteral("?timestamp=") + since + QStringLiteral("&terminalId=") + terminal;
        case DownloadQuery::Everything:
            return url + QStringLiteral("?timestamp=0");
        case DownloadQuery::None:
            return url;
    }
    // Reached only if query holds a value outside the enum. Leaving out a default case lets the
    // compiler warn when a new enumerator is not handled above.
    return url;
}

// Does at run time what row does from a record type: the ingest decodes the text itself by the
// kind's table entry. The root name stays empty and the other settings keep their defaults.
KindDownload downloadOf(const store::Kind& kind, std::string member, std::string timeKey) {
    KindDownload k;
    k.member = std::move(member);
    k.path = kind.path;
    k.timeKey = std::move(timeKey);
    k.recordKind = kind.name;
    // Both store functions keep this address, so the kind passed in must live as long as the
    // returned download and its copies; a temporary would leave them dangling.
    const store::Kind* of = &kind;
    k.store = [of](std::string_view text, D& data, const rec::DecodeContext& ctx) -> Result<KindStored> {
        Result<store::Downloaded> stored = data.ingest().takeText(*of, text, ctx);
        if (!stored) return stored.error();
        return KindStored{stored->records, stored->hadData, stored->lastUpdatedTime};
    };
    k.storePieces = piecesStoreOf(of);
    return k;
}

// Built once at the first call, which the language makes safe between threads, and constant
// afterwards, so pointers to its entries stay valid while the program runs.
const std::vector<KindDownload>& kindDownloads() {
    static const std::vector<KindDownload> table = makeTable();
    return table;
}

// Compares whole names, case included. The pointer leads into the shared table, so the caller must
// not delete it and has to check for nullptr before use.
const KindDownload* kindDownload(std::string_view member) {
    for (const KindDownload& k : kindDownloads())
        if (k.member == member) return &k;
    return nullptr;
}

// Compares the key's whole text with four settings; anything else, the empty key included, gives
// false unless it equals one of them.
bool keptByTimeReset(std::string_view timeKey) {
    return timeKey == key::QUIKNOTE_TIME.key || timeKey == key::PRODUCT_TAG_TIME.key || timeKey == key::DATA_EXCLUSION_TIME.key ||
           timeKey == key::WALLET_POINT_TIME.key;
}

}  // namespace vorn

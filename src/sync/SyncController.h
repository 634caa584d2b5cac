#pragma once
#include <QCoroTask>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/KioskImages.h"
#include "deals/CouponRoot.h"
#include "sales/VoucherMessages.h"
#include "core/Result.h"
#include "data/BackofficeRecordFetch.h"
#include "data/OpeningHours.h"
#include "record/Value.h"
#include "store/Kinds.h"
#include "sync/GroupSyncModel.h"
#include "sync/KindDownloads.h"
#include "sync/PendingUpload.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"
#include "venue/TableBookingObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;
class SyncEventBus;
struct UploadBatch;

// The cloud sync's exchange with the back office: the sales up-sync and the separate uploads, the
// aggregate and per-kind down-syncs with their last-sync times, the settings sync and the token calls.
// Long-lived; keeps no state of its own between calls beyond a count of upload requests. The timers and
// locks that drive it are the sync engine's (Sync).
//
//   SyncController sync(pref, clock, data);
//   bool sent = co_await sync.allUpsync();
//   Status st = co_await sync.downSync("tableDownSync");
//
// Every operation catches its own failures and answers them: records stay pending after a failed or
// refused upload, and a failed download leaves its last-sync time where it was. A row changed while its
// upload was in flight stays pending (the data service's completions mark only what is unchanged).
class SyncController {
public:
    struct Options {
        // The largest number of records one up-sync request carries: a backlog after a long time offline
        // goes up in several requests, each accepted and marked on its own, instead of one that may never
        // get through within the request time-out.
        size_t maxRecordsPerUpload = 3000;
    };

    SyncController(Pref& pref, const Clock& clock, DatabaseController& data, Options options);
    SyncController(Pref& pref, const Clock& clock, DatabaseController& data) : SyncController(pref, clock, data, Options{}) {}
    ~SyncController();
    SyncController(const SyncController&) = delete;
    SyncController& operator=(const SyncController&) = delete;

    // Where the downloads that announce themselves publish (the products' download does).
    void setEventBus(SyncEventBus* bus) { bus_ = bus; }

    // --- up-sync ---
    // Sends every record waiting for upload (tickets, payment records, order lines, order modifiers,
    // attendance, drawer openings, printers, customers; bookings alongside) and marks what the back office
    // accepted. True when at least one aggregate request was accepted; false when nothing was waiting or
    // nothing was accepted.
    QCoro::Task<bool> allUpsync();
    // Each posts {"data": [...]} and marks the records sent once the reply's "status" is true.
    QCoro::Task<Status> tableBookingUpsync(std::vector<TableBookingObject> bookings);
    QCoro::Task<Status> printerUpSync(std::vector<PrinterObject> printers);
    QCoro::Task<Status> productUpSync(std::vector<ProductObject> products);
    QCoro::Task<Status> CategoryUpSync(std::vector<CategoryObject> categories);
    QCoro::Task<Status> ModifiersUpsync(std::vector<ModifiersObject> modifiers);

    // --- uploads of one kind on its own path (the re-upload tools) ---
    // Each posts exactly the records handed in, whatever their sync flag, as {"data": [...]}, and marks
    // them once the reply's "status" is true: tickets and lines by the reply's "trans_ids" (a record
    // changed since it was read keeps waiting), the other kinds when the stored row is still the one sent.
    // The error says why nothing was marked.
    QCoro::Task<Status> ticketUpSync(std::vector<TicketsObject> tickets);
    QCoro::Task<Status> ticketUpSyncOne(TicketsObject ticket);
    QCoro::Task<Status> customerUpSync(std::vector<CustomerObject> customers);
    QCoro::Task<Status> orderUpSync(std::vector<OrderObject> orders);
    QCoro::Task<Status> orderModifierUpSync(std::vector<OrderModifierObject> modifiers);
    QCoro::Task<Status> paymentRecordUpSync(std::vector<PaymentRecordObject> records);

    // --- down-sync ---
    // The sales-side records changed at the back office since "ALL_DOWN_SYNC_TIME", merged; the time moves
    // only once every list is stored.
    QCoro::Task<Status> totalDownSync();
    // One kind of the per-kind family (see KindDownloads.h), by its table row or its operation's name.
    QCoro::Task<Status> downSync(const KindDownload& kind);
    QCoro::Task<Status> downSync(std::string member);
    std::string getLastSyncTime(const std::string& key) const;
    Status setLastSyncedTime(const std::string& key, const Json& value);

    // --- settings and tokens ---
    // Uploads the settings of the allow-list when they changed since the last accepted upload; only after
    // the back office's copy came down once ("PREFDOWN").
    QCoro::Task<Status> prefUpSync();
    // Applies the back office's copy of this terminal's settings (allow-list only, "MAIN_TERMINAL" never).
    QCoro::Task<Status> prefDownSync();
    // A fresh bearer token for the account: stored only when the reply's "status" is true and the back
    // office accepts the new token at "verify_token". The first reply, or nothing when it failed.
    QCoro::Task<std::optional<Json>> reInintToken();
    // Clears this terminal's push-messaging token at the back office.
    QCoro::Task<std::optional<PaginatedClass>> tokenUpdate();

    // --- other back-office calls ---
    // One page of a paginated list: POST with the body null. None on any failure (logged).
    QCoro::Task<std::optional<PaginatedClass>> paginatedCall(QString url);
    // One ticket by id with its lines, modifiers, customer and payment records, stored as the aggregate
    // down-sync stores them. The error says why nothing was stored.
    QCoro::Task<Status> getSingleTicket(std::string ticketId);
    // A customer's transactions (the decoded reply); none on any failure.
    QCoro::Task<std::optional<Json>> getCustomerData(std::string customerId);
    // E-mails a receipt: `body` is {"data": the ticket with its lines, "payment_records", "customer_email",
    // "customer_name", "customer_adddress"}. The decoded reply; an error when there was none, or when the
    // back office did not accept it.
    QCoro::Task<Result<Json>> shareTicketsToEmail(Json body);
    QCoro::Task<std::optional<Json>> getLastCashups();
    QCoro::Task<std::optional<PaginatedClass>> getMetaData();
    // The venue's opening hours, asked once per run: the first answer that reads is kept and returned
    // again; a failure asks again next time.
    QCoro::Task<std::optional<OpeningHours>> getOpeningHours();
    // The kiosk's pictures; a reply that reads is kept under "KIOSK_IMAGES", any other leaves the copy kept.
    QCoro::Task<std::optional<KioskImages>> kioskImages();
    // The bookings of one status ("PENDING", "ACCEPT", "REJECT"): the decoded reply; none on any failure.
    QCoro::Task<std::optional<Json>> getTableBookings(std::string status);
    // Tells the back office a booking is accepted or rejected; the stored booking takes the status only
    // once the back office has confirmed it, so a failed answer leaves it as it was (pending). The error
    // says why.
    QCoro::Task<Status> acceptOrRejectTableBooking(std::string reservationId, std::string status);
    // Asks the back office to make every terminal of the account run a full sync.
    QCoro::Task<Status> syncRefresh();

    // --- web payments and vouchers (each one request; nothing stored) ---
    // Opens a Razorpay order for the ticket through the back office: the amount goes in integer minor units,
    // and the venue's connected account only when one is set up. The decoded reply ("order_id"), or none
    // on any failure (logged).
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t amountCents, std::string ticketId, std::string connectedAccount);
    static Json razorpayBody(int64_t amountCents, const std::string& ticketId, const std::string& connectedAccount);
    // The Razorpay order's state as the back office reads it from Razorpay (no payment credential lives on
    // the terminal): the order object ("status": "created", "attempted", "paid"), or none on any failure.
    QCoro::Task<std::optional<Json>> checkPayment(std::string orderId);
    // A customer's vouchers, and the voucher of a code (the list is empty when there is none); a voucher
    // described without one of its members is left out on its own. The error says why there is no list.
    QCoro::Task<Result<ListVouchers>> getVouchers(std::string customerId);
    QCoro::Task<Result<ListVouchers>> getVoucherViaCode(std::string code);
    // The claim's body as the voucher controller builds it: the decoded reply of any HTTP status, or none
    // when there was no answer or it is no JSON object.
    QCoro::Task<std::optional<Json>> claimVoucher(Json body);
    // Registers a sold voucher paid by the payment record `paymentId`; the decoded reply, or none.
    QCoro::Task<std::optional<Json>> createVouchers(std::string voucherCode, std::string customerId, std::string paymentId, double value);
    // The kiosk's coupons; none on any failure (logged).
    QCoro::Task<std::optional<coupon::CouponRoot>> getCoupons();

    // --- single records the data service misses ---
    QCoro::Task<std::optional<ProductObject>> singleProduct(std::string id);
    QCoro::Task<std::optional<ModifiersObject>> singleModifier(std::string id);
    RecordFetchPort& recordFetch() { return fetch_; }

    // Sales-side records still waiting for upload that erasing the database would lose (training-mode
    // records do not count).
    Result<int64_t> pendingSales();
    // Every kind's records waiting for upload (sales, customers, catalogue and printer edits...), the sales
    // kinds counted together; only the ones with records waiting, training records left out.
    using Waiting = PendingUpload;
    Result<std::vector<Waiting>> pendingUploads();
    // Aggregate up-sync requests sent since start.
    int64_t uploadRequests() const { return uploadRequests_; }
    // Why the last aggregate up-sync did not get everything through (the back office's own message when it
    // gave one); empty after one that was accepted whole.
    const std::string& lastUploadProblem() const { return uploadProblem_; }
    // A record the last aggregate up-sync left out because its stored text is damaged (not UTF-8): it waits
    // as it is until it is mended.
    struct DamagedRecord {
        std::string kind;  // "TicketsObject"
        std::string id;    // its key ("ticket_id", "order_id"...), or its database id
    };
    const std::vector<DamagedRecord>& damagedRecords() const { return damaged_; }
    // The "lastUpdatedTime" of the last successful download of that operation since clearReplyMarks (none:
    // it did not ask, or failed): the back office's own clock, which the full sync marks the aggregate with.
    std::optional<std::string> replyMark(const std::string& member) const;
    void clearReplyMarks() { replyMarks_.clear(); }

    // The checksum of the settings text the upload compares with the last accepted one.
    static std::string checksum(const std::string& text);

private:
    // The kinds of the aggregate body, in its order.
    static std::vector<const store::Kind*> aggregateKinds();
    void markAccepted(const std::vector<const store::Kind*>& kinds, const UploadBatch& b, const Json& reply);
    // Posts {"data": [...]} to the kind's own path and marks the rows once the reply's "status" is true.
    QCoro::Task<Status> uploadRows(const store::Kind& kind, std::unique_ptr<store::UploadRows> rows);
    template <class R>
    QCoro::Task<Status> uploadList(std::vector<R> records);
    // Posts {"data": the records' upload form} to `path`; the reply once its "status" is true.
    template <class R>
    QCoro::Task<Result<Json>> postRecords(std::string path, const std::vector<R>& records);
    template <class R>
    QCoro::Task<Status> uploadByTransIds(std::string path, std::vector<R> records);
    Status kindFailed(const KindDownload& k, const Error& e) const;
    // Asks for the kind's download at `url` and stores it (not yet its last-sync time).
    QCoro::Task<Result<KindStored>> fetchAndStore(const KindDownload& k, QString url);

    Pref& pref_;
    const Clock& clock_;
    DatabaseController& data_;
    Options opt_;
    SyncEventBus* bus_ = nullptr;
    BackofficeRecordFetch fetch_;
    std::optional<OpeningHours> openingHours_;
    int64_t uploadRequests_ = 0;
    std::string uploadProblem_;
    std::vector<DamagedRecord> damaged_;
    std::map<std::string, std::string> replyMarks_;
    bool prefUploading_ = false;
    // Cleared when this object goes: a reply that comes later touches nothing of it.
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn

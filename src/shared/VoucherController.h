#pragma once
#include <QObject>
#include <QCoroTask>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/PaymentRecordObject.h"
#include "sales/VoucherApi.h"
#include "venue/CustomerObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Pref;

// What a voucher sale asks of the screens: the buyer, the money and the printed voucher.
class VoucherSalePort {
public:
    struct Paid {
        double amount = 0;
        std::string tender;                     // the payment type name ("Cash", "EFTPOS", ...)
        std::optional<std::string> customerId;  // the customer chosen while paying, if any
        std::optional<std::string> paymentId;   // the sale's payment record, stored already by a card payment
    };
    virtual ~VoucherSalePort() = default;
    // None: the operator chose nobody.
    virtual QCoro::Task<std::optional<CustomerObject>> pickCustomer() = 0;
    // None: closed without taking money.
    virtual QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string> customerId) = 0;
    virtual void printVoucher(const Voucher& voucher) = 0;
};

// A voucher that was paid for but that the back office has not created yet: kept on this terminal and
// sent again until the back office takes it, so the money taken always ends in a voucher.
struct PendingVoucher {
    std::string code;
    double value = 0;
    std::string cusId;
    std::string paymentId;
    std::string tender;  // the sale's payment type, to store its record if a stop came before it was stored
    Json toJson() const;
    static std::optional<PendingVoucher> fromJson(const Json& j);
};

// A voucher claimed against a ticket's payment, kept from before the request until the back office's
// answer is dealt with: a claim it confirmed whose answer was lost here is sent again (under the same new
// code, which the back office knows as the same claim) and booked then.
struct PendingClaim {
    std::string ticketId;
    std::string code;
    std::string newCode;
    double amount = 0;        // what the voucher pays on the ticket
    double voucherValue = 0;  // what it was worth
    std::optional<std::string> cusId;
    Json toJson() const;
    static std::optional<PendingClaim> fromJson(const Json& j);
};

// How the back office answered a claim.
enum class ClaimAnswer {
    Confirmed,  // its reply's "status" is true
    Refused,    // it answered, and not with a confirmation: nothing was claimed
    NoAnswer    // no reply, or one that cannot be read: the claim is kept and sent again
};
struct ClaimOutcome {
    ClaimAnswer answer = ClaimAnswer::NoAnswer;
    Json reply;  // the reply object, when there was one
    PendingClaim claim;
};

// The one owner of gift vouchers on this terminal: listing a customer's vouchers, selling one (the
// payment record first, then the back office's voucher), making codes, checking and claiming a code at
// payment. The vouchers themselves live in the back office; only the sale's payment record and the
// creations still waiting are kept here. Codes never reach the log.
class VoucherController : public QObject {
    Q_OBJECT
public:
    // Draws one random number below `bound` (above 0).
    using RandomSource = std::function<uint64_t(uint64_t bound)>;

    VoucherController(Pref& pref, const Clock& clock, DatabaseController& data, Dialogs& dialogs, VoucherApi api);
    void setSalePort(VoucherSalePort* port) { sale_ = port; }
    // Tests give a seeded source; the default is the system's secure generator.
    void setRandomSource(RandomSource source) { random_ = std::move(source); }

    const std::vector<Voucher>& vouchers() const { return vouchers_; }

    // The customer's vouchers (an empty id asks for those of nobody); the list is replaced (emptied when
    // the back office cannot be reached, which the answer says) and listeners are told.
    QCoro::Task<Result<ListVouchers>> getVouchers(std::string customerId);

    // The whole sale: the buyer (asked when none is given), the payment, the stored record, the voucher
    // created and printed. A creation that fails is said and kept to be sent again.
    QCoro::Task<void> addVoucher(std::optional<CustomerObject> customer);

    struct SaleResult {
        std::optional<CreateVouchers> created;  // none: not created (yet)
        bool recordStored = false;
        bool pending = false;  // paid, kept for a later creation
        std::string paymentId;
    };
    // Stores the sale's payment record, makes a code and asks the back office to create the voucher; a
    // creation that fails after the record was stored is kept as pending. `paymentId`: the record the sale's
    // card payment booked already (none: a new one).
    QCoro::Task<SaleResult> addVoucherIntoDB(std::optional<std::string> customerId, double value, std::string tender,
                                             std::optional<std::string> paymentId = std::nullopt);

    // Books a paid voucher sale once: the voucher is kept to be created (on disk before anything else, so
    // a stop at any point leaves it), then the sale's payment record is stored under `paymentId`. The same
    // payment booked again books nothing more. The voucher still to be created (none: it was created
    // already), or why nothing could be booked.
    QCoro::Task<Result<std::optional<PendingVoucher>>> bookPaidSale(std::string paymentId, double value,
                                                                    std::optional<std::string> customerId, std::string tender);

    // Looks the code up and asks whether to use the voucher for `due`; the voucher when the operator said
    // yes. Says why when there is none or it is used.
    QCoro::Task<std::optional<Voucher>> checkVoucher(std::string code, double due);
    // Claims the voucher at the back office; its reply (with "voucherNew" for the rest of a part use), or
    // none when the request failed.
    QCoro::Task<std::optional<Json>> claimVoucher(std::string code, double due, Voucher voucher, std::optional<std::string> customerId);

    // The claim of a voucher for a ticket's payment: kept before the request, dropped once the back office
    // confirmed or refused it, kept (to be sent again) when it did not answer.
    QCoro::Task<ClaimOutcome> claimForTicket(std::string ticketId, std::string code, double amount, Voucher voucher,
                                             std::optional<std::string> customerId);
    std::vector<PendingClaim> pendingClaims() const;
    // The claim is dealt with (its tender booked, or nothing to book).
    void dropClaim(const std::string& newCode);
    // Sends the waiting claims again; each one the back office confirms is handed to `confirmed` (which
    // books its tender) and dropped once that succeeded; one it refuses is dropped. How many were confirmed.
    QCoro::Task<int> retryClaims(std::function<Status(const PendingClaim&, const Json& reply)> confirmed);

    // An 11-digit code (the data of the printed UPC-A barcode): the account and terminal ids, cut so
    // that at least six digits stay random, then random digits. Never the same code twice in this run.
    std::string makeCode();
    static std::string codePrefix(const std::string& accountId, const std::string& terminalId);

    // Prints a voucher on the sale port's printer (none set: not printed, logged).
    void printVoucher(const Voucher& voucher);
    // Sends the waiting creations again, each first looked up by its code (a creation whose answer was
    // lost is found there); how many are now created, each printed.
    QCoro::Task<int> retryPending();
    std::vector<PendingVoucher> pendingCreations() const;

    static constexpr int kCodeLength = 11;
    static constexpr int kMinRandomDigits = 6;

Q_SIGNALS:
    void changed();

private:
    // Creates the waiting voucher, asking first (with `lookFirst`) or after a refusal whether the back
    // office holds its code: as this sale's voucher it is created; as another one's, a new code is drawn
    // and kept. The voucher once created; none while it must wait.
    QCoro::Task<std::optional<Voucher>> create(PendingVoucher pending, bool lookFirst);
    static bool isThisSale(const Voucher& v, const PendingVoucher& p);
    void keepPending(const PendingVoucher& p);
    PaymentRecordObject saleRecord(const PendingVoucher& p) const;
    bool recordStored(const std::string& paymentId) const;
    Status storeSaleRecord(const PendingVoucher& p);
    void keepClaim(const PendingClaim& c);
    ClaimOutcome answerOf(const std::optional<Json>& reply, PendingClaim claim) const;
    bool retryingClaims_ = false;
    void dropPending(const std::string& paymentId);
    std::string uuidV1();

    Pref& pref_;
    const Clock& clock_;
    DatabaseController& data_;
    Dialogs& dialogs_;
    VoucherApi api_;
    VoucherSalePort* sale_ = nullptr;
    RandomSource random_;
    std::vector<Voucher> vouchers_;
    std::set<std::string> made_;
    bool retrying_ = false;
};

}  // namespace vorn

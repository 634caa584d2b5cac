/*
 * Sells gift vouchers and claims them through a back office whose answers can be lost, so
 * unsettled work is kept in two JSON lists in the settings. A sale goes from addVoucher through
 * addVoucherIntoDB to bookPaidSale, which keeps the voucher and then stores its payment record,
 * and on to create, which takes the entry off the list once the voucher exists. A claim made for a
 * ticket is kept before its request is sent. retryPending and retryClaims work through what is
 * left, starting from the codes already kept, so that a repeated request can be matched to the
 * first one.
 */
#include "shared/VoucherController.h"

#include <QRandomGenerator>
#include <algorithm>
#include <charconv>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "data/DatabaseController.h"
#include "shared/VoucherSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("vouchers");

// Money as it is shown everywhere: the sign and two decimals.
std::string shownAmount(double v) { return Config::currency() + moneyText(fromCents(toCents(v))); }

// Only ASCII digits pass, since the result becomes part of a numeric code: "AB-12" gives "12", and
// a text without digits gives an empty string.
std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

}  // namespace

// These keys are the stored form that fromJson reads back after a restart, so a renamed key would
// make entries already on the terminal unreadable.
Json PendingVoucher::toJson() const {
    return Json{{"code", code}, {"value", value}, {"cusId", cusId}, {"paymentId", paymentId}, {"tender", tender}};
}

std::optional<PendingVoucher> PendingVoucher::fromJson(const Json& j) {
    // Without a code, a value and a payment id an entry can be neither sent nor matched to its
    // sale, so it is turned down as a whole and pendingCreations leaves it out.
    if (!j.is_object() || !j.value("code", Json()).is_string() || !j.value("value", Json()).is_number() ||
        !j.value("paymentId", Json()).is_string())
        return std::nullopt;
    PendingVoucher p;
    p.code = j["code"].get<std::string>();
    p.value = j["value"].get<double>();
    p.cusId = j.value("cusId", Json("")).is_string() ? j["cusId"].get<std::string>() : std::string();
    p.paymentId = j["paymentId"].get<std::string>();
    p.tender = j.value("tender", Json("")).is_string() ? j["tender"].get<std::string>() : std::string();
    return p;
}

// A missing customer is written as null, which keeps "no customer" apart from an empty id when the
// claim is sent again.
Json PendingClaim::toJson() const {
    return Json{{"ticketId", ticketId},         {"code", code},
                {"newCode", newCode},           {"amount", amount},
                {"voucherValue", voucherValue}, {"cusId", cusId ? Json(*cusId) : Json(nullptr)}};
}

std::optional<PendingClaim> PendingClaim::fromJson(const Json& j) {
    if (!j.is_object() || !j.value("ticketId", Json()).is_string() || !j.value("code", Json()).is_string() ||
        !j.value("newCode", Json()).is_string() || !j.value("amount", Json()).is_number() || !j.value("voucherValue", Json()).is_number())
        return std::nullopt;
    PendingClaim c;
    c.ticketId = j["ticketId"].get<std::string>();
    c.code = j["code"].get<std::string>();
    c.newCode = j["newCode"].get<std::string>();
    c.amount = j["amount"].get<double>();
    c.voucherValue = j["voucherValue"].get<double>();
    // Null, missing or of another type: cusId stays unset and the claim is still accepted.
    if (j.value("cusId", Json()).is_string()) c.cusId = j["cusId"].get<std::string>();
    return c;
}

VoucherController::VoucherController(Pref& pref, const Clock& clock, DatabaseController& data, Dialogs& dialogs, VoucherApi api)
    : pref_(pref), clock_(clock), data_(data), dialogs_(dialogs), api_(std::move(api)) {
    // The quint64 arguments choose the 64-bit draw, with the bound itself excluded. A 32-bit one
    // could not serve bounds such as the 1 << 48 of uuidV1.
    random_ = [](uint64_t bound) { return QRandomGenerator::system()->bounded(quint64{0}, quint64(bound)); };
}

// Account digits come first, and the cut is made at the end, so the terminal's digits are the
// first to go. Accounts "1234" and terminal "12" give "123412", cut to the five places of 11 - 6:
// "12341". Account "12" and terminal "3" stay whole as "123".
std::string VoucherController::codePrefix(const std::string& accountId, const std::string& terminalId) {
    std::string prefix = digitsOf(accountId) + digitsOf(terminalId);
    // The ids give way to random digits: with long ids every code of a terminal would otherwise be the same.
    const size_t room = kCodeLength - kMinRandomDigits;
    if (prefix.size() > room) prefix.resize(room);
    return prefix;
}

// Fills the places after the prefix with one zero-padded draw. The prefix "123" leaves 8 places
// and a bound of 100000000; a draw of 4521 becomes "00004521" and the code "12300004521".
std::string VoucherController::makeCode() {
    const std::string prefix = codePrefix(pref_.get(key::USER_ID), std::to_string(getCurrentTerminal(pref_)));
    const int randomDigits = kCodeLength - static_cast<int>(prefix.size());
    uint64_t bound = 1;
    for (int i = 0; i < randomDigits; ++i) bound *= 10;
    for (;;) {
        uint64_t n = random_(bound);
        if (n == 0) continue;  // a zero draw says nothing random: draw again
        // The remainder keeps the number within randomDigits places even if a replaced source
        // returns more than the bound; a longer number would make the padding count below wrap
        // around.
        std::string digits = std::to_string(n % bound);
        digits.insert(0, static_cast<size_t>(randomDigits) - digits.size(), '0');
        std::string code = prefix + digits;
        // made_ lives in memory only, so it rules out repeats within this run. A code that meets a
        // voucher from elsewhere is dealt with in create. The random source has to vary, because a
        // repeated code leads to another draw.
        if (made_.insert(code).second) return code;
    }
}

QCoro::Task<Result<ListVouchers>> VoucherController::getVouchers(std::string customerId) {
    const int loading = dialogs_.showLoadingDialog("Loading vouchers..");
    Result<ListVouchers> reply = co_await api_.vouchersOfCustomer(customerId);
    // Closed by its own number as soon as the reply is in, whether the request succeeded or not,
    // so a failure leaves no loading dialog behind.
    dialogs_.navigator().close(loading);
    if (reply) vouchers_ = reply->data;
    else vouchers_.clear();
    Q_EMIT changed();
    co_return reply;
}

// The clock counts milliseconds, so the draw below 10000 fills in the 100 ns steps inside one; ids
// made in the same millisecond then seldom share a time.
std::string VoucherController::uuidV1() {
    // Time in 100 ns steps since 1582-10-15, a random clock sequence and a random node with the multicast
    // bit set (no hardware address is read).
    const uint64_t t = static_cast<uint64_t>(clock_.nowMs()) * 10000ULL + 0x01B21DD213814000ULL + random_(10000);
    const uint32_t timeLow = static_cast<uint32_t>(t & 0xFFFFFFFFULL);
    const uint16_t timeMid = static_cast<uint16_t>((t >> 32) & 0xFFFF);
    // The mask clears the top four bits of the time to make room for the version number, 1.
    const uint16_t timeHi = static_cast<uint16_t>(((t >> 48) & 0x0FFF) | 0x1000);
    // The top two bits are the UUID variant, which leaves 14 bits for the random sequence.
    const uint16_t clockSeq = static_cast<uint16_t>((random_(0x4000) & 0x3FFF) | 0x8000);
    const uint64_t node = (random_(1ULL << 48) | 0x010000000000ULL) & 0xFFFFFFFFFFFFULL;
    // The text takes 36 characters and a terminator, so it fits.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", timeLow, timeMid, timeHi, clockSeq,
                  static_cast<unsigned long long>(node));
    return buf;
}

std::vector<PendingVoucher> VoucherController::pendingCreations() const {
    std::vector<PendingVoucher> out;
    // Parsing runs with exceptions off: text that is not JSON gives a discarded value, which is no
    // array, and the answer is an empty list.
    Json list = Json::parse(pref_.get(key::VOUCHER_PENDING_CREATIONS), nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& j : list)
        if (auto p = PendingVoucher::fromJson(j)) out.push_back(*p);
    return out;
}

// Holds one entry for each payment id: an older one is replaced and the new one goes to the end.
// create relies on this to put a newly drawn code in place of the old one.
void VoucherController::keepPending(const PendingVoucher& p) {
    Json list = Json::array();
    for (const auto& q : pendingCreations())
        if (q.paymentId != p.paymentId) list.push_back(q.toJson());
    list.push_back(p.toJson());
    if (Status st = pref_.set(key::VOUCHER_PENDING_CREATIONS, list.dump()); !st)
        Log::error(kArea, QStringLiteral("a paid voucher could not be kept for a later creation: %1 (payment %2)")
                              .arg(QString::fromStdString(st.error().message), QString::fromStdString(p.paymentId)));
}

// Matches by payment id and not by code, because create may have changed the code since the sale
// was booked. An id that is not in the list removes nothing.
void VoucherController::dropPending(const std::string& paymentId) {
    Json list = Json::array();
    for (const auto& q : pendingCreations())
        if (q.paymentId != paymentId) list.push_back(q.toJson());
    (void)pref_.set(key::VOUCHER_PENDING_CREATIONS, list.dump());
}

// Builds the record from the kept entry alone, so retryPending can store it after a restart. The
// date, terminal, user and training mode are read at the moment the record is built.
PaymentRecordObject VoucherController::saleRecord(const PendingVoucher& p) const {
    PaymentRecordObject record;
    record.recordId = p.paymentId;
    record.name = p.tender;
    record.amount = p.value;
    record.terminalId = getCurrentTerminal(pref_);
    record.userId = std::strtoll(pref_.get(key::USER_ID).c_str(), nullptr, 10);
    record.date = clock_.nowMs();
    // The kept entry marks a sale without a customer by an empty id; the record's customer is then
    // left as it was.
    if (!p.cusId.empty()) record.customerId = p.cusId;
    record.credit = 0;
    record.refund = 0;
    record.isSync = 0;
    record.reason = "Voucher Transaction";
    record.trainingMode = pref_.get(key::TRAINING_MODE);
    return record;
}

// Logs the failure and also returns it, as the callers act differently: bookPaidSale gives up with
// the error, while retryPending goes on to the next entry.
Status VoucherController::storeSaleRecord(const PendingVoucher& p) {
    Result<int64_t> stored = data_.payments().insertPaymentRecord(saleRecord(p));
    if (stored) return {};
    Log::error(kArea, QStringLiteral("the voucher sale's payment record %1 was not stored: %2")
                          .arg(QString::fromStdString(p.paymentId), QString::fromStdString(stored.error().message)));
    return stored.error();
}

// The stored record is the sign that a sale was booked: bookPaidSale and retryPending ask here
// before they store one, which keeps a payment from being recorded twice.
bool VoucherController::recordStored(const std::string& paymentId) const {
    return PaymentRecordObjectByIndex::getByRecordIdSync(data_.store(), paymentId).has_value();
}

QCoro::Task<Result<std::optional<PendingVoucher>>> VoucherController::bookPaidSale(std::string paymentId, double value,
                                                                                   std::optional<std::string> customerId,
                                                                                   std::string tender) {
    // What is found here decides the rest. Kept with a record: the entry is returned for creation.
    // A record but nothing kept: the voucher was created already. Kept without a record, after a
    // stop in between: the entry and its code are used again and only the record is stored.
    std::optional<PendingVoucher> kept;
    for (const PendingVoucher& p : pendingCreations())
        if (p.paymentId == paymentId) kept = p;
    // The voucher is kept before the record is stored, so a stored record always has its voucher kept or
    // created: the same sale booked again (a recovery run twice) books nothing more.
    if (recordStored(paymentId)) co_return kept;
    if (!kept) {
        kept = PendingVoucher{makeCode(), value, customerId.value_or(""), paymentId, tender};
        keepPending(*kept);
        // Waits until the settings are written before the record is stored. The other order could
        // leave a record with no voucher kept, which a later run would take for a voucher already
        // created.
        Status onDisk = co_await pref_.persist();
        if (!onDisk) co_return fail("the paid voucher could not be kept: " + onDisk.error().message, Error::Code::Failed);
    }
    if (Status stored = storeSaleRecord(*kept); !stored) co_return stored.error();
    co_return kept;
}

// The result tells three cases apart: recordStored with created, recordStored with pending, and
// neither when nothing could be booked. A given paymentId is used as it stands, since its record
// may rightly exist.
QCoro::Task<VoucherController::SaleResult> VoucherController::addVoucherIntoDB(std::optional<std::string> customerId, double value,
                                                                               std::string tender, std::optional<std::string> paymentId) {
    SaleResult out;
    std::string id = paymentId.value_or("");
    // A new sale's id never meets a stored record (it would be taken for that sale, booked already).
    for (int draw = 0; !paymentId && draw < 8 && (id.empty() || recordStored(id)); ++draw) id = "VA" + uuidV1();
    // Still taken after eight draws: going on would return the other sale's booking as this one's.
    if (!paymentId && recordStored(id)) {
        Log::error(kArea, QStringLiteral("no fresh id for the voucher sale's payment record: nothing was stored"));
        co_return out;
    }
    Result<std::optional<PendingVoucher>> booked = co_await bookPaidSale(id, value, std::move(customerId), std::move(tender));
    if (!booked) co_return out;
    out.recordStored = true;
    out.paymentId = id;
    if (!*booked) {
        // Created already, by a retry that came first: its print came with it.
        out.pending = true;
        co_return out;
    }
    // Sends at once without looking the code up; if the request fails, create does the lookup
    // itself.
    std::optional<Voucher> created = co_await create(**booked, false);
    if (!created) {
        out.pending = true;
        co_return out;
    }
    out.created = CreateVouchers{true, *created, {}};
    co_return out;
}

// The code alone is not enough, as a drawn code can meet another voucher's. Values are compared in
// cents so that tiny differences between doubles do not matter, and an empty cusId matches only an
// empty one.
bool VoucherController::isThisSale(const Voucher& v, const PendingVoucher& p) {
    return v.voucherCode == p.code && toCents(v.value) == toCents(p.value) && v.cusId == p.cusId;
}

// Takes its own copy of the entry, because the code may change on the way. With lookFirst the
// first round only asks and at most three rounds send; without it up to four send. Every way out
// without a voucher leaves the entry on the list.
QCoro::Task<std::optional<Voucher>> VoucherController::create(PendingVoucher p, bool lookFirst) {
    // A code meets another voucher only by the rarest chance: a few rounds settle it, or it waits.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        if (!lookFirst) {
            std::optional<CreateVouchers> created = co_await api_.createVoucher(p.code, p.value, p.cusId, p.paymentId);
            if (created) {
                // Dropped only after the back office has answered. If a stop comes before this,
                // the retry finds the voucher by its code and drops the entry then.
                dropPending(p.paymentId);
                co_return created->voucherId;
            }
        }
        // Refused or unanswered (or never sent): what the back office holds under the code tells which.
        std::string code = p.code;
        Result<ListVouchers> found = co_await api_.voucherByCode(code);
        if (!found) break;  // it cannot be asked now: later, under the same code
        const auto mine = std::find_if(found->data.begin(), found->data.end(), [&](const Voucher& v) { return isThisSale(v, p); });
        if (mine != found->data.end()) {
            dropPending(p.paymentId);
            Log::info(kArea, QStringLiteral("the voucher of payment %1 was created already").arg(QString::fromStdString(p.paymentId)));
            co_return *mine;
        }
        // Remembers whether this round only asked, since an empty answer means "not sent yet"
        // after a plain lookup but "refused" after a request.
        const bool askedOnly = lookFirst;
        lookFirst = false;
        if (found->data.empty()) {
            if (askedOnly) continue;  // not made yet: made now
            break;                    // refused for a reason of its own: later, under the same code
        }
        Log::warning(kArea, QStringLiteral("the code drawn for payment %1 is another voucher's: a new one is drawn")
                                .arg(QString::fromStdString(p.paymentId)));
        // The new code is kept before it is sent, so that a lost answer can be looked up under it.
        // When this happens in the last round, the code is kept unsent for the next retry.
        p.code = makeCode();
        keepPending(p);
    }
    Log::warning(kArea,
                 QStringLiteral("voucher creation failed for payment %1: kept to be sent again").arg(QString::fromStdString(p.paymentId)));
    co_return std::nullopt;
}

void VoucherController::printVoucher(const Voucher& voucher) {
    if (!sale_) {
        Log::warning(kArea, QStringLiteral("a voucher was not printed: no printer is attached"));
        return;
    }
    sale_->printVoucher(voucher);
}

// An entry whose record cannot be stored is passed over, so its voucher is not created ahead of
// the record. One with an empty tender skips that step and goes straight to creation.
QCoro::Task<int> VoucherController::retryPending() {
    // The function is suspended while it waits for the back office, so a second call can arrive
    // meanwhile; it would send the same entries again and print twice.
    if (retrying_) co_return 0;
    retrying_ = true;
    int done = 0;
    // A copy, because create rewrites the stored list during the loop. Entries kept after this
    // point wait for the next run.
    const std::vector<PendingVoucher> waiting = pendingCreations();
    for (const PendingVoucher& p : waiting) {
        // Kept, then stopped before its record was stored: the money was taken, so it is stored now.
        if (!p.tender.empty() && !recordStored(p.paymentId) && !storeSaleRecord(p)) continue;
        std::optional<Voucher> created = co_await create(p, true);
        if (!created) continue;
        ++done;
        if (sale_) sale_->printVoucher(*created);
    }
    if (done) Log::info(kArea, QStringLiteral("%1 waiting voucher(s) created").arg(done));
    retrying_ = false;
    co_return done;
}

QCoro::Task<void> VoucherController::addVoucher(std::optional<CustomerObject> customer) {
    if (!sale_) co_return;
    // The same port serves the whole sale, even if setSalePort is called during one of the waits.
    // It is not owned here and has to outlive the sale.
    VoucherSalePort* sale = sale_;
    if (!customer) {
        std::optional<CustomerObject> picked = co_await sale->pickCustomer();
        if (!picked) co_return;
        customer = std::move(picked);
    }
    std::optional<std::string> paying = customer->customerId;
    std::optional<VoucherSalePort::Paid> paid = co_await sale->takePayment(paying);
    if (!paid) co_return;
    // A customer chosen while paying takes the place of the one the sale began with. If the lookup
    // finds nobody, the sale goes on without a buyer.
    if (paid->customerId) customer = data_.customers().getCustomerById(paid->customerId);
    std::optional<std::string> buyer = customer ? std::optional<std::string>(customer->customerId) : std::nullopt;
    SaleResult r = co_await addVoucherIntoDB(buyer, paid->amount, paid->tender, paid->paymentId);
    if (r.created) {
        sale->printVoucher(r.created->voucherId);
        std::string text = "Voucher added succesfully";
        co_await dialogs_.showAlert(text);
    } else if (r.pending) {
        std::string text =
            "The payment is stored, but the back office did not create the voucher. It is kept on this terminal and "
            "sent again; the voucher prints once it is created.";
        co_await dialogs_.showAlert(text);
    } else {
        std::string text = "The voucher sale could not be stored: no voucher was made. Refund the money taken and try again.";
        co_await dialogs_.showAlert(text);
    }
}

// Only looks up and asks; nothing is claimed or kept here, so the caller has to make the claim
// after a yes.
QCoro::Task<std::optional<Voucher>> VoucherController::checkVoucher(std::string code, double due) {
    const int loading = dialogs_.showLoadingDialog("Checking voucher..");
    Result<ListVouchers> reply = co_await api_.voucherByCode(code);
    dialogs_.navigator().close(loading);
    // A failed request and an empty list end the same way and differ only in the text, which tells
    // the operator whether another try makes sense.
    if (!reply || reply->data.empty()) {
        std::string text = reply ? "No Voucher found" : "No Voucher found: the back office could not be reached. Try again.";
        co_await dialogs_.showAlert(text);
        co_return std::nullopt;
    }
    Voucher v = reply->data.front();
    if (v.claimed == 1) {
        std::string text = "Sorry voucher is already claimed";
        co_await dialogs_.showAlert(text);
        co_return std::nullopt;
    }
    std::string question;
    // The rest in whole cents: 50 less 42.30 is 7.7, not the double's 7.700000000000003.
    if (toCents(due) < toCents(v.value))
        question = "Would you like to pay " + shownAmount(due) + " using this voucher \n remaining " +
                   shownAmount(fromCents(toCents(v.value) - toCents(due))) + " will be created as another voucher ?";
    else question = "Would you like to pay " + shownAmount(v.value) + " using this voucher ?";
    std::string title = "Alert";
    std::vector<DialogButton> buttons{DialogButton("yes", Json(true), "ok"), DialogButton("No", Json(false), "cancel")};
    RouteResult answer = co_await dialogs_.message(title, question, buttons);
    if (!answeredTrue(answer)) co_return std::nullopt;
    co_return v;
}

// Sends one claim and keeps nothing, so retryClaims never repeats it. Each call draws a fresh
// newCode, which makes a second call a different claim; claimForTicket is the one that survives a
// lost answer.
QCoro::Task<std::optional<Json>> VoucherController::claimVoucher(std::string code, double due, Voucher voucher,
                                                                 std::optional<std::string> customerId) {
    std::string newCode = makeCode();
    const bool whole = due >= voucher.value;
    std::optional<Json> reply = co_await api_.claimVoucher(whole, customerId, voucher.value, due, code, newCode);
    co_return reply;
}

std::vector<PendingClaim> VoucherController::pendingClaims() const {
    std::vector<PendingClaim> out;
    Json list = Json::parse(pref_.get(key::VOUCHER_PENDING_CLAIMS), nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& j : list)
        if (auto c = PendingClaim::fromJson(j)) out.push_back(*c);
    return out;
}

// Entries are told apart by newCode and not by ticket, so one ticket can have several vouchers
// waiting.
void VoucherController::keepClaim(const PendingClaim& c) {
    Json list = Json::array();
    for (const auto& q : pendingClaims())
        if (q.newCode != c.newCode) list.push_back(q.toJson());
    list.push_back(c.toJson());
    if (Status st = pref_.set(key::VOUCHER_PENDING_CLAIMS, list.dump()); !st)
        Log::error(kArea, QStringLiteral("a voucher claim on ticket %1 could not be kept: %2")
                              .arg(QString::fromStdString(c.ticketId), QString::fromStdString(st.error().message)));
}

// claimForTicket leaves a confirmed claim on the list, so its caller has to call this once the
// tender is booked; otherwise retryClaims sends the claim again and hands it over for booking.
void VoucherController::dropClaim(const std::string& newCode) {
    Json list = Json::array();
    for (const auto& q : pendingClaims())
        if (q.newCode != newCode) list.push_back(q.toJson());
    (void)pref_.set(key::VOUCHER_PENDING_CLAIMS, list.dump());
}

// Only a boolean true confirms: a reply with "status" missing, 1 or "true" counts as refused. A
// reply that is no object stays NoAnswer, the default, so the claim is not given up.
ClaimOutcome VoucherController::answerOf(const std::optional<Json>& reply, PendingClaim claim) const {
    ClaimOutcome out;
    out.claim = std::move(claim);
    if (!reply || !reply->is_object()) return out;
    out.reply = *reply;
    out.answer = reply->value("status", Json()) == Json(true) ? ClaimAnswer::Confirmed : ClaimAnswer::Refused;
    return out;
}

QCoro::Task<ClaimOutcome> VoucherController::claimForTicket(std::string ticketId, std::string code, double amount, Voucher voucher,
                                                            std::optional<std::string> customerId) {
    PendingClaim claim{std::move(ticketId), std::move(code), makeCode(), amount, voucher.value, std::move(customerId)};
    // Kept before the request: a stop or a lost answer while it is in flight still leaves the claim to be
    // asked about again.
    keepClaim(claim);
    // Compared in cents: 42.30 on a voucher of 50 is 4230 against 5000, a part use, and 50 on 50
    // is a whole one.
    const bool whole = toCents(amount) >= toCents(voucher.value);
    std::optional<Json> reply = co_await api_.claimVoucher(whole, claim.cusId, claim.voucherValue, claim.amount, claim.code, claim.newCode);
    ClaimOutcome out = answerOf(reply, claim);
    if (out.answer == ClaimAnswer::Refused) dropClaim(claim.newCode);
    if (out.answer == ClaimAnswer::NoAnswer)
        Log::warning(
            kArea,
            QStringLiteral("voucher claim on ticket %1 not answered: kept to be sent again").arg(QString::fromStdString(claim.ticketId)));
    co_return out;
}

// A claim is dropped only after confirmed has succeeded. A stop between the two hands the same
// claim over again in the next run, so the callback has to recognise a tender it has already
// booked.
QCoro::Task<int> VoucherController::retryClaims(std::function<Status(const PendingClaim&, const Json& reply)> confirmed) {
    if (retryingClaims_) co_return 0;
    retryingClaims_ = true;
    int done = 0;
    // A copy, since dropClaim rewrites the stored list while the loop runs.
    const std::vector<PendingClaim> waiting = pendingClaims();
    for (const PendingClaim& c : waiting) {
        // Worked out again from the kept amounts, so the repeated request equals the first one.
        const bool whole = toCents(c.amount) >= toCents(c.voucherValue);
        std::optional<Json> reply = co_await api_.claimVoucher(whole, c.cusId, c.voucherValue, c.amount, c.code, c.newCode);
        ClaimOutcome out = answerOf(reply, c);
        if (out.answer == ClaimAnswer::NoAnswer) continue;
        if (out.answer == ClaimAnswer::Refused) {
            Log::info(
                kArea,
                QStringLiteral("a waiting voucher claim on ticket %1 was refused: nothing booked").arg(QString::fromStdString(c.ticketId)));
            dropClaim(c.newCode);
            continue;
        }
        // Without a callback a confirmed claim counts as booked: it is dropped and added to the
        // count.
        Status booked = confirmed ? confirmed(c, out.reply) : Status{};
        // The voucher is used up by now, so the claim stays on the list until its tender can be
        // booked in a later run.
        if (!booked) {
            Log::error(kArea, QStringLiteral("a confirmed voucher claim on ticket %1 was not booked: %2; kept")
                                  .arg(QString::fromStdString(c.ticketId), QString::fromStdString(booked.error().message)));
            continue;
        }
        dropClaim(c.newCode);
        ++done;
    }
    retryingClaims_ = false;
    co_return done;
}

}  // namespace vorn

#pragma once
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/Result.h"
#include "sales/VoucherMessages.h"

class QNetworkAccessManager;

namespace vorn {

// One call to the back office: a path below its API base, query items (encoded by the transport, never
// pasted into the path) and, for a post, a JSON body.
struct VoucherRequest {
    QString method = QStringLiteral("GET");
    QString path;
    QList<QPair<QString, QString>> query;
    std::optional<Json> body;
    bool anyStatus = false;  // the answer's body whatever its HTTP status
};
// Answers the reply's text, or the failure.
using VoucherTransport = std::function<QCoro::Task<Result<std::string>>(VoucherRequest)>;

// The voucher messages of the back office. Voucher codes never reach the log: only counts are logged.
class VoucherApi {
public:
    explicit VoucherApi(VoucherTransport transport) : transport_(std::move(transport)) {}

    // HTTP over `nam` to `apiBase` (such as http://127.0.0.1:8080/api/), with a time-out on every call,
    // the loopback guard, and the bearer token from `token` when it gives one.
    static VoucherTransport httpTransport(QNetworkAccessManager* nam, QUrl apiBase, int timeoutMs = 30000,
                                          std::function<std::string()> token = {});

    // A customer's vouchers.
    QCoro::Task<Result<ListVouchers>> vouchersOfCustomer(std::string customerId);
    // The voucher with a typed code; the reply's list is empty when there is none.
    QCoro::Task<Result<ListVouchers>> voucherByCode(std::string code);
    // Registers a sold voucher paid by the payment record `paymentId`; no reply on any failure.
    QCoro::Task<std::optional<CreateVouchers>> createVoucher(std::string voucherCode, double value, std::string cusId,
                                                             std::string paymentId);
    // Uses a voucher for `amount`; `newCode` names the voucher the back office makes for any rest. The
    // decoded reply, or none when there was no answer or it is no JSON object. Only the reply's status is
    // logged: the reply names the codes.
    QCoro::Task<std::optional<Json>> claimVoucher(bool flowFull, std::optional<std::string> cusId, double voucherValue, double amount,
                                                  std::string voucherCode, std::string newCode);
    // Any other call of the back office over the same transport (the customer account's calls).
    QCoro::Task<Result<std::string>> call(VoucherRequest request) { co_return co_await transport_(std::move(request)); }

private:
    QCoro::Task<Result<ListVouchers>> list(VoucherRequest request, QString what);
    VoucherTransport transport_;
};

}  // namespace vorn

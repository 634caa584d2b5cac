#pragma once
#include <QNetworkAccessManager>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "customers/CustomerOffice.h"
#include "customers/CustomerServices.h"
#include "customers/PlaceSearch.h"
#include "customers/VoucherSale.h"
#include "shared/VoucherController.h"

namespace vorn {

class AppServices;
class DatabaseController;
class PaymentTerminal;
class PrintController;
class SyncController;

// What the customer screens print, done by this terminal's print service.
class ShellCustomerPrinting : public CustomerPrinting {
public:
    ShellCustomerPrinting(PrintController& printer, DatabaseController& data) : printer_(printer), data_(data) {}
    QCoro::Task<void> printTicket(TicketsObject ticket) override;
    void printSingle(const PaymentRecordObject& record, double creditBalance, const std::string& note) override;
    void printVoucher(const Voucher& voucher) override;
    QCoro::Task<bool> printReceiptBytes(QByteArray bytes) override;
    // The account's voucher terms ("voucher_terms" of the configuration the back office sent), printed
    // under each voucher; none: no terms.
    std::function<std::optional<std::string>()> voucherTerms;

private:
    PrintController& printer_;
    DatabaseController& data_;
};

// The customer area over the program's services: the voucher controller (one for the whole program,
// which the payment screen uses too), the back office's account calls, the place search and the screens'
// services.
class ShellCustomers {
public:
    ShellCustomers(AppServices& app, DatabaseController& data, PrintController& printer, PaymentTerminal& cards, SyncController& sync);
    CustomerServices& services() { return *services_; }
    VoucherController& vouchers() { return *vouchers_; }
    ShellCustomerPrinting& printing() { return printing_; }

private:
    QNetworkAccessManager nam_;
    ShellCustomerPrinting printing_;
    std::unique_ptr<VoucherController> vouchers_;
    std::unique_ptr<CustomerOffice> office_;
    std::unique_ptr<HttpPlaceSearch> places_;
    std::unique_ptr<CustomerServices> services_;
    std::unique_ptr<VoucherSale> sale_;
};

}  // namespace vorn

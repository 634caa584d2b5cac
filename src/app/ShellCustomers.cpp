/*
 * Builds the customer area's objects over the program's services and passes its print jobs to this
 * terminal's print service. The constructor makes the voucher controller, the account calls and
 * the place search first, because the services bundle refers to them, and the voucher sale last,
 * over that bundle. The network manager is declared before them in the class, so it is destroyed
 * after the objects that send requests through it.
 */
#include "app/ShellCustomers.h"

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "data/DatabaseController.h"
#include "order/OrderRoutes.h"
#include "order/OrderSettings.h"
#include "payments/PaymentRoutes.h"
#include "printing/PrintController.h"
#include "session/AppServices.h"
#include "session/SessionSettings.h"
#include "sync/SyncController.h"

namespace vorn {

QCoro::Task<void> ShellCustomerPrinting::printTicket(TicketsObject ticket) { co_await printer_.printToPrinter(std::move(ticket)); }

void ShellCustomerPrinting::printSingle(const PaymentRecordObject& record, double creditBalance, const std::string& note) {
    printer_.printSingle(record, creditBalance, note);
}

void ShellCustomerPrinting::printVoucher(const Voucher& voucher) {
    // Asked for at each print, so changed terms show on the next voucher; with no function set the
    // voucher prints without terms.
    std::optional<std::string> terms = voucherTerms ? voucherTerms() : std::nullopt;
    printer_.printVoucher(voucher, std::move(terms));
}

QCoro::Task<bool> ShellCustomerPrinting::printReceiptBytes(QByteArray bytes) {
    // False means no receipt printer is set up and nothing was sent; true says only that the print
    // call has finished.
    if (data_.venue().loadPrinterByType("PRINTER_RECEIPT").empty()) co_return false;
    co_await printer_.reportPrint(std::move(bytes), true);
    co_return true;
}

ShellCustomers::ShellCustomers(AppServices& app, DatabaseController& data, PrintController& printer, PaymentTerminal& cards,
                               SyncController& sync)
    : printing_(printer, data) {
    Pref* pref = &app.pref;
    // Reads the preference at each call, so a token stored after construction is picked up.
    auto token = [pref]() { return pref->get(key::TOKEN); };
    const QUrl base(Config::endPoint());
    vouchers_ = std::make_unique<VoucherController>(app.pref, app.clock, data, app.dialogs,
                                                    VoucherApi(VoucherApi::httpTransport(&nam_, base, 30000, token)));
    office_ = std::make_unique<CustomerOffice>(VoucherApi::httpTransport(&nam_, base, 30000, token));
    places_ = std::make_unique<HttpPlaceSearch>(&nam_, app.pref);
    SyncController* up = &sync;
    services_.reset(new CustomerServices{app.pref, app.clock, app.nav, app.dialogs, app.gate, data, *office_, *places_, cards, printing_,
                                         *vouchers_, [up]() -> QCoro::Task<bool> { co_return co_await up->allUpsync(); },
                                         [up]() -> QCoro::Task<bool> {
                                             std::string kind = "ticketDownSyncLater";
                                             Status st = co_await up->downSync(kind);
                                             co_return st.ok();
                                         },
                                         [pref]() { return pref->get(key::MASTER_ID); }, [pref]() { return pref->get(key::EFTPOSENABLE); },
                                         routes::kPayment, routes::kOrder});
    sale_ = std::make_unique<VoucherSale>(*services_);
    // Closes a circle: the sale needs the services, which already hold the voucher controller, so
    // the controller can get its sale port only now.
    vouchers_->setSalePort(sale_.get());
}

}  // namespace vorn

/*
 * Lays out the customer bill as one run of printer bytes, emitted in the order the paper shows it.
 * `build` copies the lines and passes them to `getBillReceipt`, which first has `comboPrices`
 * write the sums that the combo headings print later. The item rows are computed from the lines in
 * doubles, while the totals come from the cents in `amounts`. The payment records are read once
 * and serve the payment rows as well as the rounding and remaining rows. The font and the page
 * set-up are checked before the first byte; a bad department size can still end the build midway.
 */
#include "printing/BillReceipt.h"

#include <QString>

#include "base/Pref.h"
#include "printing/PrintingSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "printing/FontSize.h"
#include "printing/PrintDate.h"
#include "printing/PrintRecords.h"
#include "printing/RasterCache.h"
#include "printing/ReceiptFrame.h"
#include "printing/ReceiptText.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("print");
constexpr int kLogoWidth = 300;

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// An unset field and an empty one count as the same, so neither prints a label with nothing after
// it.
bool present(const std::optional<std::string>& s) { return s && !s->empty(); }

std::string fixed2(double v) { return moneyText(v); }

// Two formatters are in use: item, note, modifier and combo prices go through `fixed2`, while
// totals and payments go through this one. A change of format in one does not reach the other.
std::string money(double v) { return ReceiptText::moneyText(v); }

// A logo held in the printer record as Base64 PNG text. Anything else prints no logo and the bill goes on:
// a logo is never worth a bill that does not print.
void logo(EscPosBuilder& b, RasterCache& rasters, const std::optional<std::string>& data, const char* which) {
    if (!data || data->empty()) return;
    auto image = rasters.fromBase64Png(qs(*data), kLogoWidth);
    if (!image) {
        Log::debug(kArea, QStringLiteral("bill %1 logo left out: %2").arg(QLatin1String(which), qs(image.error().message)));
        return;
    }
    b.image(**image, PosAlign::Center);
}

PosStyle sized(int height, int width) { return PosStyle{}.size(height, width); }

}  // namespace

// Bold and alignment in `size` are overwritten, so a caller decides only what remains of the
// style, such as the character size. The three widths must keep adding up to 12.
void BillReceipt::generateKeyValue(EscPosBuilder& b, const QString& label, const QString& value, const PosStyle& size) {
    PosStyle right = size;
    right.bold = false;
    right.align = PosAlign::Right;
    PosStyle left = right;
    left.align = PosAlign::Left;
    b.row({{label, 5, left}, {QStringLiteral(":"), 4, right}, {value, 3, right}});
}

// Each combo line scans the whole list, itself included, so all lines of one batch end with the
// same sum: 10.00 x 1 and 5.00 x 2 with 10 percent off give 10 + 9 = 19.00 on both. Batches are
// compared as optionals, so two lines of one combo that both lack a batch belong together. Writing
// during the scan is harmless because the sum is not an input.
void BillReceipt::comboPrices(std::vector<OrderModel>& lines) {
    for (auto& l : lines) {
        if (!l.comboId) continue;
        double sum = 0;
        for (const auto& o : lines) {
            if (o.comboId != l.comboId || o.comboBatch != l.comboBatch) continue;
            const double base = o.tempRate * o.count;
            sum += base - o.rateOfDiscount.value_or(0) * base / 100;
        }
        l.comboCombinedPrice = sum;
    }
}

Result<QByteArray> BillReceipt::build(const PrinterObject& printer, const TicketsObject& ticket, const std::vector<OrderModel>& lines,
                                      const BillAmounts& amounts) const {
    // `getBillReceipt` writes combo prices into the lines it is given; the copy keeps the caller's
    // const list unchanged.
    std::vector<OrderModel> copy = lines;
    return getBillReceipt(printer, ticket, copy, amounts);
}

Result<QByteArray> BillReceipt::getBillReceipt(const PrinterObject& printer, const TicketsObject& t, std::vector<OrderModel>& lines,
                                               const BillAmounts& amounts) const {
    const Pref& pref = frame_.pref();
    const auto code = parseInteger(trimmed(printer.font));
    if (!code)
        return fail("the printer " + printer.printerName + " has the font size \"" + printer.font + "\", no whole number",
                    Error::Code::Invalid);
    const int fontSize = FontSize::getSize(printer.font);
    // The larger size is looked up from the printer's number plus two, so a font of "1" asks for
    // the size of "3". `wide` uses it for the width only and keeps the normal height.
    const int raised = FontSize::getSize(std::to_string(*code + 2));
    const PosStyle normal = sized(fontSize, fontSize);
    const PosStyle wide = sized(fontSize, raised);

    // From here on bytes are collected in `b`; an early return drops them all, so a failed build
    // never hands back half a bill.
    auto page = frame_.pageSetup(printer, true);
    if (!page) return page.error();
    EscPosBuilder b = frame_.begin(*page, 5);
    auto text = [&](const std::string& s, PosStyle style) { b.text(qs(s), style); };
    auto rule = [&]() { frame_.rule(b, *page); };
    const PosStyle boldLeft = PosStyle(normal).b();
    const PosStyle boldCentre = PosStyle(normal).b().at(PosAlign::Center);

    // Must run before the line loop, whose headings read the combined price from the first line of
    // each batch.
    comboPrices(lines);
    logo(b, rasters_, printer.topLogo, "top");
    text(printer.header, boldCentre);
    rule();

    if (printer.customerDetailsVisibility)
        if (auto c = records_.getCustomerById(t.customerId)) {
            text(c->name, boldCentre);
            if (present(c->addressLine1)) text(*c->addressLine1, boldCentre);
            if (present(c->addressLine2)) text(*c->addressLine2, boldCentre);
            text(c->tel, boldCentre);
            rule();
        }
    if (printer.orderTypeVisibility) {
        // A dining ticket shows its table and guests instead of an order type, and shows neither
        // when the table record is not found.
        if (t.ticketType != "dining") {
            text("Order Type : " + ReceiptText::capitalizeWords(t.ticketType), boldLeft);
        } else if (auto table = records_.getTableById(t.tableId)) {
            text(table->name + " , " + (t.guest ? std::to_string(*t.guest) : std::string()) + " Guests", boldLeft);
        }
    }
    if (printer.invoiceNumberVisibility) text("Invoice No : " + t.ticketId, boldLeft);
    if (printer.timeVisibility) text("Date " + PrintDate::format(t.createAt, clock_.timeZone(), "dd MMM, yyyy hh:mm a"), boldLeft);
    if (t.createBy)
        if (auto staff = records_.getStaffById(t.createBy)) text("Created By : " + staff->name, boldLeft);
    // Needs both the status and a reason: a void ticket without a reason gets no such line.
    if (t.ticketStatus.value_or("") == "VOID" && present(t.voidReason))
        text("This ticket is void due to  : " + *t.voidReason + " ", boldLeft);
    if (t.payBy)
        if (auto staff = records_.getStaffById(t.payBy)) text("Paid By : " + staff->name, boldLeft);
    // A pager value that starts with "T" is taken as a table, so "T12" prints "Table : T12"; any
    // other value gets the label from the settings.
    if (t.pagerNo) {
        const std::string label = t.pagerNo->starts_with("T") ? std::string("Table") : pref.get(key::PAGER_ON_KIOSK_LABEL);
        text(label + " : " + *t.pagerNo, sized(3, 2).b().at(PosAlign::Center));
    }
    b.emptyLines(1);
    if (pref.get(key::print_short_id)) {
        text("Order no", PosStyle(wide).at(PosAlign::Center));
        PosStyle idSize = wide;
        // The order of the tests decides. A ticket id containing "kiosk" takes 3 by 2 whatever the
        // settings say; after that the largest setting wins, so with both the big and the very big
        // one on, the number prints 4 by 3.
        if (t.ticketId.find("kiosk") != std::string::npos) idSize = sized(3, 2);
        else if (pref.get(key::ULTRA_BIG_ORDER_PRINT)) idSize = sized(5, 4);
        else if (pref.get(key::VERY_BIG_ORDER_PRINT)) idSize = sized(4, 3);
        else if (pref.get(key::BIG_ORDER_PRINT)) idSize = sized(3, 2);
        text(trimmed(t.shortId.value_or("")), idSize.at(PosAlign::Center));
    }
    // Zero counts as no buffer time. The department size is parsed only inside this branch, so an
    // unusable one stops only the bills that carry a buffer time.
    if (t.kioskBufferTime && *t.kioskBufferTime != 0) {
        auto dept = ReceiptFrame::sizes(printer.departmentHeight, printer.departmentWidth);
        if (!dept) return fail("printer " + printer.printerName + ": " + dept.error().message, dept.error().code);
        text(pref.get(key::KIOSK_BUFFER_LABEL) + "\n" + PrintDate::format(*t.kioskBufferTime, clock_.timeZone(), "hh:mm aa"),
             PosStyle(*dept).at(PosAlign::Center));
    }
    b.emptyLines(1);
    const PosStyle right = PosStyle(normal).at(PosAlign::Right);
    b.row({{QStringLiteral("Qty "), 2, normal},
           {QStringLiteral("Item "), 5, normal},
           {QStringLiteral("Unit Price"), 3, right},
           {QStringLiteral("Amt"), 2, right}});
    rule();

    // The lines, with a heading over each combo batch.
    const bool hideVoided = pref.get(key::DoNotPrintVoidOrderInReceipt);
    // `batchOpen` and `batch` remember the heading last printed. They look no further back than
    // that, so the lines of one batch must be adjacent: a batch interrupted by another line gets a
    // second heading when it resumes.
    bool batchOpen = false;
    std::optional<std::string> batch;
    auto heading = [&](const OrderModel& l) {
        // A combo that is not found still gets its heading, as a bare "*" beside the price, so the
        // lines below stay grouped.
        auto combo = records_.comboCoreSingle(l.comboId);
        b.row({{QStringLiteral("*") + (combo ? qs(combo->comboName) : QString()), 6, normal},
               {l.comboCombinedPrice ? qs(fixed2(*l.comboCombinedPrice)) : QString(), 6, right}});
        batch = l.comboBatch;
        // A combo line without a batch leaves this false, so the next combo line prints a heading
        // of its own even when the combo is the same.
        batchOpen = l.comboBatch.has_value();
    };
    for (const OrderModel& l : lines) {
        // A new batch needs a rule before its heading only when another is open; the first plain
        // line after a batch closes it with a rule.
        if (l.comboId) {
            if (!batchOpen) {
                heading(l);
            } else if (l.comboBatch != batch) {
                rule();
                heading(l);
            }
        } else if (batchOpen) {
            rule();
            batchOpen = false;
            batch.reset();
        }
        const bool voided = l.voidItem == 1;
        // Inside a batch the heading carries the price, so the item row leaves its own two price
        // columns blank. The test is on a filled batch, not on the combo id: a combo line without
        // a batch still shows its prices.
        const bool inCombo = present(l.comboBatch);
        if (!(voided && hideVoided)) {
            std::string name = l.menu.name;
            if (l.size) {
                name += '-';
                name += trimmed(*l.size);
            }
            name = trimmed(name);
            if (voided) name += "(Canceled)";
            // A voided line keeps its figures but shows them negative and in reverse print: 2 at
            // 4.50 gives -4.50 and -9.00.
            const QString minus = voided ? QStringLiteral("-") : QString();
            b.row({{qs(ReceiptText::countText(l.count)), 2, normal},
                   {qs(name), 6, PosStyle(normal).rev(voided)},
                   {inCombo ? QString() : minus + qs(fixed2(l.tempRate)), 2, right},
                   {inCombo ? QString() : minus + qs(fixed2(l.count * l.tempRate)), 2, right}});
        }
        // The rate is a percentage: 10 on 2 at 4.50 prints -0.90. Combo lines are passed over
        // because `comboPrices` has already taken their discount off the heading's price.
        const double rate = l.rateOfDiscount.value_or(0);
        if (rate > 0 && !inCombo)
            b.row({{QStringLiteral(" "), 2, normal},
                   {QStringLiteral("Discount"), 6, normal},
                   {QStringLiteral("-") + qs(fixed2(rate * l.tempRate * l.count / 100)), 2, right},
                   {QStringLiteral(" "), 2, right}});
        // A line with no note carries an empty one (the kiosk's all do): a row of "+" and 0.00 says nothing.
        const bool noteSaysSomething = l.kitchenNote && (!trimmed(*l.kitchenNote).empty() || toCents(l.notePrice.value_or(0)) != 0);
        if (noteSaysSomething)
            b.row({{QStringLiteral(" "), 2, normal},
                   {qs("+ " + *l.kitchenNote), 6, normal},
                   {QStringLiteral(" "), 2, PosStyle(normal).at(PosAlign::Center)},
                   {qs(fixed2(l.notePrice.value_or(0))), 2, right}});
        for (const auto& m : l.modifiers)
            b.row({{QStringLiteral(" "), 2, normal},
                   {qs("+ " + m.name + " x " + std::to_string(m.quantity)), 6, normal},
                   {QStringLiteral(" "), 2, right},
                   {qs(fixed2(m.price)), 2, right}});
    }
    rule();

    // Totals: each row a figure of the ticket's money model, so the rows add up to the total.
    const TicketMoney& m = amounts.money;
    auto cents = [](int64_t c) { return qs(money(fromCents(c))); };
    // The row adds the line discounts back, and the "Item Discount" row takes them off again: a
    // stored subtotal of 90.00 with 10.00 of line discounts prints 100.00 here.
    if (m.subtotalCents != 0) generateKeyValue(b, QStringLiteral("Subtotal"), cents(amounts.subtotalRowCents()), normal);
    // The ticket's own field decides whether the row appears, the money model what it says.
    // Gratuity and surcharge follow the same pattern, while the tax row prints even at zero.
    if (t.discount != 0) generateKeyValue(b, QStringLiteral("Discount"), cents(m.discountCents), normal);
    if (present(t.discountReason)) b.text(qs("Discount Reason : " + *t.discountReason), normal, PosEncoding::Latin);
    if (amounts.itemDiscountCents > 0) generateKeyValue(b, QStringLiteral("Item Discount"), cents(amounts.itemDiscountCents), normal);
    if (t.gratuity != 0) generateKeyValue(b, QStringLiteral("Grativity"), cents(m.gratuityCents), normal);
    if (t.surcharge != 0) generateKeyValue(b, QStringLiteral("Surcharge"), cents(m.surchargeCents), normal);
    generateKeyValue(b, QStringLiteral("GST"), cents(m.taxCents), normal);
    b.emptyLines(1);

    // The payments taken.
    double cashOut = 0;
    const PosStyle wideRight = PosStyle(wide).at(PosAlign::Right);
    const auto records = records_.getPaymentRecordByTicket(t.ticketId);
    for (const auto& p : records) {
        QString name = qs(p.name);
        // Only the printed label changes; `paidBy` below still tests the names as the records hold
        // them.
        name.replace(QStringLiteral("Customer"), QStringLiteral("Customer Credit"));
        b.row({{name, 6, wide}, {QStringLiteral(":"), 1, wideRight}, {qs(money(p.amount)), 5, wideRight}});
        cashOut += p.cashOut.value_or(0);
    }
    const TicketMoney paid = amounts.paidBy(records);
    b.emptyLines(1);
    // Compared in whole cents, so a tiny remainder from adding doubles does not print a row of
    // nothing.
    if (toCents(cashOut) != 0)
        b.row({{QStringLiteral("Eftpos Cashout"), 4, normal}, {qs(": " + money(cashOut)), 3, normal}, {QString(), 5, normal}});
    b.emptyLines(1);
    // Cash paid out is added to the printed total only: 50.00 with 20.00 cash-out prints 70.00.
    // The rounding and remaining rows come from `paid`, which is reckoned on the ticket's total
    // without it.
    b.row({{QStringLiteral("Total"), 5, wide}, {QStringLiteral(":"), 1, wideRight}, {qs(money(amounts.total() + cashOut)), 6, wideRight}});
    // What the drawer kept over or under the total when cash settled it: with it the payments meet the total.
    if (paid.roundingCents != 0)
        b.row({{QStringLiteral("Rounding"), 5, wide}, {QStringLiteral(":"), 1, wideRight}, {cents(paid.roundingCents), 6, wideRight}});
    // A settled or overpaid ticket has a due of zero or less and gets no row.
    if (paid.dueCents > 0)
        b.row({{QStringLiteral("Remaining"), 5, wide}, {QStringLiteral(":"), 1, wideRight}, {cents(paid.dueCents), 6, wideRight}});
    rule();
    if (t.co_ref_note && !trimmed(*t.co_ref_note).empty()) text("Notes : " + *t.co_ref_note, PosStyle(normal).at(PosAlign::Center));
    text(printer.footer, PosStyle(normal).at(PosAlign::Center));
    if (printer.barCodeVisibility) frame_.barcode(b, t.ticketId);
    logo(b, rasters_, printer.bottomLogo, "bottom");
    b.raw(ReceiptFrame::beepBytes(printer));
    // The feed has to come before the cut, or the blade would fall across the last printed lines.
    b.feed(2);
    b.raw(frame_.cutCommand());
    return b.finish();
}

}  // namespace vorn

/*
 * Builds the printer bytes of a kitchen ticket in one of three layouts: a plain ticket, a ticket
 * with prices, or a job holding one full ticket per line. build() picks the layout, which first
 * gets a page from the frame and then passes a Job through its head, line and tail functions.
 * These append to the Job's builder in the order things appear on paper, so the order of calls is
 * the order of print. A bad printer size does not stop them: it is kept in the Job and comes out
 * of finish() in place of the bytes. One rule decides whether voided lines show, and both the
 * listing and the item total use it.
 */
#include "printing/KitchenReceipt.h"

#include <QSize>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "core/Clock.h"
#include "printing/BillAmounts.h"
#include "printing/PrintDate.h"
#include "printing/PrintRecords.h"
#include "printing/ReceiptFrame.h"
#include "printing/ReceiptText.h"

namespace vorn {

namespace {

// Ticket types that get the online block in the plain and bill heads, and are kept out of the
// ordinary order type line there. groupedHead() tests its own list of types, so a type added here
// does not change that layout.
const std::set<std::string> kOnlineTypes = {"ONLINE_DELIVERY", "ONLINE_TAKE_AWAY", "ONLINE_PICKUP"};
// Lines whose category has no name on this terminal would otherwise vanish from a ticket printed by category.
const std::string kFallbackGroup = "Other";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Goes through QString so that white space is stripped from both ends by Qt's rules: "  Large "
// becomes "Large".
std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// Works on its own copy, so the ticket's stored type is left as it was: "ONLINE_TAKE_AWAY" gives
// "ONLINE TAKE AWAY".
std::string replaced(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

// An empty string counts as absent, like no value at all. Callers dereference the optional
// straight after a true result.
bool present(const std::optional<std::string>& s) { return s && !s->empty(); }

// Two decimals with a point whatever the system locale, since QString::number formats in the C
// locale: 12.5 gives "12.50".
std::string fixed2(double v) { return QString::number(v, 'f', 2).toStdString(); }

// One job being built: the builder, the printer's sizes (a bad pair fails the job only once it is used),
// and what every block reads.
class Job {
public:
    // The parameters have the same names as the members, so each initialiser reads the argument
    // and not the member. The builder is made last, from the page and the column gap.
    Job(const ReceiptFrame& frame, const PrintRecords& records, const Clock& clock, const PrinterObject& printer,
        const TicketsObject& ticket, const std::vector<OrderModel>& lines, bool reprint, const ReceiptPage& page, int columnGap)
        : frame(frame),
          pref(frame.pref()),
          records(records),
          clock(clock),
          printer(printer),
          ticket(ticket),
          lines(lines),
          reprint(reprint),
          page(page),
          b(frame.begin(page, columnGap)) {}

    // These are references, so the caller's objects must outlive the Job. A copied Job still reads
    // the same objects but has its own builder, error and table name.
    const ReceiptFrame& frame;
    const Pref& pref;
    const PrintRecords& records;
    const Clock& clock;
    const PrinterObject& printer;
    const TicketsObject& ticket;
    const std::vector<OrderModel>& lines;
    bool reprint;
    ReceiptPage page;
    EscPosBuilder b;
    // The first size failure, if there was one. Once set, the Job can no longer produce bytes.
    std::optional<Error> error;
    std::optional<std::string> table;  // the ticket's table name, once looked up

    // On a bad size pair the default style is returned so that building can go on, and only the
    // first error is kept. The call itself does not report the failure, so a Job's bytes must be
    // taken through finish().
    PosStyle sized(const std::string& h, const std::string& w) {
        auto s = ReceiptFrame::sizes(h, w);
        if (!s) {
            if (!error) error = fail("printer " + printer.printerName + ": " + s.error().message, s.error().code);
            return PosStyle{};
        }
        return *s;
    }
    PosStyle dept() { return sized(printer.departmentHeight, printer.departmentWidth); }
    // Category headings take their size from the printer's customer name settings. The customer's
    // name in the heads does not use them: it is printed at a fixed size.
    PosStyle category() { return sized(printer.customerNameHeight, printer.customerNameWidth); }
    PosStyle item() { return sized(printer.itemHeight, printer.itemWidth); }
    // The item size with its two settings exchanged: height "2" and width "1" are passed on as
    // height "1" and width "2". The money rows of the grouped layout use it, except for GST.
    PosStyle crossedItem() { return sized(printer.itemWidth, printer.itemHeight); }
    PosStyle sub() { return sized(printer.subItemHeight, printer.subItemWidth); }

    void text(const std::string& t, const PosStyle& s) { b.text(qs(t), s); }
    void rule(char ch = '-') { frame.rule(b, page, ch); }
    std::string time(int64_t ms, const char* pattern) const { return PrintDate::format(ms, clock.timeZone(), pattern); }

    // A recorded size error wins over whatever the builder holds, so a ticket with a wrong size is
    // not handed out as if it were good.
    Result<QByteArray> finish() {
        if (error) return *error;
        return b.finish();
    }
};

// Takes the style by value, so the caller's own style keeps its alignment and weight.
PosStyle centredBold(PosStyle s) { return s.at(PosAlign::Center).b(); }
// A size that does not depend on the printer's settings, so unlike sized() it cannot fail the job.
PosStyle fixed(int h, int w) { return PosStyle{}.size(h, w); }

// The name without further formatting. The short name is used only when the setting is on and the
// product has a non-empty one; otherwise the full name stands.
std::string rawItemName(const Pref& pref, const ProductObject& product) {
    if (pref.get(key::SHORT_NAME_IN_KITCHENPRINT) && present(product.shortName)) return *product.shortName;
    return product.name;
}

// Takes its inputs one by one because groupedReceipt() has to ask before any Job exists. Only the
// value 1 marks a line as void.
bool voidedLeftOut(const Pref& pref, const TicketsObject& t, bool reprint, const OrderModel& l) {
    return l.voidItem == 1 && !KitchenReceipt::showsVoidedLines(pref, t, reprint);
}
bool voidedLeftOut(const Job& j, const OrderModel& l) { return voidedLeftOut(j.pref, j.ticket, j.reprint, l); }

// The units the slip lists: a line left out is not counted.
double countSum(const Job& j) {
    // Adds units, not lines: counts of 2 and 3 give 5. It runs over all the lines of the job, so
    // each item ticket of the grouped layout shows the total for the whole ticket and not for its
    // own line.
    double sum = 0;
    for (const auto& l : j.lines)
        if (!voidedLeftOut(j, l)) sum += l.count;
    return sum;
}

// --- head pieces shared by the layouts ---

void header(Job& j) { j.text(j.printer.header, centredBold(fixed(2, 1))); }

void shortIdLine(Job& j) {
    if (j.pref.get(key::print_short_id)) j.text(j.ticket.shortId.value_or(""), centredBold(fixed(3, 2)));
}

// The wording depends on the ticket's status, not on its lines. For a void ticket
// showsVoidedLines() is true on a reprint as well, so the voided lines are listed under this
// banner.
void reprintBanner(Job& j) {
    if (!j.reprint) return;
    const PosStyle s = centredBold(fixed(2, 1));
    if (j.ticket.ticketStatus.value_or("") == "VOID") {
        j.text("***********", s);
        j.text("This Ticket is being Void", s);
        j.text("***********", s);
    } else {
        j.text("***REPRINT KOT***", s);
    }
    j.b.emptyLines(1);
}

std::string tableName(Job& j) {
    // An unknown table is remembered as an empty name, so the lookup runs at most once per Job
    // even when it finds nothing.
    if (!j.table) {
        auto table = j.records.getTableById(j.ticket.tableId);
        j.table = table ? table->name : std::string();
    }
    return *j.table;
}

std::string guestText(const TicketsObject& t) { return t.guest ? std::to_string(*t.guest) : std::string(); }

void paymentRow(Job& j) {
    const PosStyle d = j.dept();
    // Column widths are shares of the paper that add up to 12 in each row built here: 6+6 in this
    // one, 2+9+1 for a plain item, 2+7+3 for a priced one. Widening one column means narrowing
    // another.
    j.b.row({{QStringLiteral("Payment - "), 6, d}, {qs(j.ticket.ticketStatus.value_or("")), 6, d}});
}

// The online block after its type line: payment, payment type, delivery type and time.
void onlineDetails(Job& j) {
    const TicketsObject& t = j.ticket;
    const PosStyle d = PosStyle(j.dept()).at(PosAlign::Center);
    paymentRow(j);
    j.text(t.paymentType.value_or(""), d);
    j.rule();
    const std::string type = t.deliveryType.value_or("");
    // A scheduled delivery type is printed reversed and its time is not underlined; for other
    // types it is the other way round.
    const bool scheduled = type == "SCHEDULED";
    j.text(type, PosStyle(d).rev(scheduled));
    const int64_t agreed = t.agreedDeliveryTime.value_or(0);
    // Zero stands for no agreed time, as does a missing value. The ticket's delivery time is then
    // printed instead, with the date in front only for a scheduled order.
    if (agreed == 0) {
        const int64_t when = t.deliveryTime.value_or(0);
        const std::string date = scheduled ? j.time(when, "dd-MM-yyyy") : std::string();
        j.text(date + " " + j.time(when, "hh:mm aa"), PosStyle(d).ul(!scheduled));
    } else if (type == "ASAP") {
        j.text(j.time(agreed, "hh:mm aa"), d);
    }
    j.rule();
}

void onlineTypeLine(Job& j) { j.text(ReceiptText::firstCharacterUpper(replaced(j.ticket.ticketType, '_', ' ')), centredBold(j.dept())); }

void readyTimeAndTag(Job& j) {
    // A missing time and zero both mean there is no ready time to print.
    const int64_t buffer = j.ticket.kioskBufferTime.value_or(0);
    if (buffer != 0) j.text(j.pref.get(key::KIOSK_BUFFER_LABEL) + j.time(buffer, "hh:mm aa"), PosStyle(j.dept()).at(PosAlign::Center));
    // The first line's tag speaks for the whole ticket; tags on later lines are not looked at. The
    // empty check must come first, as front() on an empty vector is undefined.
    if (!j.lines.empty() && j.lines.front().tag) j.text(j.lines.front().tag->tagName, centredBold(j.dept()));
}

void invoiceDateServed(Job& j) {
    const PosStyle s = PosStyle{}.b();
    if (j.printer.invoiceNumberVisibility) j.text("Invoice No : " + j.ticket.ticketId, s);
    // This is the moment of printing, taken from the clock, so a reprint carries a later time than
    // the first print.
    if (j.printer.timeVisibility) j.text("Date " + j.time(j.clock.nowMs(), "dd MMM, yyyy hh:mm a"), s);
    if (j.ticket.createBy)
        if (auto staff = j.records.getStaffById(j.ticket.createBy))
            j.text("Served By : " + staff->name + " " + j.pref.get(key::termoinal_name), s);
}

void paidBy(Job& j) {
    // Nothing is printed when the ticket names no payer, or when the staff record cannot be found.
    if (!j.ticket.payBy) return;
    if (auto staff = j.records.getStaffById(j.ticket.payBy)) j.text("Paid By : " + staff->name + " ", fixed(2, 1).b());
}

void notes(Job& j) {
    if (present(j.ticket.co_ref_note)) j.text("Notes :" + ReceiptText::filterString(j.ticket.co_ref_note), PosStyle(j.sub()).b());
}

// The order type under the footer, when the venue wants it there.
void bottomOrderType(Job& j, bool guestsSmall) {
    // The heads print the order type only when this setting is off, and this function only when it
    // is on, so the two conditions must stay opposites or the type appears twice or not at all.
    if (!j.printer.orderTypeVisibility || !j.pref.get(key::DEPARTMENT_NAME_IN_BOTTOM)) return;
    const PosStyle d = centredBold(j.dept());
    if (j.ticket.ticketType == "dining") {
        j.text(std::string(j.printer.departmentVisibility ? "DINING : " : "") + tableName(j), d);
        j.text("Guests :" + guestText(j.ticket), guestsSmall ? centredBold(PosStyle{}) : d);
    } else if (j.printer.departmentVisibility) {
        j.text(ReceiptText::capitalizeWords(j.ticket.ticketType), d);
        j.b.emptyLines(1);
    }
}

void sizeRow(Job& j, const OrderModel& l) {
    if (!present(l.size)) return;
    const PosStyle s = j.sub();
    // The empty first cell is as wide as the quantity column of the item rows, which puts the size
    // under the item's name.
    j.b.row({{QString(), 2, s}, {qs(trimmed(*l.size)), 8, s}, {QString(), 2, PosStyle(s).at(PosAlign::Right)}});
}

void noteText(Job& j, const OrderModel& l) {
    if (present(l.kitchenNote)) j.text("     -> " + ReceiptText::filterString(l.kitchenNote), j.sub());
}

// Only the bill layout asks for prices. Each modifier gets its own row, indented past the quantity
// column like the size.
void modifierRows(Job& j, const OrderModel& l, bool withPrice) {
    for (const auto& m : l.modifiers) {
        std::string t = " -> " + m.name + ReceiptText::modifierSuffix(static_cast<double>(m.quantity));
        if (withPrice) t += "  " + ReceiptText::moneyText(m.price);
        const PosStyle s = j.sub();
        j.b.row({{QString(), 2, s}, {qs(t), 10, s}});
    }
}

std::string comboName(Job& j, const OrderModel& l) {
    auto combo = j.records.comboCoreSingle(l.comboId);
    // An unknown combo gives an empty name, and the caller still prints its line with just the
    // prefix.
    return combo ? combo->comboName : std::string();
}

void tailTotalItems(Job& j) {
    if (j.pref.get(key::ShowTotalNoOfItemsInKitchenPrint)) j.text(ReceiptText::totalItemsText(countSum(j)), fixed(2, 1));
}

// --- the kitchen ticket ---

void plainHead(Job& j) {
    const TicketsObject& t = j.ticket;
    j.frame.topLogo(j.b, j.printer);
    header(j);
    if (present(t.pagerNo)) {
        const std::string& pager = *t.pagerNo;
        // A pager number starting with "T" is taken as a table: "T12" prints "Table T12", while
        // "12" prints the configured label followed by 12.
        const std::string text = pager.starts_with("T") ? "Table " + pager : j.pref.get(key::PAGER_ON_KIOSK_LABEL) + " " + pager;
        j.text(text, centredBold(fixed(3, 2)));
    }
    shortIdLine(j);
    j.rule();
    reprintBanner(j);
    if (j.printer.orderTypeVisibility && !j.pref.get(key::DEPARTMENT_NAME_IN_BOTTOM)) {
        if (t.ticketType == "dining") {
            j.text(std::string(j.printer.departmentVisibility ? "DINE IN : " : "") + tableName(j), centredBold(j.dept()));
            j.b.emptyLines(1);
            const PosStyle g = PosStyle{}.b();
            j.b.row({{QStringLiteral("Guests :"), 4, g}, {qs(guestText(t)), 4, g}, {QString(), 4, PosStyle{}}});
        } else if (j.printer.departmentVisibility && !kOnlineTypes.contains(t.ticketType)) {
            j.text(QString::fromStdString(replaced(t.ticketType, '_', ' ')).toUpper().toStdString(), centredBold(j.dept()));
            j.b.emptyLines(1);
        }
    }
    if (j.pref.get(key::PAYMENT_STATUS_IN_KIOSK_PRINT)) paymentRow(j);
    if (kOnlineTypes.contains(t.ticketType)) {
        onlineTypeLine(j);
        onlineDetails(j);
    }
    readyTimeAndTag(j);
    if (j.printer.customerDetailsVisibility)
        if (auto c = j.records.getCustomerById(t.customerId)) {
            const PosStyle s = centredBold(fixed(2, 2));
            j.text(c->name, s);
            // Orders the customer collects leave out the address; name and telephone are still
            // printed.
            if (t.ticketType != "ONLINE_TAKE_AWAY" && t.ticketType != "ONLINE_PICKUP" && t.ticketType != "PICKUP") {
                j.text(ReceiptText::filterString(c->addressLine1), s);
                j.text(ReceiptText::filterString(c->addressLine2), s);
            }
            j.text(c->tel, s);
            j.rule();
        }
    invoiceDateServed(j);
    paidBy(j);
    notes(j);
    // With subcategory headings on, plainUngroupedLines() opens its first line with a rule of its
    // own, so one here would print two in a row.
    if (!j.pref.get(key::SUB_CATEGORY_PRINT)) j.rule();
}

void plainItemRow(Job& j, const OrderModel& l, const std::string& name) {
    const PosStyle s = j.item();
    j.b.row({{qs(ReceiptText::quantityText(j.pref, l.count)), 2, s},
             {qs(name), 9, PosStyle(s).rev(l.voidItem == 1)},
             {QString(), 1, PosStyle(s).at(PosAlign::Right)}});
}

void plainLineEnd(Job& j, const OrderModel& l) {
    modifierRows(j, l, false);
    if (j.pref.get(key::GAP_AFTER_PRODUCT_PRINT_IN_GROUP)) j.b.emptyLines(1);
}

void plainGroupedLines(Job& j) {
    const auto groups = KitchenReceipt::groupByCategory(j.lines);
    // Points into `groups` and `rest`, so neither may be changed once its lines are listed here.
    std::vector<std::pair<std::string, const std::vector<OrderModel>*>> shown;
    std::set<int64_t> named;
    // Headings follow the order of the category list, not of the ticket. The insert into `named`
    // lets a category id that is listed twice print its lines only once, under the first name.
    for (const auto& c : j.records.getAllCategoryForPrint())
        for (const auto& [id, lines] : groups)
            if (id == c.catId && named.insert(id).second) shown.emplace_back(c.catName, &lines);
    // Groups that matched no category, including id 0 for lines without one, are joined under a
    // single heading at the end. With groups 7, 0, 3 and a category list of 3, 7, the ticket shows
    // 3, then 7, then the fallback heading with the lines of 0.
    std::vector<OrderModel> rest;
    for (const auto& [id, lines] : groups)
        if (!named.contains(id)) rest.insert(rest.end(), lines.begin(), lines.end());
    if (!rest.empty()) shown.emplace_back(kFallbackGroup, &rest);

    const bool centre = j.pref.get(key::CENTER_ALIGN_CATEGORY_NAME);
    const bool ruleBelow = j.pref.get(key::Line_Below_Category_Print);
    const std::string hr = j.pref.get(key::HR_CHARACHTER);
    for (const auto& [name, lines] : shown) {
        j.text(name, PosStyle(j.category()).at(centre ? PosAlign::Center : PosAlign::Left));
        // Only the first character of the setting is used. The empty check is needed because
        // front() on an empty string is undefined.
        if (ruleBelow) j.rule(hr.empty() ? '-' : hr.front());
        for (const auto& l : *lines) {
            if (voidedLeftOut(j, l)) continue;
            // The size is part of the name here, which is why this layout has no separate size
            // row.
            plainItemRow(j, l, ReceiptText::printFormat(j.pref, rawItemName(j.pref, l.menu) + " " + l.size.value_or("")));
            noteText(j, l);
            plainLineEnd(j, l);
        }
    }
}

void plainUngroupedLines(Job& j) {
    struct Line {
        const OrderModel* l;
        std::optional<CategoryObject> cat;
        std::optional<SubCategoryObject> sub;
    };
    // Category and subcategory are looked up once per line before sorting, so the comparison does
    // no lookups. The pointers stay good because the job's lines do not change.
    std::vector<Line> lines;
    for (const auto& l : j.lines)
        lines.push_back({&l, j.records.categoryById(l.menu.categoryId), j.records.subCategoryById(l.menu.subcategoryId)});
    // The sort is stable, so lines with equal keys stay in ticket order. The category id sits
    // between the two positions to keep categories that share a position apart; without it their
    // lines would be mixed by subcategory position. Missing records or positions count as 0 and so
    // come before positive ones.
    if (j.pref.get(key::KITCHEN_PRINT_IN_CATEGORY_ORDER))
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            auto key = [](const Line& x) {
                return std::make_tuple(x.cat ? x.cat->position.value_or(0) : 0, x.cat ? x.cat->catId : 0,
                                       x.sub ? x.sub->position.value_or(0) : 0);
            };
            return key(a) < key(b);
        });

    // Empty optionals mean that no line has been seen yet, which differs from a line whose names
    // are empty. That is why the first line gets a heading even when it has no category.
    std::optional<std::string> prevCat, prevSub;
    bool comboOpen = false;
    std::string combo;
    for (const auto& [lp, cat, sub] : lines) {
        const OrderModel& l = *lp;
        if (j.pref.get(key::SUB_CATEGORY_PRINT)) {
            const std::string catName = cat ? cat->catName : std::string();
            const std::string subName = sub ? sub->subName : std::string();
            // Only the line just before is compared, so a category that comes back later on the
            // ticket gets its heading again. The previous names must be updated after this block,
            // since subCategoryPart() is given the old one.
            if (!(prevCat && *prevCat == catName && prevSub && *prevSub == subName)) {
                j.rule();
                j.text(catName + " " + ReceiptText::subCategoryPart(prevSub, sub ? &*sub : nullptr), PosStyle(j.category()).b());
            }
            prevCat = catName;
            prevSub = subName;
        }
        if (voidedLeftOut(j, l)) continue;
        // Consecutive lines of one combo batch share a title. The batch is compared and not the
        // combo id, so the same combo ordered twice gets two titles: batches a, a, b print a
        // title, two items, a rule, a second title and one item. A combo still open after the last
        // line is closed by the rule the caller prints before the footer.
        if (!present(l.comboId)) {
            if (comboOpen) j.rule();
            comboOpen = false;
        } else if (!comboOpen || l.comboBatch.value_or("") != combo) {
            if (comboOpen) j.rule();
            j.text("*" + comboName(j, l), PosStyle(j.item()).b());
            comboOpen = true;
            combo = l.comboBatch.value_or("");
        }
        plainItemRow(j, l, ReceiptText::itemName(j.pref, l.menu));
        sizeRow(j, l);
        if (present(l.kitchenNote)) {
            const PosStyle s = j.sub();
            j.b.row({{QString(), 2, s}, {qs("-> " + ReceiptText::filterString(l.kitchenNote)), 10, s}});
        }
        plainLineEnd(j, l);
    }
}

void footerBarcode(Job& j) {
    j.text(j.printer.footer, PosStyle(j.sub()).at(PosAlign::Center));
    if (j.printer.barCodeVisibility) j.frame.barcode(j.b, j.ticket.ticketId);
}

// --- the kitchen bill ticket ---

void billHead(Job& j) {
    const TicketsObject& t = j.ticket;
    j.frame.topLogo(j.b, j.printer);
    header(j);
    shortIdLine(j);
    j.rule();
    reprintBanner(j);
    if (j.printer.orderTypeVisibility && !j.pref.get(key::DEPARTMENT_NAME_IN_BOTTOM)) {
        if (t.ticketType == "dining") {
            j.text(std::string(j.printer.departmentVisibility ? "DINING : " : "") + tableName(j), centredBold(j.dept()));
            j.b.emptyLines(1);
            const PosStyle g = PosStyle{}.b();
            j.b.row({{QStringLiteral("Guests :"), 4, g}, {qs(guestText(t)), 4, g}, {QString(), 4, PosStyle{}}});
        } else if (j.printer.departmentVisibility && !kOnlineTypes.contains(t.ticketType)) {
            j.text(ReceiptText::camelCase(replaced(t.ticketType, '_', ' ')), centredBold(j.dept()));
            j.b.emptyLines(1);
        }
    }
    const bool online = kOnlineTypes.contains(t.ticketType);
    if (online) onlineTypeLine(j);
    if (j.pref.get(key::PAYMENT_STATUS_IN_KIOSK_PRINT)) paymentRow(j);
    if (online) onlineDetails(j);
    readyTimeAndTag(j);
    if (j.printer.customerDetailsVisibility)
        if (auto c = j.records.getCustomerById(t.customerId)) {
            const PosStyle s = fixed(2, 2);
            j.text(c->name, PosStyle(s).b());
            if (t.ticketType != "ONLINE_TAKE_AWAY" && t.ticketType != "ONLINE_PICKUP") {
                j.text(ReceiptText::filterString(c->addressLine1), s);
                j.text(ReceiptText::filterString(c->addressLine2), s);
            }
            j.text(c->tel, s);
            j.rule();
        }
    invoiceDateServed(j);
    notes(j);
    paidBy(j);
    j.rule();
}

void billLines(Job& j) {
    for (const auto& l : j.lines) {
        if (voidedLeftOut(j, l)) continue;
        const PosStyle s = j.item();
        // The amount is the line's rate times its count, so 2 at 4.50 shows 9.00. Modifier prices
        // are listed below on their own rows.
        j.b.row({{qs(ReceiptText::quantityText(j.pref, l.count)), 2, s},
                 {qs(trimmed(ReceiptText::itemName(j.pref, l.menu))), 7, PosStyle(s).rev(l.voidItem == 1)},
                 {qs(ReceiptText::moneyText(l.tempRate * l.count)), 3, PosStyle(s).at(PosAlign::Right)}});
        sizeRow(j, l);
        noteText(j, l);
        if (present(l.comboId)) j.text("     -> " + comboName(j, l), j.sub());
        modifierRows(j, l, true);
        j.b.emptyLines(1);
    }
}

// The money block of both priced layouts, every figure from the ticket's money model so the rows add up:
// the lines before their own discounts, less those and the ticket's discount, plus gratuity and
// surcharge, is the total; the payments with the cash rounding meet it. `row` prints one labelled amount.
void moneyRows(Job& j, const PosStyle& s, const PosStyle& gstStyle, const std::vector<PaymentRecordObject>& records,
               const std::function<void(const char*, int64_t, const PosStyle&)>& row) {
    // Rows with nothing to show are left out, but GST is printed even at zero. For discount,
    // gratuity and surcharge the ticket's own field decides whether the row appears, while the
    // figure comes from the money model in cents.
    const TicketsObject& t = j.ticket;
    const BillAmounts a = BillAmounts::of(j.pref, t, j.lines);
    const TicketMoney& m = a.money;
    if (m.subtotalCents != 0) row("Subtotal", a.subtotalRowCents(), s);
    if (t.discount != 0) row("Discount", m.discountCents, s);
    if (a.itemDiscountCents > 0) row("Item Discount", a.itemDiscountCents, s);
    if (t.gratuity != 0) row("Grativity", m.gratuityCents, s);
    if (t.surcharge != 0) row("Surcharge", m.surchargeCents, s);
    // groupedTail() recognises this row by its label to give it other column widths, so the text
    // must be changed in both places together.
    row("GST", m.taxCents, gstStyle);
    j.b.emptyLines(1);
    for (const auto& p : records) j.text(p.name + " : " + ReceiptText::moneyText(p.amount), PosStyle(s).b());
    j.b.emptyLines(1);
    j.text("Total : " + ReceiptText::moneyText(a.total()), s);
    // Uses the same payment list that was printed above, so the rounding belongs to the payments
    // on the paper. It can have either sign and is shown whenever it is not zero.
    const TicketMoney paid = a.paidBy(records);
    if (paid.roundingCents != 0) j.text("Rounding : " + ReceiptText::moneyText(fromCents(paid.roundingCents)), s);
}

void billTotals(Job& j) {
    j.rule();
    tailTotalItems(j);
    const PosStyle s = j.item();
    moneyRows(j, s, s, j.records.getPaymentRecordByTicket(j.ticket.ticketId), [&](const char* label, int64_t cents, const PosStyle& st) {
        j.b.row({{QString::fromLatin1(label), 5, st}, {qs(": " + ReceiptText::moneyText(fromCents(cents))), 5, st}, {QString(), 2, st}});
    });
    j.rule();
}

// --- the grouped kitchen ticket: one item ticket per line ---

// Everything before an item ticket's own line is the same on every item ticket of the job; it is built
// once and each item ticket starts from a copy of it.
void groupedHead(Job& j) {
    const TicketsObject& t = j.ticket;
    j.frame.topLogo(j.b, j.printer);
    header(j);
    shortIdLine(j);
    j.rule();
    if (t.ticketType == "ONLINE_DELIVERY" || t.ticketType == "ONLINE_TAKE_AWAY" || t.ticketType == "ONLINE_ORDER_NEW") {
        const PosStyle d = PosStyle(j.dept()).at(PosAlign::Center);
        j.text("Online Order", PosStyle(d).b());
        j.text("Delivery Time : " + j.time(t.deliveryTime.value_or(0), "hh:mm"), d);
        j.text("Delivery Type : " + t.deliveryType.value_or(""), d);
        j.text("Payment  : " + t.ticketStatus.value_or(""), d);
        j.text("Created At  : " + j.time(t.createAt, "dd@hh:mm"), d);
        j.b.emptyLines(1);
    }
    reprintBanner(j);
    if (j.printer.orderTypeVisibility && !j.pref.get(key::DEPARTMENT_NAME_IN_BOTTOM)) {
        const PosStyle d = centredBold(j.dept());
        if (t.ticketType == "dining") {
            j.text(std::string(j.printer.departmentVisibility ? "DINING : " : "") + tableName(j), d);
            j.text("Guests :" + guestText(t), d);
        } else if (j.printer.departmentVisibility) {
            j.text(ReceiptText::capitalizeWords(t.ticketType), d);
            j.b.emptyLines(1);
        }
    }
    if (!j.lines.empty() && j.lines.front().tag) j.text(j.lines.front().tag->tagName, centredBold(j.dept()));
    if (j.printer.customerDetailsVisibility)
        if (auto c = j.records.getCustomerById(t.customerId)) {
            const PosStyle s = centredBold(fixed(2, 2));
            j.text(c->name, s);
            j.text(ReceiptText::filterString(c->addressLine1), s);
            j.text(ReceiptText::filterString(c->addressLine2), s);
            j.text(c->tel, s);
            j.rule();
        }
    invoiceDateServed(j);
    paidBy(j);
    notes(j);
    j.rule();
}

// What the item tickets' lines and tails read, looked up once per job.
struct GroupedShared {
    // Whether the item tickets show amounts. `payments` is loaded only when this is set and stays
    // empty otherwise.
    bool cash = false;
    std::vector<PaymentRecordObject> payments;
    // One image shared by all the item tickets, so it is fetched once for the job.
    std::shared_ptr<const RasterImage> bottomLogo;
    // Filled by groupedLine() as combos turn up. An unknown combo is stored with an empty name and
    // is not looked up again.
    std::map<std::string, std::string> combos;  // combo id -> name
};

void groupedLine(Job& j, GroupedShared& shared, const OrderModel& l) {
    const PosStyle s = j.item();
    // Without amounts the last cell stays but is empty, so the other two columns keep their
    // widths.
    j.b.row({{qs(ReceiptText::quantityText(j.pref, l.count)), 2, s},
             {qs(trimmed(ReceiptText::itemName(j.pref, l.menu))), 9, PosStyle(s).rev(l.voidItem == 1)},
             {shared.cash ? qs(fixed2(l.tempRate * l.count)) : QString(), 1, PosStyle(s).at(PosAlign::Right)}});
    sizeRow(j, l);
    noteText(j, l);
    if (present(l.comboId)) {
        auto it = shared.combos.find(*l.comboId);
        if (it == shared.combos.end()) it = shared.combos.emplace(*l.comboId, comboName(j, l)).first;
        j.text("     -> " + it->second, j.sub());
    }
    modifierRows(j, l, false);
    j.b.emptyLines(1);
    j.rule();
}

void groupedTail(Job& j, const GroupedShared& shared) {
    // This and the money rows cover the whole ticket and are repeated on each item ticket, because
    // the Job holds all the lines and not just the one being printed.
    tailTotalItems(j);
    if (shared.cash) {
        const PosStyle x = j.crossedItem();
        moneyRows(j, x, j.item(), shared.payments, [&](const char* label, int64_t cents, const PosStyle& st) {
            // The label arrives as a plain character pointer, where == would compare addresses;
            // the string_view makes it compare the text.
            const bool gst = std::string_view(label) == "GST";
            j.b.row({{QString::fromLatin1(label), gst ? 5 : 4, st},
                     {qs(": " + ReceiptText::moneyText(fromCents(cents))), gst ? 5 : 3, st},
                     {QString(), gst ? 2 : 5, st}});
        });
    }
    j.rule();
    footerBarcode(j);
    bottomOrderType(j, true);
    j.frame.placeBottomLogo(j.b, j.printer, shared.bottomLogo);
    j.frame.end(j.b, j.printer);
}

}  // namespace

// Voided lines show either by setting or when a void ticket is reprinted. Reprinting a ticket that
// is not void still leaves them out unless the setting is on.
bool KitchenReceipt::showsVoidedLines(const Pref& pref, const TicketsObject& ticket, bool reprintKot) {
    return pref.get(key::PRINT_VOID_ORDER) || (reprintKot && ticket.ticketStatus.value_or("") == "VOID");
}

// Groups stand in the order their category first appears, and lines keep their order within a
// group: categories 5, 3, 5 give 5 with the first and third line, then 3 with the second. A line
// without a category goes to id 0. A sorted map would lose this order.
std::vector<std::pair<int64_t, std::vector<OrderModel>>> KitchenReceipt::groupByCategory(const std::vector<OrderModel>& lines) {
    std::vector<std::pair<int64_t, std::vector<OrderModel>>> groups;
    for (const auto& l : lines) {
        const int64_t id = l.menu.categoryId.value_or(0);
        auto it = std::find_if(groups.begin(), groups.end(), [id](const auto& g) { return g.first == id; });
        if (it == groups.end()) {
            groups.emplace_back(id, std::vector<OrderModel>{});
            // Adding a group may move the vector's storage, so the iterator has to be taken again
            // before it is used.
            it = std::prev(groups.end());
        }
        it->second.push_back(l);
    }
    return groups;
}

Result<QByteArray> KitchenReceipt::build(KitchenLayout layout, const PrinterObject& printer, const TicketsObject& ticket,
                                         const std::vector<OrderModel>& lines, bool reprintKot) const {
    switch (layout) {
        case KitchenLayout::Plain:
            return getKitchenReceipt(printer, ticket, lines, reprintKot);
        case KitchenLayout::Bill:
            return getKitchenBillReceipt(printer, ticket, lines, reprintKot);
        case KitchenLayout::Grouped:
            return groupedReceipt(printer, ticket, lines, reprintKot);
    }
    // Reached only when the value is none of the listed layouts; the switch has no default.
    return fail("unknown kitchen layout");
}

Result<QByteArray> KitchenReceipt::getKitchenReceipt(const PrinterObject& printer, const TicketsObject& ticket,
                                                     const std::vector<OrderModel>& lines, bool reprintKot) const {
    // The page comes first because the Job cannot be made without one; a failed setup returns its
    // error with nothing built.
    auto page = frame_.pageSetup(printer);
    if (!page) return page.error();
    Job j(frame_, records_, clock_, printer, ticket, lines, reprintKot, *page, 1);
    plainHead(j);
    // The two listings exclude each other. Sorting by category position and combo titles exist
    // only in the ungrouped one.
    if (j.pref.get(key::GROUP_CATEGORY)) plainGroupedLines(j);
    else plainUngroupedLines(j);
    if (j.pref.get(key::Line_Below_Category_Print)) j.rule();
    tailTotalItems(j);
    j.rule();
    footerBarcode(j);
    frame_.bottomLogo(j.b, printer);
    bottomOrderType(j, true);
    frame_.end(j.b, printer);
    return j.finish();
}

Result<QByteArray> KitchenReceipt::getKitchenBillReceipt(const PrinterObject& printer, const TicketsObject& ticket,
                                                         const std::vector<OrderModel>& lines, bool reprintKot) const {
    auto page = frame_.pageSetup(printer);
    if (!page) return page.error();
    Job j(frame_, records_, clock_, printer, ticket, lines, reprintKot, *page, 1);
    billHead(j);
    billLines(j);
    billTotals(j);
    footerBarcode(j);
    frame_.bottomLogo(j.b, printer);
    bottomOrderType(j, true);
    frame_.end(j.b, printer);
    return j.finish();
}

Result<QByteArray> KitchenReceipt::groupedReceipt(const PrinterObject& printer, const TicketsObject& ticket,
                                                  const std::vector<OrderModel>& lines, bool reprintKot) const {
    QByteArray job;
    // Made at the first line that is to be shown. If there is none, the result is a success with
    // no bytes, and neither the page setup nor any lookup has run.
    std::optional<Job> head;
    GroupedShared shared;
    for (const auto& l : lines) {
        if (voidedLeftOut(frame_.pref(), ticket, reprintKot, l)) continue;
        if (!head) {
            auto page = frame_.pageSetup(printer, true);
            if (!page) return page.error();
            head.emplace(frame_, records_, clock_, printer, ticket, lines, reprintKot, *page, 5);
            groupedHead(*head);
            // Checked before any copy is made, as each copy would carry the same error to its
            // finish().
            if (head->error) return *head->error;
            if (ticket.ticketType == "dining") tableName(*head);  // the copies need not look it up again
            shared.cash = frame_.pref().get(key::KITCHENPRINTCASH);
            if (shared.cash) shared.payments = records_.getPaymentRecordByTicket(ticket.ticketId);
            shared.bottomLogo = frame_.bottomLogoImage(printer, QSize(150, 25));
        }
        // The head is left as it was, so each item ticket starts from the same state and adds only
        // its own line and tail.
        Job j = *head;
        groupedLine(j, shared, l);
        groupedTail(j, shared);
        auto bytes = j.finish();
        // The job is all or nothing: an error on a later item ticket also discards the bytes of
        // those already built.
        if (!bytes) return bytes.error();
        job += *bytes;
    }
    return job;
}

}  // namespace vorn

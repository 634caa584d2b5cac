/*
 * Describes how a printer is stored and exchanged as JSON, and interprets two of its text fields.
 * The schema is built once, on first use, and drives decoding, encoding and copying.
 * `associatedCategory` holds the category list as text, which categoryIds reads and
 * formatCategoryIds writes through the same CategoryList. `meta_data` holds free JSON as text,
 * from which options picks the settings it knows and ignores the rest.
 */
#include "venue/PrinterObject.h"
#include "record/JsonParse.h"

#include "base/CategoryList.h"

namespace vorn {

using rec::ReadRule;
using rec::WriteRule;

const rec::Schema<PrinterObject>& PrinterObject::schema() {
    using T = PrinterObject;
    // Rows in the order the JSON form writes them; the 47 keys are the same in both directions.
    static const rec::Schema<T> s = [] {
        // The record is keyed by `printerId`, not by `id`. Through the fallback, a printer that
        // arrives with "id" 7 and no "printer_id" is stored under 7.
        rec::Schema<T> s("PrinterObject", "printerId", rec::IdKind::Local,
                         {
                             VORN_FIELD(T, id).json("id"),
                             VORN_FIELD(T, terminalId).json("terminalId"),
                             VORN_FIELD(T, userId).json("user_id"),
                             VORN_FIELD(T, printerName).json("printerName"),
                             VORN_FIELD(T, printerType).json("printerType"),
                             VORN_FIELD(T, ipAddress).json("ipAddress"),
                             VORN_FIELD(T, portNum).json("portNum"),
                             VORN_FIELD(T, associatedCategory).json("associatedCategory"),
                             VORN_FIELD(T, header).json("header"),
                             VORN_FIELD(T, topLogo).json("topLogo"),
                             VORN_FIELD(T, bottomLogo).json("bottomLogo"),
                             VORN_FIELD(T, footer).json("footer"),
                             VORN_FIELD(T, font).json("font"),
                             VORN_FIELD(T, copies).json("copies"),
                             VORN_FIELD(T, margintop).json("margintop"),
                             VORN_FIELD(T, splitPrint).json("split_print"),
                             VORN_FIELD(T, marginbottom).json("marginbottom"),
                             VORN_FIELD(T, marginleft).json("marginleft"),
                             VORN_FIELD(T, marginright).json("marginright"),
                             VORN_FIELD(T, barCodeVisibility).json("barCodeVisibility"),
                             VORN_FIELD(T, orderTypeVisibility).json("orderTypeVisibility"),
                             VORN_FIELD(T, customerDetailsVisibility).json("customerDetailsVisibility"),
                             VORN_FIELD(T, orderNumberVisibility).json("orderNumberVisibility"),
                             VORN_FIELD(T, invoiceNumberVisibility).json("invoiceNumberVisibility"),
                             VORN_FIELD(T, timeVisibility).json("timeVisibility"),
                             VORN_FIELD(T, openDrawer).json("openDrawer"),
                             VORN_FIELD(T, createdAt).json("created_at"),
                             VORN_FIELD(T, updatedAt).json("updated_at"),
                             // A printer the back office made has no printer id of its own and goes by the server's.
                             VORN_FIELD(T, printerId).json("printer_id").fallback("id"),
                             VORN_FIELD(T, isDelete).json("is_delete"),
                             VORN_FIELD(T, relayServer).json("relayServer"),
                             VORN_FIELD(T, enable).json("enable"),
                             VORN_FIELD(T, departmentWidth).json("department_width"),
                             VORN_FIELD(T, departmentHeight).json("department_height"),
                             VORN_FIELD(T, customerNameWidth).json("customer_name_width"),
                             VORN_FIELD(T, customerNameHeight).json("customer_name_height"),
                             VORN_FIELD(T, itemWidth).json("item_width"),
                             VORN_FIELD(T, itemHeight).json("item_height"),
                             VORN_FIELD(T, subItemWidth).json("sub_item_width"),
                             VORN_FIELD(T, subItemHeight).json("sub_item_height"),
                             VORN_FIELD(T, departmentVisibility).json("departmentVisibility"),
                             // A printer that arrives without a flag is the back office's copy, so in step with it.
                             VORN_FIELD(T, isSync).json("is_sync").orDefault(int64_t{1}),
                             VORN_FIELD(T, beep).json("beep"),
                             VORN_FIELD(T, relayPort).json("relay_port"),
                             VORN_FIELD(T, relayIp).json("relay_ip"),
                             VORN_FIELD(T, printerMech).json("printerMech"),
                             // Any JSON value, kept as its text; an absent member is kept as the text "null".
                             VORN_FIELD(T, meta_data)
                                 .json("meta_data")
                                 .read(ReadRule::JsonToText)
                                 .orDefault(std::string("null"))
                                 .writeRule(WriteRule::TextAsJson),
                         });
        // Copies may replace these three fields; the others are carried over, so a new member that
        // copies should change has to be added here.
        s.onlyCopyReplaces(&T::associatedCategory, &T::isDelete, &T::isSync);
        return s;
    }();
    return s;
}

// An unset list and a text in which no piece names a category both give an empty result; a caller
// that has to tell them apart must look at `associatedCategory` itself.
std::vector<int64_t> PrinterObject::categoryIds() const {
    // Routing takes every piece that names a category; one that does not is passed over.
    if (!associatedCategory) return {};
    return CategoryList::parse(*associatedCategory).ids;
}

// The counterpart of categoryIds. Using CategoryList in both keeps the text form in one place, so
// a list written here can be read back there.
std::string PrinterObject::formatCategoryIds(const std::vector<int64_t>& ids) { return CategoryList::format(ids); }

// Starts from the defaults of PrinterOptions and overwrites a setting when its member is present
// with the expected type. A member of another type leaves its default in place and does not affect
// the others, so one odd setting can't cost the printer the rest.
PrinterOptions PrinterObject::options() const {
    PrinterOptions o;
    if (!meta_data) return o;
    Json j = rec::parseJsonText(*meta_data);
    // Covers the text "null", which the schema stores for an absent member, as well as arrays,
    // plain values and text that does not parse: all of them leave the defaults.
    if (!j.is_object()) return o;
    // Whole numbers count, strings and decimals don't: 3 is taken, while "3" and 3.0 keep the
    // default.
    if (auto it = j.find("beep_count"); it != j.end() && it->is_number_integer()) o.beepCount = it->get<int64_t>();
    // Elements are checked one by one and the order is kept: [4,"5",6.5,7] gives 4 and 7. An empty
    // array and an absent member come out the same.
    if (auto it = j.find("selected_products"); it != j.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_number_integer()) o.selectedProducts.push_back(e.get<int64_t>());
    // The width and the rule length below are taken as strings, so {"pw":48} keeps the default and
    // {"pw":"48"} sets it.
    if (auto it = j.find("pw"); it != j.end() && it->is_string()) o.printWidth = it->get<std::string>();
    if (auto it = j.find("hr"); it != j.end() && it->is_string()) o.ruleLength = it->get<std::string>();
    return o;
}

}  // namespace vorn

#include "venue/PrinterObject.h"

#include <charconv>

namespace vorn {

using rec::field;
using rec::ReadRule;
using rec::WriteRule;

const rec::Schema<PrinterObject>& PrinterObject::schema() {
    using T = PrinterObject;
    // Rows in the order the JSON form writes them; the 47 keys are the same in both directions.
    static const rec::Schema<T> s = [] {
        rec::Schema<T> s(
            "PrinterObject", "printerId", rec::IdKind::Local,
            {
                field(&T::id, "id").json("id"),
                field(&T::terminalId, "terminalId").json("terminalId"),
                field(&T::userId, "userId").json("user_id"),
                field(&T::printerName, "printerName").json("printerName"),
                field(&T::printerType, "printerType").json("printerType"),
                field(&T::ipAddress, "ipAddress").json("ipAddress"),
                field(&T::portNum, "portNum").json("portNum"),
                field(&T::associatedCategory, "associatedCategory").json("associatedCategory"),
                field(&T::header, "header").json("header"),
                field(&T::topLogo, "topLogo").json("topLogo"),
                field(&T::bottomLogo, "bottomLogo").json("bottomLogo"),
                field(&T::footer, "footer").json("footer"),
                field(&T::font, "font").json("font"),
                field(&T::copies, "copies").json("copies"),
                field(&T::margintop, "margintop").json("margintop"),
                field(&T::splitPrint, "splitPrint").json("split_print"),
                field(&T::marginbottom, "marginbottom").json("marginbottom"),
                field(&T::marginleft, "marginleft").json("marginleft"),
                field(&T::marginright, "marginright").json("marginright"),
                field(&T::barCodeVisibility, "barCodeVisibility").json("barCodeVisibility"),
                field(&T::orderTypeVisibility, "orderTypeVisibility").json("orderTypeVisibility"),
                field(&T::customerDetailsVisibility, "customerDetailsVisibility").json("customerDetailsVisibility"),
                field(&T::orderNumberVisibility, "orderNumberVisibility").json("orderNumberVisibility"),
                field(&T::invoiceNumberVisibility, "invoiceNumberVisibility").json("invoiceNumberVisibility"),
                field(&T::timeVisibility, "timeVisibility").json("timeVisibility"),
                field(&T::openDrawer, "openDrawer").json("openDrawer"),
                field(&T::createdAt, "createdAt").json("created_at"),
                field(&T::updatedAt, "updatedAt").json("updated_at"),
                // A printer the back office made has no printer id of its own and goes by the server's.
                field(&T::printerId, "printerId").json("printer_id").fallback("id"),
                field(&T::isDelete, "isDelete").json("is_delete"),
                field(&T::relayServer, "relayServer").json("relayServer"),
                field(&T::enable, "enable").json("enable"),
                field(&T::departmentWidth, "departmentWidth").json("department_width"),
                field(&T::departmentHeight, "departmentHeight").json("department_height"),
                field(&T::customerNameWidth, "customerNameWidth").json("customer_name_width"),
                field(&T::customerNameHeight, "customerNameHeight").json("customer_name_height"),
                field(&T::itemWidth, "itemWidth").json("item_width"),
                field(&T::itemHeight, "itemHeight").json("item_height"),
                field(&T::subItemWidth, "subItemWidth").json("sub_item_width"),
                field(&T::subItemHeight, "subItemHeight").json("sub_item_height"),
                field(&T::departmentVisibility, "departmentVisibility").json("departmentVisibility"),
                // A printer that arrives without a flag is the back office's copy, so in step with it.
                field(&T::isSync, "isSync").json("is_sync").orDefault(int64_t{1}),
                field(&T::beep, "beep").json("beep"),
                field(&T::relayPort, "relayPort").json("relay_port"),
                field(&T::relayIp, "relayIp").json("relay_ip"),
                field(&T::printerMech, "printerMech").json("printerMech"),
                // Any JSON value, kept as its text; an absent member is kept as the text "null".
                field(&T::meta_data, "meta_data")
                    .json("meta_data")
                    .read(ReadRule::JsonToText)
                    .orDefault(std::string("null"))
                    .writeRule(WriteRule::TextAsJson),
            });
        s.onlyCopyReplaces({"associatedCategory", "isDelete", "isSync"});
        return s;
    }();
    return s;
}

std::vector<int64_t> PrinterObject::categoryIds() const {
    std::vector<int64_t> out;
    if (!associatedCategory) return out;
    std::string text;
    for (char c : *associatedCategory)
        if (c != '[' && c != ']') text += c;
    for (const std::string& piece : rec::splitComma(text)) {
        size_t b = piece.find_first_not_of(" \t");
        size_t e = piece.find_last_not_of(" \t");
        if (b == std::string::npos) continue;
        int64_t v = 0;
        auto [p, ec] = std::from_chars(piece.data() + b, piece.data() + e + 1, v);
        // A piece that is no whole number names no category.
        if (ec == std::errc() && p == piece.data() + e + 1) out.push_back(v);
    }
    return out;
}

std::string PrinterObject::formatCategoryIds(const std::vector<int64_t>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(ids[i]);
    }
    return out + "]";
}

PrinterOptions PrinterObject::options() const {
    PrinterOptions o;
    if (!meta_data) return o;
    Json j = Json::parse(*meta_data, nullptr, false);
    if (!j.is_object()) return o;
    if (auto it = j.find("beep_count"); it != j.end() && it->is_number_integer()) o.beepCount = it->get<int64_t>();
    if (auto it = j.find("selected_products"); it != j.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_number_integer()) o.selectedProducts.push_back(e.get<int64_t>());
    if (auto it = j.find("pw"); it != j.end() && it->is_string()) o.printWidth = it->get<std::string>();
    if (auto it = j.find("hr"); it != j.end() && it->is_string()) o.ruleLength = it->get<std::string>();
    return o;
}

}  // namespace vorn

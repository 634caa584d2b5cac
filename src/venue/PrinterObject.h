#pragma once
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// The options the printer form keeps in `meta_data`; a printer whose text is no JSON object has none.
struct PrinterOptions {
    std::optional<int64_t> beepCount;       // "beep_count"
    std::vector<int64_t> selectedProducts;  // "selected_products"
    std::optional<std::string> printWidth;  // "pw", dots as decimal digits
    std::optional<std::string> ruleLength;  // "hr", characters of a report's horizontal rule
};

// One printer the venue has set up. Its database id is `printerId`, the printer's identity on every
// terminal; `id` is only the back office's number for it.
struct PrinterObject {
    std::optional<int64_t> id;
    int64_t terminalId = 0;
    int64_t userId = 0;
    std::string printerName;
    std::string printerType;
    std::string ipAddress;
    std::optional<std::string> portNum;
    std::optional<std::string> associatedCategory;
    std::string header;
    std::optional<std::string> topLogo;
    std::optional<std::string> bottomLogo;
    std::string footer;
    std::string font;
    std::string copies;
    std::optional<std::string> relayIp;
    std::optional<std::string> relayPort;
    std::string margintop;
    std::string marginbottom;
    std::string marginleft;
    std::string marginright;
    bool barCodeVisibility = false;
    std::optional<bool> beep;
    bool splitPrint = false;
    bool orderTypeVisibility = false;
    bool customerDetailsVisibility = false;
    bool orderNumberVisibility = false;
    bool invoiceNumberVisibility = false;
    bool timeVisibility = false;
    bool openDrawer = false;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<int64_t> printerId;
    bool isDelete = false;
    bool relayServer = false;
    bool enable = false;
    std::string departmentWidth;
    std::string departmentHeight;
    std::string customerNameWidth;
    std::string customerNameHeight;
    std::string itemWidth;
    std::string itemHeight;
    std::string subItemWidth;
    std::string subItemHeight;
    bool departmentVisibility = false;
    int64_t isSync = 0;
    std::string printerMech;
    std::optional<std::string> meta_data;

    static const rec::Schema<PrinterObject>& schema();
    VORN_COPY_WITH(PrinterObject)
    static PrinterObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<PrinterObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    // The category ids of `associatedCategory` ("[3, 7]"); none for no value, "" or "[]".
    std::vector<int64_t> categoryIds() const;
    static std::string formatCategoryIds(const std::vector<int64_t>& ids);
    PrinterOptions options() const;

    bool operator==(const PrinterObject&) const = default;
};

struct PrinterObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&PrinterObject::isDelete, false); }
    static store::Cond isSyncEqualTo() { return store::q::eq(&PrinterObject::isSync, int64_t{0}); }
    static store::Cond printerTypeEqualTo(const std::string& type) { return store::q::eq(&PrinterObject::printerType, type); }
    static store::Cond printerIdEqualTo(int64_t id) { return store::q::eq(&PrinterObject::printerId, id); }
};

}  // namespace vorn

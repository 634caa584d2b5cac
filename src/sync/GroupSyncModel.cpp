/*
 * Turns two shapes of back-office reply into typed values and refuses what does not fit. The
 * aggregate sync reply goes from text through the parser to GroupSyncModel::fromJson, which checks
 * the outer members and leaves the record lists to Data::fromJson; a wrong shape there is thrown
 * as a DecodeError. A page reply goes through PaginatedClass::fromJson, which returns its failures
 * as a Result instead, and toJson writes such a page back under the same member names.
 */
#include "sync/GroupSyncModel.h"

#include "record/Codec.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {

const std::string kWhat = "GroupSyncModel";

// Null counts as missing here, while an empty list passes and gives an empty vector. The first
// element that fails to decode throws out of the loop, so a caller gets the full list or none of
// it.
template <class R>
std::vector<R> listOf(const Json& data, const char* member, const rec::DecodeContext& ctx) {
    auto it = data.find(member);
    if (it == data.end() || it->is_null()) throw rec::DecodeError(kWhat, "", std::string("\"data\".\"") + member + "\": missing");
    if (!it->is_array())
        throw rec::DecodeError(kWhat, "", std::string("\"data\".\"") + member + "\": expected a list, got " + rec::jsonTypeName(*it));
    std::vector<R> out;
    out.reserve(it->size());
    for (const Json& e : *it) out.push_back(rec::fromJson<R>(e, ctx));
    return out;
}

// Has three outcomes: absent or null is a success holding an empty optional, the right type is a
// success holding the value, and a wrong type is a failure. Nothing is converted, so the text "3"
// is refused where an integer is expected.
template <class T>
Result<std::optional<T>> member(const Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return std::optional<T>{};
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return fail(std::string("\"") + name + "\": expected text", Error::Code::Decode);
        return std::optional<T>(it->get<std::string>());
    } else {
        if (!it->is_number_integer()) return fail(std::string("\"") + name + "\": expected an integer", Error::Code::Decode);
        return std::optional<T>(it->get<int64_t>());
    }
}

}  // namespace

// The lists are read in turn and the first bad one throws, so the error names only that list even
// when later ones are wrong too.
GroupSyncModel::Data GroupSyncModel::Data::fromJson(const Json& j, const rec::DecodeContext& ctx) {
    if (!j.is_object()) throw rec::DecodeError(kWhat, "", "\"data\": expected an object, got " + rec::jsonTypeName(j));
    Data d;
    d.paymentRecord = listOf<PaymentRecordObject>(j, "payment_record", ctx);
    d.ticket = listOf<TicketsObject>(j, "ticket", ctx);
    d.orders = listOf<OrderObject>(j, "orders", ctx);
    d.ordermodifier = listOf<OrderModifierObject>(j, "ordermodifier", ctx);
    d.attendance = listOf<AttendanceObject>(j, "attendance", ctx);
    d.printer = listOf<PrinterObject>(j, "printer", ctx);
    d.customer = listOf<CustomerObject>(j, "customer", ctx);
    d.openDrawer = listOf<DrawerObject>(j, "open_drawer", ctx);
    return d;
}

// Counts the drawer records as well: 2 tickets and 1 drawer give 3, although the drawer is never
// stored.
size_t GroupSyncModel::Data::size() const {
    return paymentRecord.size() + ticket.size() + orders.size() + ordermodifier.size() + attendance.size() + printer.size() +
           customer.size() + openDrawer.size();
}

GroupSyncModel GroupSyncModel::fromJson(const Json& j, const rec::DecodeContext& ctx) {
    if (!j.is_object()) throw rec::DecodeError(kWhat, "", "expected an object, got " + rec::jsonTypeName(j));
    GroupSyncModel m;
    if (auto st = j.find("status"); st != j.end() && !st->is_null()) {
        if (!st->is_boolean()) throw rec::DecodeError(kWhat, "", "\"status\": expected boolean, got " + rec::jsonTypeName(*st));
        m.status = st->get<bool>();
    }
    auto d = j.find("data");
    // Only an absent "data" is caught here; a null one goes on to Data::fromJson, which refuses it
    // as not being an object.
    if (d == j.end()) throw rec::DecodeError(kWhat, "", "\"data\": missing");
    m.data = Data::fromJson(*d, ctx);
    if (auto lu = j.find("lastUpdatedTime"); lu != j.end() && !lu->is_null()) {
        if (!lu->is_string()) throw rec::DecodeError(kWhat, "", "\"lastUpdatedTime\": expected text, got " + rec::jsonTypeName(*lu));
        m.lastUpdatedTime = lu->get<std::string>();
    }
    return m;
}

Result<GroupSyncModel> groupSyncModelFromJson(std::string_view text, const rec::DecodeContext& ctx) {
    std::string why;
    std::optional<Json> j = rec::parseJsonFast(text, &why);
    // Text that is not JSON ends here with the parser's reason; JSON of the wrong shape is left to
    // decodeReply.
    if (!j) return rec::malformedJson(text, why);
    return rec::decodeReply<GroupSyncModel>(*j, ctx);
}

Result<PaginatedClass> PaginatedClass::fromJson(const Json& j) {
    if (!j.is_object()) return fail("a page reply is not an object", Error::Code::Decode);
    PaginatedClass p;
    // The first entry spells out std::pair so that auto can deduce the element type, which the
    // braced entries after it then take. The pointers lead into p, so the loops fill the page in
    // place.
    auto ints = {std::pair{"current_page", &p.currentPage},
                 {"from", &p.from},
                 {"last_page", &p.lastPage},
                 {"per_page", &p.perPage},
                 {"to", &p.to},
                 {"total", &p.total}};
    for (auto [name, slot] : ints) {
        auto v = member<int64_t>(j, name);
        // This tests for a wrong type, not for absence: an absent member passes and leaves its
        // slot an empty optional.
        if (!v) return v.error();
        *slot = *v;
    }
    auto texts = {std::pair{"first_page_url", &p.firstPageUrl},
                  {"last_page_url", &p.lastPageUrl},
                  {"next_page_url", &p.nextPageUrl},
                  {"path", &p.path},
                  {"prev_page_url", &p.prevPageUrl}};
    for (auto [name, slot] : texts) {
        auto v = member<std::string>(j, name);
        if (!v) return v.error();
        *slot = *v;
    }
    if (auto d = j.find("data"); d != j.end() && !d->is_null()) {
        if (!d->is_array()) return fail("\"data\": expected a list", Error::Code::Decode);
        // Gathered aside and moved into the page only after each element has proved to be an
        // object. An empty list stays distinct from an absent "data", which leaves the optional
        // empty.
        std::vector<Json> list;
        for (const Json& e : *d) {
            if (!e.is_object()) return fail("\"data\": an element is not an object", Error::Code::Decode);
            list.push_back(e);
        }
        p.data = std::move(list);
    }
    return p;
}

// Absent members are written as null rather than left out, so the object has the same keys for
// each page, and fromJson reads those nulls back as absent.
Json PaginatedClass::toJson() const {
    auto opt = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
    Json j = Json::object();
    j["current_page"] = opt(currentPage);
    if (data) j["data"] = Json(*data);
    else j["data"] = nullptr;
    j["first_page_url"] = opt(firstPageUrl);
    j["from"] = opt(from);
    j["last_page"] = opt(lastPage);
    j["last_page_url"] = opt(lastPageUrl);
    j["next_page_url"] = opt(nextPageUrl);
    j["path"] = opt(path);
    j["per_page"] = opt(perPage);
    j["prev_page_url"] = opt(prevPageUrl);
    j["to"] = opt(to);
    j["total"] = opt(total);
    return j;
}

}  // namespace vorn

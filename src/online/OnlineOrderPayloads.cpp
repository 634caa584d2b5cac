/*
 * Turns the online shop's JSON into plain records and back, by way of one schema per record that
 * names each member and how it is read, defaulted and written. Amounts that arrive as text go
 * through decimalOf, which yields nothing for text that is not a finite decimal. A list reply can
 * be read from a parsed document or straight from its text; both ways refuse a reply of the wrong
 * shape as a whole, but set aside a single order that fails to decode and report it. The schemas
 * are function-local statics, built on first use and shared afterwards.
 */
#include "online/OnlineOrderPayloads.h"

#include <QString>
#include <charconv>
#include <cmath>

#include "base/ErrorReport.h"
#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn::online {

namespace {

const QString kArea = QStringLiteral("online");

// The shop sends a line's price as a number or as a text holding one; anything else counts as no price.
double priceOf(const rec::Scalar* m) {
    // No scalar at all gives 0, the same as text that is not a number: "4.50" gives 4.5, "free"
    // gives 0. A price of 0 therefore does not tell a free line from an unreadable one.
    if (!m) return 0.0;
    if (m->kind == rec::Scalar::Kind::Text) return decimalOf(m->text).value_or(0.0);
    return m->number().value_or(0.0);
}

// The time comes from the decode context, not from the system clock directly, so a caller controls
// what an absent delivery time becomes.
rec::Value now(const rec::DecodeContext& ctx) { return rec::DateTime::fromMs(ctx.nowMs()); }

}  // namespace

// Read as strtod reads a decimal in the C locale (white space before it, a sign, a fraction, an exponent),
// but without a copy of the text, and the same whatever locale the process runs in: each line of a list
// comes through here.
std::optional<double> decimalOf(std::string_view text) {
    // The shop's usual price, such as "4.50": at most 15 digits are an exact integer over an exact power of
    // ten, and the one division rounds as the full conversion does.
    {
        // Indexed by the number of digits after the point. That number cannot pass the 15 digits
        // accepted below, so the index stays inside the table.
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = !text.empty() && text.front() == '-';
        uint64_t digits = 0;
        // fraction is -1 until a point is seen, then counts the digits after it. "4.50" ends with
        // digits 450, count 3 and fraction 2, so the result is 450 / 100 = 4.5.
        int count = 0, fraction = -1;
        // Empty text and a lone "-" are not plain, so they fall through to the full conversion,
        // which refuses them.
        bool plain = text.size() > (negative ? 1u : 0u);
        for (size_t i = negative ? 1 : 0; plain && i < text.size(); ++i) {
            const char c = text[i];
            // A point counts only once and only after a digit. ".5" therefore leaves this path and
            // is read by from_chars below.
            if (c == '.' && fraction < 0 && count > 0) {
                fraction = 0;
            } else if (c >= '0' && c <= '9' && count < 15) {
                // Fifteen digits stay below 2^53, so the later cast to double is exact. A
                // sixteenth digit, leading zeros included, ends the short path instead of losing
                // precision.
                digits = digits * 10 + static_cast<uint64_t>(c - '0');
                ++count;
                if (fraction >= 0) ++fraction;
            } else {
                plain = false;
            }
        }
        // A fraction of 0 means the text ended at the point, as in "4."; that form is left to the
        // full conversion.
        if (plain && fraction != 0) {
            const double v = static_cast<double>(digits) / kPowers[fraction < 0 ? 0 : fraction];
            return negative ? -v : v;
        }
    }
    // Spaces and tabs go from both ends here, while the wider set further down goes from the front
    // only. So "\n4.50" reads as 4.5, but "4.50\n" gives none, because from_chars stops before the
    // line break.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Text made of blanks alone is no number, not 0.
    if (text.empty()) return std::nullopt;
    // The shop writes plain decimals only: no hexadecimal, no infinity, no "nan".
    for (const char c : text)
        if (c == 'x' || c == 'X' || c == 'n' || c == 'N') return std::nullopt;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    // from_chars does not accept a leading plus, so it is removed by hand. A second sign must then
    // be refused here, or "+-5" would read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    double v = 0;
    const char* const end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    // The whole text has to be used up: "4.50 USD" stops at the space and gives none. A value out
    // of range, such as "1e999", comes back as an error in ec and gives none too.
    if (ec != std::errc() || at != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

const rec::Schema<Size>& Size::schema() {
    // Built on the first call and kept for the life of the process; C++ makes that first
    // construction safe between threads, and callers share the one object by reference.
    static const rec::Schema<Size> s("OnlineOrderSize", "", rec::IdKind::Own,
                                     {
                                         VORN_FIELD(Size, id).json("id"),
                                         VORN_FIELD(Size, size_name).json("size_name"),
                                         VORN_FIELD(Size, size_amount).json("size_amount"),
                                         VORN_FIELD(Size, user_id).json("user_id"),
                                     });
    return s;
}

const rec::Schema<Modifier>& Modifier::schema() {
    static const rec::Schema<Modifier> s("OnlineOrderModifier", "", rec::IdKind::Own,
                                         {
                                             VORN_FIELD(Modifier, count).json("count"),
                                             VORN_FIELD(Modifier, price).json("price"),
                                             VORN_FIELD(Modifier, addOnId).json("addOnId"),
                                             VORN_FIELD(Modifier, groupId).json("groupId"),
                                             VORN_FIELD(Modifier, addOnName).json("addOnName"),
                                         });
    return s;
}

// Rows in the order the shop's form writes them; sizes are read only.
const rec::Schema<OrderDataDatum>& OrderDataDatum::schema() {
    using D = OrderDataDatum;
    // product_id is the one member marked as required; the others rely on a default, an optional
    // type or the codec's own rule. combo_id and comboBatch default to the four-letter text
    // "null", matching the struct's initial values, so code that tests for "no combo" has to
    // compare with that text and not with an empty string. Discount is looked up under its second
    // spelling as a fallback, and priceOf takes over the reading of price.
    static const rec::Schema<D> s(
        "OrderDataDatum", "", rec::IdKind::Own,
        {
            VORN_FIELD(D, count).json("count"),
            VORN_FIELD(D, discount).json("discount").fallback("dicount").orDefault(0.0),
            VORN_FIELD(D, price).json("price").readNumberWith(priceOf),
            VORN_FIELD(D, modifiers).json("modifiers").optional(),
            VORN_FIELD(D, product_id).json("product_id").read(rec::ReadRule::TextToInt).require(),
            VORN_FIELD(D, kitchen_note).json("kitchen_note"),
            VORN_FIELD(D, combo_id).json("combo_id").read(rec::ReadRule::AnyToText).orDefault(std::string("null")),
            VORN_FIELD(D, comboBatch).json("comboBatch").read(rec::ReadRule::AnyToText).orDefault(std::string("null")),
            VORN_FIELD(D, extra_price).json("extra_price").orDefault(0.0),
            VORN_FIELD(D, orderId).json("orderId"),
            VORN_FIELD(D, coupon_id).json("coupon_id"),
            VORN_FIELD(D, is_coupon_applied).json("is_coupon_applied"),
            VORN_FIELD(D, sizeenabled).json("sizeenabled").notWritten(),
            VORN_FIELD(D, size).json("size").optional().notWritten(),
        });
    return s;
}

const rec::Schema<OrderData>& OrderData::schema() {
    using O = OrderData;
    // subtotal and total are kept as text whatever JSON type they had, with the text "null" as
    // default, and become numbers only on request. The defaults here repeat the struct's initial
    // values, so a change to one needs the same change to the other. is_tableside and guest_count
    // are read but not written, so writing an order out and reading it back resets them to false
    // and 1.
    static const rec::Schema<O> s(
        "OrderData", "", rec::IdKind::Own,
        {
            VORN_FIELD(O, data).json("data"),
            VORN_FIELD(O, notes).json("notes").orDefault(std::string()),
            VORN_FIELD(O, discount).json("discount").orDefault(0.0),
            VORN_FIELD(O, subtotal).json("subtotal").read(rec::ReadRule::AnyToText).orDefault(std::string("null")),
            VORN_FIELD(O, browserId).json("browserId"),
            VORN_FIELD(O, table_id).json("table_id"),
            VORN_FIELD(O, order_type).json("order_type").orDefault(std::string("dinein")),
            VORN_FIELD(O, terminal_id).json("terminal_id"),
            VORN_FIELD(O, deliver_time).json("deliver_time").orDefaultFrom(now),
            VORN_FIELD(O, payment_type).json("payment_type"),
            VORN_FIELD(O, delivery_driving_time).json("delivery_driving_time"),
            VORN_FIELD(O, customer_name).json("customer_name"),
            VORN_FIELD(O, server_secret).json("server_secret"),
            VORN_FIELD(O, customer_email).json("customer_email"),
            VORN_FIELD(O, customer_phone).json("customer_phone"),
            VORN_FIELD(O, restaurant_key).json("restaurant_key"),
            VORN_FIELD(O, online_order_id).json("online_order_id"),
            VORN_FIELD(O, customer_address).json("customer_address"),
            VORN_FIELD(O, customer_zipcode).json("customer_zipcode"),
            VORN_FIELD(O, payment_status).json("payment_status"),
            VORN_FIELD(O, delivery_type).json("delivery_type").orDefault(std::string("ASAP")),
            VORN_FIELD(O, total).json("total").read(rec::ReadRule::AnyToText).orDefault(std::string("null")),
            VORN_FIELD(O, surcharge).json("surcharge"),
            VORN_FIELD(O, uber_order).json("uber_order").orDefault(false),
            VORN_FIELD(O, is_tableside).json("is_tableside").orDefault(false).notWritten(),
            VORN_FIELD(O, guest_count).json("guest_count").orDefault(int64_t{1}).notWritten(),
        });
    return s;
}

// The default text "null" contains an "n", which decimalOf refuses, so an order without a total
// gives none here and not 0.
std::optional<double> OrderData::totalAmount() const { return decimalOf(total); }
// Unlike the total, a missing surcharge is an ordinary case: empty text gives 0, "3.5" gives 3.5.
double OrderData::surchargePercent() const { return decimalOf(surcharge).value_or(0.0); }

const rec::Schema<OnlineOrderObject>& OnlineOrderObject::schema() {
    using O = OnlineOrderObject;
    // uber_order is read with a default of false but not written at this level; the nested
    // orderData has a member of the same name, and that one is written.
    static const rec::Schema<O> s("OnlineOrderObject", "", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(O, id).json("id"),
                                      VORN_FIELD(O, order_id).json("order_id"),
                                      VORN_FIELD(O, res_id).json("res_id"),
                                      VORN_FIELD(O, orderData).json("orderData"),
                                      VORN_FIELD(O, payment_status).json("payment_status"),
                                      VORN_FIELD(O, created_at).json("created_at"),
                                      VORN_FIELD(O, updated_at).json("updated_at"),
                                      VORN_FIELD(O, order_status).json("order_status"),
                                      VORN_FIELD(O, payment_type).json("payment_type"),
                                      VORN_FIELD(O, uber_order).json("uber_order").orDefault(false).notWritten(),
                                  });
    return s;
}

const rec::Schema<Data>& Data::schema() {
    // None of these rows has a default, because the struct's optionals must keep "not known" apart
    // from 0: the order screen treats a missing switch as on and a 0 as off.
    static const rec::Schema<Data> s("OnlineOrderMetaData", "", rec::IdKind::Own,
                                     {
                                         VORN_FIELD(Data, pickup).json("pickup"),
                                         VORN_FIELD(Data, delivery).json("delivery"),
                                         VORN_FIELD(Data, pickup_buffer_time).json("pickup_buffer_time"),
                                         VORN_FIELD(Data, delivery_buffer_time).json("delivery_buffer_time"),
                                         VORN_FIELD(Data, online_order_active).json("online_order_active"),
                                         VORN_FIELD(Data, kiosk_buffer_time).json("kiosk_buffer_time"),
                                     });
    return s;
}

const rec::Schema<OnlineOrderMeta>& OnlineOrderMeta::schema() {
    static const rec::Schema<OnlineOrderMeta> s("OnlineOrderMeta", "", rec::IdKind::Own,
                                                {
                                                    VORN_FIELD(OnlineOrderMeta, status).json("status"),
                                                    VORN_FIELD(OnlineOrderMeta, data).json("data"),
                                                });
    return s;
}

namespace {

// The reason names the member and the JSON type it had, never its value.
OnlineOrderList::Skipped skippedEntry(size_t index, std::string orderId, const rec::DecodeError& e) {
    OnlineOrderList::Skipped s;
    s.index = index;
    s.orderId = std::move(orderId);
    s.reason = e.reason;
    return s;
}

// Shared by both list readers, so a skipped order gives the same message either way. The entry
// number counts from 0, and the order id is empty when the entry had no text under "order_id".
void reportSkipped(const OnlineOrderList::Skipped& s) {
    const QString text = QStringLiteral("online order %1 (entry %2) left out of the list: %3")
                             .arg(QString::fromStdString(s.orderId), QString::number(s.index), QString::fromStdString(s.reason));
    Log::warning(kArea, text);
    ErrorReport::report(text, {{QStringLiteral("name"), QStringLiteral("Online Order List")}});
}

// The argument finishes the sentence, so it must begin with a verb, as in "is not an object".
Error notAList(const char* why) { return fail(std::string("the online order list ") + why, Error::Code::Decode); }

}  // namespace

Result<OnlineOrderList> readOnlineOrderList(const Json& reply, const rec::DecodeContext& ctx) {
    if (!reply.is_object()) return notAList("is not an object");
    const auto st = reply.find("status");
    // Only a JSON boolean will do; a status sent as 1 or "true" fails the whole reply.
    if (st == reply.end() || !st->is_boolean()) return notAList("has no \"status\" flag");
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) return notAList("has no \"data\" list");
    OnlineOrderList out;
    out.status = st->get<bool>();
    out.orders.reserve(data->size());
    size_t index = 0;
    for (const auto& entry : *data) {
        try {
            // A decode that throws adds nothing to orders, so the list holds only orders that were
            // read completely. Other exception types are not caught and leave the function.
            out.orders.push_back(OnlineOrderObject::fromJson(entry, ctx));
        } catch (const rec::DecodeError& e) {
            std::string orderId;
            if (entry.is_object())
                if (auto id = entry.find("order_id"); id != entry.end() && id->is_string()) orderId = id->get<std::string>();
            out.skipped.push_back(skippedEntry(index, std::move(orderId), e));
            reportSkipped(out.skipped.back());
        }
        // Counted outside the try, so skipped entries count as well. If the second of three
        // entries fails, orders holds two and the skipped one has index 1.
        ++index;
    }
    return out;
}

std::optional<Result<OnlineOrderList>> readOnlineOrderList(std::string_view replyText, const rec::DecodeContext& ctx) {
    OnlineOrderList out;
    // The callbacks below can only take note of what they meet; these three flags carry the
    // findings out, so that the checks after the parse can choose the error.
    bool object = false, flag = false, list = false;
    const bool json = rec::readJsonText(replyText, [&](rec::ValueReader& root) {
        if (root.kind() != rec::ValueReader::Kind::Object) return;
        object = true;
        // Members are taken as they come, so "data" may stand before "status". The reply is judged
        // only when both have had their chance.
        root.members([&](std::string_view key, rec::ValueReader& v) {
            if (key == "status") {
                flag = v.kind() == rec::ValueReader::Kind::Scalar && v.scalar().kind == rec::Scalar::Kind::Bool;
                if (flag) out.status = v.scalar().flag;
            } else if (key == "data" && v.kind() == rec::ValueReader::Kind::List) {
                list = true;
                size_t index = 0;
                v.elements([&](rec::ValueReader& entry) {
                    // Declared anew for each entry, so an id cannot carry over to the next order.
                    // It is filled while the entry is being decoded, since there is no document
                    // left to search after a failure.
                    std::string orderId;
                    // The entry's "order_id", for the name of an order left out.
                    auto named = [&](std::string_view k, const rec::Scalar& s) {
                        if (k == "order_id" && s.kind == rec::Scalar::Kind::Text) orderId = std::string(s.text);
                    };
                    const rec::FunctionRef<void(std::string_view, const rec::Scalar&)> seen = named;
                    try {
                        out.orders.push_back(rec::fromReader<OnlineOrderObject>(entry, ctx, &seen));
                    } catch (const rec::DecodeError& e) {
                        // Only collected here, not reported: the text may still prove not to be
                        // JSON, or the reply may lack its flag.
                        out.skipped.push_back(skippedEntry(index, std::move(orderId), e));
                    }
                    ++index;
                });
            }
        });
    });
    // Whatever was gathered before the fault is dropped with the local list, and nothing is
    // reported.
    if (!json) return std::nullopt;
    // Told in the order the document's read tells them: the reply's own faults first, then each order left out.
    if (!object) return Result<OnlineOrderList>(notAList("is not an object"));
    if (!flag) return Result<OnlineOrderList>(notAList("has no \"status\" flag"));
    if (!list) return Result<OnlineOrderList>(notAList("has no \"data\" list"));
    // Reached only for a reply of the right shape, so a refused reply leaves no messages about
    // single orders, just as in the other overload.
    for (const auto& s : out.skipped) reportSkipped(s);
    return Result<OnlineOrderList>(std::move(out));
}

}  // namespace vorn::online

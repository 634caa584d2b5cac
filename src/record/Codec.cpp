/*
 * Converts record fields between JSON and typed values, and checks the envelope around them.
 * Reading goes through readMember, which applies a field's rule and reports trouble in an error
 * text, or through readScalarDirect, a shorter path for plain values that hands back whatever it
 * cannot take. Writing either builds a Json value or appends JSON text straight to a string, and
 * the two must agree. Envelope checks throw DecodeError, while the functions at the end log a
 * failure and turn it into an Error.
 */
#include "record/Codec.h"

#include <charconv>

#include "core/Log.h"
#include "core/ParseInteger.h"
#include "record/JsonParse.h"

namespace vorn::rec {

// Names the type for error messages without showing the value. The library keeps signed and
// unsigned integers apart; both are "integer" here.
std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "fraction";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        default:
            return "value";
    }
}

// The result has at least one item: "" gives one empty text, "a,,b" gives three items and "a,"
// ends with an empty one.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = text.find(',', start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

// Items are joined without escaping, and an empty list gives the empty text.
std::string joinComma(const TextList& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
    return out;
}

namespace {

// A string comes out without quotes, anything else as compact JSON: 12 gives "12" and null gives
// "null".
std::string textForm(const Json& m) { return m.is_string() ? m.get<std::string>() : m.dump(); }

// Kept as three results so that callers can tell a number that is too large from something that is
// no integer.
enum class IntRead { Ok, NotInteger, OutOfRange };

// A JSON integer as int64. Unsigned values are tested first: the library also calls them "integer", and
// reading 2^64-1 as signed gives -1. The lowest int64 is the store's mark for "no value", so it is out of
// range too (a record id of that value would be taken for "no id" and replaced).
IntRead readIntChecked(const Json& m, int64_t& out) {
    if (m.is_number_unsigned()) {
        auto u = m.get<uint64_t>();
        // 2^63-1 is the last value accepted; 2^63 would turn negative in the cast below.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return IntRead::OutOfRange;
        out = static_cast<int64_t>(u);
        return IntRead::Ok;
    }
    if (m.is_number_integer()) {
        out = m.get<int64_t>();
        // `out` is already written here even when the result is OutOfRange, so it may be used only
        // after Ok.
        return out == kIntNoValue ? IntRead::OutOfRange : IntRead::Ok;
    }
    // Fractions end here as well: 5.0 is stored as a float and is not taken as 5.
    return IntRead::NotInteger;
}

bool readInt(const Json& m, int64_t& out) { return readIntChecked(m, out) == IntRead::Ok; }

// Reads a value that must already have the field's JSON type. Failure is shown by a filled
// `error`, not by the result, since an empty Value is also what a nullable field holds.
Value strict(Type type, const Json& m, std::string& error) {
    auto wrong = [&](const char* want) {
        error = std::string("expected ") + want + ", got " + jsonTypeName(m);
        return Value{};
    };
    switch (type) {
        case Type::Int: {
            int64_t v;
            switch (readIntChecked(m, v)) {
                case IntRead::Ok:
                    return v;
                case IntRead::OutOfRange:
                    error = "integer out of range";
                    return Value{};
                case IntRead::NotInteger:
                    break;
            }
            return wrong("integer");
        }
        case Type::Double:
            // Integers pass too, so 3 is read as 3.0.
            if (!m.is_number()) return wrong("number");
            return m.get<double>();
        case Type::Bool:
            if (!m.is_boolean()) return wrong("boolean");
            return m.get<bool>();
        case Type::Text:
            if (!m.is_string()) return wrong("text");
            return m.get<std::string>();
        case Type::DateTime: {
            if (!m.is_string()) return wrong("ISO-8601 date-time text");
            auto d = DateTime::parseIso(m.get_ref<const std::string&>());
            if (!d) {
                error = "not an ISO-8601 date-time: " + m.dump();
                return Value{};
            }
            return *d;
        }
        case Type::TextList: {
            if (!m.is_array()) return wrong("array of texts");
            TextList l;
            for (const auto& e : m) {
                // One element that is not text rejects the whole list; no partial list is
                // returned.
                if (!e.is_string()) return wrong("array of texts");
                l.push_back(e.get<std::string>());
            }
            return l;
        }
    }
    return Value{};
}

// A default or a rule's result converted to the field's type (a default given as 0 for a double field...).
Value coerce(Type type, Value v) {
    // Only two conversions exist: an integer to a double field (0 becomes 0.0) and a text to a
    // list field ("a,b" becomes two items). Other values, the empty one included, pass unchanged.
    if (type == Type::Double)
        if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (type == Type::TextList)
        if (auto* s = std::get_if<std::string>(&v)) return splitComma(*s);
    return v;
}

}  // namespace

// Applies the same conversion as the custom branch of readMember, so a custom rule yields the same
// type whether its member arrives as a Scalar or as Json.
Value readCustomScalar(Type type, const std::function<Value(const Scalar*)>& read, const Scalar* member) {
    return coerce(type, read(member));
}

// Reads one member by its rule. A null pointer means the key is absent. The order matters: a
// custom rule sees the member first, then the fallbacks for a missing value are tried, and only a
// present value reaches the second switch.
Value readMember(const MemberRead& how, const Json* m, std::string& error) {
    const bool missing = !m || m->is_null();
    // Absent and null look alike to a custom reader: both arrive as a null pointer.
    if (how.rule == ReadRule::Custom) return coerce(how.type, (*how.custom)(missing ? nullptr : m));
    if (missing) {
        // A configured default wins over everything below, so a required field that has one does
        // not fail when missing.
        if (*how.whenMissing) return coerce(how.type, **how.whenMissing);
        // These two rules answer before `required` is looked at. The list holds the text "null",
        // just what splitting the text form of a JSON null would give.
        switch (how.rule) {
            case ReadRule::SplitComma:
                return TextList{"null"};
            case ReadRule::IntOrBool:
                return false;
            default:
                break;
        }
        if (how.required) {
            error = m ? "null where a value is required" : "missing";
            return Value{};
        }
        // An optional field that cannot hold null takes its type's default instead.
        return how.nullable ? Value{} : typeDefault(how.type);
    }
    switch (how.rule) {
        case ReadRule::Strict:
            return strict(how.type, *m, error);
        case ReadRule::AnyToText:
            return textForm(*m);
        case ReadRule::IntOrBool:
            if (m->is_boolean()) return m->get<bool>();
            // Only 1 counts as true: 2, a fraction or a text gives false, without an error.
            if (int64_t v; readInt(*m, v)) return v == 1;
            return false;
        case ReadRule::IntAsBool:
            if (m->is_boolean()) return m->get<bool>();
            // Unlike IntOrBool, any integer but 0 is true, so 2 gives true here, and a value that
            // is neither integer nor boolean is an error.
            if (int64_t v; readInt(*m, v)) return v != 0;
            error = "expected integer or boolean flag, got " + jsonTypeName(*m);
            return Value{};
        case ReadRule::SplitComma:
            return splitComma(textForm(*m));
        case ReadRule::JsonToText:
            return m->dump();
        case ReadRule::TextToInt: {
            int64_t v;
            IntRead got = readIntChecked(*m, v);
            if (got == IntRead::Ok) return v;
            // Tested before the text attempt so that a number beyond the range gets its own
            // message.
            if (got == IntRead::OutOfRange) {
                error = "integer out of range";
                return Value{};
            }
            // Text that parses to the "no value" mark is refused as well, so the mark cannot enter
            // through a quoted number.
            if (m->is_string())
                if (auto n = parseInteger(m->get_ref<const std::string&>()); n && *n != kIntNoValue) return *n;
            error = "expected integer, got " + jsonTypeName(*m);  // never the value: it may be a secret
            return Value{};
        }
        case ReadRule::IsoToMs: {
            if (!m->is_string()) {
                error = "expected ISO-8601 date-time text, got " + jsonTypeName(*m);
                return Value{};
            }
            auto d = DateTime::parseIso(m->get_ref<const std::string&>());
            if (!d) {
                error = "not an ISO-8601 date-time: " + m->dump();
                return Value{};
            }
            // The field holds plain milliseconds, not a DateTime, hence the explicit integer.
            return int64_t{d->ms()};
        }
        // Already handled at the top of the function; listed so that the switch names each rule.
        case ReadRule::Custom:
            break;
    }
    return Value{};
}

// Tries to read a scalar without building a Json value. False means "not handled here" and carries
// no reason, so the caller needs another way to read the member or report the error. `out` is
// written only when the result is true.
bool readScalarDirect(Type type, ReadRule rule, const Scalar& m, Value& out) {
    if (rule != ReadRule::Strict) return false;
    using K = Scalar::Kind;
    switch (type) {
        case Type::Int: {
            const std::optional<int64_t> v = storedInteger(m);
            if (!v) return false;
            out = *v;
            return true;
        }
        case Type::Double: {
            const std::optional<double> v = m.number();
            if (!v) return false;
            out = *v;
            return true;
        }
        case Type::Bool:
            if (m.kind != K::Bool) return false;
            out = m.flag;
            return true;
        case Type::Text:
            if (m.kind != K::Text) return false;
            // Makes an owned copy, so the value does not depend on the buffer the scalar was read
            // from.
            out = std::string(m.text);
            return true;
        case Type::DateTime: {
            if (m.kind != K::Text) return false;
            auto d = DateTime::parseIso(m.text);
            if (!d) return false;
            out = *d;
            return true;
        }
        case Type::TextList:
            return false;
    }
    return false;
}

// Picks the JSON form by the type the value holds. The rule matters only for texts and lists; for
// other types it is ignored.
Json writeValue(const Value& v, WriteRule rule) {
    struct V {
        WriteRule rule;
        Json operator()(Null) const { return nullptr; }
        Json operator()(int64_t i) const { return i; }
        Json operator()(double d) const { return d; }
        Json operator()(bool b) const { return b; }
        Json operator()(const std::string& s) const {
            if (rule == WriteRule::TextAsJson) {
                Json j = rec::parseJsonText(s);
                // A stored text that is not valid JSON is written as null rather than as a quoted
                // string.
                return j.is_discarded() ? Json(nullptr) : j;
            }
            return s;
        }
        Json operator()(const DateTime& d) const { return d.toIso(); }
        Json operator()(const TextList& l) const {
            if (rule == WriteRule::JoinComma) return joinComma(l);
            return Json(l);
        }
    };
    return std::visit(V{rule}, v);
}

// `replaced` is only ever raised, so one flag can gather the outcome of many calls; the caller
// sets it to false before the first.
void appendJsonValue(const Json& j, std::string& out, bool& replaced) {
    bool here = false;
    out += dumpJson(j, -1, &here);
    replaced = replaced || here;
}

void appendJsonString(std::string_view s, std::string& out, bool& replaced) {
    // Printable ASCII without a quote or a backslash is written as it is; anything else takes the JSON
    // library's own escaping and UTF-8 check, so the two forms never differ.
    for (const char c : s) {
        // The cast makes the range test independent of whether char is signed; bytes of 0x80 and
        // above take the library's route.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            // Nothing has been appended yet at this point, so the whole string can be handed over
            // without writing its start twice.
            appendJsonValue(Json(std::string(s)), out, replaced);
            return;
        }
    }
    out += '"';
    out += s;
    out += '"';
}

void appendNumberText(double d, std::string& out) {
    // JSON has no form for NaN or infinity, so both become null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // The JSON library's own shortest round-trip form, as its dump writes a number.
    char buf[64];
    const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
    // The conversion adds no terminating zero; the length comes from the returned end.
    out.append(buf, static_cast<size_t>(end - buf));
}

void appendIntegerText(int64_t i, std::string& out) {
    char buf[24];
    // The longest int64, "-9223372036854775808", has 20 characters, so 24 are enough and the error
    // code need not be checked.
    const auto end = std::to_chars(buf, buf + sizeof buf, i).ptr;
    out.append(buf, end);
}

// Appends the text that writeValue's result would dump to, without building a Json value for plain
// numbers, flags and simple strings. A change to the form of a type in one of the two must be made
// in the other.
void appendValueText(const Value& v, WriteRule rule, std::string& out, bool& replaced) {
    struct V {
        WriteRule rule;
        std::string& out;
        bool& replaced;
        void operator()(Null) const { out += "null"; }
        void operator()(int64_t i) const { appendIntegerText(i, out); }
        void operator()(double d) const { appendNumberText(d, out); }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(const std::string& s) const {
            // Goes through writeValue so that a text which is not valid JSON becomes null here
            // too.
            if (rule == WriteRule::TextAsJson) appendJsonValue(writeValue(s, rule), out, replaced);
            else appendJsonString(s, out, replaced);
        }
        void operator()(const DateTime& d) const { appendJsonString(d.toIso(), out, replaced); }
        void operator()(const TextList& l) const {
            if (rule == WriteRule::JoinComma) appendJsonString(joinComma(l), out, replaced);
            else appendJsonValue(Json(l), out, replaced);
        }
    };
    std::visit(V{rule, out, replaced}, v);
}

// Differs from textForm in one case: a missing or null id gives the empty text instead of "null".
// A text id loses its quotes, and 7 gives "7".
std::string idText(const Json* idMember) {
    if (!idMember || idMember->is_null()) return {};
    return idMember->is_string() ? idMember->get<std::string>() : idMember->dump();
}

// Checks the envelope and returns its data, or a null pointer when that is absent or null. The
// pointer refers into `j`, so `j` must outlive its use. `status` and `lastUpdated` are written
// only when there is something to store; otherwise they keep what the caller passed in.
const Json* readEnvelope(const Json& j, const EnvelopeRules& rules, const std::string& what, std::optional<bool>& status,
                         std::optional<std::string>& lastUpdated, bool listData) {
    if (!j.is_object()) throw DecodeError(what, "", "expected an object, got " + jsonTypeName(j));
    if (rules.status != Presence::None) {
        auto st = j.find("status");
        if (st == j.end() || st->is_null()) {
            if (rules.status == Presence::Required) throw DecodeError(what, "", "\"status\": missing");
        } else if (!st->is_boolean()) {
            // A wrong type is an error even where the status is optional; only absence is
            // forgiven.
            throw DecodeError(what, "", "\"status\": expected boolean, got " + jsonTypeName(*st));
        } else {
            status = st->get<bool>();
        }
    }
    auto d = j.find("data");
    const Json* data = d == j.end() || d->is_null() ? nullptr : &*d;
    // Without `listData`, neither the presence nor the type of the data is checked here, even when
    // the rules require it.
    if (listData) checkListData(data, rules, what);
    auto lu = j.find("lastUpdatedTime");
    const bool luMissing = lu == j.end() || lu->is_null();
    switch (rules.lastUpdated) {
        case TimeRule::None:
            break;
        case TimeRule::AnyToText:
            // Absence is stored as the text "null", the same result textForm gives for a JSON
            // null.
            lastUpdated = luMissing ? std::string("null") : textForm(*lu);
            break;
        case TimeRule::IfText:
            // The lenient rule: a value of another type is ignored without an error.
            if (!luMissing && lu->is_string()) lastUpdated = lu->get<std::string>();
            break;
        case TimeRule::Text:
        case TimeRule::OptionalText:
            // The two rules differ only when the time is missing: Text throws and OptionalText
            // leaves it unset. Both refuse a value that is not text.
            if (luMissing) {
                if (rules.lastUpdated == TimeRule::Text) throw DecodeError(what, "", "\"lastUpdatedTime\": missing");
            } else if (!lu->is_string()) {
                throw DecodeError(what, "", "\"lastUpdatedTime\": expected text, got " + jsonTypeName(*lu));
            } else {
                lastUpdated = lu->get<std::string>();
            }
            break;
    }
    return data;
}

// The type check does not depend on the rules: data that is present must be a list even where it
// is optional.
void checkListData(const Json* data, const EnvelopeRules& rules, const std::string& what) {
    if (!data) {
        if (rules.data == Presence::Required) throw DecodeError(what, "", "\"data\": missing");
    } else if (!data->is_array()) {
        throw DecodeError(what, "", "\"data\": expected a list, got " + jsonTypeName(*data));
    }
}

// Only the length is passed on, so the text itself does not reach the log from here.
Error malformedJson(std::string_view text, const std::string& why) { return malformedJson(text.size(), why); }

Error malformedJson(size_t textBytes, const std::string& why) {
    // A length of 0 leaves the byte count out of the log line.
    if (textBytes > 0)
        Log::error(QStringLiteral("decode"),
                   QStringLiteral("malformed JSON (%1 bytes): %2").arg(textBytes).arg(QString::fromStdString(why)));
    else Log::error(QStringLiteral("decode"), QStringLiteral("malformed JSON: %1").arg(QString::fromStdString(why)));
    return fail("malformed JSON: " + why, Error::Code::Decode);
}

// Reports bad input through the Result instead of throwing. The failure is already logged when it
// returns, so a caller need not log it again.
Result<Json> parseJson(std::string_view text) {
    std::string why;
    auto j = parseJsonFast(text, &why);
    if (!j) return malformedJson(text, why);
    return std::move(*j);
}

// Names the record by kind and id and leaves the damaged text out of the log.
void logReplacedText(const std::string& kind, const std::string& id) {
    Log::error(QStringLiteral("encode"), QStringLiteral("%1 id %2: a stored text is not valid UTF-8; sent with "
                                                        "replacement characters")
                                             .arg(QString::fromStdString(kind), QString::fromStdString(id)));
}

// Logs a line such as "order id 7: missing"; without a record id the middle part is dropped.
// Passing the three parts in one arg call keeps a "%1" inside one of them from being filled in as
// a placeholder.
Error logDecodeFailure(const DecodeError& e) {
    Log::error(QStringLiteral("decode"), QStringLiteral("%1%2: %3")
                                             .arg(QString::fromStdString(e.kind),
                                                  e.recordId.empty() ? QString()
                                                                     : QStringLiteral(" %1 %2").arg(QString::fromStdString(e.idKey),
                                                                                                    QString::fromStdString(e.recordId)),
                                                  QString::fromStdString(e.reason)));
    return fail(e.what(), Error::Code::Decode);
}

}  // namespace vorn::rec

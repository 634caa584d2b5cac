// The up-sync writes each record's JSON text straight into the request body. That text must be exactly
// what dumping the record's JSON value writes, for every uploaded kind and whatever its fields hold: the
// back office reads one form only.
#include <gtest/gtest.h>

#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductObject.h"
#include "record/Codec.h"
#include "sales/AttendanceObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"

using namespace vorn;

namespace {

// What every field of one type is set to, one set of values per case.
struct Values {
    const char* name;
    int64_t integer;
    double number;
    bool flag;
    std::string text;
    rec::TextList list;
    bool nulls;  // nullable fields left null instead
};

const Values kCases[] = {
    {"plain", 42, 22.5, true, "Flat white", {"a", "b"}, false},
    {"nulls where allowed", 0, 0.0, false, "", {}, true},
    {"numbers at their edges", std::numeric_limits<int64_t>::max() - 1, 1e21, false, "x", {}, false},
    {"small fractions", -7, 0.1 + 0.2, true, "0.30", {""}, false},
    {"negative zero and tiny", std::numeric_limits<int64_t>::min() + 1, -0.0, true, "y", {"z"}, false},
    {"escapes", 1, 4.0, false, "say \"hi\"\\ \n\t\r\b\f \x01 \x1f end", {"with,comma", "q\"uote"}, false},
    {"unicode", 2, 3.25, true, "Café – 東京 🍜", {"ü"}, false},
    {"text that is not UTF-8", 3, 9.99, true, "bad \xff\xfe byte", {"\xc3"}, false},
    {"JSON-looking text", 4, 1.5, false, "{\"a\": [1, 2]}", {"[]"}, false},
    // A not-null number read from a row older than its column is NaN; neither it nor an infinity is JSON.
    {"numbers that are no JSON numbers", 5, std::numeric_limits<double>::quiet_NaN(), true, "n", {}, false},
    {"infinity and exponents", 6, -std::numeric_limits<double>::infinity(), false, "e", {}, false},
    {"exponent forms", 7, 1.5e-7, true, "t", {}, false},
};

template <class R>
R filled(const Values& v) {
    const auto& s = R::schema();
    R r{};
    for (const auto& f : s.fields) {
        if (f.nested != rec::Nested::None || !f.set) continue;
        if (v.nulls && f.nullable) {
            f.set(r, rec::Value{});
            continue;
        }
        switch (f.type) {
            case rec::Type::Int:
                f.set(r, rec::Value(v.integer));
                break;
            case rec::Type::Double:
                f.set(r, rec::Value(v.number));
                break;
            case rec::Type::Bool:
                f.set(r, rec::Value(v.flag));
                break;
            case rec::Type::Text:
                f.set(r, rec::Value(v.text));
                break;
            case rec::Type::DateTime:
                f.set(r, rec::Value(rec::DateTime::fromMs(1762000000123)));
                break;
            case rec::Type::TextList:
                f.set(r, rec::Value(v.list));
                break;
        }
    }
    return r;
}

template <class R>
struct UploadTextTest : ::testing::Test {};

using UploadedKinds = ::testing::Types<TicketsObject, OrderObject, OrderModifierObject, PaymentRecordObject, AttendanceObject, DrawerObject,
                                       CustomerObject, PrinterObject, TableBookingObject, ProductObject, CategoryObject, ModifiersObject>;
TYPED_TEST_SUITE(UploadTextTest, UploadedKinds);

}  // namespace

TYPED_TEST(UploadTextTest, TheWrittenTextIsTheDumpedValue) {
    for (const Values& v : kCases) {
        const TypeParam r = filled<TypeParam>(v);
        bool dumpedReplaced = false;
        const std::string dumped = rec::dumpJson(rec::recordJson(r), -1, &dumpedReplaced);
        std::string written = "[";
        bool replaced = false;
        rec::appendJsonText(r, written, replaced);
        EXPECT_EQ(written.substr(1), dumped) << v.name;
        EXPECT_EQ(replaced, dumpedReplaced) << v.name;
    }
}

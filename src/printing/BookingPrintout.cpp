#include "printing/BookingPrintout.h"

#include "base/Pref.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintController.h"
#include "printing/PrintingSettings.h"

namespace vorn {

std::string BookingPrintout::field(const Json& booking, const char* key, const char* fallback) {
    const Json* v = nullptr;
    if (booking.is_object()) {
        auto it = booking.find(key);
        if (it != booking.end() && !it->is_null()) v = &*it;
        if (!v) {
            it = booking.find(fallback);
            if (it != booking.end()) v = &*it;
        }
    }
    if (!v) return "null";
    return v->is_string() ? v->get<std::string>() : v->dump();
}

QByteArray BookingPrintout::build(const Json& booking, const Pref& pref) {
    EscPosBuilder b;
    b.reset().font(PosFont::A);
    const PosStyle big = PosStyle::centred().b().size(2, 2);
    // The setting is read per line, as every other printed text reads it at its point of use.
    auto line = [&](const std::string& text) {
        const PosEncoding enc = pref.get(key::CONTAINS_CHINEESE) ? PosEncoding::Gbk : PosEncoding::Latin;
        b.text(QString::fromStdString(text), big, enc);
    };
    line("Table Booking");
    b.rule();
    line("On : " + field(booking, "reservation_date", "date"));
    line("@ : " + field(booking, "reservation_time", "time"));
    line("For " + field(booking, "person_count", "person") + " people");
    line(field(booking, "customer_name", "name"));
    line(field(booking, "customer_email", "email"));
    line(field(booking, "customer_phone", "phone"));
    line(field(booking, "notes", "comments"));
    b.feed(4).cut(PosCut::Full);
    return b.bytes();
}

QCoro::Task<void> BookingPrintout::print(PrintController& printer, Json booking, const Pref& pref) {
    QByteArray bytes = build(booking, pref);
    co_await printer.reportPrint(std::move(bytes), true);
}

}  // namespace vorn

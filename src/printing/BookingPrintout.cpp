#include "printing/BookingPrintout.h"

#include <QDateTime>
#include <QRegularExpression>

#include "base/Pref.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintController.h"
#include "printing/PrintDate.h"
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
    if (!v || v->is_null()) return std::string();
    return v->is_string() ? v->get<std::string>() : v->dump();
}

namespace {

// The back office writes a booking's time as "19:30:00"; the slip reads it as every other print of this
// program reads a time. Any other text (a time already written so, a span) prints as it is.
std::string clockText(const std::string& time) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::\\d{2})?$"));
    const QRegularExpressionMatch m = re.match(QString::fromStdString(time).trimmed());
    if (!m.hasMatch()) return time;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    if (!t.isValid()) return time;
    return PrintDate::format(QDateTime(QDate(2000, 1, 1), t, QTimeZone::utc()).toMSecsSinceEpoch(), QTimeZone::utc(), "hh:mm aa");
}

}  // namespace

QByteArray BookingPrintout::build(const Json& booking, const Pref& pref) {
    EscPosBuilder b;
    b.reset().font(PosFont::A);
    const PosStyle big = PosStyle::centred().b().size(2, 2);
    // The setting is read per line, as every other printed text reads it at its point of use.
    auto line = [&](const std::string& text) {
        const PosEncoding enc = pref.get(key::CONTAINS_CHINEESE) ? PosEncoding::Gbk : PosEncoding::Latin;
        b.text(QString::fromStdString(text), big, enc);
    };
    // A field the booking lacks leaves its line out: a slip reading "null" looks like a fault to the guest.
    auto fieldLine = [&](const char* before, const char* key, const char* fallback, const char* after, bool isTime = false) {
        std::string v = field(booking, key, fallback);
        if (v.empty()) return;
        line(before + (isTime ? clockText(v) : v) + after);
    };
    line("Table Booking");
    b.rule();
    fieldLine("On : ", "reservation_date", "date", "");
    fieldLine("@ : ", "reservation_time", "time", "", true);
    fieldLine("For ", "person_count", "person", " people");
    fieldLine("", "customer_name", "name", "");
    fieldLine("", "customer_email", "email", "");
    fieldLine("", "customer_phone", "phone", "");
    fieldLine("", "notes", "comments", "");
    b.feed(4).cut(PosCut::Full);
    return b.bytes();
}

QCoro::Task<void> BookingPrintout::print(PrintController& printer, Json booking, const Pref& pref) {
    QByteArray bytes = build(booking, pref);
    co_await printer.reportPrint(std::move(bytes), true);
}

}  // namespace vorn

#include "printing/TimeSheetPrint.h"

#include <QString>

#include "base/Pref.h"
#include "printing/PrintingSettings.h"
#include "core/Clock.h"
#include "printing/EscPosBuilder.h"
#include "printing/FontSize.h"
#include "printing/PrintDate.h"
#include "printing/ReceiptFrame.h"

namespace vorn {

namespace {

// Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal added in front of a temporary string.
std::string prefixed(char c, const std::string& text) {
    std::string out(1, c);
    out += text;
    return out;
}

std::string twoDigits(int64_t v) { return v < 10 ? prefixed('0', std::to_string(v)) : std::to_string(v); }

}  // namespace

std::string TimeSheetPrint::printDuration(int64_t seconds) {
    // A negative span is a clock fault; it prints with its sign rather than as a plausible time.
    if (seconds < 0) return prefixed('-', printDuration(-seconds));
    const int64_t h = seconds / 3600;
    const int64_t m = seconds / 60 - 60 * h;
    const int64_t s = seconds - 60 * (seconds / 60);
    if (h == 0) return twoDigits(m) + ":" + twoDigits(s);
    return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
}

QByteArray TimeSheetPrint::getTimePrint(const Pref& pref, const Clock& clock, const PrinterObject& printer, const Entries& entries) {
    EscPosBuilder::Options o;
    o.gbk = pref.get(key::CONTAINS_CHINEESE);
    EscPosBuilder b(o);
    const int n = FontSize::getSize(printer.font);
    const PosStyle size = PosStyle{}.size(n, n);
    const int hr = ReceiptFrame::parseRuleLength(pref.get(key::HR_LENGTH), PosPaper::mm80().fullLineChars);
    b.reset().font(PosFont::A);
    b.text(QStringLiteral("Timesheet"), PosStyle(size).b().at(PosAlign::Center));
    b.rule(hr);
    b.text(QString::fromStdString("Date " + PrintDate::format(clock.nowMs(), clock.timeZone(), "dd MMM, yyyy")), PosStyle(size).b());
    b.emptyLines(1);
    for (const auto& [name, seconds] : entries)
        b.row({{QString::fromStdString(name), 6, size}, {QString::fromStdString(printDuration(seconds.value_or(0))), 6, size}});
    b.rule(hr);
    b.feed(2);
    b.cut(PosCut::Full);
    return b.bytes();
}

}  // namespace vorn

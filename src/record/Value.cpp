/*
 * Turns record values into text and back: JSON text, ISO-8601 times and readable forms of a Value.
 * parseIso moves one position through the text with digits(), checks the calendar with
 * validDate(), then counts days with daysFromCivil() when a zone is given or lets Qt resolve local
 * time when none is. toIso goes the other way, from microseconds since the epoch.
 */
#include "record/Value.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace vorn::rec {

// The strict dump runs first; a type_error discards its partial text and the whole value is
// written again. The indent character and ASCII flag are spelled out just to reach the error
// handler argument.
std::string dumpJson(const Json& j, int indent, bool* replaced) {
    if (replaced) *replaced = false;
    try {
        return j.dump(indent);
    } catch (const Json::type_error&) {
        if (replaced) *replaced = true;
        return j.dump(indent, ' ', false, Json::error_handler_t::replace);
    }
}

namespace {

// Reads exactly n decimal digits. `out` changes only on success, so parseIso can probe for
// optional minutes and seconds and keep their zeros.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Years here start in March, so a leap day falls last. For 1970-01-01, y becomes 1969, era 4, yoe
// 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first: January of year 0000
    // gives y = -1, era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool validDate(int y, int m, int d) {
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    int limit = mdays[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) limit = 29;
    return d <= limit;
}

}  // namespace

std::optional<DateTime> DateTime::parseIso(std::string_view s) {
    // Date: YYYY-MM-DD or YYYYMMDD. Time (optional, after 'T' or ' '): HH[:MM[:SS[.fraction]]] or HHMMSS.
    // Zone (optional): Z, z, +HH, +HH:MM, +HHMM.
    int y, mo, d, h = 0, mi = 0, se = 0;
    int64_t frac = 0;
    size_t p = 0;
    if (!digits(s, 0, 4, y)) return std::nullopt;
    p = 4;
    // The first dash decides the form for both: 2024-0102 fails for want of the second one.
    bool dashed = p < s.size() && s[p] == '-';
    if (dashed) ++p;
    if (!digits(s, p, 2, mo)) return std::nullopt;
    p += 2;
    if (dashed) {
        if (p >= s.size() || s[p] != '-') return std::nullopt;
        ++p;
    }
    if (!digits(s, p, 2, d)) return std::nullopt;
    p += 2;
    if (!validDate(y, mo, d)) return std::nullopt;
    bool hasZone = false;
    int offsetMin = 0;
    if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
        ++p;
        if (!digits(s, p, 2, h)) return std::nullopt;
        p += 2;
        bool colon = p < s.size() && s[p] == ':';
        if (colon) ++p;
        // Without a colon, failure here is no error: in 10+02:00, p stays on the plus sign for the
        // zone step.
        if (digits(s, p, 2, mi)) {
            p += 2;
            if (colon ? (p < s.size() && s[p] == ':') : true) {
                size_t q = colon ? p + 1 : p;
                if (digits(s, q, 2, se)) {
                    p = q + 2;
                    if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                        ++p;
                        int n = 0;
                        int64_t micro = 0;
                        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
                            // Digits past the sixth are consumed but dropped, not rounded; the
                            // loop below pads short fractions, so .5 becomes 500000.
                            if (n < 6) micro = micro * 10 + (s[p] - '0');
                            ++n;
                            ++p;
                        }
                        if (n == 0) return std::nullopt;
                        for (int k = n; k < 6; ++k) micro *= 10;
                        frac = micro;
                    }
                }
            }
        } else if (colon) {
            return std::nullopt;
        }
        // Hour 24 passes just as 24:00:00, the end of the day; a leap second of 60 is refused.
        if (h > 24 || mi > 59 || se > 59 || (h == 24 && (mi || se || frac))) return std::nullopt;
    }
    if (p < s.size()) {
        char c = s[p];
        if (c == 'Z' || c == 'z') {
            hasZone = true;
            ++p;
        } else if (c == '+' || c == '-') {
            int oh = 0, om = 0;
            if (!digits(s, p + 1, 2, oh)) return std::nullopt;
            size_t q = p + 3;
            if (q < s.size() && s[q] == ':') ++q;
            if (q < s.size()) {
                if (!digits(s, q, 2, om)) return std::nullopt;
                q += 2;
            }
            offsetMin = (oh * 60 + om) * (c == '-' ? -1 : 1);
            hasZone = true;
            p = q;
        }
    }
    if (p != s.size()) return std::nullopt;
    const int64_t days = daysFromCivil(y, mo, d);
    const int64_t wallSecs = days * 86400 + h * 3600 + mi * 60 + se;
    if (hasZone) {
        // The offset is taken off the wall time to reach UTC: 12:00+05:30 has offsetMin 330 and
        // yields 06:30. Hour 24 needs no extra step, as its 86400 seconds carry into the next day.
        return DateTime{(wallSecs - offsetMin * 60) * 1000000 + frac, true};
    }
    // A text without a zone names local wall-clock time.
    QDateTime local(QDate(y, mo, d), QTime(h == 24 ? 0 : h, mi, se), Qt::LocalTime);
    // QTime has no hour 24, so midnight is built first and moved by a calendar day, which differs
    // from adding 24 hours when the clocks change.
    if (h == 24) local = local.addDays(1);
    if (!local.isValid()) return std::nullopt;
    return DateTime{local.toMSecsSinceEpoch() * 1000 + frac, false};
}

std::string DateTime::toIso() const {
    // Rounds down before the epoch too, so that micro stays within 0 to 999: usec = -1 gives ms =
    // -1 and micro = 999.
    int64_t ms = usec >= 0 ? usec / 1000 : -((-usec + 999) / 1000);
    int micro = static_cast<int>(usec - ms * 1000);
    QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, utc ? QTimeZone::utc() : QTimeZone::systemTimeZone());
    const QDate date = dt.date();
    const QTime time = dt.time();
    char buf[64];
    int y = date.year();
    if (y >= 0 && y <= 9999)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, date.month(), date.day(), time.hour(), time.minute(),
                      time.second(), time.msec());
    else
        std::snprintf(buf, sizeof buf, "%+07d-%02d-%02dT%02d:%02d:%02d.%03d", y, date.month(), date.day(), time.hour(), time.minute(),
                      time.second(), time.msec());
    std::string out = buf;
    // These digits extend the milliseconds already written: 1500 microseconds print as .001500.
    if (micro != 0) {
        std::snprintf(buf, sizeof buf, "%03d", micro);
        out += buf;
    }
    if (utc) out += 'Z';
    return out;
}

// The Double default is NaN, which is unequal even to itself, so test for it with std::isnan and
// not with ==.
Value typeDefault(Type t) {
    switch (t) {
        case Type::Int:
            return int64_t{kIntNoValue};
        case Type::Double:
            return std::nan("");
        case Type::Bool:
            return false;
        case Type::Text:
            return std::string{};
        case Type::DateTime:
            return DateTime{0, false};
        case Type::TextList:
            return TextList{};
    }
    return Null{};
}

const char* typeName(Type t) {
    switch (t) {
        case Type::Int:
            return "integer";
        case Type::Double:
            return "number";
        case Type::Bool:
            return "boolean";
        case Type::Text:
            return "text";
        case Type::DateTime:
            return "date-time";
        case Type::TextList:
            return "list of texts";
    }
    return "?";
}

std::string describe(const Value& v) {
    struct V {
        std::string operator()(Null) const { return "null"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // Json tells 12.0 from 12 and writes NaN as null.
        std::string operator()(double d) const { return Json(d).dump(); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return dumpJson(Json(s)); }
        std::string operator()(const DateTime& d) const { return d.toIso(); }
        std::string operator()(const TextList& l) const { return dumpJson(Json(l)); }
    };
    return std::visit(V{}, v);
}

}  // namespace vorn::rec

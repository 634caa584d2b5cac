/*
 * Turns date-times into text by letter patterns, replaces single components of a date-time, and
 * tidies text for printing. format cuts the pattern into tokens and has processMatchFromFormat
 * turn each into text, while set resolves its unit through processUnit and rebuilds the whole
 * date-time from seven fields. Nothing is kept between calls but constant tables and compiled
 * expressions.
 */
#include "base/DateTimeExtension.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QStringList>
#include <array>
#include <map>

namespace vorn {

namespace {

// Indexed by month() - 1, so the order is fixed; the three-letter forms are cut from these names
// too.
const std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
const std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Widens only: 5 at width 2 gives "05", 123 at width 2 stays "123". Meant for values from 0 up, as
// the zeros would go in front of a minus sign.
std::string pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

std::string isoText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString(); }

}  // namespace

// hour runs from 0 to 23: 0 to 11 are AM, and noon (12) is already PM.
std::string DateTimeExtension::toAMOrPM(int hour, bool lowerCase) {
    const char* t = hour > 11 ? (lowerCase ? "pm" : "PM") : (lowerCase ? "am" : "AM");
    return t;
}

std::string DateTimeExtension::processMatchFromFormat(const std::string& token, const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int hour12 = t.hour() > 12 ? t.hour() - 12 : t.hour();
    if (token.size() >= 2 && token.front() == '[' && token.back() == ']') return token.substr(1, token.size() - 2);
    const std::string year = std::to_string(d.year());
    // The numbers only link a token to its case below, so both must change together. Keys are
    // case-sensitive: "MM" is the month, "mm" the minute.
    static const std::map<std::string, int> kinds = {
        {"Y", 0},  {"YY", 0},  {"YYY", 1}, {"YYYY", 1}, {"M", 2},     {"MM", 3}, {"MMM", 4}, {"MMMM", 5}, {"D", 6},
        {"DD", 7}, {"W", 8},   {"WW", 9},  {"WWW", 10}, {"WWWW", 11}, {"H", 12}, {"HH", 13}, {"h", 14},   {"hh", 15},
        {"m", 16}, {"mm", 17}, {"s", 18},  {"ss", 19},  {"SSS", 20},  {"A", 21}, {"a", 22},
    };
    auto it = kinds.find(token);
    if (it == kinds.end()) return isoText(dt);
    // Needs a valid date: an invalid QDate reports month 0 and weekday 0, which would index before
    // the tables.
    const std::string month = kMonths[d.month() - 1];
    const std::string weekday = kWeekdays[d.dayOfWeek() - 1];
    switch (it->second) {
        case 0:
            // 2024 gives "24"; a year of one or two digits stays whole.
            return year.size() > 2 ? year.substr(year.size() - 2) : year;
        case 1:
            return year;
        case 2:
            return std::to_string(d.month());
        case 3:
            return pad(d.month(), 2);
        case 4:
            return month.substr(0, 3);
        case 5:
            return month;
        case 6:
            return std::to_string(d.day());
        case 7:
            return pad(d.day(), 2);
        case 8:
            return std::to_string(d.dayOfWeek());
        case 9:
            return weekday.substr(0, 2);
        case 10:
            return weekday.substr(0, 3);
        case 11:
            return weekday;
        case 12:
            return std::to_string(t.hour());
        case 13:
            return pad(t.hour(), 2);
        case 14:
            return std::to_string(hour12);
        case 15:
            return pad(hour12, 2);
        case 16:
            return std::to_string(t.minute());
        case 17:
            return pad(t.minute(), 2);
        case 18:
            return std::to_string(t.second());
        case 19:
            return pad(t.second(), 2);
        case 20:
            return pad(t.msec(), 3);
        case 21:
            return toAMOrPM(t.hour());
        case 22:
            return toAMOrPM(t.hour(), true);
    }
    return isoText(dt);
}

std::string DateTimeExtension::format(const QDateTime& dt, const std::string& pattern) {
    // A run of letters is taken as long as possible, so "MMMM" is one token, not four. Letters of
    // plain words match too: unbracketed "at" at 14:00 becomes "pmt".
    static const QRegularExpression tokens(QStringLiteral(R"(\[.*\]|Y{1,4}|M{1,4}|D{1,2}|W{1,4}|H{1,2}|h{1,2}|m{1,2}|s{1,2}|SSS|A|a)"));
    const QString p = QString::fromStdString(pattern);
    std::string out;
    qsizetype last = 0;
    auto it = tokens.globalMatch(p);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The text between two tokens is copied as it stands, such as the slashes of "DD/MM/YYYY";
        // last marks where the previous token ended.
        out += p.mid(last, m.capturedStart() - last).toStdString();
        out += processMatchFromFormat(m.captured().toStdString(), dt);
        last = m.capturedEnd();
    }
    out += p.mid(last).toStdString();
    return out;
}

std::string DateTimeExtension::processUnit(const std::string& unit) {
    static const std::map<std::string, std::string> aliases = {
        {"y", "year"}, {"M", "month"},  {"d", "day"},    {"D", "date"},         {"w", "weekday"},
        {"h", "hour"}, {"m", "minute"}, {"s", "second"}, {"ms", "millisecond"},
    };
    // Looked up before lower-casing, since "M" is month and "m" minute; this also keeps "ms" from
    // losing its s below.
    if (auto it = aliases.find(unit); it != aliases.end()) return it->second;
    QString u = QString::fromStdString(unit).trimmed().toLower();
    if (u.endsWith(QLatin1Char('s'))) u.chop(1);
    return u.toStdString();
}

QDateTime DateTimeExtension::clone(const QDateTime& dt) { return QDateTime(dt.date(), dt.time(), dt.timeZone()); }

QDateTime DateTimeExtension::set(const QDateTime& dt, int value, const std::string& unit) {
    const std::string u = processUnit(unit);
    int c[7] = {dt.date().year(),   dt.date().month(),  dt.date().day(), dt.time().hour(),
                dt.time().minute(), dt.time().second(), dt.time().msec()};
    static const std::array<const char*, 7> names = {"year", "month", "day", "hour", "minute", "second", "millisecond"};
    size_t i = 0;
    while (i < names.size() && u != names[i]) ++i;
    // Also reached by "D" and "w": their full names, date and weekday, are not among the
    // components that can be set.
    if (i == names.size()) return clone(dt);
    c[i] = value;
    // Built from the first of the year onwards, so a component past its range carries over. The time of day
    // is set as wall-clock fields in the zone, not as elapsed time after midnight: on a daylight-saving day
    // midnight to 19:00 is 18 or 20 hours.
    constexpr qint64 kDayMs = 86400000;
    const qint64 ms = ((static_cast<qint64>(c[3]) * 60 + c[4]) * 60 + c[5]) * 1000 + c[6];
    // Rounds down, not towards zero, so that the rest stays within one day. With the smaller
    // fields at 0, hour -1 is -3600000 ms: carry -1 day, rest 82800000 ms, which is 23:00. Hour 25
    // carries 1 day and leaves 01:00.
    const qint64 carryDays = ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
    // Starting on the 1st keeps addMonths from clamping the day: 31 January 2024 with month 2 goes
    // to 1 February plus 30 days, 2 March.
    const QDate date = QDate(c[0], 1, 1).addMonths(c[1] - 1).addDays(c[2] - 1 + carryDays);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - carryDays * kDayMs));
    return QDateTime(date, time, dt.timeZone());
}

std::string firstCharacterUpper(const std::string& text) {
    std::string out;
    for (const QString& piece : QString::fromStdString(text).split(QLatin1Char(' '))) {
        if (!piece.isEmpty()) out += (piece.left(1).toUpper() + piece.mid(1)).toStdString();
        out += ' ';
    }
    return out;
}

std::string filterString(const std::optional<std::string>& text) {
    if (!text) return "";
    // Unicode properties widen \s to blanks such as the no-break space, while the letter ranges
    // stay plain: "Café" becomes "Caf".
    static const QRegularExpression unprintable(QStringLiteral(R"([^A-Za-z0-9\s./])"), QRegularExpression::UseUnicodePropertiesOption);
    return QString::fromStdString(*text).remove(unprintable).toStdString();
}

}  // namespace vorn

/*
 * Turns names, banners, limits, modifiers and counts into the texts the kiosk shows, with no state
 * between calls. Casing goes through QString, so letters beyond ASCII change case too, and the
 * result returns as a std::string. The title, banner, header and chip functions all build on the
 * same capitalising helper.
 */
#include "kiosk/KioskTexts.h"

#include <QString>
#include <QStringList>

#include "base/ShownMoney.h"

namespace vorn {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString capitalized(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

}  // namespace

std::string kioskLower(const std::string& s) { return q(s).toLower().toStdString(); }

std::string toCapitalized(const std::string& s) { return capitalized(q(s)).toStdString(); }

std::string toTitleCase(const std::string& s) {
    // Split at single blanks after folding the runs, so a leading blank survives as an empty first word.
    QString folded;
    // Traced: "  fresh   garden" folds to " fresh garden", splits into "", "fresh" and "garden",
    // and joins as " Fresh Garden". Only the plain space counts as a blank; a tab stays inside its
    // word.
    bool lastBlank = false;
    for (QChar c : q(s)) {
        const bool blank = c == QLatin1Char(' ');
        if (blank && lastBlank) continue;
        folded += c;
        lastBlank = blank;
    }
    QStringList words = folded.split(QLatin1Char(' '));
    for (QString& w : words) w = capitalized(w);
    return words.join(QLatin1Char(' ')).toStdString();
}

std::optional<std::string> bannerText(const std::optional<std::string>& banner) {
    if (!banner || banner->empty() || *banner == "null") return std::nullopt;
    if (q(*banner).trimmed().isEmpty()) return banner;
    return toCapitalized(*banner);
}

std::string groupHeader(const std::string& name, std::optional<int64_t> minPerUnit, std::optional<int64_t> maxPerUnit, int64_t units) {
    std::string out = toCapitalized(kioskLower(name));
    // A limit of 0 is still a limit and is printed. With a minimum of 2, no maximum and 3 units,
    // "sauces" becomes "Sauces ( min: 6 )".
    if (!minPerUnit && !maxPerUnit) return out;
    out += " (";
    if (minPerUnit) out += " min: " + std::to_string(*minPerUnit * units);
    if (maxPerUnit) out += " max: " + std::to_string(*maxPerUnit * units);
    out += " )";
    return out;
}

std::string modifierChip(const ModifierModel& m) {
    return toCapitalized(kioskLower(m.name)) + " " + shownMoney(m.price).toStdString() + " x " + std::to_string(m.quantity) + "  " +
           shownMoney(m.price * static_cast<double>(m.quantity)).toStdString();
}

std::string countText(double count) {
    // Twelve significant digits hide binary rounding, so 0.1 + 0.2 shows as "0.3". A whole 2 comes
    // out as "2" and gains ".0", while an exponent form such as "1e+12" is left alone.
    QString t = QString::number(count, 'g', 12);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += QStringLiteral(".0");
    return t.toStdString();
}

int categoryHeight(const std::string& setting) {
    bool ok = false;
    const int v = q(setting).trimmed().toInt(&ok);
    // Zero, negative, overflowing and non-numeric texts all give 60. This 60 is separate from the
    // declared default of KIOSK_CATEGORY_HEIGHT, so changing one does not change the other.
    return ok && v > 0 ? v : 60;
}

}  // namespace vorn

/*
 * Works out what a kitchen ticket card shows, without drawing it. KdsCardLook::read turns the
 * stored settings into usable values, and buildKdsCard joins them with one KdsTicket, table and
 * combo names from the database and the caller's done lookup into a KdsCardModel. The caller
 * passes in the current time, so the age, the overdue mark and the date prefix rest on the same
 * moment.
 */
#include "kds/KdsCard.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/DateTimeExtension.h"
#include "base/DurationText.h"
#include "base/Pref.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "kds/KdsSettings.h"

namespace vorn {

double KdsCardLook::number(const std::string& text, double fallback, bool positive) {
    bool ok = false;
    const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return fallback;
    if (positive && v <= 0) return fallback;
    return v;
}

KdsCardLook KdsCardLook::read(const Pref& pref, bool dark) {
    KdsCardLook l;
    // The declared default stands in for a stored text that is no number (or no size above 0).
    auto size = [&](std::string_view item) {
        const ComposedSetting<std::string> s = key::kdsSize(item);
        return number(pref.get(s), number(s.def, 0, false), true);
    };
    l.shortId = size("shortId");
    l.tableName = size("tableName");
    l.customerName = size("customerName");
    l.product = size("product");
    l.combo = size("combo");
    l.kitchenNote = size("kitchen_note");
    l.modifier = size("modifier");
    l.buttonHeight = size("done_button_height_");
    // Unlike the sizes, 0 and negative minutes are let through: 0 makes a ticket overdue from its
    // first full minute.
    l.alertMinutes = number(pref.get(key::ALERT_DURATION), number(key::ALERT_DURATION.def, 0, false), false);
    l.mini = pref.get(key::MINI_MODE);
    l.reduced = pref.get(key::Reduced);
    l.alternativeCount = pref.get(key::ALTERNATIVECOUNT);
    l.dark = dark;
    l.me = std::to_string(getCurrentTerminal(pref));
    return l;
}

namespace kdscard {

std::string typeText(const std::string& ticketType) {
    std::string out = ticketType;
    for (size_t i = 0; i < out.size(); ++i) {
        // toupper and tolower are undefined for negative values, which a plain char can hold for
        // non-ASCII bytes.
        const auto c = static_cast<unsigned char>(out[i]);
        out[i] = i == 0 ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c));
        if (out[i] == '_') out[i] = ' ';
    }
    return out;
}

// Keeps the part before the first blank; a name without a blank stays whole.
std::string wrappedCustomerName(const std::string& name) {
    const size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

std::string firstPriceTag(const std::vector<OrderModel>& lines) {
    // Only the first line counts: a tag further down is not looked for.
    if (lines.empty() || !lines.front().tag) return {};
    return lines.front().tag->tagName;
}

std::string ifnotToday(int64_t timeMs, int64_t nowMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(timeMs);
    // Compares calendar days, not elapsed hours: 00:10 tomorrow gets a date even when it is now
    // 23:50.
    if (t.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date()) return {};
    return DateTimeExtension::format(t, "DD-MMM ");
}

// The id must be written as KdsController writes it into writeKds, the terminal number through
// std::to_string, or no card would match.
bool completedHere(const TicketsObject& t, const std::string& me) {
    return std::find(t.writeKds.begin(), t.writeKds.end(), me) != t.writeKds.end();
}

}  // namespace kdscard

KdsCardModel buildKdsCard(const KdsTicket& k, const KdsCardLook& look, int64_t nowMs, KdsCardKind kind, DatabaseController& data,
                          const KdsDoneLookup& done) {
    const TicketsObject& t = k.ticket;
    KdsCardModel m;
    m.ticketId = t.ticketId;
    const int64_t age = nowMs - t.createAt;
    m.age = printDuration(age);
    // The division drops the seconds, so with a limit of 10 a ticket aged 10:59 is not overdue and
    // one aged 11:00 is.
    m.overdue = static_cast<double>(age / 60000) > look.alertMinutes;
    m.header = t.shortId.value_or("") + "   " + kdscard::firstPriceTag(k.orders);
    m.type = kdscard::typeText(t.ticketType);
    if (t.tableId) {
        if (auto table = data.venue().getTableById(t.tableId)) m.table = table->name;
    }
    if (t.customerName) m.customer = kdscard::wrappedCustomerName(*t.customerName);
    if (t.pagerNo) m.pager = *t.pagerNo;
    if (t.kioskBufferTime)
        m.deliveryTime = "Delivery Time " + DateTimeExtension::format(QDateTime::fromMSecsSinceEpoch(*t.kioskBufferTime), "hh:mm A");
    // The date prefix is empty for a delivery today, leaving just the time.
    if (t.deliveryType && *t.deliveryType == "SCHEDULED" && t.deliveryTime)
        m.scheduled = " Scheduled " + kdscard::ifnotToday(*t.deliveryTime, nowMs) + " On  " +
                      DateTimeExtension::format(QDateTime::fromMSecsSinceEpoch(*t.deliveryTime), " hh:mmA") + " ";
    m.showLines = !look.mini;
    m.minLineHeight = look.mini || look.reduced ? 0 : 170;
    if (m.showLines) {
        std::string lastBatch;
        for (const OrderModel& o : k.orders) {
            KdsCardLine line;
            line.lineId = o.id.value_or("");
            const int64_t comboId = o.comboId ? parseInteger(*o.comboId).value_or(0) : 0;
            std::optional<ComboObject> combo;
            if (o.comboId) combo = data.deals().getcomboById(comboId);
            // The heading goes by batch, not by combo id, so the same combo ordered twice gets two
            // headings. Batches A, A, B put headings on the first and third lines, which relies on
            // a batch's lines being adjacent.
            if (o.comboBatch && !o.comboBatch->empty() && *o.comboBatch != lastBatch) {
                lastBatch = *o.comboBatch;
                line.heading = "1    " + (combo ? combo->comboName : std::string());
            }
            line.indented = !lastBatch.empty();
            // Shown as a whole number, with halves rounded away from zero: 2.5 reads as 3.
            const std::string count = std::to_string(std::llround(o.count));
            // The setting swaps name and count in the grid only; a Whole card keeps the count
            // first.
            const bool nameFirst = kind == KdsCardKind::Grid && look.alternativeCount;
            line.text = nameFirst ? o.menu.name + "  x  " + count : count + "  x  " + o.menu.name;
            line.italic = combo && !combo->comboName.empty();
            // The lookup may be empty, and a line without an id cannot be ticked off; both read as
            // not done.
            line.done = done && o.id && done(*o.id);
            line.voided = o.voidItem == 1;
            if (o.size && !o.size->empty()) line.size = "         " + *o.size;
            if (o.kitchenNote && !o.kitchenNote->empty()) line.note = "           " + *o.kitchenNote;
            for (const auto& mod : o.modifiers) line.modifiers.push_back("    " + mod.name + " (" + std::to_string(mod.quantity) + ")");
            m.lines.push_back(std::move(line));
        }
    }
    if (t.co_ref_note && !t.co_ref_note->empty()) m.note = "Order note:  " + *t.co_ref_note;
    m.completedHere = kdscard::completedHere(t, look.me);
    // The label names the move the button would make, so it is the opposite of the card's present
    // state.
    m.button = m.completedHere ? "Move To Pending" : "Done";
    m.voidStamp = t.ticketStatus == "VOID";
    m.holdStamp = t.ticketStatus == "HOLD";
    return m;
}

}  // namespace vorn

/*
 * Keeps the downloaded cash-up records as raw JSON and answers the list page's questions about
 * them by position. load() replaces the whole of records_ and signals changed() before and after
 * the download; row(), print(), canView() and view() then read the same vector, so an index holds
 * only until the next load. Each of them tolerates an index past the end.
 */
#include "shifts/CashUpListingState.h"

#include <QDateTime>
#include <QPointer>

#include "base/Constants.h"
#include "base/Navigator.h"
#include "base/NetworkUtil.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "printing/PrintDate.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");

// A missing field, a field of another type and a record that is no object all read as empty text,
// so one malformed record cannot throw while the list is drawn.
std::string text(const Json& o, const char* name) {
    if (!o.is_object()) return {};
    auto it = o.find(name);
    if (it == o.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// Returns a reference into the record, or to the static empty object, so the result must not
// outlive the record it came from.
const Json& dataOf(const Json& record) {
    static const Json kEmpty = Json::object();
    if (!record.is_object()) return kEmpty;
    auto it = record.find("data");
    return it != record.end() && it->is_object() ? *it : kEmpty;
}
}  // namespace

CashUpListingState::CashUpListingState(ShiftServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

QCoro::Task<void> CashUpListingState::load() {
    // The page may be destroyed while the reply is awaited; no member may be touched after
    // co_await until self is checked.
    QPointer<CashUpListingState> self(this);
    const Pref& pref = s_.pref;
    loading_ = true;
    Q_EMIT changed();
    NetworkUtil net(pref);
    QString url = Constants::GET_LAST_N_CASHUP();
    std::optional<Json> reply = co_await net.get(url);
    if (!self) co_return;
    loading_ = false;
    // Cleared on failure too, so an error is never shown beside rows of an earlier download.
    records_.clear();
    if (reply && reply->is_object() && reply->value("data", Json()).is_array()) {
        error_.clear();
        for (const Json& r : (*reply)["data"]) records_.push_back(r);
    } else {
        Log::warning(kArea, QStringLiteral("cash-up listing: the back office gave no list"));
        error_ = "The cash-ups could not be fetched from the back office. Check the connection and open the list again.";
    }
    Q_EMIT changed();
}

CashUpListingState::Row CashUpListingState::row(size_t i) const {
    Row r;
    if (i >= records_.size()) return r;
    const Json& rec = records_[i];
    const Json& data = dataOf(rec);
    std::string kind = text(data, "type");
    // An end-of-shift record has both "type" ("END_SHIFT", shown as "END SHIFT") and "Type"; a
    // float record has only "Type" ("Start Shift").
    if (kind.empty()) kind = text(data, "Type");
    for (char& c : kind)
        if (c == '_') c = ' ';
    r.kind = kind;
    r.terminalName = text(rec, "terminal_name");
    r.staffName = text(rec, "staff_name");
    const std::string date = text(rec, "date");
    // The first format is the one CashUpPost::dateText writes; the others accept the same text
    // without milliseconds and ISO text.
    QDateTime t = QDateTime::fromString(QString::fromStdString(date), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!t.isValid()) t = QDateTime::fromString(QString::fromStdString(date), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(QString::fromStdString(date), Qt::ISODateWithMs);
    if (t.isValid()) {
        // Keeps the clock reading and only changes the zone it is read in: 13:45 stays 13:45, now
        // in the venue clock's zone.
        t.setTimeZone(s_.clock.timeZone());
        r.date = PrintDate::format(t.toMSecsSinceEpoch(), s_.clock.timeZone(), "dd-MMM-yy , hh:mm:aa");
    } else {
        r.date = date;
    }
    return r;
}

void CashUpListingState::print(size_t i) {
    if (i < records_.size()) s_.printing.printCashUp(records_[i]);
}

bool CashUpListingState::canView(size_t i) const {
    if (i >= records_.size()) return false;
    const Json& data = dataOf(records_[i]);
    // A float saved with nothing typed has no "Cash" object at all, so it fails here as well.
    if (text(data, "Type") != "Start Shift") return true;
    auto cash = data.find("Cash");
    return cash != data.end() && cash->is_object() && cash->contains("10c");
}

void CashUpListingState::view(size_t i) {
    if (!canView(i)) return;
    s_.nav.open(shiftroutes::kCashupPreview, Json{{"data", dataOf(records_[i])}});
}

}  // namespace vorn

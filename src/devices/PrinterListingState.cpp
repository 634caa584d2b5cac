/*
 * Holds the stored printers that match one filter, and carries the exchange with the back office
 * that copies a printer to other terminals. A new filter shows in printers() once loadData() has
 * run, which setFilter() leaves to the caller. The caller also passes the reply of
 * fetchTerminals() to takeTerminals(); terminals() then makes rows of it, whose ids go into
 * copy(). Both network calls are static and leave the held state alone.
 */
#include "devices/PrinterListingState.h"

#include <QStringList>

#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "data/DatabaseController.h"
#include "data/VenueLists.h"

namespace vorn {

const QStringList& PrinterListingState::filters() {
    static const QStringList k = {QStringLiteral("ALL"),           QStringLiteral("PRINTER_RECEIPT"), QStringLiteral("PRINTER_KITCHEN"),
                                  QStringLiteral("PRINTER_ORDER"), QStringLiteral("PRINTER_PICKUP"),  QStringLiteral("PRINTER_LABEL")};
    return k;
}

void PrinterListingState::loadData() {
    printers_ = filter_ == QStringLiteral("ALL") ? data_.venue().loadAllPrinter() : data_.venue().loadPrinterByType(filter_.toStdString());
}

std::optional<QString> PrinterListingState::typeForNew() const {
    if (filter_ == QStringLiteral("ALL")) return std::nullopt;
    return filter_;
}

// The list is read again even when the delete failed, so it shows what is stored; the caller still
// gets the delete's own status.
Status PrinterListingState::deletePrinter(int64_t printerId) {
    Status s = data_.venue().deletePrinter(printerId);
    loadData();
    return s;
}

// A missing or refused reply leaves the terminals held before in place.
void PrinterListingState::takeTerminals(std::optional<Json> reply) {
    if (reply && reply->is_object() && reply->value("status", Json()) == Json(true)) terminals_ = std::move(reply);
}

std::vector<PrinterListingState::Terminal> PrinterListingState::terminals() const {
    std::vector<Terminal> out;
    if (!terminals_) return out;
    auto it = terminals_->find("data");
    if (it == terminals_->end() || !it->is_array()) return out;
    for (const Json& t : *it) {
        if (!t.is_object()) continue;
        Terminal term;
        term.id = t.value("id", Json());
        const Json name = t.value("name", Json());
        // A name that is no string is shown as its JSON text: 12 becomes "12", and a missing one
        // "null".
        term.name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString::fromStdString(name.dump());
        out.push_back(std::move(term));
    }
    return out;
}

QCoro::Task<std::optional<Json>> PrinterListingState::fetchTerminals(const Pref& pref) {
    Json body = Json::object();
    body["data"] = "";
    const QString url = Constants::ALL_TERMINAL();
    std::optional<Json> reply = co_await NetworkUtil(pref).post(url, body);
    co_return reply;
}

QCoro::Task<PrinterListingState::Copied> PrinterListingState::copy(const Pref& pref, int64_t printerId, std::vector<Json> terminalIds) {
    Json body = Json::object();
    body["printer_id"] = printerId;
    body["terminal_id"] = Json(terminalIds);
    const QString url = Constants::PRINTER_COPY();
    Result<Json> reply = co_await NetworkUtil(pref).postWithReason(url, body);
    if (!reply)
        co_return Copied{false, QStringLiteral("The printer was not copied: %1. Check the connection and try again.")
                                    .arg(QString::fromStdString(reply.error().message))};
    // A missing status reads as null and counts as a refusal. With the message "No access" the
    // notice says "refused the copy (No access)"; without a text message the brackets are left
    // out.
    if (!reply->is_object() || reply->value("status", Json()) != Json(true)) {
        QString why;
        if (reply->is_object() && reply->contains("message") && reply->at("message").is_string())
            why = QStringLiteral(" (%1)").arg(QString::fromStdString(reply->at("message").get<std::string>()));
        co_return Copied{false, QStringLiteral("The back office refused the copy%1: nothing was copied.").arg(why)};
    }
    co_return Copied{true, QStringLiteral("Printer Copied")};
}

}  // namespace vorn

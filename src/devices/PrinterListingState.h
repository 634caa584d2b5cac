#pragma once
// The printer listing: this terminal's printers by type, deleting one, and copying one to other terminals
// of the account through the back office.
#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"
#include "venue/PrinterObject.h"

namespace vorn {

class DatabaseController;
class Pref;

class PrinterListingState {
public:
    static const QStringList& filters();  // "ALL" and the five types

    explicit PrinterListingState(DatabaseController& data) : data_(data) {}

    const QString& filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    void loadData();
    const std::vector<PrinterObject>& printers() const { return printers_; }
    // The type a new printer starts with: the filter, none for "ALL".
    std::optional<QString> typeForNew() const;
    Status deletePrinter(int64_t printerId);

    // The back office's terminal list, held only when its "status" is true.
    void takeTerminals(std::optional<Json> reply);
    // Each terminal of the held reply: its "id" as given and its "name".
    struct Terminal {
        Json id;
        QString name;
    };
    std::vector<Terminal> terminals() const;

    static QCoro::Task<std::optional<Json>> fetchTerminals(const Pref& pref);
    struct Copied {
        bool ok = false;
        QString message;  // "Printer Copied", or what went wrong and what to do
    };
    // POST {"printer_id", "terminal_id"}; the chosen ids as the reply gave them.
    static QCoro::Task<Copied> copy(const Pref& pref, int64_t printerId, std::vector<Json> terminalIds);

private:
    DatabaseController& data_;
    QString filter_ = QStringLiteral("ALL");
    std::vector<PrinterObject> printers_;
    std::optional<Json> terminals_;
};

}  // namespace vorn

#pragma once
// The printer setting page: one printer record of this terminal (new or stored) held as the page's
// values until a save writes it through the data service for upload, and the test print.
//
//   PrinterSettingState s(services, printerId, type);
//   s.load();                                   // the record or the defaults, the categories, discovery
//   s.form.name = "Kitchen"; s.form.ip = "127.0.0.1";
//   PrinterSettingState::Saved r = s.save();    // inserts, or updates the stored record
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "devices/PrinterDiscovery.h"
#include "record/Value.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;
class PrinterTestPort;

struct PrinterPageContext {
    DatabaseController& data;
    const Pref& pref;
    const Clock& clock;
    PrinterTestPort* test = nullptr;
    // Where logo previews are written (removed with the page).
    QString dataDir;
    // none: this machine's network and USB devices
    std::function<std::unique_ptr<PrinterDiscovery>()> discovery;
};

class PrinterSettingState : public QObject {
    Q_OBJECT
public:
    static const QStringList& mechanisms();  // the connection kinds, in the drop-down's order
    static const QStringList& types();       // the printer types, in the drop-down's order
    // " Receipt printer" for "PRINTER_RECEIPT": the type drop-down's text.
    static QString typeLabel(const QString& type);
    static constexpr qint64 kLogoLimit = 512 * 1024;

    enum class Size { Font, CustomerW, CustomerH, DepartmentW, DepartmentH, ItemW, ItemH, SubItemW, SubItemH };
    enum class Counter { Copies, Beep };

    struct Form {
        QString name, ip, port = QStringLiteral("9100"), relayIp, relayPort, header, footer;
        QString hr = QStringLiteral("40"), pw = QStringLiteral("558");
        int font = 5, itemW = 1, itemH = 2, subItemW = 1, subItemH = 2, customerW = 2, customerH = 2, departmentW = 2, departmentH = 2;
        QString mtop, mbottom, mleft, mright;
        int copies = 1, beepTimes = 1;
        bool relayServer = false, enable = true, barCode = false, orderType = true, customerDetails = true, orderNumber = true,
             invoiceNumber = true, time = true, department = true, openDrawer = false, beep = false, splitPrint = false;
        QString mechanism = QStringLiteral("IP");
        QString type = QStringLiteral("PRINTER_RECEIPT");
        std::optional<QString> topLogoText, bottomLogoText;
        QString topLogoFile, bottomLogoFile;
        std::vector<int64_t> categoryIds, productIds;
        Json metaMap = Json::object();
        int& size(Size s);
    };

    PrinterSettingState(PrinterPageContext context, std::optional<int64_t> printerId, std::optional<QString> type,
                        QObject* parent = nullptr);
    ~PrinterSettingState() override;

    void load();
    bool isNew() const { return !record_; }
    const std::optional<PrinterObject>& record() const { return record_; }
    const std::vector<CategoryObject>& categories() const { return categories_; }
    const std::vector<DiscoveredPrinter>& discovered() const { return discovered_; }
    std::optional<size_t> chosenDevice() const { return chosenDevice_; }

    Form form;

    // The connection drop-down: the kind, and its discovery run again (earlier finds stay).
    void setMechanism(const QString& kind);
    void setType(const QString& type);
    // A found printer: its address into "PRINTER IP" ("IP"), or the four-field USB address.
    void chooseDevice(size_t index);
    // Plus and minus; never below 0, no upper limit.
    void step(Size size, int delta);
    void step(Counter counter, int delta);
    // A chosen logo file: refused, with the notice to show, when it is over 512 KB or unreadable.
    std::optional<QString> chooseLogo(bool top, const QString& file);
    // The category dialog opens with these; for a stored printer whose list came out empty the record's
    // text is read again.
    std::vector<int64_t> categoriesForDialog();
    void setCategories(std::vector<int64_t> ids);
    // The product picker's answer; none (left without an answer) keeps the chosen products.
    void pickedProducts(std::optional<std::vector<int64_t>> ids);

    // The record the page's values make (`printerId` and `id` as a save would give them).
    PrinterObject toRecord(std::optional<int64_t> id, int64_t printerId);

    struct Saved {
        bool stored = false;
        QString message;  // why not, for a toast
        std::optional<int64_t> printerId;
    };
    Saved save();

    struct Tested {
        QString title, message;  // an alert to show: no ticket, or how the print went; empty when the save stopped it
        Saved saved;
        bool printed = false;  // a print was sent (none for the types that print no test)
        bool failed = false;   // sent, and nothing came out
    };
    // The "Test" button: saves, reloads the saved record, prints the newest ticket by the printer's type
    // and waits for the printer's answer.
    QCoro::Task<Tested> test();

    // "[3, 7]" read into ids; empty when any piece is no number.
    static std::vector<int64_t> readCategoryIds(const std::optional<std::string>& text);

Q_SIGNALS:
    void changed();

private:
    void loadPrinter();
    void loadCategories();
    void getPrinters();
    void readMeta(const std::string& text);
    QString preview(const std::string& base64, const char* which);

    PrinterPageContext ctx_;
    std::optional<int64_t> printerId_;
    std::optional<QString> handedType_;
    std::optional<PrinterObject> record_;
    std::vector<CategoryObject> categories_;
    std::vector<DiscoveredPrinter> discovered_;
    std::optional<size_t> chosenDevice_;
    std::unique_ptr<PrinterDiscovery> discovery_;
    std::vector<QString> previews_;
};

}  // namespace vorn

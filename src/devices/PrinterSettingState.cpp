/*
 * Turns a stored printer into editable values in form and back into a record, and prints a test
 * from the saved result. load() starts discovery and then fills form from the record or from
 * defaults; save() checks form and inserts or updates, depending on whether record_ is set.
 * form.metaMap carries the record's meta_data from readMeta() through save() to toRecord(), so
 * keys that this page does not use outlive an edit. save() leaves record_ as it was; test() reads
 * it back after saving, which turns the next save into an update.
 */
#include "devices/PrinterSettingState.h"

#include "core/HostPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "base/BaseSettings.h"
#include "base/CategoryList.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "data/MenuQueries.h"
#include "data/TicketLocks.h"
#include "data/UpSyncSelection.h"
#include "data/VenueLists.h"
#include "devices/DevicePorts.h"
#include "printing/UsbPrinters.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("printers");

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A stored size or count read as a whole number; the new-printer value when it is none.
int number(const std::string& text, int fallback) {
    // "3" with spaces around it gives 3, while "-1" and "2000000" give the fallback. The upper
    // bound also keeps the cast to int from overflowing.
    auto n = parseInteger(QString::fromStdString(text).trimmed().toStdString());
    return n && *n >= 0 && *n <= 1000000 ? static_cast<int>(*n) : fallback;
}

std::string text(const QString& s) { return s.toStdString(); }
std::string text(int n) { return std::to_string(n); }

}  // namespace

const QStringList& PrinterSettingState::mechanisms() {
    static const QStringList k = {QStringLiteral("IP"),
                                  QStringLiteral("USB"),
                                  QStringLiteral("BLUETOOTH"),
                                  QStringLiteral("BROTHER"),
                                  QStringLiteral("VADED_PRINTER"),
                                  QStringLiteral("WINDOWS_NETWORK"),
                                  QStringLiteral("PRINT_VIA_MAIN_POS"),
                                  QStringLiteral("WINDOWS_USB"),
                                  QStringLiteral("IMIN_ANDROID"),
                                  QStringLiteral("BLUETOOTH_LE")};
    return k;
}

const QStringList& PrinterSettingState::types() {
    static const QStringList k = {QStringLiteral("PRINTER_RECEIPT"), QStringLiteral("PRINTER_KITCHEN"), QStringLiteral("PRINTER_ORDER"),
                                  QStringLiteral("PRINTER_PICKUP"), QStringLiteral("PRINTER_LABEL")};
    return k;
}

// "PRINTER_RECEIPT" becomes "printer receipt", then " receipt" once the word is removed, and ends
// as " receipt printer". The space in front is part of the result.
QString PrinterSettingState::typeLabel(const QString& type) {
    QString s = type;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    s = s.toLower();
    s.remove(QStringLiteral("printer"));
    s += QStringLiteral(" Printer");
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

// Returns a reference, so step() changes the field in place. A new Size needs its own case here,
// or it would fall through to font.
int& PrinterSettingState::Form::size(Size s) {
    switch (s) {
        case Size::Font:
            return font;
        case Size::CustomerW:
            return customerW;
        case Size::CustomerH:
            return customerH;
        case Size::DepartmentW:
            return departmentW;
        case Size::DepartmentH:
            return departmentH;
        case Size::ItemW:
            return itemW;
        case Size::ItemH:
            return itemH;
        case Size::SubItemW:
            return subItemW;
        case Size::SubItemH:
            return subItemH;
    }
    return font;
}

PrinterSettingState::PrinterSettingState(PrinterPageContext context, std::optional<int64_t> printerId, std::optional<QString> type,
                                         QObject* parent)
    : QObject(parent), ctx_(std::move(context)), printerId_(printerId), handedType_(std::move(type)) {
    // An empty type counts as none handed over, so load() does not overwrite the form's default
    // with an empty text.
    if (handedType_ && handedType_->isEmpty()) handedType_.reset();
    if (ctx_.discovery) discovery_ = ctx_.discovery();
    else discovery_ = std::make_unique<LocalPrinterDiscovery>(LocalPrinterDiscovery::Options{});
    // Finds are appended and never removed, so an index taken from discovered() keeps naming the
    // same device. A repeated search can list a device twice.
    connect(discovery_.get(), &PrinterDiscovery::found, this, [this](const DiscoveredPrinter& p) {
        discovered_.push_back(p);
        Q_EMIT changed();
    });
}

PrinterSettingState::~PrinterSettingState() {
    // Stopped first, so that no find reaches a page that is being taken down.
    discovery_->stop();
    // previews_ holds just the files that preview() wrote. A logo picked in chooseLogo() is the
    // user's own file and is not in the list, so it stays on disk.
    for (const QString& f : previews_) QFile::remove(f);
}

void PrinterSettingState::load() {
    // loadPrinter() does not touch the type: it comes from the caller, and without one the form
    // keeps "PRINTER_RECEIPT".
    if (handedType_) form.type = *handedType_;
    // Discovery starts before the record is read, so the page opens with the network search whatever
    // kind the stored printer is.
    getPrinters();
    loadPrinter();
    loadCategories();
    Q_EMIT changed();
}

void PrinterSettingState::loadPrinter() {
    record_ = ctx_.data.venue().getPrinterById(printerId_);
    // Judged by the handed type, since form.type may also be the default. It decides the header,
    // the footer and the item width that a printer starts with.
    const bool kitchen = handedType_ && *handedType_ == QStringLiteral("PRINTER_KITCHEN");
    if (!record_) {
        // A new kitchen printer starts with an empty header and footer; the others get sample text
        // to edit.
        if (!kitchen) {
            form.header = QStringLiteral("Restaurant name\naddress 1\naddress 2\nphone number");
            form.footer = QStringLiteral("thank you\nPlease come again");
        }
        form.itemW = kitchen ? 2 : 1;
        form.mtop = QStringLiteral("4");
        form.mbottom = QStringLiteral("10");
        form.mleft = QStringLiteral("4");
        form.mright = QStringLiteral("4");
        return;
    }
    const PrinterObject& r = *record_;
    form.name = qs(r.printerName);
    form.ip = qs(r.ipAddress);
    form.port = qs(r.portNum.value_or(""));
    form.relayIp = qs(r.relayIp.value_or(""));
    form.relayPort = qs(r.relayPort.value_or(""));
    form.header = qs(r.header);
    form.footer = qs(r.footer);
    // An untouched Form supplies the fallbacks, so an unreadable stored size gets the same value
    // as a new printer: a font that is no number becomes 5.
    const Form fresh;
    form.font = number(r.font, fresh.font);
    form.copies = number(r.copies, fresh.copies);
    form.mtop = qs(r.margintop);
    form.mbottom = qs(r.marginbottom);
    form.mleft = qs(r.marginleft);
    form.mright = qs(r.marginright);
    // The fallback follows the kitchen rule used for new printers rather than the Form default,
    // which is 1 for all types.
    form.itemW = number(r.itemWidth, kitchen ? 2 : 1);
    form.itemH = number(r.itemHeight, fresh.itemH);
    form.subItemW = number(r.subItemWidth, fresh.subItemW);
    form.subItemH = number(r.subItemHeight, fresh.subItemH);
    form.customerW = number(r.customerNameWidth, fresh.customerW);
    form.customerH = number(r.customerNameHeight, fresh.customerH);
    form.departmentW = number(r.departmentWidth, fresh.departmentW);
    form.departmentH = number(r.departmentHeight, fresh.departmentH);
    form.relayServer = r.relayServer;
    form.enable = r.enable;
    form.barCode = r.barCodeVisibility;
    form.orderType = r.orderTypeVisibility;
    form.customerDetails = r.customerDetailsVisibility;
    form.orderNumber = r.orderNumberVisibility;
    form.invoiceNumber = r.invoiceNumberVisibility;
    form.time = r.timeVisibility;
    form.department = r.departmentVisibility;
    form.openDrawer = r.openDrawer;
    form.beep = r.beep.value_or(false);
    form.splitPrint = r.splitPrint;
    // The Base64 text goes into form even if preview() fails, so the next save writes the logo
    // back unchanged. An empty text counts as no logo, which is also how toRecord() stores a
    // missing one.
    if (r.topLogo && !r.topLogo->empty()) {
        form.topLogoText = qs(*r.topLogo);
        form.topLogoFile = preview(*r.topLogo, "top");
    }
    if (r.bottomLogo && !r.bottomLogo->empty()) {
        form.bottomLogoText = qs(*r.bottomLogo);
        form.bottomLogoFile = preview(*r.bottomLogo, "bottom");
    }
    // A record without a connection kind is treated as "IP", and so falls under the address and
    // port checks of a save.
    form.mechanism = r.printerMech.empty() ? QStringLiteral("IP") : qs(r.printerMech);
    if (r.meta_data) readMeta(*r.meta_data);
    form.categoryIds = readCategoryIds(r.associatedCategory);
}

void PrinterSettingState::readMeta(const std::string& t) {
    Json j = rec::parseJsonText(t);
    // Text that is no object leaves the form's defaults standing: one beep, "558" for pw, "40" for
    // hr and an empty metaMap.
    if (!j.is_object()) {
        Log::debug(kArea, QStringLiteral("printer %1: meta_data is no JSON object").arg(printerId_.value_or(0)));
        return;
    }
    // The whole object is kept, not just the four keys read below; save() overwrites those four
    // and the rest goes back as it came.
    form.metaMap = j;
    auto missing = [this](const char* k) {
        Log::debug(
            kArea,
            QStringLiteral("printer %1: meta_data \"%2\" missing or of another kind").arg(printerId_.value_or(0)).arg(QLatin1String(k)));
    };
    // The count is held between 0 and 1000 before the cast: 5000 becomes 1000 and -2 becomes 0.
    if (auto it = j.find("beep_count"); it != j.end() && it->is_number_integer())
        form.beepTimes = static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), 0, 1000));
    else missing("beep_count");
    if (auto it = j.find("pw"); it != j.end() && it->is_string()) form.pw = qs(it->get<std::string>());
    else missing("pw");
    if (auto it = j.find("hr"); it != j.end() && it->is_string()) form.hr = qs(it->get<std::string>());
    else missing("hr");
    auto it = j.find("selected_products");
    // The list is taken whole or not at all: one element that is no integer leaves productIds as
    // they were. An empty array passes the test and clears them.
    if (it != j.end() && it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& e) { return e.is_number_integer(); })) {
        form.productIds.clear();
        for (const auto& e : *it) form.productIds.push_back(e.get<int64_t>());
    } else missing("selected_products");
}

// The page shows logos from files, so the decoded bytes are written to one and its path returned.
// An empty path means there is nothing to show; the caller keeps the Base64 text either way.
QString PrinterSettingState::preview(const std::string& base64, const char* which) {
    // Without the abort flag the decoder would skip invalid characters and return garbage bytes
    // instead of an error.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        Log::info(kArea, QStringLiteral("printer %1: the %2 logo is no Base64 text; it is kept but not shown")
                             .arg(printerId_.value_or(0))
                             .arg(QLatin1String(which)));
        return {};
    }
    const QString dir = (ctx_.dataDir.isEmpty() ? QDir::tempPath() : ctx_.dataDir) + QStringLiteral("/logo-previews");
    QDir().mkpath(dir);
    // The name joins the time, "top" or "bottom" and this object's address, so two logos written
    // in the same millisecond, or by two open pages, do not overwrite each other.
    const QString file =
        QStringLiteral("%1/%2-%3-%4.img").arg(dir).arg(ctx_.clock.nowMs()).arg(QLatin1String(which)).arg(reinterpret_cast<quintptr>(this));
    QFile f(file);
    // A short write counts as a failure too, so a cut-off image is not handed to the page.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(decoded.decoded) != decoded.decoded.size()) {
        Log::info(kArea, QStringLiteral("logo preview %1 could not be written").arg(file));
        return {};
    }
    previews_.push_back(file);
    return file;
}

void PrinterSettingState::loadCategories() { categories_ = ctx_.data.menu().getAllCategory(); }

void PrinterSettingState::getPrinters() { discovery_->start(form.mechanism); }

// Announced before the search starts, because USB finds arrive inside getPrinters() and each sends
// its own changed(). Listeners thus see the new kind before its devices.
void PrinterSettingState::setMechanism(const QString& kind) {
    if (kind.isEmpty()) return;
    form.mechanism = kind;
    Q_EMIT changed();
    getPrinters();
}

void PrinterSettingState::setType(const QString& type) {
    if (type.isEmpty()) return;
    form.type = type;
    Q_EMIT changed();
}

// An index past the end is ignored. What lands in form.ip depends on the kind selected now, not on
// the search that made the find: "IP" takes the bare address, other kinds the USB form built from
// address and name.
void PrinterSettingState::chooseDevice(size_t index) {
    if (index >= discovered_.size()) return;
    chosenDevice_ = index;
    const DiscoveredPrinter& p = discovered_[index];
    if (form.mechanism == QStringLiteral("IP")) form.ip = p.address.value_or(QString());
    else form.ip = qs(UsbAddress::format(p.address, p.name));
    Q_EMIT changed();
}

void PrinterSettingState::step(Size size, int delta) {
    int& v = form.size(size);
    // The value is tested before the step, so the floor of 0 relies on steps of one: from 1, a
    // step of -1 gives 0, and the next returns without changed().
    if (delta < 0 && v <= 0) return;
    v += delta;
    Q_EMIT changed();
}

void PrinterSettingState::step(Counter counter, int delta) {
    int& v = counter == Counter::Copies ? form.copies : form.beepTimes;
    if (delta < 0 && v <= 0) return;
    v += delta;
    Q_EMIT changed();
}

// Gives back the notice to show, or none when the logo was taken. An empty file name also gives
// none and changes nothing. A refused file leaves the earlier logo in place.
std::optional<QString> PrinterSettingState::chooseLogo(bool top, const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    const QFileInfo info(file);
    // Checked before reading, so a huge file is not pulled into memory. Exactly 524288 bytes pass;
    // one more is refused.
    if (info.size() > kLogoLimit) return QStringLiteral("File size should be less than 512 KB");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("The file %1 could not be read: choose another one").arg(info.fileName());
    const QByteArray bytes = f.readAll();
    // Measured again on the bytes read, as the file may have grown since the first check.
    if (bytes.size() > kLogoLimit) return QStringLiteral("File size should be less than 512 KB");
    (top ? form.topLogoText : form.bottomLogoText) = QString::fromLatin1(bytes.toBase64());
    (top ? form.topLogoFile : form.bottomLogoFile) = file;
    Q_EMIT changed();
    return std::nullopt;
}

std::vector<int64_t> PrinterSettingState::readCategoryIds(const std::optional<std::string>& t) {
    if (!t) return {};
    CategoryList l = CategoryList::parse(*t);
    // A partly readable list counts as unreadable: the ids that did parse are dropped as well.
    if (!l.complete) return {};
    return l.ids;
}

// Not a plain getter: the ids read again are written into form and so become part of the next
// save. A choice emptied by the user counts as empty too, so reopening the dialog brings back the
// stored list.
std::vector<int64_t> PrinterSettingState::categoriesForDialog() {
    if (record_ && form.categoryIds.empty()) form.categoryIds = readCategoryIds(record_->associatedCategory);
    return form.categoryIds;
}

// Sends no changed(), unlike the other setters; a caller that shows the categories has to refresh
// by itself.
void PrinterSettingState::setCategories(std::vector<int64_t> ids) { form.categoryIds = std::move(ids); }

// An empty list is an answer and clears the products; only a missing one keeps them.
void PrinterSettingState::pickedProducts(std::optional<std::vector<int64_t>> ids) {
    if (!ids) return;
    form.productIds = std::move(*ids);
    Q_EMIT changed();
}

// Builds the record from scratch instead of editing record_, so a new PrinterObject field has to
// be set here or a save writes its default. Terminal and user ids come from the preferences, 0
// when they are no number.
PrinterObject PrinterSettingState::toRecord(std::optional<int64_t> id, int64_t printerId) {
    PrinterObject p;
    p.id = id;
    p.printerId = printerId;
    p.terminalId = parseInteger(ctx_.pref.get(key::TERMINAL_ID)).value_or(0);
    p.userId = parseInteger(ctx_.pref.get(key::USER_ID)).value_or(0);
    p.printerName = text(form.name);
    p.ipAddress = text(form.ip);
    p.portNum = text(form.port);
    p.printerType = text(form.type);
    p.printerMech = text(form.mechanism);
    p.associatedCategory = CategoryList::format(form.categoryIds);
    p.header = text(form.header);
    p.footer = text(form.footer);
    p.topLogo = text(form.topLogoText.value_or(QString()));
    p.bottomLogo = text(form.bottomLogoText.value_or(QString()));
    p.font = text(form.font);
    p.copies = text(form.copies);
    p.itemWidth = text(form.itemW);
    p.itemHeight = text(form.itemH);
    p.subItemWidth = text(form.subItemW);
    p.subItemHeight = text(form.subItemH);
    p.customerNameWidth = text(form.customerW);
    p.customerNameHeight = text(form.customerH);
    p.departmentWidth = text(form.departmentW);
    p.departmentHeight = text(form.departmentH);
    p.margintop = text(form.mtop);
    p.marginbottom = text(form.mbottom);
    p.marginleft = text(form.mleft);
    p.marginright = text(form.mright);
    p.relayIp = text(form.relayIp);
    p.relayPort = text(form.relayPort);
    p.relayServer = form.relayServer;
    p.enable = form.enable;
    p.barCodeVisibility = form.barCode;
    p.customerDetailsVisibility = form.customerDetails;
    p.orderTypeVisibility = form.orderType;
    p.orderNumberVisibility = form.orderNumber;
    p.invoiceNumberVisibility = form.invoiceNumber;
    p.timeVisibility = form.time;
    p.openDrawer = form.openDrawer;
    p.splitPrint = form.splitPrint;
    p.departmentVisibility = form.department;
    p.beep = form.beep;
    // Set whatever the stored record held, so each save writes the printer as not deleted and with
    // isSync at 0.
    p.isDelete = false;
    p.isSync = 0;
    // Dumps metaMap as it stands. Beep count, products, pw and hr get in only through save(), so a
    // direct call writes the values loaded before.
    p.meta_data = form.metaMap.dump();
    return p;
}

namespace {

// What would leave the printer unreachable, said before anything is stored.
std::optional<QString> formProblem(const PrinterSettingState::Form& f) {
    if (f.name.trimmed().isEmpty()) return QStringLiteral("Not saved: the printer needs a name.");
    // Host and port are checked for "IP" alone, since other kinds keep something else in the
    // address field, such as the USB form from chooseDevice().
    if (f.mechanism != QStringLiteral("IP")) return std::nullopt;
    if (!hostport::validHost(f.ip))
        return QStringLiteral("Not saved: \"%1\" is no network address. Enter the printer's address, such as 192.168.1.50.")
            .arg(f.ip.trimmed());
    if (!hostport::validPort(f.port)) return QStringLiteral("Not saved: the port must be a whole number from 1 to 65535 (often 9100).");
    return std::nullopt;
}

}  // namespace

PrinterSettingState::Saved PrinterSettingState::save() {
    // A new printer needs a name and an address whatever its kind. A stored one skips this test,
    // so outside "IP" it may be saved with an empty address.
    if (!record_ && (form.name.trimmed().isEmpty() || form.ip.trimmed().isEmpty()))
        return {false, QStringLiteral("**Please enter required Fields"), {}};
    if (std::optional<QString> why = formProblem(form)) return {false, *why, {}};
    // The form's values have to be in metaMap before toRecord() runs, as that is where the
    // meta_data text is made.
    form.metaMap["beep_count"] = form.beepTimes;
    Json products = Json::array();
    for (int64_t id : form.productIds) products.push_back(id);
    form.metaMap["selected_products"] = std::move(products);
    if (!record_) {
        Log::debug(kArea, QStringLiteral("Insert Printer"));
        form.metaMap["pw"] = text(form.pw);
        form.metaMap["hr"] = text(form.hr);
        // A new printer never takes the id of one already stored.
        int64_t printerId = ctx_.clock.nowMs();
        while (ctx_.data.venue().getPrinterById(printerId)) ++printerId;
        // No row id is passed, as the printer is not stored yet; on success the result carries the
        // printer id for the caller.
        auto stored = ctx_.data.venue().insertPrinter(toRecord(std::nullopt, printerId));
        if (!stored) {
            Log::error(kArea, QStringLiteral("printer not stored: %1").arg(qs(stored.error().message)));
            return {false, QStringLiteral("The printer could not be saved (%1): try again").arg(qs(stored.error().message)), {}};
        }
        return {true, {}, *stored};
    }
    Log::debug(kArea, QStringLiteral("Update Printer %1").arg(record_->printerId.value_or(0)));
    form.metaMap["pw"] = text(form.pw);
    form.metaMap["hr"] = text(form.hr);
    // Both ids come from the record as it was loaded, so the update reaches the same printer even
    // if its name and address were edited.
    auto stored = ctx_.data.upSync().updatePrinter(toRecord(record_->id, record_->printerId.value_or(0)));
    if (!stored) {
        Log::error(kArea, QStringLiteral("printer not updated: %1").arg(qs(stored.error().message)));
        return {false, QStringLiteral("The printer could not be saved (%1): try again").arg(qs(stored.error().message)), {}};
    }
    return {true, {}, *stored};
}

QCoro::Task<PrinterSettingState::Tested> PrinterSettingState::test() {
    Tested t;
    // Looked up before the save, so without a ticket to print the Test button stores nothing.
    auto ticket = ctx_.data.locks().getlastTicket();
    if (!ticket) {
        t.title = QStringLiteral("Sorry");
        t.message = QStringLiteral("Please create a sample order and try again");
        co_return t;
    }
    t.saved = save();
    // The reason is in t.saved.message; title and message stay empty, so there is no alert to
    // show.
    if (!t.saved.stored) co_return t;
    // Read back so that the print uses what was stored. With record_ set, pressing Test again
    // updates this printer instead of inserting a second one.
    record_ = ctx_.data.venue().getPrinterById(t.saved.printerId);
    printerId_ = t.saved.printerId;
    Q_EMIT changed();
    // Without a test port the save stands and the result says that nothing was printed.
    if (!record_ || !ctx_.test) co_return t;
    PrinterTestPort* port = ctx_.test;
    // Copied before the wait: the page can be edited while the printer answers, and what follows
    // the wait uses local values alone.
    const PrinterObject printer = *record_;
    const QString type = form.type;
    std::optional<std::string> why;
    if (type == QStringLiteral("PRINTER_KITCHEN") || type == QStringLiteral("PRINTER_ORDER")) {
        // Kitchen and order printers share one print call; the flag is true for "PRINTER_ORDER".
        const bool online = type == QStringLiteral("PRINTER_ORDER");
        why = co_await port->printKitchen(ticket->ticketId, printer, online);
    } else if (type == QStringLiteral("PRINTER_RECEIPT")) {
        why = co_await port->printBill(*ticket, printer);
    } else {
        // Pickup and label printers end here: saved, with printed still false and no alert.
        co_return t;
    }
    t.printed = true;
    const QString name = QString::fromStdString(printer.printerName);
    // An empty answer means success; otherwise it holds the reason, which goes into the message
    // below.
    if (!why) {
        t.title = QStringLiteral("Test print");
        t.message = QStringLiteral("The test print went to %1. Check that it came out as it should.").arg(name);
        co_return t;
    }
    t.failed = true;
    t.title = QStringLiteral("Test print failed");
    // Both values go into a single arg() call, so a "%2" inside a printer's name is not taken for
    // the place of the reason.
    t.message = QStringLiteral(
                    "Nothing was printed on %1. %2 Check the printer's address and port, that it is switched on and has "
                    "paper, then press Test again.")
                    .arg(name, QString::fromStdString(*why));
    co_return t;
}

}  // namespace vorn

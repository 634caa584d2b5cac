/*
 * Describes the print options page as a fixed table of rows, and reads or writes the settings
 * store through the row it is handed. A row carries its own key, so the accessors need no case per
 * setting; a row without a key of the wanted type reads as off or empty and ignores writes. No
 * values are kept here: reads ask the store and writes go to it at once. The relay role has its
 * own setter, because becoming master also starts the listener.
 */
#include "devices/PrintOptionsState.h"

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/ParseInteger.h"
#include "data/DataSettings.h"
#include "devices/DevicePorts.h"
#include "devices/DevicesSettings.h"
#include "printing/PrintLetterFormat.h"
#include "printing/PrintingSettings.h"

namespace vorn {

namespace {

using Row = PrintOptionRow;
using K = PrintOptionRow::Kind;

Row sw(const char* label, Setting<bool> s, const char* confirm = "") {
    Row r;
    r.kind = K::Switch;
    r.label = QString::fromUtf8(label);
    r.flag = s;
    r.confirm = QString::fromUtf8(confirm);
    return r;
}

// The shown text is never written to the store by being displayed. With emptyRemoves, clearing the
// field unsets the key, which brings the shown text back.
Row textRow(const char* label, Setting<std::string> s, const char* shown, bool emptyRemoves) {
    Row r;
    r.kind = K::Text;
    r.label = QString::fromUtf8(label);
    r.text = s;
    r.shown = QString::fromUtf8(shown);
    r.emptyRemoves = emptyRemoves;
    return r;
}

Row plain(K kind, const char* label, const char* searchTitle = "") {
    Row r;
    r.kind = kind;
    r.label = QString::fromUtf8(label);
    r.searchTitle = QString::fromUtf8(searchTitle);
    return r;
}

// Leaves the label empty, so title() gives searchTitle; the Heading row listed just before a
// choice row carries the words.
Row choiceRow(const char* searchTitle, Setting<std::string> s, QStringList choices) {
    Row r;
    r.kind = K::Choice;
    r.searchTitle = QString::fromUtf8(searchTitle);
    r.text = s;
    r.choices = std::move(choices);
    return r;
}

}  // namespace

const std::vector<PrintOptionRow>& PrintOptionsState::rows() {
    // Built at the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const std::vector<Row> k = [] {
        namespace po = key::printoptions;
        // Taken from the format table, so a format added there becomes a choice without a change
        // here.
        QStringList formats;
        for (PrintLetterFormatOptions o : kPrintLetterFormats) formats << QString::fromLatin1(nameOf(o));
        // The key says whether the bill button is there, the label says to hide it: the default
        // true therefore shows this switch as off.
        Row inverted = sw("Hide Print Bill Button on Unpaid Orders", po::PRINT_BILL_ON_UNPAID_SCREEN);
        inverted.inverted = true;
        // The text key and the choices let choice() read this row. A pick must be stored through
        // setRelayRole(), since setChoice() would save MASTER without starting the listener.
        Row relay = plain(K::Relay, "Printer Relay");
        relay.text = key::PRINTER_RELAY;
        relay.choices = {QStringLiteral("NONE"), QStringLiteral("MASTER"), QStringLiteral("SLAVE")};
        return std::vector<Row>{
            plain(K::Listing, "All Printers"),
            plain(K::Drawer, "Drawer"),
            sw("Show Combo Discount in Bill", key::DISCOUNT_SHOWN_IN_COMBBO),
            sw("Show Payment Status on Kitchen Docket", key::PAYMENT_STATUS_IN_KIOSK_PRINT),
            sw("Auto Print Receipt after Payment", key::AUTO_PRINT_RECEIPT),
            sw("Print Price in Kitchen Print", key::KITCHENPRINTCASH),
            sw("Print Void Orders in Kitchen", key::PRINT_VOID_ORDER),
            sw("Donot Print Void Orders in Receipt", key::DoNotPrintVoidOrderInReceipt, "Print Void Orders in Receipt"),
            sw("Align Category Name Centre when Category wise Print Enabled", key::CENTER_ALIGN_CATEGORY_NAME),
            sw("Show Product Short Name in KOT", key::SHORT_NAME_IN_KITCHENPRINT),
            sw("Leave a Gap between Items in Kitchen Print", key::GAP_AFTER_PRODUCT_PRINT_IN_GROUP),
            sw("Make Order Number Large in Receipt Print", key::BIG_ORDER_PRINT),
            sw("Make Order Number Extra Large in Receipt Print", key::VERY_BIG_ORDER_PRINT),
            sw("Leave No Footer Space for Kitchen Print", key::NO_FOOTER_SPACING),
            sw("Make Order Number Ultra Large in Receipt Print", key::ULTRA_BIG_ORDER_PRINT),
            textRow("Paper Cut Command", key::PAPER_CUT_COMMAND, "1", true),
            textRow("Print Charachter of item count", key::ITEM_COUNT_CHARACHTER, "X", true),
            textRow("Printer Breaker Length", key::HR_LENGTH, "", true),
            textRow("Print seperation character", key::HR_CHARACHTER, "-", false),
            sw("Print Order Number", key::print_short_id),
            sw("Enable Chineese Charectors in Print", key::CONTAINS_CHINEESE),
            sw("Relay Prints via Local Sync", key::RELAY_PRINT_TO_SUB_POS),
            sw("Category Wise Print in Kitchen Print", key::GROUP_CATEGORY),
            sw("Subcategory Wise Print in Kitchen Print", key::SUB_CATEGORY_PRINT),
            sw("Kitchen Print In Category wise Order", key::KITCHEN_PRINT_IN_CATEGORY_ORDER),
            inverted,
            plain(K::Heading, "Make all Item Name in Capital Letters"),
            choiceRow("Make all Item Name in Capital Letters", key::PRINT_LETTER_FORMAT, formats),
            plain(K::Heading, "Label Print Size", "label print size"),
            choiceRow("label print size", key::LABEL_PRINT_SIZE,
                      {QStringLiteral("Large"), QStringLiteral("Medium"), QStringLiteral("Small"), QStringLiteral("NONE")}),
            sw("Department Name in Bottom in Kitchen Print", key::DEPARTMENT_NAME_IN_BOTTOM),
            relay,
            plain(K::MasterRelay, "Master Relay"),
            sw("Show Combo Discount in Bill", key::DISCOUNT_SHOWN_IN_COMBBO),
            sw("Line Below Category Print In Kitchen Printer", key::Line_Below_Category_Print),
            sw("Show Total Number of Items in Kitchen Print", key::ShowTotalNoOfItemsInKitchenPrint),
            sw("Color alert for unprinted order in table layout", po::ColorAletForUnprintedOrderInTableButton,
               "Color alert for unprinted order in table button"),
            sw("unprinted order list in table screen", po::UnprintedOrderListInTableScreen),
            sw("auto re try for kitchen print", key::AutoReTryForkitchenPrint),
            sw("use windows print library for ip printing", key::WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING),
            sw("Enable Customer Paylater Paid Transactions in terminal report print", po::CustomerPaylaterPaidTransactionVisibility),
            sw("Enable paylater tickets in terminal report print", po::PaylaterTicketsVisibilityInTerminalReport),
        };
    }();
    return k;
}

bool PrintOptionsState::flag(const PrintOptionRow& row) const {
    if (!row.flag) return false;
    const bool stored = pref_.get(*row.flag);
    // Stored true on an inverted row reads as off. setFlag() applies the same flip, so a position
    // written reads back unchanged.
    return row.inverted ? !stored : stored;
}

void PrintOptionsState::setFlag(const PrintOptionRow& row, bool shownOn) {
    if (!row.flag) return;
    pref_.set(*row.flag, row.inverted ? !shownOn : shownOn);
}

QString PrintOptionsState::text(const PrintOptionRow& row) const {
    if (!row.text) return {};
    // Uses stored() rather than get(), so that an unset key gives the row's own shown text and not
    // the setting's default.
    auto stored = pref_.stored(*row.text);
    return stored ? QString::fromStdString(*stored) : row.shown;
}

void PrintOptionsState::setText(const PrintOptionRow& row, const QString& text) {
    if (!row.text) return;
    // Clearing "Paper Cut Command" removes its key, so text() gives "1" again. The separator
    // character's row has emptyRemoves off, so clearing it stores an empty text, which text() then
    // returns instead of "-".
    if (text.isEmpty() && row.emptyRemoves) pref_.remove(*row.text);
    else pref_.set(*row.text, text.toStdString());
}

// An unset key gives the setting's default through get(); the row's shown text plays no part,
// unlike in text().
QString PrintOptionsState::choice(const PrintOptionRow& row) const {
    if (!row.text) return {};
    return QString::fromStdString(pref_.get(*row.text));
}

void PrintOptionsState::setChoice(const PrintOptionRow& row, const QString& value) {
    // An empty value counts as no pick and keeps the stored choice.
    if (!row.text || value.isEmpty()) return;
    pref_.set(*row.text, value.toStdString());
}

QString PrintOptionsState::relayRole() const { return QString::fromStdString(pref_.get(key::PRINTER_RELAY)); }

void PrintOptionsState::setRelayRole(const QString& role) {
    if (role.isEmpty()) return;
    pref_.set(key::PRINTER_RELAY, role.toStdString());
    // The role is read back from the store and must be exactly MASTER in capitals. With relay_
    // null the role is only saved. Choosing MASTER again calls the listener again, not just on a
    // change of role.
    if (relayRole() == QStringLiteral("MASTER") && relay_) relay_->startListingforPrintQueue();
}

// Unlike an empty role, an empty target is stored, so clearing the field clears the target.
void PrintOptionsState::setRelayTarget(const QString& target) { pref_.set(key::PRINTER_RELAY_IP, target.toStdString()); }

QString PrintOptionsState::masterEvent() const {
    // While no terminal id is stored, the result is the bare prefix.
    return QStringLiteral("print_terminal_") + QString::fromStdString(pref_.stored(key::TERMINAL_ID).value_or(""));
}

QString PrintOptionsState::masterRelayName() const {
    // An account that is no whole number counts as 0, so terminal 3 would then give "0RO3".
    const int64_t account = parseInteger(pref_.get(key::USER_ID)).value_or(0);
    return QStringLiteral("%1RO%2").arg(account).arg(getCurrentTerminal(pref_));
}

}  // namespace vorn

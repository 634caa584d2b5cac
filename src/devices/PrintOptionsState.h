#pragma once
// The print options page: the rows of print settings, each bound to one key of the settings store, the
// two rows that open the printer listing and the drawer page, and the printer relay role.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "base/Setting.h"

namespace vorn {

class Pref;
class PrintRelayListener;

// Settings the page writes whose declarations belong to the screens that act on them, out of this area's
// reach. Their defaults are those screens' (a test holds them equal).
namespace key::printoptions {
inline constexpr Setting<bool> PRINT_BILL_ON_UNPAID_SCREEN{"PRINT_BILL_ON_UNPAID_SCREEN", true, "Print Bill on the unpaid orders screen"};
inline constexpr Setting<bool> ColorAletForUnprintedOrderInTableButton{"ColorAletForUnprintedOrderInTableButton", true,
                                                                       "Colour tables with unprinted orders"};
inline constexpr Setting<bool> UnprintedOrderListInTableScreen{"UnprintedOrderListInTableScreen", false, "Unprinted order list"};
inline constexpr Setting<bool> CustomerPaylaterPaidTransactionVisibility{"CustomerPaylaterPaidTransactionVisibility", false,
                                                                         "Pay-later settlements in the terminal report"};
inline constexpr Setting<bool> PaylaterTicketsVisibilityInTerminalReport{"PaylaterTicketsVisibilityInTerminalReport", false,
                                                                         "Pay-later tickets in the terminal report"};
}  // namespace key::printoptions

struct PrintOptionRow {
    enum class Kind { Listing, Drawer, Switch, Text, Choice, Heading, Relay, MasterRelay };
    Kind kind = Kind::Switch;
    QString label;
    QString searchTitle;  // the label unless given
    std::optional<Setting<bool>> flag;
    std::optional<Setting<std::string>> text;
    QString confirm;        // the confirmation's words when not the label
    bool inverted = false;  // shows and stores the opposite of the stored flag
    QString shown;          // a text row's text while the key is unset
    bool emptyRemoves = false;
    QStringList choices;

    QString title() const { return searchTitle.isEmpty() ? label : searchTitle; }
};

class PrintOptionsState {
public:
    PrintOptionsState(Pref& pref, PrintRelayListener* relay) : pref_(pref), relay_(relay) {}

    static const std::vector<PrintOptionRow>& rows();

    bool flag(const PrintOptionRow& row) const;
    // A confirmed switch: the row's new position.
    void setFlag(const PrintOptionRow& row, bool shownOn);
    QString text(const PrintOptionRow& row) const;
    void setText(const PrintOptionRow& row, const QString& text);
    QString choice(const PrintOptionRow& row) const;
    void setChoice(const PrintOptionRow& row, const QString& value);

    QString relayRole() const;
    // Stores the role; a master starts listening for the jobs other terminals send it.
    void setRelayRole(const QString& role);
    // The relay target typed on a slave; stored at every change.
    void setRelayTarget(const QString& target);
    // "print_terminal_" and this terminal's id: the event the master takes jobs on.
    QString masterEvent() const;
    // This terminal's relay name for whole tickets: the account, "RO" and the terminal ("12RO3").
    QString masterRelayName() const;

private:
    Pref& pref_;
    PrintRelayListener* relay_;
};

}  // namespace vorn

/*
 * Holds the fixed table of searchable settings and answers text queries over it by walking it from
 * top to bottom. A search yields pointers to rows; the tapped row's page tells where to go and
 * whether the administration tools must open first, and its title is packed into the route's
 * argument with searchArgs(). The opened page passes that argument and its own row captions to
 * handedTitle(), which gives back the text to filter by, or nothing. The title is therefore the
 * link between the table and the pages. The functions share no changing state, so they can be
 * called in any order.
 */
#include "base/SettingsSearch.h"

namespace vorn {

namespace {

using P = SettingsPage;

// A title here does more than label a result: it is the text handed to the page and compared there
// with the page's own captions. It has to stay contained in the caption, letter for letter apart
// from case, including unusual spelling such as "Add Onn". If one side is reworded alone,
// handedTitle() finds no row and the page opens unfiltered. Row order is result order, and rows of
// one page need not stand together. The texts are read as UTF-8. Where a description only repeats
// its title, as for "Export Raw Data", it adds no further words to find the row by.
constexpr SearchModel kRows[] = {
    {"Self Kiosk",
     "Implementing a self-service kiosk functionality in a POS system can enhance the customer experience by allowing users to "
     "independently place and manage their orders.",
     P::KioskSettings},
    {"Kitchen Display", "Send orders to a kitchen display screen", P::AddOnFeatures},
    {"Unified product screen", "One order screen for products, categories and the cart", P::TerminalScreenOptions},
    {"Force Logout from Vorn App", "Sign this terminal out and erase its local data", P::AdminTools},
    {"Enable Customer Side Display", "Show the cart and totals on a customer-facing display", P::AddOnFeatures},
    {"Enable Weight Scale Add onn", "Read weighed products from a connected scale", P::AddOnFeatures},
    {"Stay On Order Screen",
     "When this setting is enabled, the POS system will remain on the order or transaction screen after the sale is completed.",
     P::TerminalScreenOptions},
    {"Enable Table Booking Add Onn", "Take table bookings on this terminal", P::AddOnFeatures},
    {"Enable Online Order Add On", "Receive online orders on this terminal", P::OnlineOrderOptions},
    {"Inhibit Online Order Pausing from App", "Staff cannot pause online ordering from this terminal", P::OnlineOrderOptions},
    {"Enable Time Sheet Add Onn", "Staff clock in and out on this terminal", P::AddOnFeatures},
    {"Make This main Terminal for Shift Start & Close", "Shifts are started and closed on this terminal", P::ShiftOptions},
    {"Print CashUp on Start Shift", "Print the cash-up when a shift starts", P::ShiftOptions},
    {"Override Default Tax", "Use the tax value set on this terminal instead of the default", P::AdminTools},
    {"Make Cluster Head", "This terminal serves the other terminals of the venue on the local network", P::AdminTools},
    {"Enable Local Server POS Sync", "Enable local sync ( terminal to terminal commincation will be locally)", P::AdminTools},
    {"Can Void Paid Orders", "Normally, paid orders cannot be voided. However, with this setting, we can bypass that restriction.",
     P::OrderOptions},
    {"Enable Shift Start & Cash Up", "Ask for a shift start and a cash-up at its end", P::ShiftOptions},
    {"Sizes To Hide", "Product sizes that are not offered on this terminal", P::Advanced},
    {"Cloud Sync Interval When Local POS Server Enabled", "Interval in which local data to be synced to main server", P::AdminTools},
    {"Enable Online Orders", "Take online orders on this terminal", P::Advanced},
    {"Export Raw Data", "Export Raw Data", P::AdminTools},
    {"Check Sync Status", "Check sync status", P::AdminTools},
    {"Force Sync Data from Cloud", "Empty the local data and download everything again", P::AdminTools},
    {"Clear POS Data", "Empty the local database and sign in again", P::AdminTools},
    {"Reinitiate Token with Server", "Refresh vorn server token", P::AdminTools},
    {"Void All Unpaid Tickets", "Void every ticket that is not paid", P::AdminTools},
    {"Terminal Flavor", "Select the terminal flavor of vorn", P::AdminTools},
    {"Receipt Printer", "The printer that prints receipts", P::PrintOptions},
    {"Kitchen Printer", "The printer that prints kitchen tickets", P::PrintOptions},
    {"Order Printer", "The printer that prints order dockets", P::PrintOptions},
    {"Pickup Printer", "The printer that prints pickup dockets", P::PrintOptions},
    {"Label Printer", "The printer that prints product labels", P::PrintOptions},
    {"Drawer", "The cash drawer and how it opens", P::PrintOptions},
    {"Customer Display", "Pair a customer display with this terminal", P::AddOnFeatures},
    {"Printer Relay", "Send print jobs to the terminal that holds the printers", P::PrintOptions},
    {"Master Relay", "This terminal prints the jobs that other terminals relay", P::PrintOptions},
    {"KDS Type", "Which kind of kitchen display this terminal uses", P::AddOnFeatures},
    {"Disable BAR in Home Screen", "Hide the bar order type on the home screen", P::DineInTableTakeAway},
    {"Disable DELIVERY in Home Screen", "Hide the delivery order type on the home screen", P::DineInTableTakeAway},
    {"Disable TAKEOUT in Home Screen", "Hide the takeout order type on the home screen", P::DineInTableTakeAway},
    {"Disable TABLE LAYOUT in Home Screen", "Hide the table layout on the home screen", P::DineInTableTakeAway},
    {"Disable PICKUP in Home Screen", "Hide the pickup order type on the home screen", P::DineInTableTakeAway},
    {"Select Tables from Order Screen", "Hide table button from home screen", P::DineInTableTakeAway},
    {"Hide Dine In Button From OrderType Pop up in Order Screen", "Hide Dine In Button From OrderType Pop up in Order Screen",
     P::DineInTableTakeAway},
    {"Automatically Select First Table Name in Dine In Orders", "Dine-in orders take the first table unless another is chosen",
     P::DineInTableTakeAway},
    {"No: of Tables buttons in a Single Row", "How many table buttons stand in one row", P::DineInTableTakeAway},
    {"Merge Same Name Items", "Add a product again to its line instead of a new line", P::OrderOptions},
    {"Auto Pop Up Modifiers", "Open the modifiers when a product is added", P::OrderOptions},
    {"Ask PriceTag Option before Create Order", "Ask for the price tag before a new order", P::OrderOptions},
    {"Make Void Reason Mandatory", "A void needs a reason", P::OrderOptions},
    {"Grid Style Category Buttons", "Show the categories as a grid", P::TerminalScreenOptions},
    {"Disable Table Cover Pop Up", "Do not ask for the number of guests at a table", P::TerminalScreenOptions},
    {"Enable Fast Cash Buttons in Order Screen", "Cash amount buttons on the order screen", P::TerminalScreenOptions},
    {"Make Subcategory in Two Rows", "Subcategory buttons stand in two rows", P::TerminalScreenOptions},
    {"Make Submitted order editable", "Lines already sent can still be changed", P::TerminalScreenOptions},
    {"No: of Product in a Row", "How many product buttons stand in one row", P::TerminalScreenOptions},
    {"No: of Modifier in a Row", "How many modifier buttons stand in one row", P::TerminalScreenOptions},
    {"Product Name Font Size", "Text size of the product buttons", P::TerminalScreenOptions},
    {"Categroy Name Font Size", "Text size of the category buttons", P::TerminalScreenOptions},
    {"Combo Name Font Size", "Text size of the combo buttons", P::TerminalScreenOptions},
    {"Hide Submitted Option from Cart", "Hide Submitted Option from Cart", P::TerminalScreenOptions},
    {"Combo Visibility", "Show combos on the order screen", P::TerminalScreenOptions},
    {"Show Promo Check Option", "Show the promotion check on the order screen", P::TerminalScreenOptions},
    {"Show Product Short Name in KOT", "Kitchen tickets print the product's short name", P::TerminalScreenOptions},
    {"Show Kitchen Name in Product Buttons", "Product buttons show the kitchen name", P::TerminalScreenOptions},
    {"Show Images for Product Button", "Product buttons show the product's picture", P::TerminalScreenOptions},
    {"Show Online Order Reminder Pop Up on a Pending Order", "Remind staff of an online order that waits", P::OnlineOrderOptions},
    {"Show Online Order alert Dialog", "Show a dialog when an online order arrives", P::OnlineOrderOptions},
    {"Recurring check for pending online order", "Check for waiting online orders every minute", P::OnlineOrderOptions},
    {"Enable Online Order Add Onn (Link generation)", "Make payment links for online orders", P::OnlineOrderOptions},
    {"Subcategory Button in Large Size", "Subcategory buttons are drawn large", P::TerminalScreenOptions},
    {"Hide All Options From Subcategory Button List", "Hide All Options From Subcategory Button List", P::TerminalScreenOptions},
    {"Enlarged Subcategory Single Line Height", "Height of a large subcategory button on one line", P::TerminalScreenOptions},
    {"Enlarged Subcategory Double Line Height", "Height of a large subcategory button on two lines", P::TerminalScreenOptions},
    {"Category Button Height", "Height of the category buttons", P::TerminalScreenOptions},
    {"Enable User Restrictions", "Staff see only what their role allows", P::TerminalScreenOptions},
    {"Auto Logout User", "Ask for the staff PIN again after every order", P::TerminalScreenOptions},
    {"Exclude Size On Promo", "Promotions ignore the product's size", P::OrderOptions},
    {"Auto Logout User Duration", "How long the terminal waits before it asks for the PIN again", P::TerminalScreenOptions},
    {"Switch to Dark Theme", "Dark colours on every screen", P::TerminalScreenOptions},
    {"Enable Training Mode", "Orders are kept apart and never uploaded", P::TerminalScreenOptions},
    {"Enable Modifier Validation Rules", "Check the modifier groups' limits", P::OrderOptions},
    {"Enable User Logout Button in Order Screen", "A logout button on the order screen", P::TerminalScreenOptions},
    {"Hide Terminals in Terminal Report", "The selection terminals in this section wont be considered for terminal report",
     P::TerminalScreenOptions},
    {"Tax Value", "The tax rate this terminal uses", P::TerminalScreenOptions},
    {"Order Number Prefix", "Text printed before every order number", P::TerminalScreenOptions},
    {"Show Combo Discount in Bill", "The bill shows what a combo saves", P::OrderOptions},
    {"Inhibit Manual discount", "Staff cannot give a discount by hand", P::OrderOptions},
    {"Inhibit Quantity When If Modifier Added", "A line with modifiers keeps its quantity", P::OrderOptions},
    {"Centralised Order Number Generation", "Order numbers come from the cluster head", P::TerminalScreenOptions},
    {"Enable Bar Mode (Show DOB Check)", "Ask for a date of birth check on age-restricted items", P::TerminalScreenOptions},
    {"Can process Item with zero price?", "Items priced zero may be sold", P::OrderOptions},
    {"Force App Screen Responsive", "Make app adapt to low resolution", P::TerminalScreenOptions},
    {"Enable Pager Number Before Create Order", "Prompt for pager no in pos before order creation", P::TerminalScreenOptions},
    {"Disable Customer Search while Add Customer", "Adding a customer does not search the existing ones", P::TerminalScreenOptions},
    {"Force Clear KDS Orders", "Mark every ticket on the kitchen display done", P::AdminTools},
    {"Enable CAS Barcode Weight Scale Scanning", "Read weights from scale barcodes", P::TerminalScreenOptions},
    {"Force to Select Mandatory Modifiers", "A product cannot be added without its required modifiers", P::OrderOptions},
    {"Turn off Auto Apply Promotion", "Promotions are applied only by hand", P::TerminalScreenOptions},
    {"Force Customer Before Create order", "An order needs a customer first", P::TerminalScreenOptions},
    {"Print Charachter of item count", "The sign printed beside an item's count", P::PrintOptions},
    {"All Printers", "Every printer of this terminal", P::PrintOptions},
    {"Select Terminals To Skip Cash Up", "Enter the terminals which need not to be considered in shift starting", P::ShiftOptions},
    {"Kiosk Category Height", "Height of the kiosk's category buttons", P::KioskSettings},
    {"Hide Modifiers in Kiosk Under Customise Button", "Hide modifiers in kiosk under customise button", P::KioskSettings},
    {"Kiosk Buffer Time", "Minutes added to the kiosk's ready time", P::KioskSettings},
    {"Kiosk Buffer Label", "The text shown with the kiosk's ready time", P::KioskSettings},
    {"Disclaimer Heading", "The heading of the kiosk's disclaimer", P::KioskSettings},
    {"Disclaimer Body", "The text of the kiosk's disclaimer", P::KioskSettings},
    {"Auto Print Receipt after Payment", "Print the receipt as soon as an order is paid", P::PrintOptions},
    {"Print Price in Kitchen Print", "Kitchen tickets show prices", P::PrintOptions},
    {"Print Void Orders in Kitchen", "Voided lines are printed in the kitchen", P::PrintOptions},
    {"Align Category Name Centre when Category wise Print Enabled", "Centre the category names of a kitchen ticket printed by category",
     P::PrintOptions},
    {"Leave a Gap between Items in Kitchen Print", "A blank line between the items of a kitchen ticket", P::PrintOptions},
    {"Make Order Number Large in Receipt Print", "Make Order Number Large in Receipt Print", P::PrintOptions},
    {"Make Order Number Extra Large in Receipt Print", "Make Order Number Extra Large in Receipt Print", P::PrintOptions},
    {"Leave No Footer Space for Kitchen Print", "Kitchen tickets end without blank lines", P::PrintOptions},
    {"Make Order Number Ultra Large in Receipt Print", "Make Order Number Ultra Large in Receipt Print", P::PrintOptions},
    {"Paper Cut Command", "Paper Cut Command", P::PrintOptions},
    {"Printer Breaker Length", "How long the separating lines of a print are", P::PrintOptions},
    {"Print Seperation Character", "The character the separating lines are made of", P::PrintOptions},
    {"Print Order Number", "Print Order Number", P::PrintOptions},
    {"Enable Chineese Charectors in Print", "Print Chinese characters", P::PrintOptions},
    {"Relay Prints via Local Sync", "Send print jobs over the local network", P::PrintOptions},
    {"Dynamic Table View", "Tables stand where they were placed on the floor plan", P::DineInTableTakeAway},
    {"Category Wise Print in Kitchen Print", "Group kitchen tickets by category", P::PrintOptions},
    {"Subcategory Wise Print in Kitchen Print", "Group kitchen tickets by subcategory", P::PrintOptions},
    {"Kitchen Print In Category wise Order", "Kitchen tickets list items in category order", P::PrintOptions},
    {"Print Bill Button On Paid", "Print Bill Button On Paid", P::PrintOptions},
    {"Hide Print Bill Button on Unpaid Orders", "Hide Print Bill Button on Unpaid Orders", P::PrintOptions},
    {"Make all Item Name in Capital Letters", "Kitchen tickets print item names in capitals", P::PrintOptions},
    {"Label Print Size", "The size of the product labels", P::PrintOptions},
    {"Surcharge Enable (Windcave only)", "Add the card surcharge on Windcave payments", P::TerminalScreenOptions},
    {"Eftpos Receipt Via POS (windcave & SmartPay)", "Print the card terminal's receipt on the POS printer", P::EFTPOSPAYMENT},
    {"Cash Drawer Open on EFT POS", "Open the cash drawer for card payments", P::EFTPOSPAYMENT},
    {"Allow Payment at Counter on Kisok Orders", "Kiosk customers may pay at the counter", P::KioskSettings},
    {"Hide Product Size Pos/Kiosk", "Product sizes that are not offered", P::KioskSettings},
    {"Show Pay on Account in Payment Screen", "Offer paying on a customer's account", P::TerminalScreenOptions},
    {"Enable Cash-in/Cash-out", "Record cash put in or taken out of the drawer", P::TerminalScreenOptions},
    {"Smart Pay Pairing", "Pair this terminal with a Smart Pay card terminal", P::EFTPOSPAYMENT},
    {"Show Payment Status on Kitchen Docket", "Kitchen tickets say whether the order is paid", P::PrintOptions},
    {"Alert Notification on Declined Payment", "A sound and a message when a card is declined", P::EFTPOSPAYMENT},
    {"Alert Notification on Successfull Payment", "A sound and a message when a card payment succeeds", P::EFTPOSPAYMENT},
    {"Enable Cash out Feature", "Give cash out with a card payment", P::EFTPOSPAYMENT},
    {"Ask Confirmation On Cash Tenders", "Confirm every cash tender", P::EFTPOSPAYMENT},
    {"EFTPOS Integration", "Which card terminal this terminal uses", P::EFTPOSPAYMENT},
    {"Enable Pay It Now integration", "Customers pay by scanning a code", P::EFTPOSPAYMENT},
    {"Enable Cash Out Button", "Shows \"Cash out\" in the table screen's menu: cash paid out by the card terminal", P::EFTPOSPAYMENT},
    {"Automatic discount", "Discounts are applied by themselves", P::OrderOptions},
    {"Department name in bottom in kitchen print", "Kitchen tickets print the department name at the bottom", P::PrintOptions},
    {"Show Floor names in Table Screen", "The table screen shows its floors' names", P::DineInTableTakeAway},
    {"Show online order on Table Screen", "The table screen lists online orders", P::OnlineOrderOptions},
    {"Local Sync Url", "Url of the head pos for local communication", P::AdminTools},
    {"Use Hide/Deleted Item In Combo", "Combos may hold hidden or deleted items", P::OrderOptions},
    {"Line Below Category Print In Kitchen Printer", "A line under each category on kitchen tickets", P::PrintOptions},
    {"Show Total Number of Items in Kitchen Print", "Kitchen tickets end with the number of items", P::PrintOptions},
    {"Color alert for unprinted order in table layout", "Tables with unprinted orders are coloured", P::PrintOptions},
    {"unprinted order list in table screen", "The table screen lists orders not printed", P::PrintOptions},
    {"auto re try for kitchen print", "Try a failed kitchen print again", P::PrintOptions},
    {"use windows print library for ip printing", "Network printers print through the system's printing", P::PrintOptions},
    {"Donot Print Void Orders in Receipt", "Receipts leave voided lines out", P::PrintOptions},
};

}  // namespace

// The span takes its length from the array, so a row added to the table is included without a
// count to update. It refers to the table itself, which lives as long as the program, so callers
// may keep the span or the addresses of its rows and have nothing to free.
std::span<const SearchModel> globalSearchList() { return kRows; }

// The text must occur in the title as one unbroken piece; it is not split into words. "printer
// kitchen" does not match "Kitchen Printer", while "chen pri" does. Blanks count as well, so a
// caller that wants to ignore a trailing blank has to trim the text first. The description plays
// no part here: "cash drawer" fails against the title "Drawer", although searchSettings() finds
// that row through its description.
bool searchCondition(const QString& title, const QString& text) { return title.contains(text, Qt::CaseInsensitive); }

// Returns addresses of table rows, not copies, so a result stays valid after the vector is gone
// and the caller must not delete it. Each call scans the whole table and converts its texts again,
// which keeps no index to maintain when rows change. A text that occurs nowhere gives an empty
// vector, never a null entry.
std::vector<const SearchModel*> searchSettings(const QString& text) {
    std::vector<const SearchModel*> out;
    // The loop variable has to be a reference: the address pushed below must be that of the table
    // row, and with a copy it would dangle after each turn. The two tests are joined by "or", so a
    // row matching in both title and description is added once. Matches are not ranked. For "cash
    // drawer" the row "Drawer" comes first, found by its description "The cash drawer and how it
    // opens", and "Cash Drawer Open on EFT POS" follows, found by its title, because that is their
    // order in the table.
    for (const SearchModel& r : kRows)
        if (searchCondition(QString::fromUtf8(r.title), text) || QString::fromUtf8(r.description).contains(text, Qt::CaseInsensitive))
            out.push_back(&r);
    // The order is that of the table, since rows are only appended during the one pass; a caller
    // wanting title matches first would have to sort them itself.
    return out;
}

// Unlike the search, this needs the whole title. "drawer" gives "The cash drawer and how it
// opens", but "draw" gives an empty text, and so does "Drawer " with a trailing blank. A page that
// looks up the information text for one of its captions therefore depends on the caption and the
// table's title being the same apart from case; a caption that merely contains the title is enough
// for handedTitle() but not here.
QString searchDescription(const QString& title) {
    // The first equal title ends the scan, so if a title were entered twice, the description of
    // the later row would not be reached from here, even though searchSettings() could still list
    // both rows.
    for (const SearchModel& r : kRows)
        if (title.compare(QString::fromUtf8(r.title), Qt::CaseInsensitive) == 0) return QString::fromUtf8(r.description);
    // An unknown title is an ordinary answer, not an error. The caller can't tell it from a row
    // whose description is empty, and need not if it only shows the text.
    return {};
}

// The outer braces make the object and the inner ones its single key and value, so searchArgs("Tax
// Value") gives {"searchTitle": "Tax Value"}. The title is stored as UTF-8 and handedTitle() reads
// it back as UTF-8, so characters outside ASCII survive the trip. Both functions use the same key
// constant; writing the key out in one of them would let the two drift apart. Pass the row's title
// rather than what the user typed: the typed text may have matched only the description, which the
// page's captions need not contain.
Json searchArgs(const QString& title) { return Json{{kSearchTitleArg, title.toStdString()}}; }

// Accepts whatever arguments the page was opened with, since a page can also be reached without a
// search; in that case the answer is empty and the page shows all its rows. The caller must have
// its captions ready before asking: with an empty list no title is accepted. The result is the
// title as handed over, not the caption that matched, and it is meant to be used as the filter
// text. As the test is the same as in searchCondition(), filtering these captions by it leaves at
// least one.
QString handedTitle(const Json& args, const std::vector<QString>& rowTitles) {
    // The order of the tests matters, as each one makes the next step valid. Only an object can be
    // asked for a key, the key must exist before a constant object may be indexed with it, and the
    // value must be a string because reading a number or null as one would throw. Arguments such
    // as null, {} or {"searchTitle": 5} all end here with an empty text.
    if (!args.is_object() || !args.contains(kSearchTitleArg) || !args[kSearchTitleArg].is_string()) return {};
    const QString title = QString::fromStdString(args[kSearchTitleArg].get<std::string>());
    // Every caption contains the empty text, so an empty title would count as carried by the first
    // row. It is settled here as "no title handed over", before the captions are looked at.
    if (title.isEmpty()) return {};
    // The caption must contain the title, not the other way round, which lets a page add something
    // to its caption. With the title "Receipt Printer", a caption "Receipt Printer (front)" is
    // accepted, while a caption "Printer" is not. A short title can also be accepted through
    // another row: "Drawer" is contained in "Cash Drawer Open on EFT POS". One match is enough,
    // because the question is only whether the filtered page would show something.
    for (const QString& row : rowTitles)
        if (row.contains(title, Qt::CaseInsensitive)) return title;
    // Reached when the table and the page disagree about a caption, or when the page leaves that
    // row out at the moment. An empty filter then shows the full page, where the user can still
    // look for the setting.
    return {};
}

// Takes the page of the tapped row. Advanced counts as well as AdminTools, so "Sizes To Hide" and
// "Enable Online Orders", which the table files under Advanced, take the same way as "Clear POS
// Data". Any other page gives false, and so does a page newly added to the enum until it is named
// here; a new page that belongs behind the access code must therefore be added to this condition.
bool opensAdminTools(SettingsPage page) { return page == SettingsPage::Advanced || page == SettingsPage::AdminTools; }

}  // namespace vorn

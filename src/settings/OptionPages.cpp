/*
 * Describes settings pages as tables of rows and carries out what a user does on them. A row names
 * its kind, its label and the key of its setting; OptionPageState looks the key up in the
 * catalogue, reads the value from the preferences at each call and writes changes straight back,
 * so it keeps no copy of a value. Flags on a row select special handling in flip() and setText().
 * Actions that ask a question or load terminals are coroutines, which take what they need out of
 * the object before they wait, since the page may close meanwhile.
 */
#include "settings/OptionPages.h"

#include <QCoroTask>
#include <QPointer>
#include <algorithm>

#include "base/Dialogs.h"
#include "base/MultiSelect.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "core/ParseInteger.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "settings/SettingsRoutes.h"

namespace vorn {

using K = OptionKind;
using namespace option;

// The values of a row stand in this order: kind, label, setting key, name for the confirmation
// question, minimum, maximum, step, choices, flags. Those left off at the end take OptionRow's
// defaults. To set a flag, all the values before it must be written out, which is why many rows in
// the other tables carry nullptr, 1, 1 << 30, 1 and {}.
OptionPage shiftOptionsPage() {
    return {QStringLiteral("Shift Options"),
            {
                {K::Switch, "Make This main Terminal for Shift Start & Close", "MARK_AS_MAIN_TERMINAL"},
                {K::Switch, "Enable Shift Start & Cash Up", "SHIFT_OPTION"},
                {K::Switch, "Print CashUp on Start Shift", "PRINT_CASHUP_ON_START_SHIFT"},
                {K::Entry, "Select Terminals To Skip Cash up", "CASHUP_SKIP_TERMINALS"},
            }};
}

// The two rows on CATEGORY_BUTTON_HEIGHT change one stored value, in steps of 5. The dark theme
// row gives a shorter name for its confirmation question; the others are asked about by their
// label. The Panel row has no key, so it must not be passed to the methods that look up a setting.
OptionPage screenOptionsPage() {
    // The font sizes and heights stop at 1: at 0 or below the order screen's text or buttons vanish.
    return {QStringLiteral("Screen Options"),
            {
                {K::Switch, "Enable Fast Cash", "FAST_CASH"},
                {K::Switch, "Grid Style Category Buttons", "GRIDSTYLECATEGORY"},
                {K::Switch, "Disable Table Cover Pop Up", "DISABLE_TABLE_COVER"},
                {K::Switch, "Show Pay on Account in Payment Screen", "PAY_LATER_VISIBILITY"},
                {K::Switch, "Make Subcategory in Two Rows", "SUB_CATEGORY_TWO_LINE"},
                {K::Stepper, "No: of Product in a Row", "PRODUCT_COLUMNS", nullptr, 2, 10},
                {K::Stepper, "No: of Modifier in a Row", "MODIFIER_COLUMNS", nullptr, 2, 10},
                {K::Stepper, "Product Name Font Size", "PRODUCT_NAME"},
                {K::Stepper, "Categroy Name Font Size", "CATEGORY_NAME"},
                {K::Stepper, "Combo Name Font Size", "COMBO_NAME"},
                {K::Switch, "Combo Visibility", "COMBO_VISIBILITY"},
                {K::Switch, "Hide Submitted Option from Cart", "NewProductView"},
                {K::Switch, "Show Promo Check Option", "SHOW_PROMO_CHECK"},
                {K::Switch, "Show Images for Product Button", "SHOW_IMAGES"},
                {K::Switch, "Show Kitchen Name in Product Buttons", "SHOW_PRODUCT_SHORT_NAME"},
                {K::Switch, "Subcategory Button in Large Size", "ENLARDED_SUB_CATEGORY"},
                {K::Switch, "Hide All Options From Subcategory Button List", "HIDE_SUBCATEGORY_ALL"},
                {K::Stepper, "Adjust Height for Categroy button in Order Screen", "CATEGORY_BUTTON_HEIGHT", nullptr, 1, 1 << 30, 5},
                {K::Switch, "Stay on Order Screen", "STAY_ON_ORDER"},
                {K::Switch, "Enable User Restrictions", "AUTO_LOGOUT"},
                {K::Switch, "Auto Logout User", "AUTO_LOCK_SCREEN"},
                {K::Text, "Auto Logout User Duration", "AUTO_LOCK_DURATION", nullptr, 1, 1 << 30, 1, {}, RemoveWhenEmpty},
                {K::Switch, "Switch to Dark Theme", "DARK_THEME", "Dark Theme", 1, 1 << 30, 1, {}, Theme},
                {K::Switch, "Enable User Logout Button in Order Screen", "SHOW_LOGOUT_BUTTON"},
                {K::Switch, "Enable Bar Mode (Show DOB Check)", "bar_mode"},
                {K::Switch, "Force App Screen Responsive", "FORCE_RESPONSIVE"},
                {K::Switch, "Enable Pager Number Before Create Order", "PAGER_ON_POS"},
                {K::Switch, "Disable Customer Search while Add Customer", "DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER"},
                {K::Switch, "Turn off Auto Apply Promotion", "PROMO_AUTO_APPLY_OFF"},
                {K::Panel, "Force Customer Before Create order"},
                {K::Text,
                 "Enlarged Subcategory single line height",
                 "ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT",
                 nullptr,
                 1,
                 1 << 30,
                 1,
                 {},
                 WholeNumber},
                {K::Text,
                 "Enlarged Subcategory double line height",
                 "ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT",
                 nullptr,
                 1,
                 1 << 30,
                 1,
                 {},
                 WholeNumber},
                {K::Stepper, "Category Button Height", "CATEGORY_BUTTON_HEIGHT", nullptr, 1, 1 << 30, 5},
                {K::Switch, "Make Submitted order editable", "SUBMITTED_ORDER_EDITABLE"},
                {K::Switch, "Enable Training Mode", "TRAINING_MODE", nullptr, 1, 1 << 30, 1, {}, Training},
                {K::Entry, "Hide Terminals in Terminal Report", "SELECTED_EXCLUSION_TERMINALS"},
            }};
}

// The "Disable ..." rows are stored the other way round, under ENABLE_ keys. Their Inverted flag
// makes shownFlag() turn the stored value over, so a stored true shows as a switch that is off.
OptionPage dineInPage() {
    return {QStringLiteral("Dine-in / Table / Take Away"),
            {
                {K::Choice,
                 "No: of Tables buttons in a Single Row",
                 "TABLE_COLUMNS",
                 nullptr,
                 1,
                 1 << 30,
                 1,
                 {"auto", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
                {K::Switch, "Disable TABLE LAYOUT in Home Screen", "ENABLE_TABLE", nullptr, 1, 1 << 30, 1, {}, Inverted},
                {K::Switch, "Disable BAR in Home Screen", "ENABLE_BAR", nullptr, 1, 1 << 30, 1, {}, Inverted},
                {K::Switch, "Disable DELIVERY in Home Screen", "ENABLE_DELIVERY", nullptr, 1, 1 << 30, 1, {}, Inverted},
                {K::Switch, "Disable TAKEOUT in Home Screen", "ENABLE_TAKEOUT", nullptr, 1, 1 << 30, 1, {}, Inverted},
                {K::Switch, "Disable PICKUP in Home Screen", "ENABLE_PICKUP", nullptr, 1, 1 << 30, 1, {}, Inverted},
                {K::Switch, "Select Tables from Order Screen", "alt_table_option"},
                {K::Switch, "Hide Dine In Button From OrderType Pop up in Order Screen", "hide_dine_in_from_home"},
                {K::Switch, "Automatically Select First Table Name in Dine In Orders", "DONT_SHOW_TABLES"},
                {K::Switch, "Dynamic Table View", "DynamicTableView"},
                {K::Switch, "Show Floor names in Table Screen", "ShowFloorButtons"},
            }};
}

// The two rows marked NeedsAutoModifier can be turned on only while AUTO_MODIFIER is on, the
// switch above them. LowerCase and Percent act when text is stored: the first changes the text,
// the second may refuse it.
OptionPage orderOptionsPage() {
    return {
        QStringLiteral("Order Options"),
        {
            {K::Text, "Order Number Prefix", "terminal_short_code"},
            {K::Switch, "Centralised Order Number Generation", "CENTRAL_SHORT_ID"},
            {K::Switch, "Auto Pop Up Modifiers", "AUTO_MODIFIER"},
            {K::Switch, "Force to Select Mandatory Modifiers", "MODIFIER_FORCE_SELECTION", nullptr, 1, 1 << 30, 1, {}, NeedsAutoModifier},
            {K::Switch, "Enable Modifier Validation Rules", "MODIFIER_VALIDATION", nullptr, 1, 1 << 30, 1, {}, NeedsAutoModifier},
            {K::Switch, "Merge Same Name Items", "MERGE_ORDER"},
            {K::Switch, "Inhibit Quantity When If Modifier Added", "INHIBIT_MODIFIER_ADDED"},
            {K::Switch, "Ask PriceTag Option before Create Order", "AUTO_PRICE_TAG_POPUP"},
            {K::Switch, "Make Void Reason Mandatory", "VOID_REASON_MANDATORY"},
            {K::Switch, "Can Void Paid Orders", "ALLOW_VOID_IN_PAID_TICKET"},
            {K::Text, "Exclude Size On Promo", "PROMO_EXCLUSIONS", nullptr, 1, 1 << 30, 1, {}, LowerCase},
            {K::Switch, "Inhibit Manual discount", "PREVENT_MANUAL_DISCOUNT"},
            {K::Switch, "Can process Item with zero price?", "CAN_PROCESS_ZERO_ORDER"},
            {K::Text, "Automatic discount", "AUTOMATIC_DISCOUNT", nullptr, 1, 1 << 30, 1, {}, Percent},
            {K::Switch, "Use Hide/Deleted Item In Combo", "use_delete_combo_items"},
        }};
}

// The customer display switch is marked NoConfirm, so flip() changes it without asking first.
OptionPage addOnPage() {
    return {QStringLiteral("Add Onn Features"),
            {
                {K::Switch, "Kitchen Display", "KOT_DISPLAY"},
                {K::Switch, "Enable Weight Scale Add onn", "SCALE"},
                {K::Switch, "Enable Table Booking Add Onn", "TABLE_VISIBILITY"},
                {K::Switch, "Enable Time Sheet Add Onn", "TIME_SHEET_VISIBILITY"},
                {K::Switch, "Customer Display", "CUSTOMER_DISPLAY", nullptr, 1, 1 << 30, 1, {}, NoConfirm},
                {K::Choice, "KDS Type", "KDS_TYPE", nullptr, 1, 1 << 30, 1, {"V0", "V1", "V2", "V3", "V4"}},
                {K::Switch, "Enable CAS Barcode Weight Scale Scanning", "CAS_BARCODE"},
            }};
}

// The order type is handed on unchanged to compose the setting, so its exact spelling matters:
// "PICKUP" is in capitals while the others are in small letters. The list is built at the first
// call and shared by reference afterwards.
const std::vector<PagerSwitch>& pagerSwitches() {
    static const std::vector<PagerSwitch> v = {
        {"On Retail", "retail", "Retail"}, {"On Takeout", "takeout", "Takeout"},    {"On Bar", "bar", "Bar"},
        {"On Dining", "dining", "Dining"}, {"On Delivery", "delivery", "Delivery"}, {"On Pickup", "PICKUP", "Pickup"},
    };
    return v;
}

const std::vector<std::string>& customerCardTypes() {
    static const std::vector<std::string> v = {"dining", "delivery", "bar", "takeout", "PICKUP"};
    return v;
}

const std::vector<std::string>& customerCardFields() {
    static const std::vector<std::string> v = {"Name", "Telephone", "Address"};
    return v;
}

// Evens out the mixed spelling of the types: "PICKUP" becomes "Pickup" and "dining" becomes
// "Dining".
QString customerCardTitle(const std::string& type) {
    const QString t = QString::fromStdString(type);
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1).toLower();
}

// Reads a comma-separated id list. A piece that does not parse becomes 0 and keeps its place, so
// "3,x,5" gives 3, 0, 5. Splitting an empty text still yields one piece, hence one entry;
// blankIsEmpty makes a blank text an empty list instead.
std::vector<int64_t> splitIds(const std::string& stored, bool blankIsEmpty) {
    std::vector<int64_t> out;
    if (blankIsEmpty && QString::fromStdString(stored).trimmed().isEmpty()) return out;
    for (const QString& piece : QString::fromStdString(stored).split(QLatin1Char(','))) {
        const auto n = parseInteger(piece.trimmed().toStdString());
        out.push_back(n ? *n : 0);
    }
    return out;
}

// Writes the form that splitIds() reads: 3 and 7 become "3,7". An empty list becomes "", which
// splitIds() turns back into an empty list only with blankIsEmpty.
std::string joinIds(const std::vector<int64_t>& ids) {
    std::string s;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(ids[i]);
    }
    return s;
}

OptionPageState::OptionPageState(SettingsServices services, OptionPage page, QObject* parent)
    : QObject(parent), s_(services), page_(std::move(page)) {}

// Finds the first row with exactly this label, so labels must be unique within a page. The row
// count comes back when there is none; check for it before using the result as an index.
size_t OptionPageState::indexOf(const QString& label) const {
    for (size_t i = 0; i < page_.rows.size(); ++i)
        if (QString::fromUtf8(page_.rows[i].label) == label) return i;
    return page_.rows.size();
}

// The row's kind decides which of these two applies: switches are stored as flags, while steppers,
// choices and texts are stored as text.
Setting<bool> OptionPageState::flagOf(const OptionRow& r) const { return s_.catalogue.flag(r.key); }
Setting<std::string> OptionPageState::textOf(const OptionRow& r) const { return s_.catalogue.text(r.key); }

SettingsShellPort* OptionPageState::shell() const { return s_.ports ? s_.ports().shell : nullptr; }

bool OptionPageState::shownFlag(size_t i) const {
    const OptionRow& r = row(i);
    // For an Inverted row a stored true gives true != true, so the switch shows off. flip() needs
    // no such case, because turning the stored value over turns the shown one over as well.
    return s_.pref.get(flagOf(r)) != r.has(Inverted);
}

// Steppers keep their number as text. Text that does not parse falls back to the setting's
// default, and if that is no number either, to the row's minimum.
int64_t OptionPageState::shownNumber(size_t i) const {
    const Setting<std::string> s = textOf(row(i));
    if (auto n = parseInteger(s_.pref.get(s))) return *n;
    const auto d = parseInteger(s.def);
    return d ? *d : row(i).min;
}

bool OptionPageState::canStep(size_t i, int delta) const {
    const OptionRow& r = row(i);
    // delta counts steps, not units. With a step of 5 and a minimum of 1, a height of 6 can go
    // down to 1, but from 5 the result would be 0 and is refused.
    const int64_t next = shownNumber(i) + delta * r.step;
    return next >= r.min && next <= r.max;
}

QString OptionPageState::shownText(size_t i) const {
    const OptionRow& r = row(i);
    if (r.kind == K::Stepper) return QString::number(shownNumber(i));
    return QString::fromStdString(s_.pref.get(textOf(r)));
}

QCoro::Task<bool> OptionPageState::flip(size_t i) {
    // The row is copied, and the services are taken into locals, because the dialogs below suspend
    // the coroutine and the page with its table may be gone when it resumes.
    const OptionRow r = row(i);
    const Setting<bool> setting = flagOf(r);
    Pref* pref = &s_.pref;
    Dialogs* dialogs = &s_.dialogs;
    SettingsShellPort* shellPort = shell();
    std::function<DatabaseController*()> data = s_.data;
    QPointer<OptionPageState> self(this);
    const Setting<bool> autoModifier = s_.catalogue.flag("AUTO_MODIFIER");
    // Fixed before the question is asked, so a yes applies to the change the user saw, even if the
    // setting is altered while the dialog is open.
    const bool next = !pref->get(setting);
    if (!r.has(NoConfirm)) {
        const std::string name = r.confirm ? r.confirm : r.label;
        const bool sure = co_await dialogs->validateClick(name);
        if (!sure) co_return false;
    }
    // Only turning on is blocked; such a row can be turned off whatever AUTO_MODIFIER says. The
    // check follows the confirmation, so the notice appears after a yes.
    if (r.has(NeedsAutoModifier) && next && !pref->get(autoModifier)) {
        DialogForm f;
        f.kind = "notice";
        f.text = "please enable modifier auto popup to continue";
        f.textSize = 25;
        f.closeIcon = true;
        co_await dialogs->ask(std::move(f));
        co_return false;
    }
    if (r.has(Theme)) {
        // With a shell the change is left to setTheme(), and nothing is written here; without one
        // only the preference changes.
        if (shellPort) co_await shellPort->setTheme(next);
        else pref->set(setting, next);
    } else if (r.has(Training)) {
        if (next) {
            DialogForm f;
            f.kind = "notice";
            f.title = "Alert";
            f.text = "Training data wont be saved ?";
            f.closeIcon = true;
            // The notice only informs: its answer is ignored and training mode is switched on in
            // any case.
            co_await dialogs->ask(std::move(f));
        }
        // Stored before globalChanged(), so whoever reads the preference in response finds the new
        // value.
        pref->set(setting, next);
        if (shellPort) shellPort->globalChanged();
        if (!next) {
            // The training records go in the background; the page reports neither end nor failure.
            if (DatabaseController* db = data ? data() : nullptr) db->voids().deleteTrainingData();
            if (shellPort) shellPort->globalChanged();
        }
    } else {
        pref->set(setting, next);
    }
    // The setting is changed even if the page closed during a dialog; only the signal needs the
    // page. A result of false means that nothing was changed.
    if (self) Q_EMIT self->changed();
    co_return true;
}

bool OptionPageState::step(size_t i, int delta) {
    // The limits are checked here as well, so a call that did not ask canStep() first still cannot
    // store a number outside the range.
    if (!canStep(i, delta)) return false;
    const OptionRow& r = row(i);
    s_.pref.set(textOf(r), std::to_string(shownNumber(i) + delta * r.step));
    Q_EMIT changed();
    return true;
}

// Checks the text by the row's flags and stores it. On a refusal the stored value stays as it was,
// and the error text names it. No changed() is emitted, unlike in choose(), so the caller has to
// update what it shows.
Status OptionPageState::setText(size_t i, const QString& text) {
    const OptionRow& r = row(i);
    const Setting<std::string> s = textOf(r);
    // An empty text removes the setting instead of storing "". This goes before the checks, and a
    // text of blanks alone does not count as empty.
    if (r.has(RemoveWhenEmpty) && text.isEmpty()) {
        s_.pref.remove(s);
        return {};
    }
    if (r.has(WholeNumber)) {
        const auto n = parseInteger(text.trimmed().toStdString());
        // With the minimum of 1 that the height rows carry, "0" is refused here, and so is text
        // that is no number.
        if (!n || *n < r.min || *n > r.max)
            return fail("Enter a whole number of " + std::to_string(r.min) + " or more; " + s_.pref.get(s) + " stays in use.",
                        Error::Code::Invalid);
    }
    // A blank text skips the check and is stored, as it means no percentage. "12.5" passes, "101"
    // or "ten" does not.
    if (r.has(Percent) && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || v < 0 || v > 100)
            return fail("Enter a percentage from 0 to 100, or leave it empty for none; " + s_.pref.get(s) + " stays in use.",
                        Error::Code::Invalid);
    }
    s_.pref.set(s, (r.has(LowerCase) ? text.toLower() : text).toStdString());
    return {};
}

void OptionPageState::choose(size_t i, const QString& value) {
    s_.pref.set(textOf(row(i)), value.toStdString());
    Q_EMIT changed();
}

bool OptionPageState::pagerShown() const { return s_.pref.get(s_.catalogue.flag("PAGER_ON_POS")); }

bool OptionPageState::pagerFlag(const PagerSwitch& p) const {
    // The catalogue may come without pagerOnPos; then each pager switch reads as off and
    // flipPager() changes nothing.
    return s_.catalogue.pagerOnPos ? s_.pref.get(s_.catalogue.pagerOnPos(p.orderType)) : false;
}

QCoro::Task<bool> OptionPageState::flipPager(PagerSwitch p) {
    if (!s_.catalogue.pagerOnPos) co_return false;
    // Composed while the page exists, as are the other locals; after the question only these and
    // the guarded self are used.
    const ComposedSetting<bool> setting = s_.catalogue.pagerOnPos(p.orderType);
    Pref* pref = &s_.pref;
    QPointer<OptionPageState> self(this);
    const bool next = !pref->get(setting);
    const std::string name = p.confirm;
    const bool sure = co_await s_.dialogs.validateClick(name);
    if (!sure) co_return false;
    pref->set(setting, next);
    if (self) Q_EMIT self->changed();
    co_return true;
}

bool OptionPageState::customerRequired(const std::string& type) const { return s_.pref.get(key::customerInfoMandatory(type)); }
bool OptionPageState::customerField(const std::string& type, const std::string& field) const {
    return s_.pref.get(key::customerInfoMandatory(type, field));
}
// Unlike flip(), this and setCustomerField() store at once, without a confirmation question.
void OptionPageState::setCustomerRequired(const std::string& type, bool on) {
    s_.pref.set(key::customerInfoMandatory(type), on);
    Q_EMIT changed();
}
void OptionPageState::setCustomerField(const std::string& type, const std::string& field, bool on) {
    s_.pref.set(key::customerInfoMandatory(type, field), on);
    Q_EMIT changed();
}

QCoro::Task<void> OptionPageState::fetchTerminals() {
    SettingsShellPort* port = shell();
    if (!port) co_return;
    QPointer<OptionPageState> self(this);
    std::vector<MultiSelectItem> list = co_await port->loadTerminals();
    // The page may have closed while the shell was loading; the list is then dropped.
    if (!self) co_return;
    self->terminals_ = std::move(list);
    Q_EMIT self->changed();
}

QCoro::Task<void> OptionPageState::pickSkippedTerminals() {
    const Setting<std::string> setting = s_.catalogue.text("CASHUP_SKIP_TERMINALS");
    Pref* pref = &s_.pref;
    MultiSelectForm f;
    f.title = "Select Terminals To Skip Cash up";
    // Offers what fetchTerminals() stored last. If it has not finished yet, the picker opens with
    // an empty list.
    f.items = terminals_;
    f.chosen = splitIds(pref->get(setting), false);
    std::optional<std::vector<int64_t>> ids = co_await pickMany(s_.nav, std::move(f));
    // Left without "OK": the stored list stays (storing "" would drop the skip list nobody asked to drop).
    if (!ids) co_return;
    // "OK" with nothing chosen does store "", which empties the list on purpose.
    pref->set(setting, joinIds(*ids));
}

QCoro::Task<void> OptionPageState::pickExcludedTerminals() {
    const Setting<std::string> setting = s_.catalogue.text("SELECTED_EXCLUSION_TERMINALS");
    Pref* pref = &s_.pref;
    // Taken out here because loading the terminals is already a wait, before the picker opens.
    Navigator* nav = &s_.nav;
    std::vector<MultiSelectItem> list;
    if (SettingsShellPort* port = shell()) list = co_await port->loadTerminals();
    // Sorted by name for the picker; terminals with equal names keep the order in which they were
    // loaded.
    std::stable_sort(list.begin(), list.end(), [](const MultiSelectItem& a, const MultiSelectItem& b) { return a.name < b.name; });
    MultiSelectForm f;
    f.title = "Choose an terminals to exclude";
    f.items = std::move(list);
    // A blank setting means that nothing is excluded, so it must not turn into an entry for id 0.
    f.chosen = splitIds(pref->get(setting), true);
    f.chips = true;
    std::optional<std::vector<int64_t>> ids = co_await pickMany(*nav, std::move(f));
    if (!ids) co_return;
    pref->set(setting, joinIds(*ids));
}

void OptionPageState::openDisplayPictures() {
    // The id travels with the route as "displayId", so an empty one is stopped here before the
    // page opens.
    const std::string id = s_.pref.get(s_.catalogue.text("CUS_DIS_ID"));
    if (id.empty()) {
        s_.dialogs.toast("Invalid customer id", 2);
        return;
    }
    s_.nav.open(routes::kDisplayPictures, Json{{"displayId", id}});
}

void OptionPageState::refreshDisplay() {
    // With no display id the message would go out on an event without a name.
    if (s_.pref.get(s_.catalogue.text("CUS_DIS_ID")).empty()) {
        s_.dialogs.toast("Invalid customer id", 2);
        return;
    }
    if (SettingsShellPort* port = shell()) port->refreshCustomerDisplay();
}

}  // namespace vorn

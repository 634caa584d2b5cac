#pragma once
// The list-style option pages as data: each page a table of rows (caption, stored key, control, rules),
// and one state class that shows and stores any of them. The keys are looked up in the program's settings
// catalogue, so every row shows its setting's declared default.
//
//   OptionPageState st(services, screenOptionsPage());
//   co_await st.flip(st.indexOf("Enable Fast Cash"));   // asks first, stores only on "Ok"
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Setting.h"
#include "core/Result.h"
#include "settings/SettingsServices.h"

namespace vorn {

enum class OptionKind {
    Switch,   // a flag; asks "Are you sure to change <name> ?" unless the row says otherwise
    Stepper,  // a whole number as text, plus and minus
    Text,     // a text field storing each edit
    Choice,   // a drop-down of fixed texts
    Entry,    // a tappable row the page acts on (the terminal pickers, the display's pictures)
    Panel,    // drawn by the page itself (the pager panel, the customer cards)
};

namespace option {
inline constexpr uint32_t Inverted = 1u << 0;           // shows and stores the opposite of the flag
inline constexpr uint32_t NoConfirm = 1u << 1;          // stored at once
inline constexpr uint32_t LowerCase = 1u << 2;          // text stored in lower case
inline constexpr uint32_t RemoveWhenEmpty = 1u << 3;    // an emptied field removes the key
inline constexpr uint32_t WholeNumber = 1u << 4;        // text stored only as a whole number within min..max
inline constexpr uint32_t Percent = 1u << 5;            // text stored only empty or as a number from 0 to 100
inline constexpr uint32_t NeedsAutoModifier = 1u << 6;  // switched on only while "AUTO_MODIFIER" is on
inline constexpr uint32_t Theme = 1u << 7;              // stored through the shell, which repaints
inline constexpr uint32_t Training = 1u << 8;           // the training-mode steps
}  // namespace option

struct OptionRow {
    OptionKind kind = OptionKind::Switch;
    const char* label = "";         // the caption, which is also the row's search title
    const char* key = "";           // the declared setting it edits
    const char* confirm = nullptr;  // the name asked about; the label when none
    int min = 1;                    // steppers and whole-number fields
    int max = 1 << 30;
    int step = 1;
    std::vector<const char*> choices = {};
    uint32_t rules = 0;
    bool has(uint32_t rule) const { return (rules & rule) != 0; }
};

struct OptionPage {
    QString title;
    std::vector<OptionRow> rows;
};

OptionPage shiftOptionsPage();
OptionPage screenOptionsPage();
OptionPage dineInPage();
OptionPage orderOptionsPage();
OptionPage addOnPage();

// The pager panel of the screen options: (label, order type, name asked about).
struct PagerSwitch {
    const char* label;
    const char* orderType;
    const char* confirm;
};
const std::vector<PagerSwitch>& pagerSwitches();
// The order types with a customer card, in order, and the customer fields each may require.
const std::vector<std::string>& customerCardTypes();
const std::vector<std::string>& customerCardFields();
// "dining" -> "Dining", "PICKUP" -> "Pickup".
QString customerCardTitle(const std::string& type);

// Splits a stored id list ("3,5"): every piece read as a whole number, 0 for one that is not (so "" gives
// {0}, as the cash-up skip list has it). `blankIsEmpty`: "" gives no id (the report's exclusions).
std::vector<int64_t> splitIds(const std::string& stored, bool blankIsEmpty);
std::string joinIds(const std::vector<int64_t>& ids);

class OptionPageState : public QObject {
    Q_OBJECT
public:
    OptionPageState(SettingsServices services, OptionPage page, QObject* parent = nullptr);
    const OptionPage& page() const { return page_; }
    const OptionRow& row(size_t i) const { return page_.rows.at(i); }
    // The row of that caption; the row count when none.
    size_t indexOf(const QString& label) const;

    bool shownFlag(size_t i) const;
    // A stepper's value: the stored whole number, else the declared default's.
    int64_t shownNumber(size_t i) const;
    bool canStep(size_t i, int delta) const;
    QString shownText(size_t i) const;

    // Asks (unless the row stores at once) and stores the flipped value; true when it was stored.
    QCoro::Task<bool> flip(size_t i);
    // One step up (+1) or down (-1); false when the bound refuses it.
    bool step(size_t i, int delta);
    // A field's edit; an error (nothing stored) when the row's rule refuses the text.
    Status setText(size_t i, const QString& text);
    void choose(size_t i, const QString& value);

    // The pager panel and the customer cards.
    bool pagerShown() const;
    bool pagerFlag(const PagerSwitch& p) const;
    QCoro::Task<bool> flipPager(PagerSwitch p);
    bool customerRequired(const std::string& type) const;
    bool customerField(const std::string& type, const std::string& field) const;
    void setCustomerRequired(const std::string& type, bool on);
    void setCustomerField(const std::string& type, const std::string& field, bool on);

    // The terminals of the shift page's picker, fetched when the page opens.
    QCoro::Task<void> fetchTerminals();
    const std::vector<MultiSelectItem>& terminals() const { return terminals_; }
    // "Select Terminals To Skip Cash up": a returned list is stored; a picker left without "OK" keeps the
    // stored list.
    QCoro::Task<void> pickSkippedTerminals();
    // "Hide Terminals in Terminal Report": the terminals fetched now, sorted by name.
    QCoro::Task<void> pickExcludedTerminals();

    // The customer display's image and refresh icons; without a display id: "Invalid customer id".
    void openDisplayPictures();
    void refreshDisplay();

Q_SIGNALS:
    void changed();

private:
    Setting<bool> flagOf(const OptionRow& r) const;
    Setting<std::string> textOf(const OptionRow& r) const;
    SettingsShellPort* shell() const;
    SettingsServices s_;
    OptionPage page_;
    std::vector<MultiSelectItem> terminals_;
};

}  // namespace vorn

#pragma once
#include <QCoroTask>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Setting.h"
#include "core/Result.h"

namespace vorn {

class Pref;

// The kitchen display's settings page without its window. Every value is written the moment it changes;
// the cards and the controller read them at their next repaint or reload, and fall back to their own
// defaults for text that is no number.
class KdsSettingsState {
public:
    struct SizeRow {
        const char* item;
        double rowDefault;
    };
    // The page's thirteen size rows with the page's own defaults (some differ from the cards' defaults).
    static const std::vector<SizeRow>& sizeRows();

    struct Category {
        int64_t id = 0;
        std::string name;
    };

    explicit KdsSettingsState(Pref& pref) : pref_(pref) {}

    // The stored text of a row, or its page default with one decimal ("22.0").
    std::string sizeText(const SizeRow& row) const;
    // Plus and minus: the stored number (or the page default) one up or down, written as "23.0"; a stored
    // text that is no number, or a step below 1, leaves the row as it is.
    bool stepSize(const SizeRow& row, int delta);
    // A typed size is stored when it is a number from 1 to 200; anything else is refused with what to type,
    // and the stored size stays.
    Status setSizeText(const SizeRow& row, const std::string& text);

    std::string text(const Setting<std::string>& s) const;
    void setText(const Setting<std::string>& s, const std::string& value);
    // The alert time and the hold window in whole minutes and hours: stored when a whole number of at least
    // `least`; anything else is refused with what to type, and the stored value stays.
    Status setWholeText(const Setting<std::string>& s, const std::string& value, int least, const char* unit);
    bool flag(const Setting<bool>& s) const;
    void setFlag(const Setting<bool>& s, bool on);
    // The row of the three "Remove All…" buttons shows while "ORDER_RELAY" holds text.
    bool relayButtonsShown() const;

    // The category request: GET "kds/category" with "verification_code" and "kiosk_owner", with the usual
    // headers (the bearer token among them). Answers the reply's "data" list; a failed request, a reply that
    // is no object or a "data" that is no list is an error, and nothing is stored.
    static QCoro::Task<Result<std::vector<Category>>> fetchCategories(const Pref& pref);
    static Result<std::vector<Category>> parseCategories(const std::string& body);

    // The dialog's first selection: the stored ids (a piece that is no number counts as 0; an empty
    // setting gives the single id 0).
    std::vector<int64_t> initialSelection() const;
    // A switch of the dialog: on appends the id, off removes its first occurrence.
    static void toggle(std::vector<int64_t>& selection, int64_t id, bool on);
    void saveSelection(const std::vector<int64_t>& selection);

private:
    Pref& pref_;
};

}  // namespace vorn

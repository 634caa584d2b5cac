#pragma once
// The settings search: one row per searchable setting, the page that holds it, and the matching that the
// search page and every searchable settings page share.
#include <QString>
#include <span>
#include <vector>

#include "record/Value.h"

namespace vorn {

// The settings pages a search row points to.
enum class SettingsPage {
    Advanced,
    PrintOptions,
    TerminalScreenOptions,
    DineInTableTakeAway,
    OrderOptions,
    OnlineOrderOptions,
    AdminTools,
    AddOnFeatures,
    KioskSettings,
    EFTPOSPAYMENT,
    ShiftOptions,
};

struct SearchModel {
    const char* title;        // the caption of the row on its page (compared without regard to case)
    const char* description;  // one line, shown under the title and as the row's information tooltip
    SettingsPage page;
};

// Every searchable setting, in the order of the search results.
std::span<const SearchModel> globalSearchList();

// True when `title` contains `text`, ignoring case (an empty text matches every title).
bool searchCondition(const QString& title, const QString& text);
// The rows whose title, or else whose description, contains `text`, ignoring case, in list order; an
// empty text gives every row.
std::vector<const SearchModel*> searchSettings(const QString& text);
// The description of the first row whose title equals `title` ignoring case; empty when there is none.
QString searchDescription(const QString& title);
// Whether the search title opens the administration tools (behind their access code).
bool opensAdminTools(SettingsPage page);

// The hand-over of a tapped search result to the page it opens: its title travels as the route's
// argument {"searchTitle": title}, so nothing is left behind for a later page when the way there is
// abandoned (a dismissed or wrong access code).
inline const char* const kSearchTitleArg = "searchTitle";
Json searchArgs(const QString& title);
// The title a page was opened for, when one of its own rows carries it (case aside); else empty, so a
// page never opens filtered down to nothing.
QString handedTitle(const Json& args, const std::vector<QString>& rowTitles);

}  // namespace vorn

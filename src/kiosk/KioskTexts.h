#pragma once
// The texts the kiosk's tiles and pages show, built in one place so the screens and the tests agree:
// name casing, banners, the modifier group header, the modifier chips, the line counts and the slide
// captions. Money goes through `shownMoney`, one form everywhere.
//
//   toTitleCase(lower("fresh   garden salad"))  // "Fresh Garden Salad"
//   bannerText(product.banner)                  // nullopt for "null"
#include <cstdint>
#include <optional>
#include <string>

#include "data/ModifierModel.h"

namespace vorn {

// Lower case, letters beyond ASCII too.
std::string kioskLower(const std::string& s);
// The first character in upper case, the rest in lower case; the empty text stays empty.
std::string toCapitalized(const std::string& s);
// Runs of blanks become one blank, each word is capitalised (a leading blank stays as one blank).
std::string toTitleCase(const std::string& s);

// A product's banner chip: none for no text, the empty text or the text "null"; otherwise the text with
// only its first letter in upper case (a text of blanks only stays as it is).
std::optional<std::string> bannerText(const std::optional<std::string>& banner);

// A modifier group's header: "Sauces ( min: 3 max: 6 )", the limits times the units; the name alone
// without limits.
std::string groupHeader(const std::string& name, std::optional<int64_t> minPerUnit, std::optional<int64_t> maxPerUnit, int64_t units);

// A line modifier's chip: "Cheese $1.50 x 2  $3.00".
std::string modifierChip(const ModifierModel& m);

// A count shown with at least one decimal ("1.0", "2.5").
std::string countText(double count);

// The category button's height: the setting as a whole number, 60 when it is none.
int categoryHeight(const std::string& setting);

}  // namespace vorn

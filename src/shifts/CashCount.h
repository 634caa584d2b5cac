#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "record/Value.h"

namespace vorn {

// The drawer's ten denominations and the money arithmetic of a count, in whole cents so a count adds up
// to the cent whatever the pieces (0.10 + 0.20 is 0.30, and 100.10 - 50.00 - 50.10 is exactly nothing).
struct Denomination {
    int64_t faceCents;
    const char* mapKey;                                       // key in the stored denomination map: always a literal "$"
    const char* faceText;                                     // "100" ... "1" for notes and dollar coins, empty for cent coins
    const char* centLabel;                                    // "50c", "20c", "10c" for cent coins
    const char* storeKey;                                     // the float page's key for the cent coins; the others are currency + face
    std::string label(const std::string& currency) const;     // "$100", "50c"
    std::string floatKey(const std::string& currency) const;  // "$100", "50c"
};

inline constexpr int kDenominationCount = 10;
extern const std::array<Denomination, kDenominationCount> kDenominations;  // 100 down to 10c

using CountTexts = std::array<std::string, kDenominationCount>;

class CashCount {
public:
    // The most pieces of one denomination a count takes: more is a slip of the finger, not a drawer.
    static constexpr int64_t kMaxPieces = 9999;
    // A count of pieces as typed: whole pieces, digits only, up to kMaxPieces; empty or anything else is no
    // count.
    static bool readable(const std::string& text);
    // Why the text is no count, as the page says it; empty for a count (or an empty field).
    static std::string countRefusal(const std::string& text);
    // The amount of one row in cents, halves away from zero; 0 for an unreadable or empty count.
    static int64_t rowCents(const Denomination& d, const std::string& count);
    static int64_t totalCents(const CountTexts& counts);
    // The amount of a row as a stored record holds its count: records written before counts were whole
    // pieces may hold a fraction ("2.5"), which still reads as it was saved.
    static int64_t storedRowCents(const Denomination& d, const std::string& count);
    // An amount typed on the keypad (the float, a payment type's takings) in cents: digits with at most
    // one point and two decimals, an optional leading minus; empty or anything else: none.
    static std::optional<int64_t> amountCents(const std::string& text);
    // Two decimals, a minus in front of a negative amount ("-10.00").
    static std::string centsText(int64_t cents);
    // The number a record holds for an amount (150.0, 0.3).
    static double centsNumber(int64_t cents);
    // The stored denomination map: per row its amount ("count") and its pieces as typed ("value"). The
    // float form writes the amount with the currency in front and "0" for an empty count; the end-of-shift
    // form writes the bare amount and the count unchanged.
    static Json cashMap(const CountTexts& counts, bool floatForm, const std::string& currency);
    // The keypad on one field: "Clear" empties, "<" drops the last character, other keys append.
    static std::string applyKey(const std::string& text, const std::string& key);
};

}  // namespace vorn

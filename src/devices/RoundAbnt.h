#pragma once
// The scale's rounding rule to three decimals. It reads the decimals as text positions, never as a rounded
// double, so 1.2345 and 1.23450 round differently on purpose: a trailing "0" after a 5 means the scale
// itself stood on the lower value.
//
//   RoundAbnt::roundAbnt("1.2346")   // 1.235
//   RoundAbnt::roundAbnt("1.234501") // 1.234
#include <QString>

namespace vorn {

class RoundAbnt {
public:
    // At most three decimals; a text the rule cannot read (exponent notation, letters) gives the value of
    // the whole text, and 0 when that is no number either.
    static double roundAbnt(const QString& text);
};

}  // namespace vorn

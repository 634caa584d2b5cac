#pragma once
#include <memory>
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn::store {

using rec::Value;

// A query condition. Built from the factories below and joined with &&, || and !. Every value is bound as
// a parameter; no text ever becomes SQL or a LIKE pattern. A condition on a null property is false, as in
// the object database the records were specified for: "not equal" therefore keeps nulls.
struct Cond {
    enum class Op {
        True, Eq, EqFold, Contains, ContainsFold, StartsWith, EndsWith, Matches, AnyOf, Range, IsNull, NotNull,
        And, Or, Not, StartsWithFold
    };
    Op op = Op::True;
    std::string column;
    std::vector<Value> values;
    std::vector<Cond> kids;
    bool hasLo = false, hasHi = false, incLo = true, incHi = true;
};

namespace q {
Cond all();                                               // no condition
Cond eq(std::string col, Value v);                        // null value: is null; doubles within 0.00001
Cond ne(std::string col, Value v);                        // not eq: nulls kept
Cond eqFold(std::string col, std::string text);          // equal ignoring case (Unicode folding)
Cond contains(std::string col, std::string text);        // case-sensitive substring
Cond containsFold(std::string col, std::string text);    // substring ignoring case (Unicode folding)
Cond startsWith(std::string col, std::string prefix);    // case-sensitive
Cond startsWithFold(std::string col, std::string prefix);  // prefix ignoring case (Unicode folding)
Cond endsWith(std::string col, std::string suffix);      // case-sensitive
Cond matches(std::string col, std::string pattern);      // wildcards * and ?, case-sensitive
Cond anyOf(std::string col, std::vector<Value> values);  // empty list: no condition
Cond between(std::string col, Value lo, Value hi);       // both bounds included
Cond range(std::string col, std::optional<Value> lo, bool incLo, std::optional<Value> hi, bool incHi);
Cond gt(std::string col, Value v);
Cond lt(std::string col, Value v);
Cond ge(std::string col, Value v);
Cond le(std::string col, Value v);
Cond isNull(std::string col);
Cond notNull(std::string col);
Cond allOf(std::vector<Cond> cs);
Cond anyOfConds(std::vector<Cond> cs);
Cond notOf(Cond c);

template <class T>
std::vector<Value> values(const std::vector<T>& xs) {
    std::vector<Value> out;
    out.reserve(xs.size());
    for (const auto& x : xs) out.emplace_back(x);
    return out;
}
}  // namespace q

Cond operator&&(Cond a, Cond b);
Cond operator||(Cond a, Cond b);
Cond operator!(Cond a);

struct SortKey {
    std::string column;
    bool descending = false;
    std::optional<Value> nullsAs;  // sort a null as this value (position with null counting as 999)
};

}  // namespace vorn::store

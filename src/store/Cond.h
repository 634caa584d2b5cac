#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "record/Schema.h"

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

// The same conditions naming a record's member (`q::eq(&TicketsObject::ticketStatus, "PAID")`): the column
// comes from the record's field table and the value must have the member's type, so a wrong name or a
// wrong value type does not compile.
template <class M>
using Plain = typename rec::PlainOf<M>::type;
template <class M>
using Arg = std::type_identity_t<Plain<M>>;
template <class M>
concept TextMember = std::is_same_v<Plain<M>, std::string>;

template <class R, class M>
const std::string& col(M R::*m) {
    return R::schema().columnOf(m);
}
template <class R, class M>
Cond eq(M R::*m, const Arg<M>& v) { return eq(col(m), Value(v)); }
template <class R, class M>
Cond ne(M R::*m, const Arg<M>& v) { return ne(col(m), Value(v)); }
template <class R, TextMember M>
Cond eqFold(M R::*m, std::string text) { return eqFold(col(m), std::move(text)); }
template <class R, TextMember M>
Cond contains(M R::*m, std::string text) { return contains(col(m), std::move(text)); }
template <class R, TextMember M>
Cond containsFold(M R::*m, std::string text) { return containsFold(col(m), std::move(text)); }
template <class R, TextMember M>
Cond startsWith(M R::*m, std::string prefix) { return startsWith(col(m), std::move(prefix)); }
template <class R, TextMember M>
Cond startsWithFold(M R::*m, std::string prefix) { return startsWithFold(col(m), std::move(prefix)); }
template <class R, TextMember M>
Cond endsWith(M R::*m, std::string suffix) { return endsWith(col(m), std::move(suffix)); }
template <class R, TextMember M>
Cond matches(M R::*m, std::string pattern) { return matches(col(m), std::move(pattern)); }
template <class R, class M>
Cond anyOf(M R::*m, const std::vector<Plain<M>>& vs) { return anyOf(col(m), values(vs)); }
template <class R, class M>
Cond between(M R::*m, const Arg<M>& lo, const Arg<M>& hi) { return between(col(m), Value(lo), Value(hi)); }
template <class R, class M>
Cond range(M R::*m, std::optional<Plain<M>> lo, bool incLo, std::optional<Plain<M>> hi, bool incHi) {
    return range(col(m), lo ? std::optional<Value>(Value(*lo)) : std::nullopt, incLo,
                 hi ? std::optional<Value>(Value(*hi)) : std::nullopt, incHi);
}
template <class R, class M>
Cond gt(M R::*m, const Arg<M>& v) { return gt(col(m), Value(v)); }
template <class R, class M>
Cond lt(M R::*m, const Arg<M>& v) { return lt(col(m), Value(v)); }
template <class R, class M>
Cond ge(M R::*m, const Arg<M>& v) { return ge(col(m), Value(v)); }
template <class R, class M>
Cond le(M R::*m, const Arg<M>& v) { return le(col(m), Value(v)); }
template <class R, class M>
Cond isNull(M R::*m) { return isNull(col(m)); }
template <class R, class M>
Cond notNull(M R::*m) { return notNull(col(m)); }
}  // namespace q

Cond operator&&(Cond a, Cond b);
Cond operator||(Cond a, Cond b);
Cond operator!(Cond a);

struct SortKey {
    std::string column;
    bool descending = false;
    std::optional<Value> nullsAs;  // sort a null as this value (position with null counting as 999)
};

// A sort on a record's member.
template <class R, class M>
SortKey sortKey(M R::*m, bool descending = false, std::optional<Value> nullsAs = std::nullopt) {
    return SortKey{q::col(m), descending, std::move(nullsAs)};
}

}  // namespace vorn::store

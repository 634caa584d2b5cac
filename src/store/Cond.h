#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "record/Schema.h"

namespace vorn::store {

using rec::Value;

class Column;
// The stored column of a record's member, resolved through the record's field table.
template <class R, class M>
Column columnOf(M R::*m);
// The stored column of that name of the collection; throws std::logic_error when it has none. For code
// that walks a kind's own table (its key, its sync flag), never for names that come from outside.
Column columnNamed(const rec::TableInfo& table, std::string_view name);

// A stored column of a record kind. Only the kind's field table hands one out (columnOf(&R::m)), so no
// condition, sort or projection can name a column as text: a misspelt member does not compile.
class Column {
public:
    const std::string& name() const { return name_; }

private:
    explicit Column(std::string name) : name_(std::move(name)) {}
    std::string name_;
    template <class R, class M>
    friend Column columnOf(M R::*m);
    friend Column columnNamed(const rec::TableInfo& table, std::string_view name);
};

template <class R, class M>
Column columnOf(M R::*m) {
    return Column(R::schema().columnOf(m));
}

// A query condition. Built from the factories below and joined with &&, || and !. Every value is bound as
// a parameter; no text ever becomes SQL or a LIKE pattern. A condition on a null property is false, as in
// the object database the records were specified for: "not equal" therefore keeps nulls.
struct Cond {
    enum class Op {
        True,
        Eq,
        EqFold,
        Contains,
        ContainsFold,
        StartsWith,
        EndsWith,
        Matches,
        AnyOf,
        Range,
        IsNull,
        NotNull,
        And,
        Or,
        Not,
        StartsWithFold
    };
    Op op = Op::True;
    std::string column;
    std::vector<Value> values;
    std::vector<Cond> kids;
    bool hasLo = false, hasHi = false, incLo = true, incHi = true;
};

namespace q {
Cond all();  // no condition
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

// The conditions over a column; the templates below reach them with the column of a member.
Cond eq(const Column& col, Value v);                         // null value: is null; doubles within 0.00001
Cond ne(const Column& col, Value v);                         // not eq: nulls kept
Cond eqFold(const Column& col, std::string text);            // equal ignoring case (Unicode folding)
Cond contains(const Column& col, std::string text);          // case-sensitive substring
Cond containsFold(const Column& col, std::string text);      // substring ignoring case (Unicode folding)
Cond startsWith(const Column& col, std::string prefix);      // case-sensitive
Cond startsWithFold(const Column& col, std::string prefix);  // prefix ignoring case (Unicode folding)
Cond endsWith(const Column& col, std::string suffix);        // case-sensitive
Cond matches(const Column& col, std::string pattern);        // wildcards * and ?, case-sensitive
Cond anyOf(const Column& col, std::vector<Value> values);    // empty list: no condition
Cond range(const Column& col, std::optional<Value> lo, bool incLo, std::optional<Value> hi, bool incHi);
Cond isNull(const Column& col);
Cond notNull(const Column& col);

// Conditions naming a record's member (`q::eq(&TicketsObject::ticketStatus, "PAID")`): the column comes
// from the record's field table and the value must have the member's type, so a wrong name or a wrong
// value type does not compile.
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
Cond eq(M R::*m, const Arg<M>& v) {
    return eq(columnOf(m), Value(v));
}
template <class R, class M>
Cond ne(M R::*m, const Arg<M>& v) {
    return ne(columnOf(m), Value(v));
}
template <class R, TextMember M>
Cond eqFold(M R::*m, std::string text) {
    return eqFold(columnOf(m), std::move(text));
}
template <class R, TextMember M>
Cond contains(M R::*m, std::string text) {
    return contains(columnOf(m), std::move(text));
}
template <class R, TextMember M>
Cond containsFold(M R::*m, std::string text) {
    return containsFold(columnOf(m), std::move(text));
}
template <class R, TextMember M>
Cond startsWith(M R::*m, std::string prefix) {
    return startsWith(columnOf(m), std::move(prefix));
}
template <class R, TextMember M>
Cond startsWithFold(M R::*m, std::string prefix) {
    return startsWithFold(columnOf(m), std::move(prefix));
}
template <class R, TextMember M>
Cond endsWith(M R::*m, std::string suffix) {
    return endsWith(columnOf(m), std::move(suffix));
}
template <class R, TextMember M>
Cond matches(M R::*m, std::string pattern) {
    return matches(columnOf(m), std::move(pattern));
}
template <class R, class M>
Cond anyOf(M R::*m, const std::vector<Plain<M>>& vs) {
    return anyOf(columnOf(m), values(vs));
}
// Both bounds included.
template <class R, class M>
Cond between(M R::*m, const Arg<M>& lo, const Arg<M>& hi) {
    return range(columnOf(m), Value(lo), true, Value(hi), true);
}
template <class R, class M>
Cond range(M R::*m, std::optional<Plain<M>> lo, bool incLo, std::optional<Plain<M>> hi, bool incHi) {
    return range(columnOf(m), lo ? std::optional<Value>(Value(*lo)) : std::nullopt, incLo,
                 hi ? std::optional<Value>(Value(*hi)) : std::nullopt, incHi);
}
template <class R, class M>
Cond gt(M R::*m, const Arg<M>& v) {
    return range(columnOf(m), Value(v), false, std::nullopt, false);
}
template <class R, class M>
Cond lt(M R::*m, const Arg<M>& v) {
    return range(columnOf(m), std::nullopt, false, Value(v), false);
}
template <class R, class M>
Cond ge(M R::*m, const Arg<M>& v) {
    return range(columnOf(m), Value(v), true, std::nullopt, false);
}
template <class R, class M>
Cond le(M R::*m, const Arg<M>& v) {
    return range(columnOf(m), std::nullopt, false, Value(v), true);
}
template <class R, class M>
Cond isNull(M R::*m) {
    return isNull(columnOf(m));
}
template <class R, class M>
Cond notNull(M R::*m) {
    return notNull(columnOf(m));
}
}  // namespace q

Cond operator&&(Cond a, Cond b);
Cond operator||(Cond a, Cond b);
Cond operator!(Cond a);

struct SortKey {
    SortKey(const Column& c, bool desc = false, std::optional<Value> nulls = std::nullopt)
        : column(c.name()), descending(desc), nullsAs(std::move(nulls)) {}
    std::string column;
    bool descending = false;
    std::optional<Value> nullsAs;  // sort a null as this value (position with null counting as 999)
};

// A sort on a record's member.
template <class R, class M>
SortKey sortKey(M R::*m, bool descending = false, std::optional<Value> nullsAs = std::nullopt) {
    return SortKey{columnOf(m), descending, std::move(nullsAs)};
}

}  // namespace vorn::store

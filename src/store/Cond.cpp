/*
 * Builds the condition tree that a query carries: leaves hold a column name and its values, while
 * And, Or and Not hold child conditions. Op True stands for no condition, and the joining
 * functions simplify around it, so a caller can start from all() and join optional filters to it.
 * The operators &&, || and ! go through those same functions and simplify alike.
 */
#include "store/Cond.h"

namespace vorn::store {

namespace q {
namespace {
Cond leaf(Cond::Op op, const std::string& col, std::vector<Value> vals = {}) {
    Cond c;
    c.op = op;
    c.column = col;
    c.values = std::move(vals);
    return c;
}
}  // namespace

Cond all() { return Cond{}; }
Cond eq(const Column& col, Value v) {
    // A null value becomes an IsNull leaf, so ne with a null gives Not over IsNull.
    if (rec::isNull(v)) return isNull(col);
    return leaf(Cond::Op::Eq, col.name(), {std::move(v)});
}
Cond ne(const Column& col, Value v) { return notOf(eq(col, std::move(v))); }
Cond eqFold(const Column& col, std::string text) { return leaf(Cond::Op::EqFold, col.name(), {std::move(text)}); }
Cond contains(const Column& col, std::string text) { return leaf(Cond::Op::Contains, col.name(), {std::move(text)}); }
Cond containsFold(const Column& col, std::string text) { return leaf(Cond::Op::ContainsFold, col.name(), {std::move(text)}); }
Cond startsWith(const Column& col, std::string prefix) { return leaf(Cond::Op::StartsWith, col.name(), {std::move(prefix)}); }
Cond startsWithFold(const Column& col, std::string prefix) { return leaf(Cond::Op::StartsWithFold, col.name(), {std::move(prefix)}); }
Cond endsWith(const Column& col, std::string suffix) { return leaf(Cond::Op::EndsWith, col.name(), {std::move(suffix)}); }
Cond matches(const Column& col, std::string pattern) { return leaf(Cond::Op::Matches, col.name(), {std::move(pattern)}); }
Cond anyOf(const Column& col, std::vector<Value> values) {
    // An empty list filters nothing. A caller that means "no row" must handle it before calling,
    // as the upload selection in Kinds.h does.
    if (values.empty()) return all();
    return leaf(Cond::Op::AnyOf, col.name(), std::move(values));
}
Cond range(const Column& col, std::optional<Value> lo, bool incLo, std::optional<Value> hi, bool incHi) {
    Cond c = leaf(Cond::Op::Range, col.name());
    // The values are packed, low bound first: 3 to 7 gives {3, 7}, but an upper bound of 7 alone
    // gives {7}, so hasLo must be checked before values[0] is taken as the low bound.
    if (lo) {
        c.hasLo = true;
        c.values.push_back(std::move(*lo));
    }
    if (hi) {
        c.hasHi = true;
        c.values.push_back(std::move(*hi));
    }
    c.incLo = incLo;
    c.incHi = incHi;
    return c;
}
Cond isNull(const Column& col) { return leaf(Cond::Op::IsNull, col.name()); }
Cond notNull(const Column& col) { return leaf(Cond::Op::NotNull, col.name()); }
Cond allOf(std::vector<Cond> cs) {
    Cond c;
    c.op = Cond::Op::And;
    // Parts without a condition are dropped: all() && eq(...) comes back as the bare Eq leaf, with
    // no And around it.
    for (auto& k : cs)
        if (k.op != Cond::Op::True) c.kids.push_back(std::move(k));
    if (c.kids.empty()) return all();
    if (c.kids.size() == 1) return std::move(c.kids.front());
    return c;
}
Cond anyOfConds(std::vector<Cond> cs) {
    Cond c;
    c.op = Cond::Op::Or;
    for (auto& k : cs) {
        // One part that accepts every record makes the whole Or accept every record.
        if (k.op == Cond::Op::True) return all();
        c.kids.push_back(std::move(k));
    }
    if (c.kids.size() == 1) return std::move(c.kids.front());
    return c;
}
Cond notOf(Cond k) {
    // Negating no condition (an any-of over an empty list) leaves no condition: "not one of none" holds
    // for every record, so a list with nothing to leave out keeps everything.
    if (k.op == Cond::Op::True) return all();
    Cond c;
    c.op = Cond::Op::Not;
    c.kids.push_back(std::move(k));
    return c;
}
}  // namespace q

Cond operator&&(Cond a, Cond b) { return q::allOf({std::move(a), std::move(b)}); }
Cond operator||(Cond a, Cond b) { return q::anyOfConds({std::move(a), std::move(b)}); }
Cond operator!(Cond a) { return q::notOf(std::move(a)); }

}  // namespace vorn::store

namespace vorn::store {

Column columnNamed(const rec::TableInfo& table, std::string_view name) {
    if (table.columnIndex(name) < 0) throw std::logic_error(table.name + " has no column " + std::string(name));
    return Column(std::string(name));
}

}  // namespace vorn::store

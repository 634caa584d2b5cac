#include "store/Cond.h"

namespace vorn::store {

namespace q {
namespace {
Cond leaf(Cond::Op op, std::string col, std::vector<Value> vals = {}) {
    Cond c;
    c.op = op;
    c.column = std::move(col);
    c.values = std::move(vals);
    return c;
}
}  // namespace

Cond all() { return Cond{}; }
Cond eq(std::string col, Value v) {
    if (rec::isNull(v)) return isNull(std::move(col));
    return leaf(Cond::Op::Eq, std::move(col), {std::move(v)});
}
Cond ne(std::string col, Value v) { return notOf(eq(std::move(col), std::move(v))); }
Cond eqFold(std::string col, std::string text) { return leaf(Cond::Op::EqFold, std::move(col), {std::move(text)}); }
Cond contains(std::string col, std::string text) {
    return leaf(Cond::Op::Contains, std::move(col), {std::move(text)});
}
Cond containsFold(std::string col, std::string text) {
    return leaf(Cond::Op::ContainsFold, std::move(col), {std::move(text)});
}
Cond startsWith(std::string col, std::string prefix) {
    return leaf(Cond::Op::StartsWith, std::move(col), {std::move(prefix)});
}
Cond startsWithFold(std::string col, std::string prefix) {
    return leaf(Cond::Op::StartsWithFold, std::move(col), {std::move(prefix)});
}
Cond endsWith(std::string col, std::string suffix) {
    return leaf(Cond::Op::EndsWith, std::move(col), {std::move(suffix)});
}
Cond matches(std::string col, std::string pattern) {
    return leaf(Cond::Op::Matches, std::move(col), {std::move(pattern)});
}
Cond anyOf(std::string col, std::vector<Value> values) {
    if (values.empty()) return all();
    return leaf(Cond::Op::AnyOf, std::move(col), std::move(values));
}
Cond range(std::string col, std::optional<Value> lo, bool incLo, std::optional<Value> hi, bool incHi) {
    Cond c = leaf(Cond::Op::Range, std::move(col));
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
Cond between(std::string col, Value lo, Value hi) { return range(std::move(col), std::move(lo), true, std::move(hi), true); }
Cond gt(std::string col, Value v) { return range(std::move(col), std::move(v), false, std::nullopt, false); }
Cond ge(std::string col, Value v) { return range(std::move(col), std::move(v), true, std::nullopt, false); }
Cond lt(std::string col, Value v) { return range(std::move(col), std::nullopt, false, std::move(v), false); }
Cond le(std::string col, Value v) { return range(std::move(col), std::nullopt, false, std::move(v), true); }
Cond isNull(std::string col) { return leaf(Cond::Op::IsNull, std::move(col)); }
Cond notNull(std::string col) { return leaf(Cond::Op::NotNull, std::move(col)); }
Cond allOf(std::vector<Cond> cs) {
    Cond c;
    c.op = Cond::Op::And;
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

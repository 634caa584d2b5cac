#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/Schema.h"

namespace vorn::rec {

template <class... Fs>
struct overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
overloaded(Fs...) -> overloaded<Fs...>;

// A field's member as its typed member pointer, so the bulk paths (a query's rows, a write's binding, an
// upload's text) switch on the member's type and touch the member directly: a call through a function
// object and a value per field cost as much as the library's own work on the column.
template <class R>
struct MemberSlot {
    enum class Kind : uint8_t { Int, OptInt, Real, OptReal, Flag, OptFlag, Text, OptText, Time, OptTime, List, OptList, Other };
    Kind kind = Kind::Other;
    union {
        int64_t R::*i;
        std::optional<int64_t> R::*oi;
        double R::*d;
        std::optional<double> R::*od;
        bool R::*b;
        std::optional<bool> R::*ob;
        std::string R::*s;
        std::optional<std::string> R::*os;
        DateTime R::*t;
        std::optional<DateTime> R::*ot;
        TextList R::*l;
        std::optional<TextList> R::*ol;
    };
    const Field<R>* field = nullptr;  // a member of another type (nested records): its field's own accessors

    MemberSlot() : i(nullptr) {}
    // Calls `fn` with the typed member pointer; a member of another type gets its field instead.
    template <class Fn>
    decltype(auto) visit(Fn&& fn) const {
        switch (kind) {
            case Kind::Int:
                return fn(i);
            case Kind::OptInt:
                return fn(oi);
            case Kind::Real:
                return fn(d);
            case Kind::OptReal:
                return fn(od);
            case Kind::Flag:
                return fn(b);
            case Kind::OptFlag:
                return fn(ob);
            case Kind::Text:
                return fn(s);
            case Kind::OptText:
                return fn(os);
            case Kind::Time:
                return fn(t);
            case Kind::OptTime:
                return fn(ot);
            case Kind::List:
                return fn(l);
            case Kind::OptList:
                return fn(ol);
            case Kind::Other:
                break;
        }
        return fn(*field);
    }
};

template <class R>
[[gnu::noinline]] std::vector<MemberSlot<R>> makeMemberSlots();
// One slot per field of R's table, by field index. Asked for each member a record read from a text sets: the
// table is made once, out of line, so that the asking stays inline.
template <class R>
const std::vector<MemberSlot<R>>& memberSlots() {
    static const std::vector<MemberSlot<R>> slots = makeMemberSlots<R>();
    return slots;
}
template <class R>
std::vector<MemberSlot<R>> makeMemberSlots() {
    using K = typename MemberSlot<R>::Kind;
    std::vector<MemberSlot<R>> out;
    const auto& s = R::schema();
    for (const auto& f : s.fields) {
        MemberSlot<R> slot;
        slot.field = &f;
        auto as = [&]<class M>(M R::*MemberSlot<R>::*into, K kind) {
            if (slot.kind != K::Other || f.nested != Nested::None) return;
            if (auto* p = std::any_cast<M R::*>(&f.member)) {
                slot.*into = *p;
                slot.kind = kind;
            }
        };
        as(&MemberSlot<R>::i, K::Int);
        as(&MemberSlot<R>::oi, K::OptInt);
        as(&MemberSlot<R>::d, K::Real);
        as(&MemberSlot<R>::od, K::OptReal);
        as(&MemberSlot<R>::b, K::Flag);
        as(&MemberSlot<R>::ob, K::OptFlag);
        as(&MemberSlot<R>::s, K::Text);
        as(&MemberSlot<R>::os, K::OptText);
        as(&MemberSlot<R>::t, K::Time);
        as(&MemberSlot<R>::ot, K::OptTime);
        as(&MemberSlot<R>::l, K::List);
        as(&MemberSlot<R>::ol, K::OptList);
        out.push_back(slot);
    }
    return out;
}

}  // namespace vorn::rec

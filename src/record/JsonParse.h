#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "record/Value.h"

namespace vorn::rec {

// A strict JSON parser for downloads, several times faster than the general one on large batches (a
// catalogue download of 50,000 products is tens of megabytes). It builds the same values: member order
// kept, positive integers unsigned, negative integers signed, numbers with a fraction or exponent (or an
// integer beyond 64 bits) as doubles, strings validated as UTF-8. Nesting deeper than 512 levels is
// refused, and so is an object that names a member twice (where the general parser keeps the last), so
// that every reader of a text sees the same members.
std::optional<Json> parseJsonFast(std::string_view text, std::string* error = nullptr);

// The parse for every other JSON text the program reads (replies, settings, event frames, stored JSON
// texts): the same strict rules — the whole input is the value (nothing after it, a NUL byte included),
// valid UTF-8, nesting limited, no member named twice — answering a discarded value when the text is not
// valid JSON, as the library's non-throwing parse does. The library's own parse stops at a NUL byte and
// has no depth limit.
Json parseJsonText(std::string_view text);
// The same parse of a reply or frame from outside, with the size it can hold: a text longer than `maxBytes`
// is not read at all and answers a discarded value, as a text that is no JSON does.
Json parseJsonText(std::string_view text, size_t maxBytes);

// A scalar as the parser read it, by the same rules (a positive integer unsigned, a negative one signed, a
// fraction, an exponent or an integer beyond 64 bits a double), without a copy: a text points into the input
// or the parser's buffer and stays valid until the read ends.
struct Scalar {
    enum class Kind : uint8_t { Null, Bool, Int, Unsigned, Double, Text };
    Kind kind = Kind::Null;
    bool flag = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string_view text;

    bool isNull() const { return kind == Kind::Null; }
    // The number it holds, an integer as the nearest double; none for any other kind.
    std::optional<double> number() const {
        switch (kind) {
            case Kind::Double:
                return d;
            case Kind::Int:
                return static_cast<double>(i);
            case Kind::Unsigned:
                return static_cast<double>(u);
            default:
                return std::nullopt;
        }
    }
    // The value the general parser builds for it.
    Json toJson() const;
    // The scalar a JSON value holds, its text pointing into the value; false for null, a list or an object.
    bool readFrom(const Json& j);
};

// Checks that `text` is a JSON object parseJsonText would read, building nothing: `onMember` is called with
// each member of the root in order, and with its value when that is a scalar (null for a list or an object;
// the scalar's text is valid during the call). False with `error` set otherwise. For a text that is passed
// on, where only a member or two of it are read.
bool checkJsonObject(std::string_view text, const std::function<void(std::string_view key, const Scalar* value)>& onMember,
                     std::string* error = nullptr);

// The same check of a text whose value may be of any kind.
bool checkJsonText(std::string_view text, std::string* error = nullptr);

// The text of a JSON value written again without the blanks between its tokens, the tokens as they stand;
// nothing when it is not JSON by the rules above. No document is made of it.
std::optional<std::string> compactJsonText(std::string_view text);

// A call passed down and made while the callee runs, never kept: a function object of any kind without a
// copy of it or an allocation.
template <class Sig>
class FunctionRef;
template <class Ret, class... Args>
class FunctionRef<Ret(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<Ret, F&, Args...>) FunctionRef(F&& f)
    noexcept  // NOLINT: made from any callable, as std::function is
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... a) -> Ret { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(a)...); }) {}
    Ret operator()(Args... a) const { return call_(object_, std::forward<Args>(a)...); }

private:
    void* object_;
    Ret (*call_)(void*, Args...);
};

class RootSink;

// A value of a JSON text as the text is read, for a reader that takes it apart itself instead of having a
// document built: a scalar arrives read; an object hands over its members and a list its elements, one at a
// time, each as a reader of its own that is valid during that call. A member or element left unread is read
// through and checked all the same, so the text is held to every rule of parseJsonText (members named
// twice, depth, UTF-8, nothing after the value), and a value's text views stay valid until the read ends.
class ValueReader {
public:
    enum class Kind : uint8_t { Scalar, Object, List };
    Kind kind() const { return kind_; }
    // Kind::Scalar: the value as the parser read it.
    const Scalar& scalar() const { return scalar_; }
    // Kind::Object: each member in the text's order. Kind::List: each element. Once each; nothing otherwise.
    virtual void members(FunctionRef<void(std::string_view key, ValueReader& value)> each) = 0;
    virtual void elements(FunctionRef<void(ValueReader& value)> each) = 0;
    // Kind::Object: its members handed to `sink` as one record of a download's list (beginRecord, each member,
    // endRecord), as streamRoot hands over each object of "data" (instead of members or json).
    virtual void record(RootSink& sink) = 0;
    // The value whole, as parseJsonText builds it (instead of members or elements).
    virtual Json json() = 0;

protected:
    ValueReader() = default;
    ~ValueReader() = default;
    Kind kind_ = Kind::Scalar;
    Scalar scalar_;
};

// Reads `text` through `read`, which gets the root value. False with `error` set when the text is not JSON by
// the rules of parseJsonText, wherever that shows (what `read` did before counts for nothing then); what
// `read` throws leaves here.
bool readJsonText(std::string_view text, FunctionRef<void(ValueReader& root)> read, std::string* error = nullptr);

// Receives a download root {"status", "data": [...], "lastUpdatedTime"} as it is read, without building the
// whole document: every member but "data" arrives whole; each object element of a "data" list arrives as its
// members. A sink may throw to abort the read (its exception leaves streamRoot).
class RootSink {
public:
    virtual ~RootSink() = default;
    virtual void header(std::string_view key, Json&& value) = 0;  // also "data" when it is not a list
    virtual void dataList() = 0;                                  // "data" is a list
    virtual void beginRecord() = 0;
    virtual void member(std::string_view key, Json&& value) = 0;  // a member holding a list or an object
    // A member holding a scalar. A sink that decodes records reads it as it is; by default it arrives as
    // the JSON value it makes.
    virtual void scalarMember(std::string_view key, const Scalar& value) { member(key, value.toJson()); }
    virtual void endRecord() = 0;
    virtual void element(Json&& value) = 0;  // an element of "data" that is not an object
};
// False with `error` set when the text is not well-formed JSON or not an object.
bool streamRoot(std::string_view text, RootSink& sink, std::string* error = nullptr);

// A text as it arrives: each call answers the next piece (valid until the next call), an empty one at the end.
using TextPieces = std::function<std::string_view()>;
// The same read of a text that arrives in pieces, holding only a few hundred kilobytes of it at a time (and
// any one element of "data" whole), so that a download's size does not set what it costs in memory. The
// sink sees what streamRoot shows it; an error names its offset in the whole text.
bool streamRootPieces(const TextPieces& next, RootSink& sink, std::string* error = nullptr);
// A text held whole, handed out in pieces of `pieceBytes`.
TextPieces piecesOf(std::string_view text, size_t pieceBytes = 64 * 1024);

namespace detail {
// Two names alike, compared in place: the readers compare each member's name with the one in its place in the
// object or record before, for every member of every record of a list. Most names are short: up to 16 bytes
// they are compared as two words that may overlap (each within the name), without a call.
[[gnu::always_inline]] inline bool sameName(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    auto word = [](const char* p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8 && n <= 16) return word(x, uint64_t{}) == word(y, uint64_t{}) && word(x + n - 8, uint64_t{}) == word(y + n - 8, uint64_t{});
    if (n >= 4 && n < 8) return word(x, uint32_t{}) == word(y, uint32_t{}) && word(x + n - 4, uint32_t{}) == word(y + n - 4, uint32_t{});
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }
    return std::memcmp(x, y, n) == 0;
}
}  // namespace detail

}  // namespace vorn::rec

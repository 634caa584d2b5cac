#include "record/JsonQuickCheck.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::rec {

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxMembers = 64;
constexpr size_t kSlots = 128;  // twice the members an object may have, so a free slot is always near
// A number of at most this many characters without an exponent is always within a double's range, and
// neither overflows nor comes out as zero when read.
constexpr size_t kMaxNumber = 24;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The names of the object open at one level. Objects of one kind list their members in one order (the
// records of a frame, the lines of a ticket), so each name's hash is first compared with the hash in its
// place in the object before at this level: while every hash so far is the one there, and that object's
// hashes were all different, this object's are too, and so are its names. From the first name out of that
// order on, the names go through a table whose slots are stamped with the object's generation, so that a
// new object starts without clearing it.
struct Names {
    void open() {
        current ^= 1;
        previousCount = count;
        previousDistinct = distinct;
        count = 0;
        inOrder = previousDistinct;
        distinct = true;
        if (++generation == 0) {  // wrapped: old stamps would pass for this object's names
            for (auto& s : slots) s.generation = 0;
            generation = 1;
        }
    }

    // False when the object names it already, or has more members than the table vouches for.
    bool add(std::string_view name, const char* end) {
        const size_t i = count;
        if (i == kMaxMembers) return false;
        const uint64_t h = hashOf(name, end);
        if (inOrder) {
            if (i < previousCount && lists[current ^ 1][i] == h) return keep(name, h);
            // Out of the order: the names so far have different hashes, and go into the table.
            inOrder = false;
            for (size_t k = 0; k < i; ++k) insert(names[k], lists[current][k]);
        }
        return insert(name, h) && keep(name, h);
    }

private:
    struct Slot {
        uint64_t hash = 0;
        std::string_view name;
        uint32_t generation = 0;
    };

    // No more than kMaxMembers are ever kept, so the lists are fixed arrays: a member costs no check of room.
    bool keep(std::string_view name, uint64_t h) {
        lists[current][count] = h;
        names[count] = name;
        ++count;
        return true;
    }

    bool insert(std::string_view name, uint64_t h) {
        for (size_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            Slot& s = slots[i];
            if (s.generation != generation) {
                // Member by member: a whole slot built aside and copied in made the store wait on its parts.
                s.hash = h;
                s.name = name;
                s.generation = generation;
                return true;
            }
            if (s.hash == h) {
                if (s.name == name) return false;
                distinct = false;  // two names of one hash: this object's hashes cannot vouch for the next
            }
        }
    }

    // `end`: the end of the text the name stands in, so that a short name is read in one load where the text
    // goes on far enough after it.
    static uint64_t hashOf(std::string_view s, const char* end) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
        uint64_t w = 0;
        if (s.size() >= 8) {
            size_t i = 0;
            for (; i + 8 < s.size(); i += 8) {
                std::memcpy(&w, s.data() + i, 8);
                h = (h ^ w) * 0xff51afd7ed558ccdull;
                h ^= h >> 32;
            }
            std::memcpy(&w, s.data() + s.size() - 8, 8);  // the last eight, over the chunk before if need be
        } else if (end - s.data() >= 8) {
            // Only the name's own bytes: a name's hash must not depend on what follows it.
            std::memcpy(&w, s.data(), 8);
            if (s.empty()) w = 0;
            else if constexpr (std::endian::native == std::endian::little) w &= ~uint64_t{0} >> (64 - 8 * s.size());
            else w &= ~uint64_t{0} << (64 - 8 * s.size());
        } else {
            for (size_t i = 0; i < s.size(); ++i) w |= uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
        }
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 29);
    }

    // The hashes of this object's names and of the object's before, in their order (the two lists trade
    // places when an object opens), and this object's names (views into its text, which the table needs
    // only while the object is read).
    std::array<uint64_t, kMaxMembers> lists[2]{};
    int current = 0;
    size_t count = 0, previousCount = 0;
    std::array<std::string_view, kMaxMembers> names{};
    bool inOrder = false;
    bool distinct = true, previousDistinct = false;
    std::array<Slot, kSlots> slots{};
    uint32_t generation = 0;
};

// The first byte from `p` on that a string's plain run cannot hold: a quote, a backslash, a control
// character or the start of a multi-byte character; `end` when there is none.
const char* findSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared as signed bytes, those from 0x80 on are negative: one comparison finds them and the
        // control characters.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
        if (const int mask = _mm_movemask_epi8(special)) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    }
    return end;
}

// The length of the well-formed UTF-8 character at `p` (no overlong form, no surrogate, nothing past
// U+10FFFF), or 0.
int utf8Length(const char* p, const char* end) {
    const ptrdiff_t left = end - p;
    auto at = [&](int i) { return static_cast<unsigned char>(p[i]); };
    auto follows = [&](int i) { return (at(i) & 0xC0) == 0x80; };
    const unsigned char c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !follows(1) || !follows(2)) return 0;
        if ((c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) > 0x9F)) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !follows(1) || !follows(2) || !follows(3)) return 0;
        if ((c == 0xF0 && at(1) < 0x90) || (c == 0xF4 && at(1) > 0x8F)) return 0;
        return 4;
    }
    return 0;
}

using OnMember = FunctionRef<void(std::string_view, std::string_view)>;

class Scanner {
public:
    Scanner(std::string_view text, std::deque<Names>& levels) : p_(text.data()), end_(text.data() + text.size()), levels_(levels) {}

    bool root(const OnMember& onMember) {
        skipSpace();
        if (p_ == end_ || *p_ != '{' || !object(1, &onMember)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ < end_ && isSpace(*p_)) ++p_;
    }

    // At the '{' of an object standing at nesting level `depth` (the root's is 1).
    bool object(int depth, const OnMember* onMember) {
        if (depth > kMaxDepth) return false;
        // A deque keeps the levels above where they are while a deeper one is added.
        while (levels_.size() < static_cast<size_t>(depth)) levels_.emplace_back();
        Names& names = levels_[static_cast<size_t>(depth) - 1];
        names.open();
        if (opensEmpty('}')) return true;
        for (bool more = true; more;) {
            if (p_ == end_ || *p_ != '"') return false;
            const char* const keyStart = p_ + 1;
            bool escaped = false;
            // A name with an escape would be compared with the others as it reads, not as it is written.
            if (!string(escaped) || escaped) return false;
            const std::string_view key(keyStart, static_cast<size_t>(p_ - 1 - keyStart));
            if (!names.add(key, end_)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            const char* const valueStart = p_;
            if (!value(depth)) return false;
            if (onMember) (*onMember)(key, std::string_view(valueStart, static_cast<size_t>(p_ - valueStart)));
            if (!separator('}', more)) return false;
        }
        return true;
    }

    bool array(int depth) {
        if (depth > kMaxDepth) return false;
        if (opensEmpty(']')) return true;
        for (bool more = true; more;) {
            if (!value(depth)) return false;
            if (!separator(']', more)) return false;
        }
        return true;
    }

    // At a container's opening bracket: past it and the blanks after; true when `close` follows at once.
    bool opensEmpty(char close) {
        ++p_;
        skipSpace();
        if (p_ == end_ || *p_ != close) return false;
        ++p_;
        return true;
    }

    // After a member or an element: `more` when a comma follows, not when the container's `close` ends it;
    // false for anything else.
    bool separator(char close, bool& more) {
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == ',') {
            ++p_;
            skipSpace();
            more = true;
            return true;
        }
        if (*p_ != close) return false;
        ++p_;
        more = false;
        return true;
    }

    // A value inside a container standing at `depth`. What must follow it (a comma, a closing bracket or
    // blanks) is the container's to check, which also refuses "truex" and "01".
    bool value(int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(depth + 1, nullptr);
            case '[':
                return array(depth + 1);
            case '"': {
                bool escaped = false;
                return string(escaped);
            }
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
        p_ += word.size();
        return true;
    }

    bool number() {
        const char* const start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && isDigit(*p_)) ++p_;
        } else {
            return false;
        }
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        // An exponent can take a number out of a double's range: the full reader says whether it does.
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) return false;
        return static_cast<size_t>(p_ - start) <= kMaxNumber;
    }

    // At a string's opening quote; past its closing quote after. Of the escapes only those of one character
    // are vouched for: a \u escape may stand for half a character.
    bool string(bool& escaped) {
        ++p_;
        for (;;) {
            p_ = findSpecial(p_, end_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (end_ - p_ < 2) return false;
                switch (p_[1]) {
                    case '"':
                    case '\\':
                    case '/':
                    case 'b':
                    case 'f':
                    case 'n':
                    case 'r':
                    case 't':
                        break;
                    default:
                        return false;
                }
                escaped = true;
                p_ += 2;
                continue;
            }
            if (c < 0x20) return false;
            const int n = utf8Length(p_, end_);
            if (n == 0) return false;
            p_ += n;
        }
    }

    const char* p_;
    const char* const end_;
    std::deque<Names>& levels_;
};

}  // namespace

bool quickCheckObject(std::string_view text, FunctionRef<void(std::string_view key, std::string_view value)> onMember) {
    // The name tables of this thread are kept from one text to the next; a check made from inside `onMember`
    // gets tables of its own.
    thread_local std::deque<Names> kept;
    thread_local bool lent = false;
    if (lent) {
        std::deque<Names> own;
        return Scanner(text, own).root(onMember);
    }
    struct Lend {
        bool& lent;
        explicit Lend(bool& l) : lent(l) { lent = true; }
        ~Lend() { lent = false; }
    } lend(lent);
    return Scanner(text, kept).root(onMember);
}

}  // namespace vorn::rec

#include "record/JsonParse.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace vorn::rec {

namespace {

namespace od = simdjson::ondemand;

constexpr int kMaxDepth = 512;

// The member names of the object open at each nesting level, to refuse a repeated one in time linear in
// the object's size. The records of a download list their members in one order: while an object follows
// the order of the object before it at its level (whose names were all different), a name is checked by
// one comparison. From the first name out of that order on, a name is compared with the object's names
// before it while there are few of them (a frame or a single record, read by a reader of its own, whose
// first object has no order to follow), and past that goes through a hash table, which a level keeps from
// one object to the next, starting a new generation for each instead of clearing it.
class MemberNames {
    // Names in the order they came, each appended inline: every member of every object is.
    class NameList {
    public:
        size_t size() const { return size_; }
        size_t capacity() const { return names_.size(); }
        std::string_view operator[](size_t i) const { return names_[i]; }
        const std::string_view* begin() const { return names_.data(); }
        const std::string_view* end() const { return names_.data() + size_; }
        [[gnu::always_inline]] void push_back(std::string_view name) {
            if (size_ == names_.size()) [[unlikely]]
                names_.resize(std::max<size_t>(16, size_ * 2));
            names_[size_++] = name;
        }
        void clear() { size_ = 0; }
        void swap(NameList& other) {
            names_.swap(other.names_);
            std::swap(size_, other.size_);
        }

    private:
        std::vector<std::string_view> names_;  // the room; the first size_ are the names
        size_t size_ = 0;
    };

public:
    void open(int depth) {
        if (levels_.size() <= static_cast<size_t>(depth)) levels_.resize(static_cast<size_t>(depth) + 1);
        Level& l = levels_[static_cast<size_t>(depth)];
        l.previous.swap(l.current);
        l.current.clear();
        l.hashing = false;
        l.scanning = false;
        l.count = 0;
        if (++l.generation == 0) {  // wrapped: old stamps would pass for the new object's names
            for (auto& s : l.slots) s.generation = 0;
            l.generation = 1;
        }
    }

    // Before another text: the names kept point into the text before, whose room the next text may take, and
    // its order would pass a repeated name of the next one as a name in its place. The tables' room is kept.
    void forget() {
        for (Level& l : levels_) {
            l.previous.clear();
            l.current.clear();
        }
    }

    // The room the tables hold, to tell a reader kept after a large text from one worth keeping.
    size_t heldBytes() const {
        size_t n = 0;
        for (const Level& l : levels_)
            n += (l.previous.capacity() + l.current.capacity()) * sizeof(std::string_view) + l.slots.capacity() * sizeof(Slot);
        return n;
    }

    // False when `name` is already a member of the object open at `depth`. The name must outlive the parse.
    // The name in the order of the object before is told here; anything else in `addOutOfOrder`.
    [[gnu::always_inline]] bool add(int depth, std::string_view name) {
        Level& l = levels_[static_cast<size_t>(depth)];
        if (!l.hashing && !l.scanning) {
            const size_t i = l.current.size();
            if (i < l.previous.size() && detail::sameName(l.previous[i], name)) {
                l.current.push_back(name);
                return true;
            }
        }
        return addOutOfOrder(depth, name);
    }

    // The key that starts at `from`, in the text from `begin` to `end`, when it is the name in its place in the
    // object before at `depth` and that name stood in the text as it is (no escape in it): then it ends at
    // the quote after those bytes, and it is added. False (nothing added) for any other key.
    [[gnu::always_inline]] bool addAsBefore(int depth, const char* from, const char* begin, const char* end, std::string_view& key) {
        Level& l = levels_[static_cast<size_t>(depth)];
        if (l.hashing || l.scanning) return false;
        const size_t i = l.current.size();
        if (i >= l.previous.size()) return false;
        const std::string_view before = l.previous[i];
        const auto at = [](const char* p) { return reinterpret_cast<uintptr_t>(p); };
        // A name unescaped into the parser's buffer may hold a quote: it is no pattern for the text's bytes.
        if (at(before.data()) < at(begin) || at(before.data()) >= at(end)) return false;
        if (at(from) + before.size() >= at(end) || from[before.size()] != '"') return false;
        const std::string_view here(from, before.size());
        if (!detail::sameName(before, here)) return false;
        key = here;
        l.current.push_back(key);
        return true;
    }

private:
    // A name out of the order of the object before, or one past its names, or any name once the object has
    // left that order.
    [[gnu::noinline]] bool addOutOfOrder(int depth, std::string_view name) {
        Level& l = levels_[static_cast<size_t>(depth)];
        if (!l.hashing) {
            const size_t i = l.current.size();
            // A small object (a frame, a record read on its own) is checked against its names so far: cheaper
            // than hashing them all, and than the table a reader makes for its first object.
            if (i < kScanned) {
                if (!l.scanning) {
                    // Out of the order: the names so far are no longer known to differ. A bit for each name's
                    // length and ends spares comparing the names that cannot be the same.
                    l.scanning = true;
                    l.seen.fill(0);
                    for (std::string_view n : l.current) mark(l, n);
                }
                if (mark(l, name))
                    for (std::string_view n : l.current)
                        if (n == name) return false;
                l.current.push_back(name);
                return true;
            }
            l.hashing = true;
            for (std::string_view n : l.current) insert(l, n);
        }
        if (!insert(l, name)) return false;
        l.current.push_back(name);
        return true;
    }

    static constexpr size_t kScanned = 64;
    struct Slot {
        size_t hash = 0;
        std::string_view name;
        uint32_t generation = 0;
    };
    struct Level {
        NameList previous, current;
        bool hashing = false;
        bool scanning = false;
        std::array<uint64_t, 4> seen{};  // while scanning: the bits of the names so far
        std::vector<Slot> slots;
        uint32_t generation = 0;
        size_t count = 0;
    };

    // Sets the name's bit; true when it was set already (a name that may be the same as one before).
    static bool mark(Level& l, std::string_view name) {
        const size_t b =
            name.empty()
                ? 0
                : (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 + static_cast<unsigned char>(name.back())) & 255;
        const uint64_t bit = uint64_t{1} << (b & 63);
        const bool was = (l.seen[b >> 6] & bit) != 0;
        l.seen[b >> 6] |= bit;
        return was;
    }

    static bool insert(Level& l, std::string_view name) {
        if ((l.count + 1) * 2 > l.slots.size()) grow(l);
        const size_t h = std::hash<std::string_view>{}(name);
        const size_t mask = l.slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = l.slots[i];
            if (s.generation != l.generation) {
                s = Slot{h, name, l.generation};
                ++l.count;
                return true;
            }
            if (s.hash == h && s.name == name) return false;
        }
    }

    static void grow(Level& l) {
        std::vector<Slot> old(l.slots.empty() ? 32 : l.slots.size() * 2);
        old.swap(l.slots);
        const size_t mask = l.slots.size() - 1;
        for (const Slot& s : old) {
            if (s.generation != l.generation) continue;
            size_t i = s.hash & mask;
            while (l.slots[i].generation == l.generation) i = (i + 1) & mask;
            l.slots[i] = s;
        }
    }

    std::vector<Level> levels_;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

class Reader {
public:
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next text to read, which stood at `offset` of the whole (errors name the place in the whole). The
    // room of the text before, the parser's buffers and the name tables are used again: nothing else of the
    // text before is kept.
    void reset(std::string_view text, size_t offset = 0) {
        const size_t need = text.size() + simdjson::SIMDJSON_PADDING;
        if (need > capacity_) {
            input_.reset(new (std::nothrow) char[need]);
            capacity_ = input_ ? need : 0;
        }
        size_ = input_ ? text.size() : 0;
        if (input_) {
            if (!text.empty()) std::memcpy(input_.get(), text.data(), text.size());
            std::memset(input_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        }
        outOfMemory_ = !input_;
        offset_ = offset;
        doc_ = od::document();
        names_.forget();
        for (auto& level : gathered_) level.clear();
        error_.clear();
        started_ = false;
        rootTokenEnd_ = nullptr;
    }

    // The room it holds for its next text: a reader used on one large text is not kept for the small ones after.
    size_t heldBytes() const { return capacity_ + parser_.capacity() * 8 + names_.heldBytes(); }

    // `depth`: the level the value stands at (1 for a whole text).
    bool document(Json& out, int depth = 1) {
        if (!begin()) return false;
        od::json_type t;
        if (auto e = doc_.type().get(t)) return fail(e);
        switch (t) {
            case od::json_type::object: {
                od::object o;
                if (auto e = doc_.get_object().get(o)) return fail(e);
                if (!object(o, out, depth)) return false;
                break;
            }
            case od::json_type::array: {
                od::array a;
                if (auto e = doc_.get_array().get(a)) return fail(e);
                if (!array(a, out, depth)) return false;
                break;
            }
            default:
                if (!scalar(doc_, t, out, true)) return false;
        }
        return finish();
    }

    bool stream(RootSink& sink) {
        if (!begin()) return false;
        od::json_type t;
        if (auto e = doc_.type().get(t)) return fail(e);
        if (t != od::json_type::object) return fail("expected an object");
        od::object root;
        if (auto e = doc_.get_object().get(root)) return fail(e);
        const bool read = members(root, 1, [&](std::string_view key, od::value& v) {
            od::json_type vt;
            if (auto e = v.type().get(vt)) return fail(e);
            if (key != "data" || vt != od::json_type::array) {
                Json j;
                if (!value(v, j, 1)) return false;
                sink.header(key, std::move(j));
                return true;
            }
            od::array list;
            if (auto e = v.get_array().get(list)) return fail(e);
            sink.dataList();
            return records(list, sink);
        });
        return read && finish();
    }

    // The same checks as `document`, building nothing: the root must be an object, each of whose members
    // `onMember` sees with its scalar value (or none).
    bool check(const std::function<void(std::string_view, const Scalar*)>& onMember, bool anyKind) {
        if (!begin()) return false;
        od::json_type t;
        if (auto e = doc_.type().get(t)) return fail(e);
        if (anyKind) {
            if (t == od::json_type::array) {
                od::array a;
                if (auto e = doc_.get_array().get(a)) return fail(e);
                return walkElements(a, 1) && finish();
            }
            if (t != od::json_type::object) {
                Scalar s;
                return scalar(doc_, t, s, true) && finish();
            }
        } else if (t != od::json_type::object) {
            return fail("expected an object");
        }
        od::object root;
        if (auto e = doc_.get_object().get(root)) return fail(e);
        const bool read = members(root, 1, [&](std::string_view key, od::value& v) {
            od::json_type vt;
            if (auto e = v.type().get(vt)) return fail(e);
            if (vt == od::json_type::object || vt == od::json_type::array) {
                if (onMember) onMember(key, nullptr);
                return walk(v, vt, 1);
            }
            Scalar s;
            if (!scalar(v, vt, s, false)) return false;
            if (onMember) onMember(key, &s);
            return true;
        });
        return read && finish();
    }

    // A list of elements of a download's "data" list, as `stream` reads them.
    bool recordList(RootSink& sink) {
        if (!begin()) return false;
        od::array list;
        if (auto e = doc_.get_array().get(list)) return fail(e);
        return records(list, sink) && finish();
    }

    // The whole text through `f`, which reads what it wants of it; the rest is read through and checked.
    bool read(FunctionRef<void(ValueReader&)> f) {
        if (!begin()) return false;
        Pull root(*this, 1);
        try {
            if (!root.openRoot()) return false;
            f(root);
            if (!root.finish()) return false;
        } catch (const Failed&) {
            return false;
        }
        return finish();
    }

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    // An error found outside the reader, at `at` of the whole text.
    void failAtOffset(std::string what, size_t at) {
        if (error_.empty()) error_ = std::move(what) + " at offset " + std::to_string(at);
    }

private:
    // Thrown through a reader's calls when the text breaks a rule; error_ says which.
    struct Failed {};

    // One value handed to a ValueReader's caller. `depth_` is the depth it has as an object or a list.
    class Pull final : public ValueReader {
    public:
        Pull(Reader& r, int depth) : r_(r), depth_(depth) {}
        Pull(const Pull&) = delete;
        Pull& operator=(const Pull&) = delete;

        // A member's or an element's value: a scalar is read at once, an object or a list is opened.
        bool open(od::value& v) {
            od::json_type t;
            if (auto e = v.type().get(t)) return r_.fail(e);
            switch (t) {
                case od::json_type::object:
                    kind_ = Kind::Object;
                    if (depth_ > kMaxDepth) return r_.fail("nesting too deep");
                    if (auto e = v.get_object().get(object_)) return r_.fail(e);
                    return true;
                case od::json_type::array:
                    kind_ = Kind::List;
                    if (depth_ > kMaxDepth) return r_.fail("nesting too deep");
                    if (auto e = v.get_array().get(array_)) return r_.fail(e);
                    return true;
                default:
                    kind_ = Kind::Scalar;
                    return r_.scalar(v, t, scalar_, false);
            }
        }
        bool openRoot() {
            od::json_type t;
            if (auto e = r_.doc_.type().get(t)) return r_.fail(e);
            switch (t) {
                case od::json_type::object:
                    kind_ = Kind::Object;
                    if (auto e = r_.doc_.get_object().get(object_)) return r_.fail(e);
                    return true;
                case od::json_type::array:
                    kind_ = Kind::List;
                    if (auto e = r_.doc_.get_array().get(array_)) return r_.fail(e);
                    return true;
                default:
                    kind_ = Kind::Scalar;
                    return r_.scalar(r_.doc_, t, scalar_, true);
            }
        }

        void members(FunctionRef<void(std::string_view, ValueReader&)> each) override {
            if (kind_ != Kind::Object || used_) return;
            used_ = true;
            const bool read = r_.members(object_, depth_, [&](std::string_view key, od::value& v) {
                Pull member(r_, depth_ + 1);
                if (!member.open(v)) return false;
                each(key, member);
                return member.finish();
            });
            if (!read) throw Failed{};
        }

        void elements(FunctionRef<void(ValueReader&)> each) override {
            if (kind_ != Kind::List || used_) return;
            used_ = true;
            for (auto element : array_) {
                od::value x;
                if (auto e = element.get(x)) {
                    r_.fail(e);
                    throw Failed{};
                }
                Pull value(r_, depth_ + 1);
                if (!value.open(x)) throw Failed{};
                each(value);
                if (!value.finish()) throw Failed{};
            }
        }

        void record(RootSink& sink) override {
            if (kind_ != Kind::Object || used_) return;
            used_ = true;
            if (!r_.record(object_, depth_, sink)) throw Failed{};
        }

        Json json() override {
            if (kind_ == Kind::Scalar) return scalar_.toJson();
            if (used_) return Json();
            used_ = true;
            Json out;
            const bool read = kind_ == Kind::Object ? r_.object(object_, out, depth_) : r_.array(array_, out, depth_);
            if (!read) throw Failed{};
            return out;
        }

        // What the caller left unread, read through and checked.
        bool finish() {
            if (kind_ == Kind::Scalar || used_) return true;
            used_ = true;
            if (kind_ == Kind::List) return r_.walkElements(array_, depth_);
            return r_.members(object_, depth_, [&](std::string_view, od::value& m) {
                od::json_type mt;
                if (auto e = m.type().get(mt)) return r_.fail(e);
                return r_.walk(m, mt, depth_);
            });
        }

    private:
        Reader& r_;
        int depth_;
        bool used_ = false;
        od::object object_;
        od::array array_;
    };

    bool walkElements(od::array& a, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        for (auto element : a) {
            od::value x;
            if (auto e = element.get(x)) return fail(e);
            od::json_type xt;
            if (auto e = x.type().get(xt)) return fail(e);
            if (!walk(x, xt, depth)) return false;
        }
        return true;
    }

    // Reads a value through to its end by the rules of `value`, keeping nothing.
    bool walk(od::value& v, od::json_type t, int depth) {
        switch (t) {
            case od::json_type::object: {
                if (depth + 1 > kMaxDepth) return fail("nesting too deep");
                od::object o;
                if (auto e = v.get_object().get(o)) return fail(e);
                return members(o, depth + 1, [&](std::string_view, od::value& m) {
                    od::json_type mt;
                    if (auto e = m.type().get(mt)) return fail(e);
                    return walk(m, mt, depth + 1);
                });
            }
            case od::json_type::array: {
                od::array a;
                if (auto e = v.get_array().get(a)) return fail(e);
                return walkElements(a, depth + 1);
            }
            default: {
                Scalar s;
                return scalar(v, t, s, false);
            }
        }
    }

    bool begin() {
        if (outOfMemory_) {
            error_ = "out of memory";
            return false;
        }
        if (auto e = parser_.iterate(input_.get(), size_, capacity_).get(doc_)) return fail(e);
        started_ = true;
        return true;
    }

    bool finish() {
        if (rootTokenEnd_ ? rootTokenEnd_ != end() : !atEnd())
            return rootTokenEnd_ ? failAt("unexpected text after the value", rootTokenEnd_) : fail("unexpected text after the value");
        return true;
    }

    // The document's iterator answers no location once it is past the last token.
    bool atEnd() {
        const char* at = nullptr;
        return doc_.current_location().get(at) == simdjson::OUT_OF_BOUNDS;
    }

    bool fail(simdjson::error_code e) { return fail(simdjson::error_message(e)); }
    // Every error names where the text went wrong; past the last token the iterator has no place to
    // answer, and the place is the end of the text.
    bool fail(std::string what) {
        const char* at = nullptr;
        if (!started_ || doc_.current_location().get(at) != simdjson::SUCCESS) at = end();
        return failAt(std::move(what), at);
    }
    bool failAt(std::string what, const char* at) {
        if (!error_.empty()) return false;
        error_ = std::move(what) + " at offset " + std::to_string(offset_ + static_cast<size_t>(at - input_.get()));
        return false;
    }

    // Every element of the "data" list: objects arrive member by member, anything else whole.
    bool records(od::array& list, RootSink& sink) {
        for (auto element : list) {
            od::value e;
            if (auto err = element.get(e)) return fail(err);
            od::json_type t;
            if (auto err = e.type().get(t)) return fail(err);
            if (t != od::json_type::object) {
                Json j;
                if (!value(e, j, 2)) return false;
                sink.element(std::move(j));
                continue;
            }
            od::object o;
            if (auto err = e.get_object().get(o)) return fail(err);
            if (!record(o, 3, sink)) return false;
        }
        return true;
    }

    // The members of the object `o`, which stands at `depth`, handed to `sink` as one record.
    bool record(od::object& o, int depth, RootSink& sink) {
        sink.beginRecord();
        const bool read = members(o, depth, [&](std::string_view key, od::value& v) {
            od::json_type vt;
            if (auto err = v.type().get(vt)) return fail(err);
            if (vt == od::json_type::object || vt == od::json_type::array) {
                Json j;
                if (!value(v, j, depth)) return false;
                sink.member(key, std::move(j));
                return true;
            }
            // A scalar goes to the sink as read: a record's field takes it without a JSON value between.
            Scalar s;
            if (!scalar(v, vt, s, false)) return false;
            sink.scalarMember(key, s);
            return true;
        });
        if (!read) return false;
        sink.endRecord();
        return true;
    }

    // Calls `onMember` with each member of `o` in order; a repeated name fails the read.
    template <class F>
    bool members(od::object& o, int depth, F&& onMember) {
        names_.open(depth);
        for (auto member : o) {
            od::field f;
            if (auto e = std::move(member).get(f)) return fail(e);
            std::string_view key;
            // Most keys are the name in their place in the object before: told by one comparison, which also
            // finds where the key ends.
            if (names_.addAsBefore(depth, f.key().raw(), input_.get(), end(), key)) {
                if (!onMember(key, f.value())) return false;
                continue;
            }
            if (!plainKey(f, key)) {
                if (auto e = f.unescaped_key().get(key)) return fail(e);
            }
            // The key lives in the input or the parser's string buffer until the parse ends, as the table needs.
            if (!names_.add(depth, key)) {
                constexpr size_t shown = 64;
                return fail("repeated member \"" + std::string(key.substr(0, shown)) + (key.size() > shown ? "..." : "") + "\"");
            }
            if (!onMember(key, f.value())) return false;
        }
        return true;
    }

    bool value(od::value& v, Json& out, int depth) {
        od::json_type t;
        if (auto e = v.type().get(t)) return fail(e);
        switch (t) {
            case od::json_type::object: {
                od::object o;
                if (auto e = v.get_object().get(o)) return fail(e);
                return object(o, out, depth + 1);
            }
            case od::json_type::array: {
                od::array a;
                if (auto e = v.get_array().get(a)) return fail(e);
                return array(a, out, depth + 1);
            }
            default:
                return scalar(v, t, out, false);
        }
    }

    // The members are gathered first and moved into the object at once: the object's own list holds its
    // names as constants, so each time it grew it copied every member read before, values and all.
    bool object(od::object& o, Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        if (gathered_.size() <= static_cast<size_t>(depth)) gathered_.resize(static_cast<size_t>(depth) + 1);
        std::vector<std::pair<std::string, Json>>& read = gathered_[static_cast<size_t>(depth)];
        read.clear();
        const bool ok = members(o, depth, [&](std::string_view key, od::value& v) {
            read.emplace_back(std::string(key), Json());
            return value(v, read.back().second, depth);
        });
        out = Json::object();
        if (ok) {
            auto& obj = out.get_ref<Json::object_t&>();
            obj.reserve(read.size());
            for (auto& [key, v] : read) obj.Container::emplace_back(std::move(key), std::move(v));
        }
        read.clear();
        return ok;
    }

    bool array(od::array& a, Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        out = Json::array();
        auto& arr = out.get_ref<Json::array_t&>();
        for (auto element : a) {
            od::value v;
            if (auto e = element.get(v)) return fail(e);
            arr.emplace_back();
            if (!value(v, arr.back(), depth)) return false;
        }
        return true;
    }

    template <class V>
    bool scalar(V& v, od::json_type t, Json& out, bool root) {
        Scalar s;
        if (!scalar(v, t, s, root)) return false;
        out = s.toJson();
        return true;
    }

    template <class V>
    bool scalar(V& v, od::json_type t, Scalar& out, bool root) {
        switch (t) {
            case od::json_type::string: {
                std::string_view s;
                if (!root && plainString(rawToken(v), s)) {
                    // The value is still consumed: the iterator checks what follows it only when it moves past
                    // it itself (skipping an unread value would take `"b":1` after it for a member).
                    od::raw_json_string raw;
                    if (auto e = v.get_raw_json_string().get(raw)) return fail(e);
                    out.kind = Scalar::Kind::Text;
                    out.text = s;
                    return true;
                }
                if (auto e = v.get_string().get(s)) return fail(e);
                out.kind = Scalar::Kind::Text;
                out.text = s;
                return true;
            }
            case od::json_type::boolean: {
                if (root) return rootLiteral(v, out);
                bool b = false;
                if (auto e = v.get_bool().get(b)) return fail(e);
                out.kind = Scalar::Kind::Bool;
                out.flag = b;
                return true;
            }
            case od::json_type::null: {
                if (root) return rootLiteral(v, out);
                bool isNull = false;
                if (auto e = v.is_null().get(isNull)) return fail(e);
                if (!isNull) return fail("invalid literal");
                out.kind = Scalar::Kind::Null;
                return true;
            }
            case od::json_type::number:
                return number(v, out, root);
            default:
                return fail("unexpected character");
        }
    }

    // A whole document that is one literal is read from its text: the library's root check of true, false
    // and null looks at the wrong byte after the word and lets "falsey" or "nullf " pass.
    template <class V>
    bool rootLiteral(V& v, Scalar& out) {
        std::string_view token = rawToken(v);
        rootTokenEnd_ = token.data() + token.size();
        while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
        if (token == "null") {
            out.kind = Scalar::Kind::Null;
            return true;
        }
        if (token != "true" && token != "false") return failAt("invalid literal", token.data());
        out.kind = Scalar::Kind::Bool;
        out.flag = token == "true";
        return true;
    }

    // Numbers are read from their text, not through the library's getters: simdjson 3.0 reads a fraction
    // of more than 19 digits wrongly (0.12345678901234567890123 came out as 4.8e-05) and refuses integers
    // beyond 64 bits. Positive integers are unsigned and negative ones signed ("-0" too), as the general
    // parser reads them; a fraction or exponent, or an integer beyond 64 bits, makes a double.
    template <class V>
    bool number(V& v, Scalar& out, bool root) {
        std::string_view token = rawToken(v);
        // A root scalar read from its text is not consumed: the end of its token (which runs up to the next
        // token) stands for the end of the value.
        if (root) rootTokenEnd_ = token.data() + token.size();
        while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
        const char* const begin = token.data();
        const char* const end = begin + token.size();
        const char* p = begin;
        // The digits are summed as they are checked: most numbers (ids, counts, prices) are whole or short
        // decimals, read in this one pass. Past 19 digits the sum is left and the text read again below.
        uint64_t sum = 0;
        int count = 0;
        auto digits = [&] {
            const char* from = p;
            for (; p < end && *p >= '0' && *p <= '9'; ++p) {
                if (count < 19) sum = sum * 10 + static_cast<uint64_t>(*p - '0');
                ++count;
            }
            return p > from;
        };
        const bool negative = p < end && *p == '-';
        if (negative) ++p;
        if (p < end && *p == '0') {
            ++p;
            ++count;
        } else if (!digits()) {
            return fail("bad number");
        }
        int fraction = -1;  // the digits after the point; -1: none
        if (p < end && *p == '.') {
            ++p;
            const int before = count;
            if (!digits()) return fail("bad number");
            fraction = count - before;
        }
        bool exponent = false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            exponent = true;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (!digits()) return fail("bad number");
        }
        if (p != end) return fail("bad number");
        if (fraction < 0 && !exponent) {
            if (negative && count <= 18) {
                out.kind = Scalar::Kind::Int;
                out.i = -static_cast<int64_t>(sum);
                return true;
            }
            if (!negative && count <= 19) {
                out.kind = Scalar::Kind::Unsigned;
                out.u = sum;
                return true;
            }
            if (negative) {
                int64_t i = 0;
                auto r = std::from_chars(begin, end, i);
                if (r.ec == std::errc() && r.ptr == end) {
                    out.kind = Scalar::Kind::Int;
                    out.i = i;
                    return true;
                }
            } else {
                uint64_t u = 0;
                auto r = std::from_chars(begin, end, u);
                if (r.ec == std::errc() && r.ptr == end) {
                    out.kind = Scalar::Kind::Unsigned;
                    out.u = u;
                    return true;
                }
            }
        }
        // A fraction of at most 15 digits in all (a price, an amount) is its digits over a power of ten: both
        // are exact doubles, and the one division rounds the exact quotient as the full conversion rounds the
        // text.
        if (fraction >= 0 && !exponent && count <= 15) {
            static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double d = static_cast<double>(sum) / kPowers[fraction];
            out.kind = Scalar::Kind::Double;
            out.d = negative ? -d : d;
            return true;
        }
        double d = 0;
        auto r = std::from_chars(begin, end, d);
        if (r.ec != std::errc() || r.ptr != end) return fail("number out of range");
        out.kind = Scalar::Kind::Double;
        out.d = d;
        return true;
    }

    // Most names and texts have no escape: they are read straight from the input, which the library has
    // already checked for UTF-8 and control characters, instead of being copied through its unescaping.
    static bool plainKey(od::field& f, std::string_view& key) {
        const char* const from = f.key().raw();
        const char* const at = quoteOrEscape(from);
        if (*at != '"') return false;
        key = std::string_view(from, static_cast<size_t>(at - from));
        return true;
    }
    // `token` runs from the opening quote to the next token: the closing quote, then white space only.
    static bool plainString(std::string_view token, std::string_view& text) {
        while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
        if (token.size() < 2 || token.back() != '"') return false;
        text = token.substr(1, token.size() - 2);
        // Within a string the first quote or backslash is its closing quote unless it has an escape.
        return quoteOrEscape(text.data()) == text.data() + text.size();
    }
    // The first '"' or '\\' from `p` on, in a string of the input: read eight bytes at a time, as every name
    // and text is. The string's closing quote stands in the text, and the padding after the text lets the
    // word holding it be read whole.
    static const char* quoteOrEscape(const char* p) {
        static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
        constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        for (;; p += 8) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            const uint64_t quote = w ^ (ones * '"'), escape = w ^ (ones * '\\');
            // A byte that is the character reads as zero here; the lowest marked byte is the first such.
            const uint64_t hit = ((quote - ones) & ~quote & highs) | ((escape - ones) & ~escape & highs);
            if (hit) return p + (std::countr_zero(hit) >> 3);
        }
    }

    static std::string_view rawToken(od::value& v) { return v.raw_json_token(); }
    static std::string_view rawToken(od::document& d) {
        std::string_view token;
        return d.raw_json_token().get(token) == simdjson::SUCCESS ? token : std::string_view();
    }

    const char* end() const { return input_.get() + size_; }

    // The text, with the parser's padding after it.
    std::unique_ptr<char[]> input_;
    size_t capacity_ = 0;
    size_t size_ = 0;
    bool outOfMemory_ = false;
    size_t offset_ = 0;
    od::parser parser_;
    od::document doc_;
    MemberNames names_;
    // The members of the object being read at each depth (a deque: a deeper level added keeps the others
    // where they are).
    std::deque<std::vector<std::pair<std::string, Json>>> gathered_;
    std::string error_;
    bool started_ = false;
    const char* rootTokenEnd_ = nullptr;
};

// The readers of one thread, kept from one text to the next: a reader's parser, text room and name tables are
// made once instead of for each of the many small texts (frames, replies, stored texts). A read lends one
// for its duration, so a caller that reads another text during a read gets a reader of its own. One larger
// reader is kept beside them for the large replies that come again and again (the pending online orders,
// a megabyte for a busy day's list, read at every poll): made afresh, its parser's room of ten times the
// text was taken from the system and given back, page by page, at each read. A reader left holding more
// (after a download of tens of megabytes) is let go.
class Readers {
public:
    // A reader holding more than this for its next text is not one of the small ones.
    static constexpr size_t kKeptBytes = 1024 * 1024;
    static constexpr size_t kKept = 4;
    // The most the larger reader may hold, and the text from which a read takes it.
    static constexpr size_t kLargeKeptBytes = 32 * 1024 * 1024;
    static constexpr size_t kLargeText = 64 * 1024;

    ~Readers() { gone_ = true; }

    static std::unique_ptr<Reader> take(size_t textBytes) {
        if (!gone_) {
            Readers& mine = readers();
            if (textBytes >= kLargeText && mine.large_) return std::move(mine.large_);
            auto& free = mine.free_;
            if (!free.empty()) {
                std::unique_ptr<Reader> r = std::move(free.back());
                free.pop_back();
                return r;
            }
        }
        return std::make_unique<Reader>();
    }
    static void give(std::unique_ptr<Reader> r) {
        if (gone_) return;
        Readers& mine = readers();
        const size_t held = r->heldBytes();
        if (held <= kKeptBytes) {
            if (mine.free_.size() < kKept) mine.free_.push_back(std::move(r));
        } else if (held <= kLargeKeptBytes && !mine.large_) {
            mine.large_ = std::move(r);
        }
    }

private:
    static Readers& readers() {
        thread_local Readers readers;
        return readers;
    }
    // Set as the thread's readers are destroyed: a read made after that (by another object's destructor)
    // has a reader of its own.
    static thread_local bool gone_;
    std::vector<std::unique_ptr<Reader>> free_;
    std::unique_ptr<Reader> large_;
};
thread_local bool Readers::gone_ = false;

// A reader lent for one read of `text`.
class Lent {
public:
    explicit Lent(std::string_view text) : r_(Readers::take(text.size())) { r_->reset(text); }
    ~Lent() { Readers::give(std::move(r_)); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    Reader* operator->() const { return r_.get(); }

private:
    std::unique_ptr<Reader> r_;
};

// Reads a download root from its text as it arrives in pieces, holding a few hundred kilobytes of it: the
// root's members and the bounds of each element of its "data" list are found here, and each run of whole
// elements (or each other member's value) is then read by the strict reader, which checks it as a whole text
// would be checked.
class PieceReader {
public:
    explicit PieceReader(const TextPieces& next) : next_(next) {}

    bool read(RootSink& sink) {
        space();
        if (peek() != '{') return fail("expected an object");
        ++pos_;
        space();
        if (peek() == '}') {
            ++pos_;
            return finish();
        }
        std::unordered_set<std::string> names;
        for (;;) {
            const size_t keyAt = pos_;
            if (peek() != '"') return fail("expected a member name");
            if (!skipString()) return false;
            std::string key;
            if (!nameOf(keyAt, key)) return false;
            space();
            if (peek() != ':') return fail("expected ':'");
            ++pos_;
            space();
            if (!names.insert(key).second) {
                constexpr size_t shown = 64;
                return fail("repeated member \"" + key.substr(0, shown) + (key.size() > shown ? "..." : "") + "\"");
            }
            if (key == "data" && peek() == '[') {
                ++pos_;
                sink.dataList();
                if (!list(sink)) return false;
            } else {
                const size_t from = pos_;
                if (!skipValue()) return false;
                Json value;
                reader_.reset(std::string_view(buf_).substr(from, pos_ - from), base_ + from);
                if (!reader_.document(value, 2)) return false;
                sink.header(key, std::move(value));
            }
            space();
            const int c = peek();
            ++pos_;
            if (c == '}') break;
            if (c != ',') {
                --pos_;
                return fail("expected ',' or '}'");
            }
            space();
        }
        return finish();
    }

    std::string error() const { return reader_.error(); }

private:
    // The text of whole elements read at once; a larger element is read alone.
    static constexpr size_t kRunBytes = 256 * 1024;

    // The elements of the list whose '[' was just read.
    bool list(RootSink& sink) {
        size_t runFrom = pos_;  // the text of the elements not yet read, after the '[' or a ','
        space();
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            if (!skipValue()) return false;
            const size_t end = pos_;
            space();
            const int c = peek();
            if (c == ']' || (c == ',' && end - runFrom >= kRunBytes)) {
                if (!readRun(runFrom, end, sink)) return false;
                ++pos_;
                if (c == ']') return true;
                drop();
                runFrom = pos_;
            } else if (c == ',') {
                ++pos_;
            } else {
                return fail("expected ',' or ']'");
            }
            space();
        }
    }

    // Reads the elements in [from, to) as one list.
    bool readRun(size_t from, size_t to, RootSink& sink) {
        run_.assign(1, '[');
        run_.append(buf_, from, to - from);
        run_ += ']';
        reader_.reset(run_, base_ + from - 1);
        return reader_.recordList(sink);
    }

    // Forgets the text before the read position.
    void drop() {
        buf_.erase(0, pos_);
        base_ += pos_;
        pos_ = 0;
    }

    // The next character, reading on when the text held is used up; -1 at the end of the text.
    int peek() {
        while (pos_ >= buf_.size())
            if (!more()) return -1;
        return static_cast<unsigned char>(buf_[pos_]);
    }
    bool more() {
        if (ended_) return false;
        const std::string_view piece = next_();
        if (piece.empty()) {
            ended_ = true;
            return false;
        }
        buf_.append(piece);
        return true;
    }

    void space() {
        for (int c = peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = peek()) ++pos_;
    }

    // Past the string whose opening quote is at the read position.
    bool skipString() {
        ++pos_;
        for (;;) {
            const int c = peek();
            if (c < 0) return fail("unterminated string");
            ++pos_;
            if (c == '"') return true;
            if (c == '\\') {
                if (peek() < 0) return fail("unterminated string");
                ++pos_;
            }
        }
    }

    // Past the value at the read position: its bounds only, the reader checks what is inside.
    bool skipValue() {
        int c = peek();
        if (c == '"') return skipString();
        if (c == '{' || c == '[') {
            // Over the text held, refilled when it runs out: this walks every byte of the list.
            size_t depth = 0;
            bool inString = false, escaped = false;
            for (;;) {
                if (pos_ >= buf_.size() && !more()) return fail(inString ? "unterminated string" : "unexpected end of the text");
                const char* const from = buf_.data();
                const char* const end = from + buf_.size();
                for (const char* p = from + pos_; p < end; ++p) {
                    const char b = *p;
                    if (inString) {
                        if (escaped) escaped = false;
                        else if (b == '\\') escaped = true;
                        else if (b == '"') inString = false;
                    } else if (b == '"') {
                        inString = true;
                    } else if (b == '{' || b == '[') {
                        ++depth;
                    } else if ((b == '}' || b == ']') && --depth == 0) {
                        pos_ = static_cast<size_t>(p - from) + 1;
                        return true;
                    }
                }
                pos_ = buf_.size();
            }
        }
        const size_t from = pos_;
        for (; c >= 0 && c != ',' && c != '}' && c != ']' && c != ' ' && c != '\n' && c != '\r' && c != '\t'; c = peek()) ++pos_;
        if (pos_ == from) return fail("expected a value");
        return true;
    }

    // The name whose quoted text starts at `at`, its escapes read.
    bool nameOf(size_t at, std::string& out) {
        const std::string_view quoted = std::string_view(buf_).substr(at, pos_ - at);
        // A plain ASCII name is taken as it stands; any other is read (and checked) by the reader.
        if (std::all_of(quoted.begin(), quoted.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; })) {
            out.assign(quoted.substr(1, quoted.size() - 2));
            return true;
        }
        Json name;
        reader_.reset(quoted, base_ + at);
        if (!reader_.document(name, 2)) return false;
        out = name.get<std::string>();
        return true;
    }

    bool finish() {
        space();
        if (peek() >= 0) return fail("unexpected text after the value");
        return true;
    }

    bool fail(std::string what) {
        reader_.failAtOffset(std::move(what), base_ + pos_);
        return false;
    }

    const TextPieces& next_;
    std::string buf_;  // the text from `base_` on
    size_t base_ = 0;
    size_t pos_ = 0;  // the read position in buf_
    bool ended_ = false;
    std::string run_;
    Reader reader_;
};

}  // namespace

Json Scalar::toJson() const {
    switch (kind) {
        case Kind::Null:
            return nullptr;
        case Kind::Bool:
            return flag;
        case Kind::Int:
            return i;
        case Kind::Unsigned:
            return u;
        case Kind::Double:
            return d;
        case Kind::Text:
            return std::string(text);
    }
    return nullptr;
}

bool Scalar::readFrom(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            kind = Kind::Bool;
            flag = j.get<bool>();
            return true;
        case Json::value_t::number_integer:
            kind = Kind::Int;
            i = j.get<int64_t>();
            return true;
        case Json::value_t::number_unsigned:
            kind = Kind::Unsigned;
            u = j.get<uint64_t>();
            return true;
        case Json::value_t::number_float:
            kind = Kind::Double;
            d = j.get<double>();
            return true;
        case Json::value_t::string:
            kind = Kind::Text;
            text = j.get_ref<const std::string&>();
            return true;
        default:
            return false;
    }
}

bool streamRootPieces(const TextPieces& next, RootSink& sink, std::string* error) {
    PieceReader r(next);
    if (!r.read(sink)) {
        if (error) *error = r.error();
        return false;
    }
    return true;
}

bool readJsonText(std::string_view text, FunctionRef<void(ValueReader& root)> read, std::string* error) {
    Lent r(text);
    if (!r->read(read)) {
        if (error) *error = r->error();
        return false;
    }
    return true;
}

TextPieces piecesOf(std::string_view text, size_t pieceBytes) {
    return [text, pieceBytes]() mutable {
        const std::string_view piece = text.substr(0, std::max<size_t>(pieceBytes, 1));
        text.remove_prefix(piece.size());
        return piece;
    };
}

bool streamRoot(std::string_view text, RootSink& sink, std::string* error) {
    Lent r(text);
    if (!r->stream(sink)) {
        if (error) *error = r->error();
        return false;
    }
    return true;
}

namespace {
bool check(std::string_view text, const std::function<void(std::string_view, const Scalar*)>& onMember, bool anyKind, std::string* error) {
    Lent r(text);
    if (!r->check(onMember, anyKind)) {
        if (error) *error = r->error();
        return false;
    }
    return true;
}
}  // namespace

bool checkJsonObject(std::string_view text, const std::function<void(std::string_view, const Scalar*)>& onMember, std::string* error) {
    return check(text, onMember, false, error);
}

bool checkJsonText(std::string_view text, std::string* error) { return check(text, {}, true, error); }

std::optional<std::string> compactJsonText(std::string_view text) {
    if (!checkJsonText(text)) return std::nullopt;
    std::string out(text.size(), '\0');
    size_t length = 0;
    if (simdjson::minify(text.data(), text.size(), out.data(), length) != simdjson::SUCCESS) return std::nullopt;
    out.resize(length);
    return out;
}

std::optional<Json> parseJsonFast(std::string_view text, std::string* error) {
    Lent r(text);
    Json out;
    if (!r->document(out)) {
        if (error) *error = r->error();
        return std::nullopt;
    }
    return out;
}

Json parseJsonText(std::string_view text) {
    auto j = parseJsonFast(text);
    if (!j) return Json(Json::value_t::discarded);
    return std::move(*j);
}

Json parseJsonText(std::string_view text, size_t maxBytes) {
    if (text.size() > maxBytes) return Json(Json::value_t::discarded);
    return parseJsonText(text);
}

}  // namespace vorn::rec

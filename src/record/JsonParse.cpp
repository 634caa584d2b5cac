#include "record/JsonParse.h"

#include <charconv>
#include <cstring>

namespace vorn::rec {

namespace {

class Parser {
public:
    Parser(std::string_view t) : p_(t.data()), end_(t.data() + t.size()), begin_(t.data()) {}

    bool parseDocument(Json& out) {
        skipWs();
        if (!value(out, 0)) return false;
        skipWs();
        if (p_ != end_) return err("unexpected text after the value");
        return true;
    }
    std::string error;

    bool streamRoot(RootSink& sink) {
        skipWs();
        if (p_ >= end_ || *p_ != '{') return err("expected an object");
        std::string mkey;
        bool ok = members([&](const std::string& key) {
            if (key != "data" || p_ >= end_ || *p_ != '[') {
                Json v;
                if (!value(v, 1)) return false;
                sink.header(key, std::move(v));
                return true;
            }
            sink.dataList();
            return elements([&] {
                if (p_ >= end_ || *p_ != '{') {
                    Json v;
                    if (!value(v, 2)) return false;
                    sink.element(std::move(v));
                    return true;
                }
                sink.beginRecord();
                bool read = members([&](const std::string& k) {
                    Json v;
                    if (!value(v, 3)) return false;
                    sink.member(k, std::move(v));
                    return true;
                });
                if (read) sink.endRecord();
                return read;
            });
        });
        return ok && finish();
    }

private:
    bool finish() {
        skipWs();
        if (p_ != end_) return err("unexpected text after the value");
        return true;
    }

    bool err(const char* what) {
        if (error.empty()) error = std::string(what) + " at offset " + std::to_string(p_ - begin_);
        return false;
    }
    void skipWs() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return err("invalid literal");
        p_ += n;
        return true;
    }

    bool value(Json& out, int depth) {
        if (p_ >= end_) return err("unexpected end");
        switch (*p_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!literal("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!literal("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!literal("null", 4)) return false;
                out = nullptr;
                return true;
            default: return number(out);
        }
    }

    // Reads {"name": value, ...} at p_; `onMember` reads each value (p_ at its first character).
    template <class F>
    bool members(F&& onMember) {
        ++p_;
        skipWs();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        while (true) {
            skipWs();
            if (p_ >= end_ || *p_ != '"') return err("expected a member name");
            key.clear();
            if (!string(key)) return false;
            skipWs();
            if (p_ >= end_ || *p_ != ':') return err("expected ':'");
            ++p_;
            skipWs();
            if (!onMember(key)) return false;
            skipWs();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return true;
            }
            return err("expected ',' or '}'");
        }
    }

    // Reads [value, ...] at p_; `onElement` reads each element (p_ at its first character).
    template <class F>
    bool elements(F&& onElement) {
        ++p_;
        skipWs();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        while (true) {
            skipWs();
            if (!onElement()) return false;
            skipWs();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                return true;
            }
            return err("expected ',' or ']'");
        }
    }

    bool object(Json& out, int depth) {
        if (depth > 512) return err("nesting too deep");
        out = Json::object();
        auto& obj = out.get_ref<Json::object_t&>();
        return members([&](const std::string& key) {
            Json v;
            if (!value(v, depth)) return false;
            // The last of duplicate names wins, as with the general parser.
            for (auto& kv : obj)
                if (kv.first.size() == key.size() && kv.first == key) {
                    kv.second = std::move(v);
                    return true;
                }
            obj.Container::emplace_back(key, std::move(v));
            return true;
        });
    }

    bool array(Json& out, int depth) {
        if (depth > 512) return err("nesting too deep");
        out = Json::array();
        auto& arr = out.get_ref<Json::array_t&>();
        return elements([&] {
            arr.emplace_back();
            return value(arr.back(), depth);
        });
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return err("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(p_[i]);
            if (h < 0) return err("bad \\u escape");
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }
    static void utf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // One UTF-8 sequence starting at p_ (a byte >= 0x80); rejects overlongs and surrogates.
    bool utf8Seq(std::string& s) {
        auto b = [&](int i) { return static_cast<unsigned char>(p_[i]); };
        unsigned c = b(0);
        int n;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
        else return err("invalid UTF-8");
        if (end_ - p_ < n) return err("invalid UTF-8");
        for (int i = 1; i < n; ++i) {
            if ((b(i) & 0xC0) != 0x80) return err("invalid UTF-8");
            cp = (cp << 6) | (b(i) & 0x3F);
        }
        if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return err("invalid UTF-8");
        s.append(p_, static_cast<size_t>(n));
        p_ += n;
        return true;
    }

    bool string(std::string& s) {
        ++p_;  // opening quote
        while (true) {
            const char* run = p_;
            while (p_ < end_) {
                unsigned char c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            s.append(run, static_cast<size_t>(p_ - run));
            if (p_ >= end_) return err("unterminated string");
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return err("control character in string");
            if (c >= 0x80) {
                if (!utf8Seq(s)) return false;
                continue;
            }
            // escape
            ++p_;
            if (p_ >= end_) return err("unterminated escape");
            char e = *p_++;
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned lo;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return err("lone surrogate");
                        p_ += 2;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return err("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return err("lone surrogate");
                    }
                    utf8(s, cp);
                    break;
                }
                default: return err("bad escape");
            }
        }
    }

    bool number(Json& out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ >= end_) return err("bad number");
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            return err("unexpected character");
        }
        bool isFloat = false;
        if (p_ < end_ && *p_ == '.') {
            isFloat = true;
            ++p_;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') return err("bad number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') return err("bad number");
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (!isFloat) {
            if (*start == '-') {
                int64_t v;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                uint64_t v;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
            // too large for 64 bits: a double, as the general parser does
        }
        double d;
        auto r = std::from_chars(start, p_, d);
        if (r.ec != std::errc() || r.ptr != p_) return err("number out of range");
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    const char* begin_;
};

}  // namespace

bool streamRoot(std::string_view text, RootSink& sink, std::string* error) {
    Parser p(text);
    if (!p.streamRoot(sink)) {
        if (error) *error = p.error;
        return false;
    }
    return true;
}

std::optional<Json> parseJsonFast(std::string_view text, std::string* error) {
    Parser p(text);
    Json out;
    if (!p.parseDocument(out)) {
        if (error) *error = p.error;
        return std::nullopt;
    }
    return out;
}

Json parseJsonText(std::string_view text) {
    auto j = parseJsonFast(text);
    if (!j) return Json(Json::value_t::discarded);
    return std::move(*j);
}

}  // namespace vorn::rec

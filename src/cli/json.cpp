/*
 * Parses JSON text into a JsonValue tree and writes strings back as JSON literals. A private
 * recursive-descent Parser walks a string_view with a single offset, at_: parseValue dispatches on
 * the first character to an object, array, string, literal or number, recursing with a depth
 * count, and document requires that only blanks follow the top value. Every error throws JsonError
 * carrying the offset where parsing stopped. Objects keep member names and values in two parallel
 * vectors in source order, which member searches linearly.
 */
#include "cli/json.h"

#include <charconv>
#include <cstdio>

namespace Pitwright::Cli {

namespace {

// A value nested inside more than 64 arrays or objects fails, which bounds the recursion depth.
constexpr int MaximumDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // One value, then only blanks may follow: "1 2" fails with unexpected text after the value.
    JsonValue document() {
        JsonValue value = parseValue(0);
        skipBlanks();
        if (at_ != text_.size()) fail("unexpected text after the value");
        return value;
    }

private:
    // at_ is where parsing stopped, so the offset points at the offending character or just past
    // it.
    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON: " + what + " at offset " + std::to_string(at_));
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Skips blanks first, so take and expect accept whitespace around punctuation; takeWord does
    // not, and relies on parseValue having skipped them.
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    bool takeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    JsonValue parseValue(int depth) {
        if (depth > MaximumDepth) fail("nested too deeply");
        skipBlanks();
        if (at_ >= text_.size()) fail("unexpected end");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = JsonValue::Kind::Object;
            // An empty object closes at once. After a comma a member name must follow, so a
            // trailing comma fails with "expected a member name".
            if (take('}')) return value;
            do {
                skipBlanks();
                if (at_ >= text_.size() || text_[at_] != '"') fail("expected a member name");
                // keys and items are pushed together, so keys[i] names items[i]; duplicate names
                // are both kept.
                value.keys.push_back(parseString());
                expect(':');
                value.items.push_back(parseValue(depth + 1));
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = JsonValue::Kind::Array;
            if (take(']')) return value;
            // A trailing comma, as in "[1,]", makes the next value start with ']'. That falls to
            // the number branch and fails as "expected a value".
            do value.items.push_back(parseValue(depth + 1));
            while (take(','));
            expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::Kind::String;
            value.string = parseString();
        } else if (takeWord("true") || takeWord("false")) {
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = c == 't';
        } else if (takeWord("null")) {
        } else {
            value.kind = JsonValue::Kind::Number;
            // Any other character is tried as a number by from_chars, so an unknown token also
            // ends in "expected a value".
            const char* first = text_.data() + at_;
            const auto [end, error] =
                std::from_chars(first, text_.data() + text_.size(), value.number);
            if (error != std::errc() || end == first) fail("expected a value");
            at_ += static_cast<std::size_t>(end - first);
        }
        return value;
    }

    unsigned hex4() {
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        unsigned code = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || end != text_.data() + at_ + 4) fail("bad \\u escape");
        at_ += 4;
        return code;
    }

    // Below 0x80 one byte, below 0x800 two, below 0x10000 three, else four; 0xE9 becomes 0xC3
    // 0xA9.
    static void appendUtf8(std::string& out, unsigned c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Called with at_ on the opening quote. Raw bytes other than control characters are copied, so
    // UTF-8 text passes through unchanged.
    std::string parseString() {
        ++at_;  // the opening quote
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated string");
            const char escape = text_[at_++];
            switch (escape) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = hex4();
                    if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        const unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }

    std::string_view text_;
    // The cursor every method reads and advances; text_ is a view, so the text must outlive the
    // parser.
    std::size_t at_ = 0;
};

}  // namespace

// The first item whose name matches, or null for a missing name or a value that is not an object.
const JsonValue* JsonValue::member(std::string_view name) const {
    if (kind != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == name) return &items[i];
    return nullptr;
}

JsonValue parseJson(std::string_view text) {
    return Parser(text).document();
}

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace Pitwright::Cli

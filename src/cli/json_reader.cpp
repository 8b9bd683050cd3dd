// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_reader.h"

#include <set>
#include <vector>

#include "cli/verbs.h"

namespace Pitwright::Cli {

namespace {

using Json = nlohmann::json;

// The error message of the JSON library without the tag it begins with
// ("[json.exception.parse_error.101] ").
std::string withoutExceptionTag(const char* what) {
    std::string_view text = what;
    if (text.starts_with('[')) {
        const std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

// A first pass over the text that builds nothing: the library's own parser
// walks it without recursion, and this checks the depth and the member names
// before a tree is built, printed or destroyed recursively.
class Checker : public nlohmann::json_sax<Json> {
public:
    std::string problem;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool key(string_t& name) override {
        if (levels_.back().insert(name).second) return true;
        problem = "the member " + jsonForMessage(Json(name)) + " is given twice";
        return false;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        problem = withoutExceptionTag(error.what());
        return false;
    }

private:
    bool enter() {
        if (levels_.size() >= MaxJsonDepth) {
            problem = "nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
            return false;
        }
        levels_.emplace_back();
        return true;
    }
    bool leave() {
        levels_.pop_back();
        return true;
    }

    std::vector<std::set<std::string>> levels_;  // the member names seen, per open object
};

}  // namespace

Json parseJsonObject(std::string_view text, const std::string& source) {
    Checker checker;
    if (!Json::sax_parse(text, &checker)) throw Failed(source + ": " + checker.problem);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw Failed(source + ": " + withoutExceptionTag(error.what()));
    }
    if (!root.is_object()) throw Failed(source + ": not a JSON object");
    return root;
}

namespace {

std::string cutForMessage(std::string text) {
    constexpr std::size_t shown = 40;
    if (text.size() > shown) {
        // Not inside an escape or a character: cut before the last backslash
        // or multibyte start within the tail.
        std::size_t cut = shown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        const std::size_t escape = text.rfind('\\', cut);
        if (escape != std::string::npos && cut - escape < 6) cut = escape;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

}  // namespace

std::string jsonForMessage(const Json& value) {
    return cutForMessage(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string nameForMessage(const std::string& name) {
    const std::string quoted = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
    return cutForMessage(quoted.substr(1, quoted.size() - 2));
}

}  // namespace Pitwright::Cli

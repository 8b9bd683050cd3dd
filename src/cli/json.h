#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Pitwright::Cli {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed JSON value; just enough for the tool's layout files.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;   // Array items, or Object member values
    std::vector<std::string> keys;  // Object member names, beside items

    // The member of that name, or nullptr (for an Object; nullptr otherwise).
    const JsonValue* member(std::string_view name) const;
};

// Parses one JSON text (UTF-8). Raises JsonError with the position of a fault.
JsonValue parseJson(std::string_view text);

// Appends to a JSON text being written.
std::string jsonString(std::string_view utf8);

}  // namespace Pitwright::Cli

#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Pitwright {

// Raised when the settings file refuses a write; the text is "Unable to write to ZLT.INI".
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sectioned settings file with the semantics of the Windows private-profile
// functions: names match without regard to case, reads never fail (missing
// file, section or key, or a non-number, give the default), every write goes
// to the file at once and nothing is kept between calls.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    long long readInteger(const std::string& section, const std::string& key,
                          long long defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // key=value lines of the section, in file order.
    std::vector<std::pair<std::string, std::string>> readSectionValues(const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long long value);
    void writeBool(const std::string& section, const std::string& key, bool value);
    void eraseSection(const std::string& section);

private:
    std::filesystem::path path_;
};

}  // namespace Pitwright

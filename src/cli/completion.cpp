// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/completion.h"

#include <algorithm>
#include <cctype>

namespace Pitwright::Cli {

namespace {

// Splits at every separator and keeps empty pieces, so the result always has at least one entry:
// "" gives one empty string and "a||b" gives "a", "", "b". On the last piece end is npos, and
// substr then takes the rest of the text.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// True only for a non-empty word of lower-case letters, digits and hyphens, so an empty
// alternative keeps a placeholder from being read as a choice.
bool allLower(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

// The verb's summary up to its first clause, for a shell's menu.
std::string shortSummary(std::string_view summary) {
    // Each stop cuts the summary at its first occurrence, in turn; an absent stop leaves it whole,
    // because find gives npos.
    for (const std::string_view stop : {" (", "; ", ", ", ": "})
        summary = summary.substr(0, summary.find(stop));
    constexpr std::size_t width = 60;
    // Still too long: cut at the last space at or before column 60; with no such space rfind gives
    // npos and the summary stays whole.
    if (summary.size() > width) summary = summary.substr(0, summary.rfind(' ', width));
    return std::string(summary);
}

struct Answer {
    std::string kind = "none";
    std::string prefix;
    std::vector<std::string> extensions;
    std::vector<std::string> candidates;

    std::string text() const {
        // Header line first: kind files with extensions zlt and pcx gives "files||zlt pcx". Then
        // comes one candidate a line.
        std::string out = kind + "|" + prefix + "|";
        for (std::size_t i = 0; i < extensions.size(); ++i) out += (i ? " " : "") + extensions[i];
        out += "\n";
        for (const std::string& candidate : candidates) out += candidate + "\n";
        return out;
    }
};

// A value for a place of this kind, the typed part being `typed`.
Answer answerFor(const PlaceKind& kind, std::string_view typed) {
    Answer answer;
    // File and Folder send no candidates, only the kind and extensions. Choice offers the words
    // that start with the typed text, each with a tab and no description. Text keeps "none", so a
    // hand-typed value gets no suggestions.
    switch (kind.type) {
        case PlaceKind::File:
            answer.kind = "files";
            answer.extensions = kind.words;
            break;
        case PlaceKind::Folder:
            answer.kind = "folders";
            break;
        case PlaceKind::Choice:
            answer.kind = "words";
            for (const std::string& word : kind.words)
                if (word.starts_with(typed)) answer.candidates.push_back(word + "\t");
            break;
        case PlaceKind::Text:
            break;
    }
    return answer;
}

}  // namespace

// The checks run in this order, so a lower-case placeholder is a choice before anything else:
// "a|b" gives Choice, "DIR" Folder, "N" Text, and "NAME.zlt|B.ZLT" a File with the single
// extension "zlt", lowered and listed once.
PlaceKind placeKind(std::string_view placeholder) {
    PlaceKind kind;
    const std::vector<std::string> alternatives = split(placeholder, '|');
    if (std::all_of(alternatives.begin(), alternatives.end(), allLower)) {
        kind.type = PlaceKind::Choice;
        kind.words = alternatives;
        return kind;
    }
    if (placeholder == "DIR") {
        kind.type = PlaceKind::Folder;
        return kind;
    }
    if (placeholder.size() == 1) {
        kind.type = PlaceKind::Text;
        return kind;
    }
    for (const std::string& alternative : alternatives) {
        const std::size_t dot = alternative.rfind('.');
        // One alternative without a dot makes the whole place any file and drops the extensions
        // gathered so far; "IN" ends here.
        if (dot == std::string::npos) return PlaceKind{};  // any file
        std::string extension = alternative.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(kind.words.begin(), kind.words.end(), extension) == kind.words.end())
            kind.words.push_back(extension);
    }
    return kind;
}

UsagePlaces usagePlaces(const Verb& verb) {
    UsagePlaces places;
    std::vector<std::string> tokens;
    for (std::string token : split(verb.usage, ' ')) {
        // Brackets and parentheses are stripped and a lone "|" is dropped, so a set of
        // alternatives stays one placeholder only when written without spaces, like "A.x|B.y".
        std::erase_if(token, [](char c) { return c == '[' || c == ']' || c == '(' || c == ')'; });
        if (!token.empty() && token != "|") tokens.push_back(token);
    }
    // The first word is the verb itself.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token.starts_with("--")) {
            // A listed value option takes the next token as its placeholder, as in "--out
            // FILE.pcx", and ++i keeps that token out of positional; any other "--" token is a
            // flag and takes no place.
            if (listed(verb.valueOptions, token) && i + 1 < tokens.size())
                places.optionValues.emplace_back(token, tokens[++i]);
            continue;
        }
        places.positional.push_back(token);
    }
    return places;
}

// typed is the word being completed, empty when words is empty; only the words before it decide
// the place.
std::string completionAnswer(const std::vector<std::string>& words) {
    const std::string typed = words.empty() ? std::string() : words.back();
    const std::size_t before = words.empty() ? 0 : words.size() - 1;
    Answer answer;

    // Leading dash words are options before the verb; the first other word is taken as the verb.
    std::size_t verbAt = 0;
    while (verbAt < before && words[verbAt].starts_with("-")) ++verbAt;
    const Verb* verb = nullptr;
    if (verbAt < before)
        for (const Verb& candidate : verbs())
            if (candidate.name == words[verbAt]) verb = &candidate;
    // No verb word yet: offer the verb names with their short summaries, plus the two options
    // allowed without a verb.
    if (verbAt >= before) {
        answer.kind = "words";
        for (const Verb& candidate : verbs())
            if (candidate.name.starts_with(typed))
                answer.candidates.push_back(std::string(candidate.name) + "\t" +
                                            shortSummary(candidate.summary));
        for (const char* option : {"--help", "--version"})
            if (std::string_view(option).starts_with(typed))
                answer.candidates.push_back(std::string(option) + "\t");
        return answer.text();
    }
    if (!verb) return answer.text();

    const UsagePlaces places = usagePlaces(*verb);
    // An option missing from the usage line gets "VALUE", which placeKind reads as any file, since
    // it has no dot.
    auto valuePlaceholder = [&places](std::string_view option) -> std::string {
        for (const auto& [name, placeholder] : places.optionValues)
            if (name == option) return placeholder;
        return "VALUE";
    };

    // Where the words before this one leave it: a value option waiting for
    // its value, or the next name.
    std::size_t names = 0;
    bool optionsEnded = false;
    std::string waitingOption;
    // Replays the words between the verb and the typed one. The word after a value option is its
    // value and is skipped. "--" ends options, and every later word is a name. "--opt=value" needs
    // no next word. A lone "-" counts as a name; other dash words are flags.
    for (std::size_t i = verbAt + 1; i < before; ++i) {
        const std::string& word = words[i];
        if (!waitingOption.empty()) {
            waitingOption.clear();
            continue;
        }
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && word.starts_with("--") && word.find('=') == std::string::npos &&
                   listed(verb->valueOptions, word)) {
            waitingOption = word;
        } else if (optionsEnded || !word.starts_with("-") || word == "-") {
            ++names;
        }
    }
    if (!waitingOption.empty()) {
        Answer value = answerFor(placeKind(valuePlaceholder(waitingOption)), typed);
        return value.text();
    }
    // The typed word holds its own value: for "--res=V" only "V" is completed, and the prefix
    // "--res=" tells the shell what stays in front.
    if (!optionsEnded && typed.starts_with("--") && typed.find('=') != std::string::npos) {
        const std::string option = typed.substr(0, typed.find('='));
        if (!listed(verb->valueOptions, option)) return answer.text();
        Answer value = answerFor(placeKind(valuePlaceholder(option)),
                                 std::string_view(typed).substr(option.size() + 1));
        value.prefix = option + "=";
        return value.text();
    }
    // Options are offered only before "--". Value options carry their placeholder as description,
    // and flags and --help follow. All are filtered by the typed prefix, so a bare "-" lists them
    // all.
    if (!optionsEnded && typed.starts_with("-")) {
        answer.kind = "words";
        std::vector<std::string> options;
        for (std::string_view option : verb->valueOptions)
            options.push_back(std::string(option) + "\t" + valuePlaceholder(option));
        for (std::string_view flag : verb->flags) options.push_back(std::string(flag) + "\t");
        options.push_back("--help\t");
        for (const std::string& option : options)
            if (option.starts_with(typed)) answer.candidates.push_back(option);
        return answer.text();
    }
    // names indexes the next positional placeholder; past the end of the usage the answer is
    // "none".
    if (names < places.positional.size())
        return answerFor(placeKind(places.positional[names]), typed).text();
    return answer.text();
}

}  // namespace Pitwright::Cli

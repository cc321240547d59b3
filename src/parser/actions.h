// Helpers for the grammar actions: building texts, case, warnings; and all
// that the actions call (output, side files, messages, the token filter).
#pragma once

#include "core/run.h"
#include "core/text.h"
#include "output/comments.h"
#include "output/held_comments.h"
#include "output/side_files.h"
#include "output/writer.h"
#include "parser/messages.h"
#include "scanner/scanner.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zefa {

// The parts joined in order into one new text, sized once and filled in
// place (a one-character part, most often a separator, without a call).
inline std::string cat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    std::string text(size, '\0');
    char* to = text.data();
    for (std::string_view part : parts) {
        if (part.size() == 1)
            *to = part[0];
        else if (!part.empty())
            std::memcpy(to, part.data(), part.size());
        to += part.size();
    }
    return text;
}

// Appends `middle` and `right` to `left`: a list that grows on the left
// keeps its text and is not copied again for every item.  The buffer grows
// (by doubling) only when the parts do not fit.
inline void append_joined(Text& left, std::string_view middle, std::string_view right) {
    left.append_pair(middle, right);
}

// An upper-case word in the keyword case, as a new text.
inline std::string keyword_text(const Run& r, std::string_view keyword) {
    std::string text(keyword);
    convert_keyword_case(r, text);
    return text;
}

// An upper-case word in the identifier case, as a new text.
inline std::string identifier_text(const Run& r, std::string_view word) {
    std::string text(word);
    convert_identifier_case(r, text);
    return text;
}

// A word written in the source code of the actions, converted into a
// buffer of its own length: a part to join, without a string's allocation.
template <std::size_t N> struct ConvertedWord {
    char text[N - 1];
    operator std::string_view() const { return {text, N - 1}; }
};

template <std::size_t N> ConvertedWord<N> keyword_text(const Run& r, const char (&keyword)[N]) {
    ConvertedWord<N> word;
    case_copy(r.options.keyword_case, std::string_view(keyword, N - 1), word.text);
    return word;
}

template <std::size_t N> ConvertedWord<N> identifier_text(const Run& r, const char (&name)[N]) {
    ConvertedWord<N> word;
    case_copy(r.options.identifier_case, std::string_view(name, N - 1), word.text);
    return word;
}

// Warns that a construct has no counterpart, when translating.
inline void warn(Run& r, std::string_view construct) {
    if (r.options.translate)
        warn_untranslatable(r, construct);
}

} // namespace zefa

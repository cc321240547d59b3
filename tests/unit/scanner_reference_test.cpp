// The scanner against a reference matcher written straight from the rule
// list: one regular expression per rule, the longest match wins and the rule
// listed first wins a tie.  Random inputs from a Pascal-ish alphabet.
#include "driver/run.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/token_listing.h"
#include "scanner/tokens.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace zefa {
namespace {

enum class Action {
    Integer,
    Hex,
    Real,
    String,
    Name,
    ParenComment,
    BraceComment,
    LineComment,
    Code,
    Newline,
    Blank,
    Error
};

struct Rule {
    std::regex pattern;
    Action action;
    int code; // for Action::Code
};

std::vector<Rule> rules_for(Dialect d) {
    using std::regex;
    std::vector<Rule> rules = {
        {regex("[0-9]+"), Action::Integer, tok::INTEGER},
        {regex(d == Dialect::TurboExt ? "[0-9]+[DEde][0-9]+" : "(?!)"), Action::Real, tok::REAL},
        {regex("[0-9][0-9A-Fa-f]*"), Action::Hex, tok::HEXDIGITS},
        {regex("[0-9]*\\.[0-9]+"), Action::Real, tok::REAL},
        {regex("[0-9]+[DEde][+-]*[0-9]+"), Action::Real, tok::REAL},
        {regex("[0-9]*\\.[0-9]+[DEde][+-]*[0-9]+"), Action::Real, tok::REAL},
        {regex("('[^']*')+"), Action::String, tok::STRING},
        {regex(base_dialect(d) == Dialect::Vax ? "[$A-Za-z_][$0-9A-Za-z_]*"
                                               : "[A-Za-z_][0-9A-Za-z_]*"),
         Action::Name, 0},
        {regex("\\(\\*"), Action::ParenComment, tok::COMMENT},
        {regex("\\{"), Action::BraceComment, tok::COMMENT},
        {regex(d == Dialect::TurboExt ? "//[^\n]*" : "(?!)"), Action::LineComment, tok::COMMENT},
        {regex(":="), Action::Code, tok::ASSIGN},
        {regex("<>"), Action::Code, tok::NE},
        {regex(">="), Action::Code, tok::GE},
        {regex("<="), Action::Code, tok::LE},
        {regex("\\*\\*"), Action::Code, tok::POWER},
        {regex("\\.\\."), Action::Code, tok::DOTDOT},
        {regex("#"), Action::Code, tok::RADIX},
    };
    if (token_rules(d).extended_digits) {
        // Digits of a radix form that the base dialect has no token for.
        for (const char* digits :
             {"#'[^']*'", "#[A-Za-z][0-9A-Za-z]*", "#[0-9][0-9A-Fa-f]*[G-Zg-z][0-9A-Za-z]*",
              "%[xX]'[^']*'", "%[xX][0-9A-Fa-f][0-9A-Za-z]*", "%[oO]'[^']*'",
              "%[oO][0-7][0-9A-Za-z]*", "%[bB]'[^']*'", "%[bB][01][0-9A-Za-z]*"})
            rules.push_back({regex(digits), Action::Hex, tok::HEXDIGITS});
    }
    for (char c : std::string("()[]<>=:+-*/,.^;%@"))
        rules.push_back({regex(std::string("\\") + c), Action::Code, c});
    if (base_dialect(d) != Dialect::Vax)
        rules.push_back({regex("\\$"), Action::Code, '$'});
    rules.push_back({regex("\n"), Action::Newline, tok::NO_TOKEN});
    rules.push_back({regex("[ \t\f]"), Action::Blank, tok::NO_TOKEN});
    rules.push_back({regex("[^\n]"), Action::Error, tok::END_OF_INPUT});
    return rules;
}

// Standard input in text mode: CR LF becomes LF, Ctrl-Z ends the input.
std::string text_mode(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1A'; ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    return text;
}

// "code:text" per token ("code:value" for comments and identifiers), "error"
// for a lexical error; scanning goes on after an error up to the end.
std::vector<std::string> reference_tokens(Dialect d, const std::vector<Rule>& rules,
                                          const std::string& raw) {
    std::string text = text_mode(raw);
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t best_length = 0;
        const Rule* best = nullptr;
        for (const Rule& rule : rules) {
            std::smatch m;
            if (std::regex_search(text.cbegin() + static_cast<long>(at), text.cend(), m,
                                  rule.pattern, std::regex_constants::match_continuous) &&
                static_cast<std::size_t>(m.length(0)) > best_length) {
                best_length = static_cast<std::size_t>(m.length(0));
                best = &rule;
            }
        }
        std::string lexeme = text.substr(at, best_length);
        at += best_length;
        switch (best->action) {
        case Action::Name: {
            std::string upper = lexeme, lower = lexeme;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            int code = keyword_code(d, upper);
            out.push_back(code >= 0 ? std::to_string(code) + ":" + lexeme
                                    : std::to_string(tok::IDENTIFIER) + ":" + lower);
            break;
        }
        case Action::ParenComment:
        case Action::BraceComment: {
            std::string close = best->action == Action::ParenComment ? "*)" : "}";
            std::size_t end = text.find(close, at);
            if (end == std::string::npos) {
                out.push_back("error");
                at = text.size();
            } else {
                out.push_back(std::to_string(tok::COMMENT) + ":" + text.substr(at, end - at));
                at = end + close.size();
            }
            break;
        }
        case Action::LineComment:
            out.push_back(std::to_string(tok::COMMENT) + ":" + lexeme.substr(2));
            break;
        case Action::Newline:
        case Action::Blank:
            break;
        case Action::Error:
            out.push_back("error");
            break;
        default:
            out.push_back(std::to_string(best->code) + ":" + lexeme);
            break;
        }
    }
    return out;
}

std::vector<std::string> scanner_tokens(Dialect d, const std::string& raw) {
    const DialectDef def{d, nullptr};
    std::string console; // outlives r, which writes to it until its end
    Run r(def);
    r.console.attach_string(&console, "console");
    r.input.data = reinterpret_cast<const unsigned char*>(raw.data());
    r.input.size = raw.size();
    std::vector<std::string> out;
    for (;;) {
        std::size_t printed = console.size();
        int t = scan_token(r);
        r.console.flush();
        if (t == tok::NO_TOKEN)
            continue;
        if (t == tok::END_OF_INPUT) {
            if (console.size() == printed)
                break;
            out.push_back("error");
            continue;
        }
        if (t == tok::COMMENT || t == tok::IDENTIFIER)
            out.push_back(std::to_string(t) + ":" + r.scanner.token_value.text);
        else
            out.push_back(std::to_string(t) + ":" + std::string(token_text(r)));
    }
    return out;
}

std::string random_source(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "0",       "1",     "7",
        "9",       "E",     "e",
        "D",       "d",     "A",
        "f",       "x",     "Z",
        "_",       "$",     ".",
        "..",      "+",     "-",
        "'",       "''",    "(",
        "*",       ")",     "(*",
        "*)",      "{",     "}",
        ":",       "=",     "<",
        ">",       "#",     ";",
        ",",       "/",     "^",
        "%",       "@",     "[",
        "]",       " ",     " ",
        "\t",      "\n",    "\r\n",
        "\r",      "!",     "~",
        "\"",      "\\",    std::string(1, '\0'),
        "\x80",    "\xFF",  "\x1A",
        "end",     "BEGIN", "and_then",
        "or_else", "Of",    "IF",
        "unit",    "o",     "B",
    };
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string source;
    for (std::size_t n = length(random); n > 0; --n) {
        const std::string& piece = pieces[pick(random)];
        // Ctrl-Z is rare, so most inputs run to their end.
        if (piece == "\x1A" && random() % 8 != 0)
            continue;
        source += piece;
    }
    return source;
}

// std::regex is slow without optimisation (sanitizer builds): fewer inputs there.
#ifdef NDEBUG
constexpr int inputs_per_dialect = 5000;
#else
constexpr int inputs_per_dialect = 500;
#endif

TEST(ScannerReference, RandomInputsMatchTheRuleList) {
    std::mt19937 random(20261222);
    for (Dialect d : all_dialects) {
        std::vector<Rule> rules = rules_for(d);
        for (int i = 0; i < inputs_per_dialect; ++i) {
            std::string source = random_source(random);
            ASSERT_EQ(scanner_tokens(d, source), reference_tokens(d, rules, source))
                << "dialect " << static_cast<int>(d)
                << ", source: " << testing::PrintToString(source);
        }
    }
}

// A listing's tokens as "code:text:value@line", the filter's own left out.
std::vector<std::string> listed_pieces(const TokenListing& listing) {
    std::vector<std::string> out;
    for (const ListedToken& t : listing.tokens)
        if (!t.made_up)
            out.push_back(std::to_string(t.code) + ":" + t.text + ":" + t.value + "@" +
                          std::to_string(t.line));
    out.push_back(listing.console);
    return out;
}

// next_token matches the common pieces itself rather than through
// scan_token's matcher: both give the same pieces, values, lines and
// messages, also where a piece meets the end of the held characters (the
// first block read ends 8192 bytes in).
TEST(ScannerReference, ParserTokensMatchScannerPieces) {
    std::mt19937 random(20261225);
    for (Dialect d : all_dialects) {
        for (int i = 0; i < inputs_per_dialect; ++i) {
            const std::string piece = random_source(random);
            // The extended Turbo filter reads "$" and its digits as one token.
            if (d == Dialect::TurboExt && piece.find('$') != std::string::npos)
                continue;
            const std::size_t blanks = i % 2 == 0 ? 8192 - random() % 40 : 0;
            const std::string source = std::string(blanks, ' ') + piece;
            ASSERT_EQ(listed_pieces(list_tokens(d, source, ListingMode::Parser)),
                      listed_pieces(list_tokens(d, source, ListingMode::Scanner)))
                << "dialect " << static_cast<int>(d) << ", " << blanks
                << " blanks, then: " << testing::PrintToString(piece);
        }
    }
}

} // namespace
} // namespace zefa

// Token codes shared by the scanner, the token filter and the grammars.
// 0 is the end of input, characters stand for themselves, keywords are
// numbered from FIRST_KEYWORD in the order of their dialect's keyword table.
#pragma once

namespace zefa::tok {

constexpr int END_OF_INPUT = 0;
constexpr int ERROR_TOKEN = 256;
constexpr int IDENTIFIER = 258;
constexpr int INTEGER = 259;
constexpr int HEXDIGITS = 260;
constexpr int REAL = 261;
constexpr int STRING = 262;
constexpr int COMMENT = 263;
constexpr int ASSIGN = 264;
constexpr int NE = 265;
constexpr int GE = 266;
constexpr int LE = 267;
constexpr int POWER = 268;
constexpr int DOTDOT = 269;
constexpr int RADIX = 270;
constexpr int FIRST_KEYWORD = 271;

// A scanner result that is no token (blank, newline); the filter asks again.
constexpr int NO_TOKEN = -1;

} // namespace zefa::tok

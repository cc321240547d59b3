// The value carried with every token and grammar symbol.
#pragma once

#include "core/text.h"

namespace zefa {

// Identifiers, strings, comments, hexadecimal digits and every text that a
// rule builds travel in `text`.  An INTEGER literal carries its digits with
// the leading zeros removed ("0" when all are zero) in `text`, so that values
// beyond 16 bits stay exact; a REAL literal carries the form it is written in
// (real_text of its exact value), made when it is shifted.  Values own their
// texts; a value popped from the parse stack keeps a small buffer for the
// next value of its slot and releases a larger one.
struct SemanticValue {
    Text text;
    // The alignment in force before a variable or field group began, which
    // the group gives back when it ends.
    int saved_extra_indent = 0;
    bool operator==(const SemanticValue&) const = default;
};

} // namespace zefa

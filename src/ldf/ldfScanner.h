#pragma once
// The generated LDF scanner class ldfFlexLexer (include once per unit,
// never in the scanner's own generated unit).

#undef yyFlexLexer
#define yyFlexLexer ldfFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer

namespace ldf {

// The scanner of one parse, which can go on with another stretch of the text.
class Scanner : public ldfFlexLexer {
public:
    using ldfFlexLexer::ldfFlexLexer;
    // Reads `input` from its start on, counting lines from `line`, in the
    // top-level start condition (a stretch starts between two items).
    void restartAt(std::istream* input, int line)
    {
        yyrestart(input);
        yylineno = line;
        yy_start = 1; // BEGIN(INITIAL)
        yy_start_stack_ptr = 0;
    }
};

} // namespace ldf

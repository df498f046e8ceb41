#pragma once
// The generated LDF scanner class ldfFlexLexer (include once per unit,
// never in the scanner's own generated unit).

#undef yyFlexLexer
#define yyFlexLexer ldfFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer

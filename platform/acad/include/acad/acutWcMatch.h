#pragma once
// The host's wildcard matching of names.
//
// Pattern language:
//   #        one decimal digit
//   @        one letter
//   .        one character that is neither a letter nor a digit
//   *        any run of characters, the empty one included
//   ?        any one character
//   ~        at the start of an alternative: matches what the rest of the alternative does not
//   [...]    one of the characters listed; a-z gives a range; ']' right after '[' is listed
//   [~...]   one character that is not listed
//   `        the next character stands for itself ("`#", "`,", "``")
//   ,        separates alternatives; the text matches when one alternative matches
// An unclosed '[' and a '`' at the end of the pattern stand for themselves.
#include <acad/resbuf.h>

// RTNORM when the text matches the pattern (case-sensitive), RTERROR when it does not or when
// either is null.
ACAD_API int acutWcMatch(const wchar_t* string, const wchar_t* pattern);

// As acutWcMatch; with ignoreCase letters compare without regard to case.
ACAD_API int acutWcMatchEx(const wchar_t* string, const wchar_t* pattern, bool ignoreCase);

#pragma once
// Rewrites a whole number written with "." between groups of three digits ("1.234.567",
// " -2.500 ") as a plain decimal number ("1234567", "-2500"), counting in 64 bits. Answers 1
// when rewritten; 0 leaves the buffer as it was (not that form, or beyond 64 bits).
int NormalizeGroupedInteger(wchar_t* buffer);

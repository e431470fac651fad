#pragma once
// Conditions of install descriptions, after their aliases are resolved: "a=b" is true when the
// first two non-empty pieces between '=' signs are equal once trimmed (case matters); "x or y"
// is true when one of its first two pieces is; the empty text is true, anything else false.
#include <mfc/CString.h>

class CAliasTable;

bool EvaluateCondition(const CString& condition, const CAliasTable& aliases);

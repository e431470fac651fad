#pragma once
// What the reporting queries of duct parts and inline equipment share: the rule set of the
// drawing, the take-off the queries read (over-measuring off, the drawing untouched), the
// fitting lengths of a part's run ends and the position number in a numbering scope.
#include "dravik/duct/qenDbDuct.h"

namespace qenDuctReporting {

// "KANAL_OENORM" is set (0 when it cannot be read).
bool oenorm();
// The take-off of the queries: no fitting lengths, laenge 0, empty scope, no over-measuring.
kanalAufmassEntry aufmass(const qenDbDuct& part, bool oenorm);
// The fitting lengths of ends 0 and 1 (a missing end counts 0).
double passlaengeSumme(const qenDbDuct& part);
// The first non-empty number of the managers matching the scope (defaultPattern when empty)
// that number the entity; empty when none does.
CString positionsNummer(const qenDbBaseObject& entity, const wchar_t* defaultPattern, const CString& scope);
// Cut after n characters.
CString cut(const CString& text, int n);
// The text with every "\n" a blank and every '"' doubled, in double quotes.
CString quoted(const CString& text);

}  // namespace qenDuctReporting

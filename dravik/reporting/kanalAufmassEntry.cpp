#include "dravik/reporting/kanalAufmassEntry.h"

kanalAufmassEntry::kanalAufmassEntry(bool oenormRules) : oenorm(oenormRules)
{
    stueckliste.bauteilTyp = -1;
    stueckliste.menge = 1.0;
}

/*
 * Builds the short dimension text of a part from one of its ends. Both getDimString methods
 * collect their ends into a fixed array, with null for a missing one, and pass it to the free
 * function, which picks an end and formats it by connection shape.
 */
#include "dravik/reporting/qenDuctDimString.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include <algorithm>
#include <array>

CString qenDuctDimString(const qenDbDuctAnschluss* const* ends, int count, bool byDiameter)
{
    if (count <= 0 || ends == nullptr)
        return CString();
    const qenDbDuctAnschluss* chosen = ends[0];
    // The loop does not stop at a hit, so the last end with a surface above 0 wins; end 0 remains
    // when none has one.
    for (int i = 0; i < count; ++i)
        if (ends[i] != nullptr && qenDbDuctAnschluss::calcAnschlussFlaeche(*ends[i], 0.0) > 0.0)
            chosen = ends[i];
    CString text;
    if (chosen == nullptr)
        return text;
    switch (chosen->getVerbindungsTyp()) {
    case KanalflanschRechteckig: text.Format(L"K_%.0fx%.0f", chosen->getBreite(), chosen->getHoehe()); break;
    case KanalflanschRund:
        // Ducts print the nominal size from getDn, equipment the value from getDurchmesser.
        text.Format(L"R_%.0f mm", byDiameter ? chosen->getDurchmesser() : chosen->getDn());
        break;
    case KanalflanschOval: text.Format(L"O_%.0fx%.0f", chosen->getBreite(), chosen->getHoehe()); break;
    // Other connection types leave the text empty.
    default: break;
    }
    return text;
}

CString qenDbDuct::getDimString() const
{
    std::array<const qenDbDuctAnschluss*, kMaxAnschluesse> ends{};
    const int count = std::min(getAnschlussCount(false), kMaxAnschluesse);
    for (int i = 0; i < count; ++i)
        ends[static_cast<std::size_t>(i)] = getKanalAnschluss(i);
    return qenDuctDimString(ends.data(), count, false);
}

CString qenDbVariant::getDimString() const
{
    std::array<const qenDbDuctAnschluss*, kMaxAnschluesse> ends{};
    const int count = std::min(getAnschlussCount(false), kMaxAnschluesse);
    for (int i = 0; i < count; ++i)
        ends[static_cast<std::size_t>(i)] = getKanalAnschluss(i);
    return qenDuctDimString(ends.data(), count, true);
}

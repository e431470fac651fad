#pragma once
// Inline equipment of a duct run (fans, silencers, dampers, grilles ...): a medium entity with a
// part type of 1000 and up and the group that follows from it. Its ends, body, filing and
// drawing come with the equipment itself.
#include "dravik/duct/DravikExport.h"

#include "corvex/framework/qenDbMediumObject.h"

class DRAVIK_API qenDbVariant : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbVariant);

    qenDbVariant();
    ~qenDbVariant() override;

    // The group of an equipment type: 100 grilles ... 113 others, 200 riser inlet, 201 riser
    // outlet; -1 for every other value.
    static int fromTypeToGroup(int typ);
    // The translated name of the type; the unknown-type name ("@BauteilName@undefiniert") for
    // a type without one (1301, 1709, duct part types, unknown numbers).
    static CString bauteilTypString(int typ);
    // The translated abbreviation of the type; "?" for a type without one.
    static CString bauteilTypKuerzel(int typ);

    // Stores the type unchanged and its group.
    void setBauteilTyp(int typ);
    int getBauteilTyp() const { return m_bauteilTyp; }
    int getBauteilGroup() const { return m_group; }

private:
    int m_bauteilTyp = -1;
    int m_group = -1;
};

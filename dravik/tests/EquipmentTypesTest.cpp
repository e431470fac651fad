// Part types of inline equipment: names, abbreviations and groups.
#include "DravikTestFixture.h"

#include "dravik/equipment/qenDbVariant.h"

#include <memory>

using EquipmentTypesTest = DravikTest;

TEST_F(EquipmentTypesTest, NamesAbbreviationsAndGroups)
{
    struct Case {
        int typ;
        const wchar_t* name;
        const wchar_t* kuerzel;
        int group;
    };
    // Abbreviations are not unique: 1151 and 1708 are both "AK". Name, abbreviation and group can
    // also be missing independently, as 1301 keeps a group without the other two, and 1709 keeps
    // an abbreviation without name or group.
    const Case cases[] = {
        {1000, L"Gitter", L"G", 100},
        {1001, L"Gitter", L"G", 100},
        {1151, L"Absperrklappe", L"AK", 104},
        {1708, L"Anschlusskasten", L"AK", 113},
        {1700, L"Sonstiges", L"-", 113},
        {1553, L"Fußbodendurchlass", L"FBD", 112},
        {1801, L"Strangausgang", L"AUS", 201},
        // Without a name: the unknown-type name; 1301 also without an abbreviation.
        {1301, L"undefiniert", L"?", 107},
        {1709, L"undefiniert", L"VE", -1},
        // A duct part type and numbers outside the table.
        {5, L"undefiniert", L"?", -1},
        {1157, L"undefiniert", L"?", -1},
        {1802, L"undefiniert", L"?", -1},
    };
    for (const Case& c : cases) {
        // The type number is added to each message because the loop sets no trace; without it a
        // failure would not tell which row it belongs to.
        EXPECT_EQ(qenDbVariant::bauteilTypString(c.typ), c.name) << c.typ;
        EXPECT_EQ(qenDbVariant::bauteilTypKuerzel(c.typ), c.kuerzel) << c.typ;
        EXPECT_EQ(qenDbVariant::fromTypeToGroup(c.typ), c.group) << c.typ;
    }

    auto variant = std::make_unique<qenDbVariant>();
    variant->setBauteilTyp(1301);
    EXPECT_EQ(variant->getBauteilGroup(), 107);
    // The setter keeps a number outside the table as it is, and the group follows to -1 instead of
    // staying at 107.
    variant->setBauteilTyp(42);
    EXPECT_EQ(variant->getBauteilTyp(), 42);
    EXPECT_EQ(variant->getBauteilGroup(), -1);
}

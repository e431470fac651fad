// Part types of inline equipment: group, name and abbreviation of each type.
#include "dravik/equipment/qenDbVariant.h"

#include "dravik/duct/DravikModule.h"

namespace {

// Null keys: the type has no name (the unknown-type name is used) or no abbreviation ("?").
struct VariantTypeRow {
    // The part type that callers pass in, for example the m_bauteilTyp of an equipment. It is the
    // search key of the table.
    int typ;
    // -1 marks a type without a group. fromTypeToGroup answers the same value for a type that is
    // not in the table, so its callers cannot tell the two apart.
    int group;
    // Key for dravikTranslate. Types may share it, as 1000 and 1001 do, so a name does not lead
    // back to one type.
    const wchar_t* nameKey;
    // The key carries the part name before its last "@". This keeps equal abbreviations apart for
    // translation: 1151 and 1708 both end in "AK" but have different keys.
    const wchar_t* kuerzelKey;
};

// Each type may stand here once, because findType takes the first match; the ascending order is
// not needed by the search. The group cannot be derived from the number: 1400 is in group 109,
// 1401 to 1404 are in 108 and 1405 is in 109 again. Type 1301 has a group but neither text, and
// 1709 has an abbreviation but neither group nor name. Group 111 is also tested when the line form
// is drawn, where it allows a second line for four ends, so renumbering it here alone would lose
// those lines.
constexpr VariantTypeRow kTypes[] = {
    {1000, 100, L"@BauteilName@Gitter", L"@BauteilKürzel Gitter@G"},
    {1001, 100, L"@BauteilName@Gitter", L"@BauteilKürzel Gitter@G"},
    {1002, 100, L"@BauteilName@Rohrgitter", L"@BauteilKürzel Rohrgitter@RG"},
    {1003, 101, L"@BauteilName@Wetterschutzgitter", L"@BauteilKürzel Wetterschutzgitter@WSG"},
    {1004, 101, L"@BauteilName@Dachhaube", L"@BauteilKürzel Dachhaube@DH"},
    {1050, 102, L"@BauteilName@Ventilator, allgemein", L"@BauteilKürzel Ventilator, allgemein@VEN"},
    {1051, 102, L"@BauteilName@Rohrventilator", L"@BauteilKürzel Rohrventilator@RVE"},
    {1100, 103, L"@BauteilName@Schalldämpfer, allgemein", L"@BauteilKürzel Schalldämpfer, allgemein@SD"},
    {1101, 103, L"@BauteilName@Kulissenschalldämpfer", L"@BauteilKürzel Kulissenschalldämpfer@KSD"},
    {1102, 103, L"@BauteilName@Aktivschalldämpfer", L"@BauteilKürzel Aktivschalldämpfer@ASD"},
    {1103, 103, L"@BauteilName@Rohrschalldämpfer", L"@BauteilKürzel Rohrschalldämpfer@RSD"},
    {1150, 104, L"@BauteilName@Klappe, allgemein", L"@BauteilKürzel Klappe, allgemein@KL"},
    {1151, 104, L"@BauteilName@Absperrklappe", L"@BauteilKürzel Absperrklappe@AK"},
    {1152, 104, L"@BauteilName@Jalousieklappe", L"@BauteilKürzel Jalousieklappe@JK"},
    {1153, 104, L"@BauteilName@Brandschutzklappe", L"@BauteilKürzel Brandschutzklappe@BSK"},
    {1154, 104, L"@BauteilName@Rückschlagklappe", L"@BauteilKürzel Rückschlagklappe@RSK"},
    {1155, 104, L"@BauteilName@Absperrjalousieklappe", L"@BauteilKürzel Absperrjalousieklappe@ASJK"},
    {1156, 104, L"@BauteilName@Rückschlagjalousieklappe", L"@BauteilKürzel Rückschlagjalousieklappe@RSJK"},
    {1200, 105, L"@BauteilName@Regelorgan, allgemein", L"@BauteilKürzel Regelorgan, allgemein@REG"},
    {1201, 105, L"@BauteilName@Drosselklappe", L"@BauteilKürzel Drosselklappe@DRK"},
    {1202, 105, L"@BauteilName@Volumenstromregler", L"@BauteilKürzel Volumenstromregler@VR"},
    {1203, 105, L"@BauteilName@Volumenstromregler konstant", L"@BauteilKürzel Volumenstromregler konstant@VRK"},
    {1204, 105, L"@BauteilName@Volumenstromregler variabel", L"@BauteilKürzel Volumenstromregler variabel@VRV"},
    {1205, 105, L"@BauteilName@Abgleichklappe", L"@BauteilKürzel Abgleichklappe@AGK"},
    {1206, 105, L"@BauteilName@Regelklappe", L"@BauteilKürzel Regelklappe@RK"},
    {1207, 105, L"@BauteilName@Abgleichjalousieklappe", L"@BauteilKürzel Abgleichjalousieklappe@AJK"},
    {1208, 105, L"@BauteilName@Regeljalousieklappe", L"@BauteilKürzel Regeljalousieklappe@RJK"},
    {1209, 105, L"@BauteilName@Schieber", L"@BauteilKürzel Schieber@SCH"},
    {1210, 105, L"@BauteilName@Lochblende", L"@BauteilKürzel Lochblende@LBL"},
    {1211, 105, L"@BauteilName@Irisblende", L"@BauteilKürzel Irisblende@IBL"},
    {1212, 105, L"@BauteilName@Entspannungsklappe", L"@BauteilKürzel Entspannungsklappe@ESK"},
    {1250, 106, L"@BauteilName@Erhitzer, allgemein", L"@BauteilKürzel Erhitzer, allgemein@ERH"},
    {1251, 106, L"@BauteilName@Elektro-Erhitzer", L"@BauteilKürzel Elektro-Erhitzer@EEH"},
    {1252, 106, L"@BauteilName@Kondensator", L"@BauteilKürzel Kondensator@KEH"},
    {1300, 107, L"@BauteilName@Kühler, allgemein", L"@BauteilKürzel Kühler, allgemein@KUE"},
    {1301, 107, nullptr, nullptr},
    {1350, 108, L"@BauteilName@Befeuchter, allgemein", L"@BauteilKürzel Befeuchter, allgemein@BEF"},
    {1400, 109, L"@BauteilName@Entfeuchter, allgemein", L"@BauteilKürzel Entfeuchter, allgemein@EF"},
    {1401, 108, L"@BauteilName@Sattdampfbefeuchter", L"@BauteilKürzel Sattdampfbefeuchter@DBF"},
    {1402, 108, L"@BauteilName@Elektrischer Dampfbefeuchter", L"@BauteilKürzel Elektrischer Dampfbefeuchter@EBF"},
    {1403, 108, L"@BauteilName@Sprühbefeuchter", L"@BauteilKürzel Sprühbefeuchter@SBF"},
    {1404, 108, L"@BauteilName@Verdunstungsbefeuchter", L"@BauteilKürzel Verdunstungsbefeuchter@VBF"},
    {1405, 109, L"@BauteilName@Tropfenabscheider", L"@BauteilKürzel Tropfenabscheider@TRA"},
    {1450, 110, L"@BauteilName@Filter, allgemein", L"@BauteilKürzel Filter, allgemein@FI"},
    {1500, 111, L"@BauteilName@Wärmetauscher, allgemein", L"@BauteilKürzel Wärmetauscher, allgemein@WT"},
    {1501, 111, L"@BauteilName@Rotations-Wärmetauscher", L"@BauteilKürzel Rotations-Wärmetauscher@RWT"},
    {1502, 111, L"@BauteilName@Kreuzstrom-Wärmetauscher", L"@BauteilKürzel Kreuzstrom-Wärmetauscher@KWT"},
    {1550, 112, L"@BauteilName@Durchlass, allgemein", L"@BauteilKürzel Durchlass, allgemein@D"},
    {1551, 112, L"@BauteilName@Dralldurchlass", L"@BauteilKürzel Dralldurchlass@DRD"},
    {1552, 112, L"@BauteilName@Deckenluftdurchlass", L"@BauteilKürzel Deckenluftdurchlass@DLD"},
    {1553, 112, L"@BauteilName@Fußbodendurchlass", L"@BauteilKürzel Fußbodendurchlass@FBD"},
    {1554, 112, L"@BauteilName@Schlitzdurchlass", L"@BauteilKürzel Schlitzdurchlass@SDL"},
    {1555, 112, L"@BauteilName@Weitwurfdüse", L"@BauteilKürzel Weitwurfdüse@WWD"},
    {1556, 112, L"@BauteilName@Tellerventil", L"@BauteilKürzel Tellerventil@TV"},
    {1557, 112, L"@BauteilName@Brandschutzventil", L"@BauteilKürzel Brandschutzventil@BTV"},
    {1558, 112, L"@BauteilName@Lamellendurchlass", L"@BauteilKürzel Lamellendurchlass@LDL"},
    {1559, 112, L"@BauteilName@Quellluftdurchlass", L"@BauteilKürzel Quellluftdurchlass@QDL"},
    {1560, 112, L"@BauteilName@Stufenluftdurchlass", L"@BauteilKürzel Stufenluftdurchlass@SLDL"},
    {1561, 112, L"@BauteilName@Luftwassersystem", L"@BauteilKürzel Luftwassersystem@LWS"},
    {1700, 113, L"@BauteilName@Sonstiges", L"@BauteilKürzel Sonstiges@-"},
    {1701, 113, L"@BauteilName@Segeltuchstutzen", L"@BauteilKürzel Segeltuchstutzen@STS"},
    {1702, 113, L"@BauteilName@Leerteil", L"@BauteilKürzel Leerteil@LET"},
    {1703, 113, L"@BauteilName@Multifunktionseinheit", L"@BauteilKürzel Multifunktionseinheit@MFE"},
    {1704, 113, L"@BauteilName@Kombirahmen", L"@BauteilKürzel Kombirahmen@KR"},
    {1705, 113, L"@BauteilName@Fühlerrahmen", L"@BauteilKürzel Fühlerrahmen@FR"},
    {1706, 113, L"@BauteilName@Stirnwand", L"@BauteilKürzel Stirnwand@STW"},
    {1707, 113, L"@BauteilName@Zentralgerät", L"@BauteilKürzel Zentralgerät@ZG"},
    {1708, 113, L"@BauteilName@Anschlusskasten", L"@BauteilKürzel Anschlusskasten@AK"},
    {1709, -1, nullptr, L"@BauteilKürzel Verteiler@VE"},
    {1800, 200, L"@BauteilName@Strangeingang", L"@BauteilKürzel Strangeingang@EIN"},
    {1801, 201, L"@BauteilName@Strangausgang", L"@BauteilKürzel Strangausgang@AUS"},
};

// Returns a pointer into the constant table, which stays valid for the whole run and must not be
// freed. It is nullptr for an unlisted type, so each caller tests it before reading a field.
const VariantTypeRow* findType(int typ)
{
    // A linear search from the top, so the cost grows with the table and a row may be added at any
    // place.
    for (const VariantTypeRow& row : kTypes)
        if (row.typ == typ)
            return &row;
    return nullptr;
}

}  // namespace

// Looks the group up in the type table; for example 1502 gives 111 and 1401 gives 108. An unlisted
// number is not an error and gives -1.
int qenDbVariant::fromTypeToGroup(int typ)
{
    const VariantTypeRow* row = findType(typ);
    return row != nullptr ? row->group : -1;
}

// Gives the translated name of a type. It does not fail: an unlisted type and a listed one without
// a name key, such as 1301 or 1709, both get the translated name for an undefined type.
CString qenDbVariant::bauteilTypString(int typ)
{
    const VariantTypeRow* row = findType(typ);
    // The row must be tested before its key, since an unlisted type has no row to read from.
    return dravikTranslate(row != nullptr && row->nameKey != nullptr ? row->nameKey : L"@BauteilName@undefiniert");
}

// Gives the translated abbreviation of a type. Name and abbreviation are missing independently of
// each other: 1709 has no name key but still gets its abbreviation, while 1301 gets "?" here.
CString qenDbVariant::bauteilTypKuerzel(int typ)
{
    const VariantTypeRow* row = findType(typ);
    // The question mark is returned as it stands, without translation, unlike the fallback of
    // bauteilTypString.
    if (row == nullptr || row->kuerzelKey == nullptr)
        return CString(L"?");
    return dravikTranslate(row->kuerzelKey);
}

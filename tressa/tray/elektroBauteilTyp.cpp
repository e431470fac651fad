/*
 * Answers the kind and the abbreviation text of a part type from one table, in which type t has
 * the row at index t - 1; both functions look the row up through rowOf and use a fallback of their
 * own when it finds none.
 */
#include "tressa/tray/elektroBauteilTyp.h"

namespace {

struct TypRow {
    elektroBauteilArt art;
    const wchar_t* kuerzel;
};

// Types 1 to 10.
constexpr TypRow kRows[] = {
    {eArtKanal, L"@BauteilKürzel@L"},
    {eArtKanal, L"@BauteilKürzel@LT"},
    {eArtStutzen, L"@BauteilKürzel@SU"},
    {eArtRichtungsaenderung, L"@BauteilKürzel@BS"},
    {eArtRichtungsaenderung, L"@BauteilKürzel@WS"},
    {eArtUebergang, L"@BauteilKürzel@US"},
    {eArtUebergang, L"@BauteilKürzel@UA"},
    {eArtEtage, L"@BauteilKürzel@ES"},
    {eArtAbzweig, L"@BauteilKürzel@TG"},
    {eArtDoppelabzweig, L"@BauteilKürzel@TD"},
};

const TypRow* rowOf(elektroBauteilTyp typ)
{
    // Type 10 gives index 9, the last row.
    return typ >= 1 && typ <= 10 ? &kRows[typ - 1] : nullptr;
}

}  // namespace

elektroBauteilArt elektroBauteilArtOf(elektroBauteilTyp typ, elektroBauteilArt previous)
{
    const TypRow* row = rowOf(typ);
    return row != nullptr ? row->art : previous;
}

const wchar_t* elektroBauteilTypKuerzelKey(elektroBauteilTyp typ)
{
    const TypRow* row = rowOf(typ);
    return row != nullptr ? row->kuerzel : L"@BauteilKürzel@?";
}

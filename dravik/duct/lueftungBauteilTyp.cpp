/*
 * Answers questions about duct part types from two constant tables, one with a row for each type
 * number and one with a key for each part kind. The row lookup and the kind lookup share one
 * binary search, and the kind found can then be turned into its classification key. A number that
 * matches nothing comes back as null or eKeineArt, and the key lookup accepts eKeineArt, so the
 * steps can be chained without a check between them. The tables are never written, and returned
 * pointers refer to static data that callers must not free.
 */
#include "dravik/duct/lueftungBauteilTyp.h"

#include <algorithm>
#include <iterator>

namespace {

// Keys of the module's translation module: the part after the last at-sign is the German text.
const lueftungBauteilTypInfo kTypes[] = {
    {1, L"@BauteilName@gerader Kanal", L"@BauteilName@gerader Kanal mit Losflansch", L"@BauteilKürzel gerade Luftleitung@L", L"@BauteilKürzel gerader Kanal@K", L"L_RECHTECK_K", static_cast<lueftungBauteilArt>(1)},
    {2, L"@BauteilName@Trapezkanal", L"@BauteilName@Trapezkanal mit Losflansch", L"@BauteilKürzel Trapezkanal@TK", nullptr, L"L_RECHTECK_TK", static_cast<lueftungBauteilArt>(1)},
    {3, L"@BauteilName@Kanalteil", L"@BauteilName@Kanalteil mit Losflansch", L"@BauteilKürzel Luftleitungsteil@LT", L"@BauteilKürzel Kanalteil@KT", L"L_RECHTECK_KT", static_cast<lueftungBauteilArt>(1)},
    {4, L"@BauteilName@Kanalstutzen", nullptr, L"@BauteilKürzel Kanalstutzen@SU", nullptr, L"L_RECHTECK_SU", static_cast<lueftungBauteilArt>(8)},
    {5, L"@BauteilName@Bogen, symmetrisch", L"@BauteilName@Bogen, symmetrisch mit Losflansch", L"@BauteilKürzel Bogen, symmetrisch@BS", nullptr, L"L_RECHTECK_BS", static_cast<lueftungBauteilArt>(7)},
    {6, L"@BauteilName@Übergangsbogen", L"@BauteilName@Übergangsbogen mit Losflansch", L"@BauteilKürzel Übergangsbogen@BA", nullptr, L"L_RECHTECK_BA", static_cast<lueftungBauteilArt>(7)},
    {7, L"@BauteilName@Winkel, symmetrisch", L"@BauteilName@Winkel, symmetrisch mit Losflansch", L"@BauteilKürzel Winkel, symmetrisch@WS", nullptr, L"L_RECHTECK_WS", static_cast<lueftungBauteilArt>(7)},
    {8, L"@BauteilName@Übergangswinkel", L"@BauteilName@Übergangswinkel mit Losflansch", L"@BauteilKürzel Übergangswinkel@WA", nullptr, L"L_RECHTECK_WA", static_cast<lueftungBauteilArt>(7)},
    {9, L"@BauteilName@Rechteckübergang, symmetrisch", nullptr, L"@BauteilKürzel Rechteckübergang, symmetrisch@US", nullptr, L"L_RECHTECK_US", static_cast<lueftungBauteilArt>(9)},
    {10, L"@BauteilName@Rechteckübergang, asymmetrisch", nullptr, L"@BauteilKürzel Rechteckübergang, asymmetrisch@UA", nullptr, L"L_RECHTECK_UA", static_cast<lueftungBauteilArt>(9)},
    {11, L"@BauteilName@Rohrübergang, symmetrisch", nullptr, L"@BauteilKürzel Rohrübergang, symmetrisch@RS", nullptr, L"L_RECHTECK_RS", static_cast<lueftungBauteilArt>(9)},
    {12, L"@BauteilName@Rohrübergang, asymmetrisch", nullptr, L"@BauteilKürzel Rohrübergang, asymmetrisch@RA", nullptr, L"L_RECHTECK_RA", static_cast<lueftungBauteilArt>(9)},
    {13, L"@BauteilName@Ovalübergang, symmetrisch", nullptr, L"@BauteilKürzel Ovalübergang, symmetrisch@OS", nullptr, L"L_RECHTECK_OS", static_cast<lueftungBauteilArt>(9)},
    {14, L"@BauteilName@Ovalübergang, asymmetrisch", nullptr, L"@BauteilKürzel Ovalübergang, asymmetrisch@OA", nullptr, L"L_RECHTECK_OA", static_cast<lueftungBauteilArt>(9)},
    {15, L"@BauteilName@Etage, symmetrisch", nullptr, L"@BauteilKürzel Etage, symmetrisch@ES", nullptr, L"L_RECHTECK_ES", static_cast<lueftungBauteilArt>(5)},
    {16, L"@BauteilName@Übergangsetage", nullptr, L"@BauteilKürzel Übergangsetage@EA", nullptr, L"L_RECHTECK_EA", static_cast<lueftungBauteilArt>(5)},
    {17, L"@BauteilName@T-Stück, gerade", nullptr, L"@BauteilKürzel T-Stück, gerade@TG", nullptr, L"L_RECHTECK_TG", static_cast<lueftungBauteilArt>(3)},
    {18, L"@BauteilName@T-Stück, schräg", nullptr, L"@BauteilKürzel T-Stück, schräg@TA", nullptr, L"L_RECHTECK_TA", static_cast<lueftungBauteilArt>(3)},
    {19, L"@BauteilName@Hosenstück", nullptr, L"@BauteilKürzel Hosenstück@HS", nullptr, L"L_RECHTECK_HS", static_cast<lueftungBauteilArt>(6)},
    {20, L"@BauteilName@Doppelabzweig", nullptr, L"@BauteilKürzel Doppelabzweig@TD", nullptr, L"L_RECHTECK_TD", static_cast<lueftungBauteilArt>(4)},
    {21, nullptr, nullptr, nullptr, nullptr, L"L_RECHTECK_BO", eKeineArt},
    {22, nullptr, nullptr, L"@Trennblech@TR", nullptr, L"L_RECHTECK_TR", eKeineArt},
    {23, L"@BauteilName@Nippel, rechteckig", nullptr, L"@BauteilKürzel Nippel, rechteckig@NP", nullptr, L"L_RECHTECK_DN", static_cast<lueftungBauteilArt>(11)},
    {24, L"@BauteilName@Muffe, rechteckig", nullptr, L"@BauteilKürzel Muffe, rechteckig@MF", nullptr, L"L_RECHTECK_DM", static_cast<lueftungBauteilArt>(10)},
    {25, nullptr, nullptr, nullptr, nullptr, L"L_RECHTECK_DE", static_cast<lueftungBauteilArt>(12)},
    {26, nullptr, nullptr, L"@Leitblech@LB", nullptr, L"L_RECHTECK_LB", eKeineArt},
    {50, L"@BauteilName@ovales Rohr", nullptr, L"@BauteilKürzel ovales Rohr@OR", nullptr, L"L_OVAL_R", static_cast<lueftungBauteilArt>(1)},
    {51, L"@BauteilName@ovales Flexrohr", nullptr, L"@BauteilKürzel ovales Flexrohr@OF", nullptr, L"L_OVAL_RF", static_cast<lueftungBauteilArt>(2)},
    {52, L"@BauteilName@ovaler Stutzen", nullptr, L"@BauteilKürzel ovaler Stutzen@OSU", nullptr, L"L_OVAL_SU", static_cast<lueftungBauteilArt>(8)},
    {53, L"@BauteilName@ovaler Bogen, symmetrisch", nullptr, L"@BauteilKürzel ovaler Bogen, symmetrisch@OBS", nullptr, L"L_OVAL_BS", static_cast<lueftungBauteilArt>(7)},
    {54, L"@BauteilName@ovaler Winkel, symmetrisch", nullptr, L"@BauteilKürzel ovaler Winkel, symmetrisch@OWS", nullptr, L"L_OVAL_WS", static_cast<lueftungBauteilArt>(7)},
    {55, L"@BauteilName@ovaler Übergang, symmetrisch", nullptr, L"@BauteilKürzel ovaler Übergang, symmetrisch@OUS", nullptr, L"L_OVAL_US", static_cast<lueftungBauteilArt>(9)},
    {56, L"@BauteilName@ovaler Übergang, asymmetrisch", nullptr, L"@BauteilKürzel ovaler Übergang, asymmetrisch@OUA", nullptr, L"L_OVAL_UA", static_cast<lueftungBauteilArt>(9)},
    {57, L"@BauteilName@ovaler Rohrübergang, symmetrisch", nullptr, L"@BauteilKürzel ovaler Rohrübergang, symmetrisch@ORS", nullptr, L"L_OVAL_RS", static_cast<lueftungBauteilArt>(9)},
    {58, L"@BauteilName@ovaler Rohrübergang, asymmetrisch", nullptr, L"@BauteilKürzel ovaler Rohrübergang, asymmetrisch@ORA", nullptr, L"L_OVAL_RA", static_cast<lueftungBauteilArt>(9)},
    {59, L"@BauteilName@ovale Etage, symmetrisch", nullptr, L"@BauteilKürzel ovale Etage, symmetrisch@OES", nullptr, L"L_OVAL_ES", static_cast<lueftungBauteilArt>(5)},
    {60, L"@BauteilName@ovale Übergangsetage", nullptr, L"@BauteilKürzel ovale Übergangsetage@OEA", nullptr, L"L_OVAL_EA", static_cast<lueftungBauteilArt>(5)},
    {61, L"@BauteilName@ovales T-Stück, gerade", nullptr, L"@BauteilKürzel ovales T-Stück, gerade@OTG", nullptr, L"L_OVAL_TG", static_cast<lueftungBauteilArt>(3)},
    {62, L"@BauteilName@ovales T-Stück, schräg", nullptr, L"@BauteilKürzel ovales T-Stück, schräg@OTA", nullptr, L"L_OVAL_TA", static_cast<lueftungBauteilArt>(3)},
    {63, L"@BauteilName@Hosenstück, oval", nullptr, L"@BauteilKürzel Hosenstück, oval@OHS", nullptr, L"L_OVAL_HS", static_cast<lueftungBauteilArt>(6)},
    {64, L"@BauteilName@Doppelabzweig, oval", nullptr, L"@BauteilKürzel Doppelabzweig, oval@OTD", nullptr, L"L_OVAL_TD", static_cast<lueftungBauteilArt>(4)},
    {65, L"@BauteilName@Muffe, oval", nullptr, L"@BauteilKürzel Muffe, oval@OMF", nullptr, L"L_OVAL_DM", static_cast<lueftungBauteilArt>(10)},
    {66, L"@BauteilName@Nippel, oval", nullptr, L"@BauteilKürzel Nippel, oval@ONP", nullptr, L"L_OVAL_DN", static_cast<lueftungBauteilArt>(11)},
    {67, nullptr, nullptr, nullptr, nullptr, L"L_OVAL_DE", static_cast<lueftungBauteilArt>(12)},
    {100, L"@BauteilName@Rohr", nullptr, L"@BauteilKürzel Rohr@R", nullptr, L"L_RUND_R", static_cast<lueftungBauteilArt>(1)},
    {101, L"@BauteilName@Flexrohr", nullptr, L"@BauteilKürzel Flexrohr@F", nullptr, L"L_RUND_RF", static_cast<lueftungBauteilArt>(2)},
    {102, L"@BauteilName@runder Stutzen", nullptr, L"@BauteilKürzel runder Stutzen@RSU", nullptr, L"L_RUND_SU", static_cast<lueftungBauteilArt>(8)},
    {103, L"@BauteilName@Rohrbogen", nullptr, L"@BauteilKürzel Rohrbogen@RBS", nullptr, L"L_RUND_BS", static_cast<lueftungBauteilArt>(7)},
    {104, L"@BauteilName@Rohrwinkel", nullptr, L"@BauteilKürzel Rohrwinkel@RWS", nullptr, L"L_RUND_WS", static_cast<lueftungBauteilArt>(7)},
    {105, L"@BauteilName@Rohrübergang, konzentrisch", nullptr, L"@BauteilKürzel Rohrübergang, konzentrisch@RUS", nullptr, L"L_RUND_US", static_cast<lueftungBauteilArt>(9)},
    {106, L"@BauteilName@Rohrübergang, exzentrisch", nullptr, L"@BauteilKürzel Rundübergang exzentrisch@RUA", nullptr, L"L_RUND_UA", static_cast<lueftungBauteilArt>(9)},
    {107, L"@BauteilName@Rohretage", nullptr, L"@BauteilKürzel Rohretage@RES", nullptr, L"L_RUND_ES", static_cast<lueftungBauteilArt>(5)},
    {108, L"@BauteilName@Rohretagenübergang", nullptr, L"@BauteilKürzel Rohretagenübergang@REA", nullptr, L"L_RUND_EA", static_cast<lueftungBauteilArt>(5)},
    {109, L"@BauteilName@rundes T-Stück, gerade", nullptr, L"@BauteilKürzel rundes T-Stück, gerade@RTG", nullptr, L"L_RUND_TG", static_cast<lueftungBauteilArt>(3)},
    {110, L"@BauteilName@rundes T-Stück, schräg", nullptr, L"@BauteilKürzel rundes T-Stück, schräg@RTA", nullptr, L"L_RUND_TA", static_cast<lueftungBauteilArt>(3)},
    {111, L"@BauteilName@Hosenstück, rund", nullptr, L"@BauteilKürzel Hosenstück, rund@RHS", nullptr, L"L_RUND_HS", static_cast<lueftungBauteilArt>(6)},
    {112, L"@BauteilName@Doppelabzweig, rund", nullptr, L"@BauteilKürzel Doppelabzweig, rund@RTD", nullptr, L"L_RUND_TD", static_cast<lueftungBauteilArt>(4)},
    {113, L"@BauteilName@Muffe, rund", nullptr, L"@BauteilKürzel Muffe, rund@RMF", nullptr, L"L_RUND_DM", static_cast<lueftungBauteilArt>(10)},
    {114, L"@BauteilName@Nippel, rund", nullptr, L"@BauteilKürzel Nippel, rund@RNP", nullptr, L"L_RUND_DN", static_cast<lueftungBauteilArt>(11)},
    {115, nullptr, nullptr, nullptr, nullptr, L"L_RUND_DE", static_cast<lueftungBauteilArt>(12)},
};

// The position is the kind minus 1, so the order must follow lueftungBauteilArt exactly: eKanal
// (1) takes entry 0 and eDeckel (12) takes entry 11. A key inserted in the middle would shift the
// keys of the later kinds without a compile error. The rows of kTypes give their kinds mostly as
// cast numbers, so renumbering the enum means changing both tables by hand.
const wchar_t* const kArtKeys[] = {L"L_KANAL", L"L_FLEXKANAL", L"L_ABZWEIG", L"L_DOPPELABZWEIG",
                                   L"L_ETAGE", L"L_HOSENSTUECK", L"L_RICHTUNGSAENDERUNG", L"L_STUTZEN",
                                   L"L_UEBERGANG", L"L_DOPPELMUFFE", L"L_DOPPELNIPPEL", L"L_DECKEL"};

}  // namespace

// Searches kTypes by halving, which works only while the rows ascend by typ and no number appears
// twice. A row added out of order would still compile but could make existing types impossible to
// find, and lueftungBauteilArtFromTyp would then report them as eKeineArt. Any int may be passed:
// negative numbers, gaps and the inline equipment numbers from 1000 up give null.
const lueftungBauteilTypInfo* lueftungBauteilTypFind(int typ)
{
    // One past the last row; the search returns it when typ is above 115, and it must not be
    // dereferenced.
    const auto* end = std::end(kTypes);
    // The comparison takes a row and a plain int because the value searched for is not a row. The
    // result is the first row whose typ is not below the wanted number, which need not be a match:
    // 53 stops at row 53, while 27 stops at row 50, the next one after the gap.
    const auto* it = std::lower_bound(std::begin(kTypes), end, typ,
                                      [](const lueftungBauteilTypInfo& row, int value) { return row.typ < value; });
    // The end test has to come first, since for 116 there is no row to read. The typ test then
    // rejects numbers in a gap: 27 stopped at row 50 and so gives null.
    return it != end && it->typ == typ ? it : nullptr;
}

// Hands out the table itself and not a copy, so the pointer stays valid as long as the module is
// loaded. The index of a row does not give its type number, because the numbers have gaps: index
// 25 holds type 26, but index 26 holds type 50.
const lueftungBauteilTypInfo* lueftungBauteilTypTable(int& count)
{
    // Taken from the array, so a new row is counted without a change here. The 26 rectangular, 18
    // oval and 16 round rows give 60.
    count = static_cast<int>(std::size(kTypes));
    return kTypes;
}

// Gives the same answer in two different cases: type 21 has a row whose kind is eKeineArt, and
// type 40 has no row at all. A caller that must tell them apart needs lueftungBauteilTypFind. Type
// 53 gives 7, eRichtungsaenderung.
lueftungBauteilArt lueftungBauteilArtFromTyp(int typ)
{
    const lueftungBauteilTypInfo* row = lueftungBauteilTypFind(typ);
    return row != nullptr ? row->art : eKeineArt;
}

// Takes an int and not the enum, so a kind held as a plain number can be passed without a cast.
const wchar_t* lueftungBauteilArtKey(int art)
{
    // Both bounds are tested before the index is formed: eKeineArt would otherwise read entry -2,
    // and 13 would read past the end. Kind 7 reads entry 6, L_RICHTUNGSAENDERUNG. The upper limit
    // follows the size of kArtKeys.
    return art >= 1 && art <= static_cast<int>(std::size(kArtKeys)) ? kArtKeys[art - 1] : nullptr;
}

#pragma once
// Part types of duct parts (rectangular 1 to 26, oval 50 to 67, round 100 to 115) and the part
// kinds derived from them, with the name, abbreviation and classification keys of each type.
#include "dravik/duct/DravikExport.h"

// Part type; inline equipment uses 1000 and up.
using lueftungBauteilTyp = int;

// Part kind; -1 for a type without one.
enum lueftungBauteilArt : int {
    eKeineArt = -1,
    eKanal = 1,
    eFlexrohr = 2,
    eAbzweig = 3,
    eDoppelabzweig = 4,
    eEtage = 5,
    eHosenstueck = 6,
    eRichtungsaenderung = 7,
    eStutzen = 8,
    eUebergang = 9,
    eDoppelmuffe = 10,
    eDoppelnippel = 11,
    eDeckel = 12,
};

// One row of the type table. Null keys: the type has no name or no abbreviation.
struct lueftungBauteilTypInfo {
    int typ;
    const wchar_t* nameKey;
    const wchar_t* losflanschNameKey;
    const wchar_t* kuerzelKey;
    // Types 1 and 3 take this abbreviation when KANAL_OENORM is set.
    const wchar_t* oenormKuerzelKey;
    const wchar_t* klassifizierungKey;
    lueftungBauteilArt art;
};

// The row of a type; null for a number outside the table.
DRAVIK_API const lueftungBauteilTypInfo* lueftungBauteilTypFind(int typ);
// Every row, in type order, and their count.
DRAVIK_API const lueftungBauteilTypInfo* lueftungBauteilTypTable(int& count);
// The kind of a type (-1 for types without one and numbers outside the table).
DRAVIK_API lueftungBauteilArt lueftungBauteilArtFromTyp(int typ);
// The classification key of a kind (null for -1 and unknown kinds).
DRAVIK_API const wchar_t* lueftungBauteilArtKey(int art);

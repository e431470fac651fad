#pragma once
// Part types, construction styles and part kinds of cable-tray parts. A part type holds any
// 32-bit value (-1 before a type is set); the kind follows from the type (kindOf).
#include "tressa/app/TressaExport.h"

#include <cstdint>

enum elektroBauteilTyp : std::int32_t {
    eKabelKanal = 1,      // straight tray longer than 900 mm
    eKabelKanalKurz = 2,  // straight piece of at most 900 mm
    eStutzen = 3,         // stub
    eBogen = 4,           // bend
    eWinkel = 5,          // angle
    eUebergangSym = 6,    // reducer, both sides stepping by the same amount
    eUebergangAsym = 7,   // reducer with unequal steps
    eEtage = 8,           // offset (both sides step the same way)
    eTStueck = 9,         // tee
    eKreuzung = 10        // cross
};

enum elektroBauteilStyle : std::int32_t {
    eKabelrinne = 0,   // cable trough
    eKabelleiter = 1,  // cable ladder
    eWandkanal = 2,    // wall trunking
    eBodenkanal = 3    // floor trunking
};

enum elektroBauteilArt : std::int32_t {
    eArtKanal = 1,
    eArtAbzweig = 2,
    eArtDoppelabzweig = 3,
    eArtEtage = 4,
    eArtRichtungsaenderung = 5,
    eArtStutzen = 6,
    eArtUebergang = 7
};

// The kind of a part type; a type outside 1 to 10 answers previous.
TRESSA_API elektroBauteilArt elektroBauteilArtOf(elektroBauteilTyp typ, elektroBauteilArt previous);
// The untranslated abbreviation text of a type ("@BauteilKürzel@?" outside 1 to 10).
TRESSA_API const wchar_t* elektroBauteilTypKuerzelKey(elektroBauteilTyp typ);

#pragma once
// Reference positions on a rectangular cross-section: the four corners, the four edge centres
// and the centre. A position is 3 x column + row, columns left, centre, right and rows top,
// middle, bottom. Any other int (-1, 9, ...) is an invalid position the type holds (hence the
// fixed underlying type).
#include "halvik/HalvikExport.h"

#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

enum enBezugType : int {
    eObenLinks = 0,
    eMitteLinks = 1,
    eUntenLinks = 2,
    eObenMitte = 3,
    eMitteMitte = 4,
    eUntenMitte = 5,
    eObenRechts = 6,
    eMitteRechts = 7,
    eUntenRechts = 8
};

// The eight outer positions form a ring of 45 degree steps, counter-clockwise seen against the
// section normal: 0, 1, 2, 5, 8, 7, 6, 3. Operations on an invalid position answer it unchanged.
class HALVIK_API qenBezug {
public:
    // The translated display text ("Oben-Links" ...; "undefiniert" for an invalid position).
    static CString bezeichnung(enBezugType bezug);
    static bool isValid(enBezugType bezug);

    static bool leftIsFix(enBezugType bezug);
    static bool rightIsFix(enBezugType bezug);
    static bool topIsFix(enBezugType bezug);
    static bool bottomIsFix(enBezugType bezug);
    // The middle row (1, 4, 7) and the centre column (3, 4, 5).
    static bool centerHorIsFix(enBezugType bezug);
    static bool centerVerIsFix(enBezugType bezug);

    // One column to the right (or left), one row up (or down); unchanged at the border.
    static enBezugType stepHor(enBezugType bezug, bool toRight);
    static enBezugType stepVer(enBezugType bezug, bool up);
    // n steps forward along the ring (negative n backwards); the centre stays.
    static enBezugType rotate(enBezugType bezug, int count);
    // With leftRight left and right swap, without it top and bottom.
    static enBezugType spiegelbild(enBezugType bezug, bool leftRight);

    // The position carried from the frame (a, b) of one connection into the frame (c, d) of
    // another (X and Y vectors each): mirrored when the normals face opposite ways, then turned
    // by the angle from b to d in whole 45 degree steps. Unchanged when the normals are not
    // parallel.
    static enBezugType translate(const AcGeVector3d& a, const AcGeVector3d& b, const AcGeVector3d& c,
                                 const AcGeVector3d& d, enBezugType bezug);

    // The vector from the section centre to the position. direction points from the centre to
    // the top edge; turned counter-clockwise about normal by 90 degrees it points to the left
    // edge. Corners lie at 45 degree steps at half the diagonal. The zero vector for the centre
    // and for an invalid position.
    static AcGeVector3d calcBezugVec(enBezugType bezug, const AcGeVector3d& direction, const AcGeVector3d& normal,
                                     double width, double height);
    // A square section of half size: width = height = 2 x halfSize.
    static AcGeVector3d calcBezugVec(enBezugType bezug, const AcGeVector3d& direction, const AcGeVector3d& normal,
                                     double halfSize);
};

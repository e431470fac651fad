#pragma once
// Sizing rules shared by the creation of bends, reducers and straight ducts: the leg lengths of
// a transition bend, the offsets of a round reducer, and the straight-duct type by length. All
// sizes in millimetres, angles in degrees.
#include "dravik/duct/DravikExport.h"

class qenDbDuct;

// Leg lengths (start and end tangent lengths) and the two straight extras of a transition bend
// from width b1 to b2 at the angle with the inner radius; the fifth argument is not used.
DRAVIK_API void checkEFRichtungsAenderung(double b1, double b2, double angle, double radius, double ignored,
                                          double& extra1, double& extra2, double& legStart, double& legEnd);
// Offsets e and f of a round reducer from d1 to d2 for a reference position 0..8; other
// positions leave both unchanged.
DRAVIK_API void recalcEFRund(int bezug, double d1, double d2, double& e, double& f);
// A rectangular straight duct (type 1 or 3) becomes type 3 up to 900 mm of length, else type 1;
// other types are left. The part is open for write.
DRAVIK_API void updateKanalTypFromLength(qenDbDuct* duct);

#pragma once
// The body builder of the duct part's representations: its module-wide working state. The
// representation's draw sets the part whose body is built and the points per full circle its
// viewport display chose (16 for flexible ducts) before any builder runs; the side-profile
// outline of bends (qenBogenProfil.h) reads both. A part that goes away while it is the current
// part leaves the builder without one, so that no later part at the same address inherits it.
#include "dravik/duct/DravikExport.h"

class qenDbDuct;

class DRAVIK_API qenDbDuctBodyUtils {
public:
    // The part being drawn; null after a draw of a foreign entity.
    static qenDbDuct* s_duct;
    // Points per full circle of round and oval outlines (0 until a display sets it).
    static int s_segments;

    // Called by a part that goes away: the builder forgets it when it is the current part.
    static void forgetDuct(const qenDbDuct* duct);
};

#pragma once
// The derived offsets of rectangular branch fittings after a size change, shared by the duct and
// cable-tray parts changes. p is the part's parameter list (P0 … P17).
#include "corvex/framework/CorvexExport.h"

// A tee: P9 and P5 by its reference kind (0–2 at one side, 3–5 centred, 6–8 at the other).
CORVEX_API void updateTeeBranchOffsets(double* p, int referenceKind);

// A double branch: P9 from both branches and the run widths.
CORVEX_API void updateDoubleBranchOffset(double* p);

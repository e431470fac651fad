/*
 * Recomputes in place the entries of a fitting's parameter array that follow from its widths and
 * branch sizes; the array must reach index 17.
 */
#include "corvex/project/qenBranchResize.h"

#include <algorithm>

void updateTeeBranchOffsets(double* p, int referenceKind)
{
    switch (referenceKind) {
    case 0: case 1: case 2:
        p[9] = std::max(p[11], p[12]) + p[17];
        p[5] = p[4] - p[2];
        break;
    case 3: case 4: case 5:
        // With P2=300, P4=200, P11=50, P12=80, P17=10, P9 is max(90, 110) = 110 and P5 is -50.
        p[9] = std::max(p[17] + p[12], (p[2] - p[4]) / 2.0 + p[11] + p[17]);
        p[5] = (p[4] - p[2]) / 2.0;
        break;
    case 6: case 7: case 8:
        p[9] = std::max(p[17] + p[12], p[2] - p[4] + p[11] + p[17]);
        p[5] = 0.0;
        break;
    default: break;
    }
}

void updateDoubleBranchOffset(double* p)
{
    const double w = (p[2] - p[4]) / 2.0;
    p[9] = std::max({p[17] + p[12], w + p[11] + p[17], p[17] + p[13], w + p[14] + p[17]});
}

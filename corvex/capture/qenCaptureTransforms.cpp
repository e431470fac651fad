/*
 * Keeps current equal to the product of the pushed matrices, which the stack holds singly.
 */
#include "corvex/capture/qenCaptureTransforms.h"

namespace qenCaptureTransforms {

void pushComposing(std::vector<AcGeMatrix3d>& stack, AcGeMatrix3d& current, const AcGeMatrix3d& xform)
{
    stack.push_back(xform);
    current = current * xform;
}

bool popComposing(std::vector<AcGeMatrix3d>& stack, AcGeMatrix3d& current)
{
    switch (stack.size()) {
        case 0:
            current = AcGeMatrix3d();
            return false;
        case 1:
            stack.clear();
            current = AcGeMatrix3d();
            return true;
        case 2:
            // Copying the base avoids the rounding of an inverse.
            stack.pop_back();
            current = stack.front();
            return true;
        default:
            // With A, B and C pushed, A*B*C times the inverse of C gives A*B; C must be
            // invertible.
            current = current * stack.back().inverse();
            stack.pop_back();
            return true;
    }
}

}  // namespace qenCaptureTransforms

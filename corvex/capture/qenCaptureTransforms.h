#pragma once
// The model transform stacks of the capture families, kept by each family in its own state and
// changed only through these functions. Two kinds:
//   - composing (three.js, hidden-line): a push composes the matrix onto the current transform;
//     a pop undoes the last push, and the first push below it (the family's base) is current
//     again exactly; popping the last one leaves the identity; popping an empty stack answers
//     false and leaves the identity;
//   - placing (IFC, STEP): the current transform is the matrix last pushed (the identity with
//     none); a push that composes also composes the representation's transform, and its pop
//     undoes that there. Popping an empty stack answers false and leaves the identity.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeMatrix3d.h>

#include <vector>

// One push of a placing stack: the matrix and whether it composed the representation's transform.
struct CORVEX_API qenCapturePushedTransform {
    AcGeMatrix3d matrix;
    bool composed = false;
};

namespace qenCaptureTransforms {

CORVEX_API void pushComposing(std::vector<AcGeMatrix3d>& stack, AcGeMatrix3d& current, const AcGeMatrix3d& xform);
CORVEX_API bool popComposing(std::vector<AcGeMatrix3d>& stack, AcGeMatrix3d& current);

// Representation: anything with a public AcGeMatrix3d transform; null when there is none.
template <class Representation>
void pushPlacing(std::vector<qenCapturePushedTransform>& stack, AcGeMatrix3d& current, const AcGeMatrix3d& xform,
                 bool compose, Representation* rep)
{
    stack.push_back({xform, compose});
    current = xform;
    if (compose && rep != nullptr)
        rep->transform = rep->transform * xform;
}

template <class Representation>
bool popPlacing(std::vector<qenCapturePushedTransform>& stack, AcGeMatrix3d& current, Representation* rep)
{
    current = AcGeMatrix3d();
    if (stack.empty())
        return false;
    if (stack.back().composed && rep != nullptr)
        rep->transform = rep->transform * stack.back().matrix.inverse();
    stack.pop_back();
    if (!stack.empty())
        current = stack.back().matrix;
    return true;
}

}  // namespace qenCaptureTransforms

/*
 * Counts modeler starts, so an end succeeds only against an earlier unmatched start and the count
 * stays non-negative.
 */
#include <acad/AcDbModeler.h>

namespace {

int modelerStarts = 0;

}  // namespace

Acad::ErrorStatus acdbModelerStart()
{
    ++modelerStarts;
    return Acad::eOk;
}

Acad::ErrorStatus acdbModelerEnd()
{
    if (modelerStarts == 0)
        return Acad::eNotApplicable;
    --modelerStarts;
    return Acad::eOk;
}

int acdbModelerStartCount() { return modelerStarts; }

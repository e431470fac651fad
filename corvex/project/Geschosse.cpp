/*
 * Reads and writes the height settings of the drawing and decides which drawing mode applies, all
 * through drawing variables. A null argument is replaced by the process-wide variables; if there
 * are none either, the getters give their defaults, and the setters and mode tests give false.
 */
#include "corvex/project/Geschosse.h"

#include "halvik/QENTARVARS.h"

#include <atomic>

namespace {

// Atomic, so that one thread can allow the mode while others ask for it.
std::atomic<bool> g25dAllowed{false};

QENTARVARS* varsOr(QENTARVARS* vars) { return vars != nullptr ? vars : GetQeNtarVarsPtr(); }

// The drawing's "PV_DRAWING_MODE" when 2.5D is allowed and it exists.
bool drawingMode(QENTARVARS* vars, int& mode)
{
    return Is25dModeAllowed() && vars->get(L"PV_DRAWING_MODE", mode, eVarSaveDwg);
}

// The -1 for a missing variable equals neither 0 nor 2, so such a type counts as neither half nor
// full 3D.
int drawingType(QENTARVARS* vars) { return vars->getInt(L"CRVX_ZEICHNUNGSTYP", eVarSaveDwg, -1); }

// The drawing mode is mode (where 2.5D decides), else the drawing type is type.
bool drawingModeIs(QENTARVARS* vars, int mode, int type)
{
    if (vars == nullptr)
        return false;
    int current = 0;
    // An existing drawing mode decides even when it does not match. With 2.5D allowed, mode 0 and
    // type 2, the drawing is half 3D and not full 3D, yet Is3dDrawingMode gives true because it
    // looks at the type alone.
    if (drawingMode(vars, current))
        return current == mode;
    return drawingType(vars) == type;
}

}  // namespace

namespace Geschosse {

int GetActualHeightRef(QENTARVARS* vars)
{
    vars = varsOr(vars);
    return vars != nullptr ? vars->getInt(L"GESCHOSSBEZUG", eVarSaveDwg, -1) : -1;
}

bool SetActualHeightRef(int reference, QENTARVARS* vars)
{
    vars = varsOr(vars);
    return vars != nullptr && vars->set(L"GESCHOSSBEZUG", reference, eVarSaveDwgOrCfg);
}

int GetActualHeightOffset(QENTARVARS* vars)
{
    vars = varsOr(vars);
    return vars != nullptr ? vars->getInt(L"GESCHOSSVERSATZ", eVarSaveDwg, 0) : 0;
}

bool SetActualHeightOffset(int offset, QENTARVARS* vars)
{
    vars = varsOr(vars);
    return vars != nullptr && vars->set(L"GESCHOSSVERSATZ", offset, eVarSaveDwgOrCfg);
}

}  // namespace Geschosse

void Allow25dMode() { g25dAllowed = true; }
bool Is25dModeAllowed() { return g25dAllowed; }

bool Is3dDrawingMode(QENTARVARS* vars)
{
    vars = varsOr(vars);
    return vars != nullptr && drawingType(vars) == 2;
}

bool IsFull3dDrawingMode(QENTARVARS* vars) { return drawingModeIs(varsOr(vars), 1, 2); }
bool IsHalf3dDrawingMode(QENTARVARS* vars) { return drawingModeIs(varsOr(vars), 0, 0); }

#pragma once
// The current height reference and offset of the working drawing, and the drawing modes (full 3D
// or half 3D, 2.5D). Each takes the drawing variables to use; null means the process-wide ones.
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenGeschossHoehen.h"

class QENTARVARS;

namespace Geschosse {

enum EHeightReference {
    eAuto = eBezugAuto,
    eOKRFB = eBezugOKRFB,
    eUKHB = eBezugUKHB,
    eOKABH = eBezugOKABH,
    eUKD = eBezugUKD,
};

// "GESCHOSSBEZUG" of the drawing (-1 when missing); set writes it in the drawing or configuration.
CORVEX_API int GetActualHeightRef(QENTARVARS* vars = nullptr);
CORVEX_API bool SetActualHeightRef(int reference, QENTARVARS* vars = nullptr);
// "GESCHOSSVERSATZ" (mm, 0 when missing).
CORVEX_API int GetActualHeightOffset(QENTARVARS* vars = nullptr);
CORVEX_API bool SetActualHeightOffset(int offset, QENTARVARS* vars = nullptr);

}  // namespace Geschosse

// Allows the 2.5D mode for the process (never withdrawn).
CORVEX_API void Allow25dMode();
CORVEX_API bool Is25dModeAllowed();
// "CRVX_ZEICHNUNGSTYP" is 2.
CORVEX_API bool Is3dDrawingMode(QENTARVARS* vars = nullptr);
// With 2.5D allowed and "PV_DRAWING_MODE" in the drawing: it is 1 (full) or 0 (half); otherwise
// "CRVX_ZEICHNUNGSTYP" is 2 (full) or 0 (half).
CORVEX_API bool IsFull3dDrawingMode(QENTARVARS* vars = nullptr);
CORVEX_API bool IsHalf3dDrawingMode(QENTARVARS* vars = nullptr);

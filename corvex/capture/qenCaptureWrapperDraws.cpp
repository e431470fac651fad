/*
 * Fixes the view direction along (-1, -1, -1), whatever is being captured.
 */
#include "corvex/capture/qenCaptureWrapperDraws.h"

void qenCaptureFixedCameraViewport::getCameraLocation(AcGePoint3d& location) const
{
    location.set(200000.0, 200000.0, 200000.0);
}

void qenCaptureFixedCameraViewport::getCameraTarget(AcGePoint3d& target) const { target.set(0.0, 0.0, 0.0); }

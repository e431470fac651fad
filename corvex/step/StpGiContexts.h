#pragma once
// The drawing contexts of the STEP capture (not registered with the host's class registry).
// Their shared answers are the capture families' (corvex/capture): the traits tell StpGiWrapper
// of every colour and material set, the viewport's camera is the fixed one, and both draws hand
// out the family's one traits object, their geometry and the one context (StpGiWrapper). The
// geometries pass every primitive to their StpGiGeometryFA.
#include "corvex/capture/qenCaptureWrapperDraws.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/step/StpGiGeometryFA.h"
#include "corvex/step/StpGiWrapper.h"

class CORVEX_API StpGiContext : public qenCaptureGiContext {};
class CORVEX_API StpGiSubEntityTraits : public qenCaptureWrapperTraits<StpGiWrapper> {};
class CORVEX_API StpGiViewport : public qenCaptureFixedCameraViewport {};
class CORVEX_API StpGiViewportGeometry : public qenCaptureViewportGeometry<StpGiGeometryFA> {};
class CORVEX_API StpGiWorldGeometry : public qenCaptureWorldGeometry<StpGiGeometryFA> {};
class CORVEX_API StpGiViewportDraw : public qenCaptureWrapperViewportDraw<StpGiWrapper, StpGiViewport> {};
class CORVEX_API StpGiWorldDraw : public qenCaptureWrapperWorldDraw<StpGiWrapper> {};

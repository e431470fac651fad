#pragma once
// The drawing contexts of the three.js capture (not registered with the host's class registry).
// A world draw (and, when an entity declines it, a viewport draw) is made for every entity
// drawn and owns its geometry and its traits; both answer the regen type of the capture, no
// abort, no dragging, deviation 0.5 and 3 isolines, and the family's one context. A new traits
// object starts from the shared reset and makes black the model's current material; its
// colours and materials go to the current model (D2JGiCapture).
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/capture/qenCaptureOwningDraws.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/threejs/D2JGiGeometryFA.h"

class CORVEX_API D2JGiContext : public qenCaptureGiContext {
public:
    // The family's one context, answered by every draw; made on first use, never destroyed.
    static D2JGiContext& instance();
};

class CORVEX_API D2JGiSubEntityTraits : public qenCaptureGiSubEntityTraits {
public:
    D2JGiSubEntityTraits();
    void setColor(std::uint16_t color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setMaterial(AcDbObjectId materialId) override;
};

class CORVEX_API D2JGiViewport : public qenCaptureGiViewport {};
class CORVEX_API D2JGiWorldGeometry : public qenCaptureWorldGeometry<D2JGiGeometryFA> {};
class CORVEX_API D2JGiViewportGeometry : public qenCaptureViewportGeometry<D2JGiGeometryFA> {};

class CORVEX_API D2JGiWorldDraw
    : public qenCaptureOwningWorldDraw<D2JGiWorldGeometry, D2JGiSubEntityTraits, D2JGiContext> {
public:
    explicit D2JGiWorldDraw(int regenType);
};

class CORVEX_API D2JGiViewportDraw
    : public qenCaptureOwningViewportDraw<D2JGiViewportGeometry, D2JGiSubEntityTraits, D2JGiViewport, D2JGiContext> {
public:
    explicit D2JGiViewportDraw(int regenType);
};

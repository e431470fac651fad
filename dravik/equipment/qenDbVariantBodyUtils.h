#pragma once
// What the inline equipment's display representations draw with: the graphics of one display
// type as shells (one per run of elements of equal colour and material), their blocks and
// silhouettes; the round body or insulation graphics as lofted solids for explode and hidden-line
// views; the element outlines and the traits of insulation and of edges.
//
// No data of its own: everything works on the module's working state below, on the equipment the
// calling representation put into s_variant. A draw buffer is built in the equipment's local
// system, transformed once into world coordinates and replayed until its rebuild flag is set
// again (graphics input, angle changes, closing a changed entity, an entity transform of
// graphics with blocks). An equipment that goes away while it is s_variant leaves it null. Main
// thread only, one draw at a time.
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>

class QenDispRepTData;
class QenStreamAcad;
class qenDbVariant;
class qenVpDispCfg;

class DRAVIK_API qenDbVariantBodyUtils {
public:
    // Draws the graphics of the type (1 to 7; nothing for another or an empty list); true.
    bool drawGraphics(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType);
    // The body (2) or insulation (3, with the insulation traits) graphics as one lofted solid per
    // element, the symbols of round symbol pipes once every solid is built; true when drawn or
    // nothing to draw, false (nothing drawn) when an element is not round or a loft fails.
    bool drawSolidGraphics(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType);
    // The outline of every copy of every element of the type from its buffer; true.
    bool drawOutlines(QenStreamAcad& stream, QenDispRepTData& data, int dispRepType);
    // Traits of an insulation drawing from the record (see CBasicDrawBuffer::applyIsoTraits).
    void setIsoTraits(QenStreamAcad& stream, const AcDbObjectId& isoRecordId);
    // Traits of the outlines in show-edges mode: the global material, the drawing configuration's
    // edge colour (by block or by layer: colour 7 in surface mode 0, else the equipment's colour
    // or its layer's medium colour) and its edge line weight.
    void setDrawTraits(QenStreamAcad& stream);

    // The equipment the stream draws, now in s_variant (null, and s_variant too, for another
    // entity).
    static qenDbVariant* takeVariantOf(QenStreamAcad& stream);
    // Called by an equipment that goes away.
    static void forgetVariant(const qenDbVariant* variant);
    // From the world system to the equipment's system at its position.
    static AcGeMatrix3d alignMatrixOf(const qenDbVariant& variant);
    // Segments per full circle for the equipment: the viewport configuration's count at the
    // facet deviation at its position and the radius 250 times its unit (16 without
    // configuration); the deviation in deviation when asked.
    static int segmentsFor(QenStreamAcad& stream, const qenDbVariant& variant, double* deviation = nullptr);
    // The viewport shows the equipment as single lines: display mode 2, or its largest
    // connection size (getMaxAnschlussMass, as stored) below the limit while the rule for small
    // dimensions is on. The insulation, internals and reference edges are then left out.
    static bool drawnAsSingleLine(const qenVpDispCfg* cfg, const qenDbVariant& variant);

    // ---- working state ----
    static qenDbVariant* s_variant;
    static AcGeMatrix3d s_alignMatrix;
    static double s_varDeviation;
    static int s_varSegments;
};

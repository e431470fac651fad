// Drawing traits of cable-tray bodies and of the lines drawn over them, and the corner edge
// lines of a built body.
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenPartsDataDict.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

namespace {

// Chooses colours, linetypes and materials for tray bodies and their edge lines, and draws those
// edge lines from the body built last. The trait methods read the tray from the shared s_tray and
// do nothing when it is null; the surface mode of the viewport configuration then selects the
// source of the traits. drawEdges depends on the part type, ring starts, turn rings and arc chains
// recorded by buildBody, so it must run after that build and be given the same vertices. The
// constant here is the regeneration type in which setEdgeTraits leaves materials alone.
constexpr int kRegenHideOrShade = 3;

void setMaterial(QenStreamAcad& stream, const AcDbObjectId& material)
{
    // Without a common draw there are no traits to set, and the call does nothing.
    if (AcGiCommonDraw* draw = stream.commonDraw())
        draw->subEntityTraits().setMaterial(material);
}

int surfaceMode(const QenStreamAcad& stream)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    // Without a configuration the object's own colour mode applies.
    return cfg != nullptr ? cfg->oberflaecheDisplayMode() : eOberflaecheObjektfarbe;
}

}  // namespace

void qenDbCableTrayBodyUtils::setBodyTraits(QenStreamAcad& stream)
{
    if (s_tray == nullptr)
        return;
    // Only in object colour mode do the tray's own linetype and line weight apply; the
    // connection's body traits are set in each mode.
    if (surfaceMode(stream) == eOberflaecheObjektfarbe) {
        stream.pushLinetype(s_tray->linetypeId());
        stream.pushLineWeight(s_tray->lineWeight());
    }
    qenDbCableTrayAnschluss::setBodyTraits(stream, *s_tray);
}

void qenDbCableTrayBodyUtils::setEdgeTraits(QenStreamAcad& stream)
{
    if (s_tray == nullptr)
        return;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    // The body's draw calls this only with edge display on and so leaves by this branch; the
    // surface modes below serve calls made with it off.
    if (cfg != nullptr && cfg->showEdgesMode() != 0) {
        qenDbCableTrayAnschluss::setEdgeTraits(stream, *s_tray);
        return;
    }
    const bool noMaterial = stream.m_regenType == kRegenHideOrShade;
    const int mode = surfaceMode(stream);
    if (mode == eOberflaecheObjektfarbe) {
        stream.pushTrueColor(s_tray->entityColor());
        // A null material takes away one set before, so that the line shows the plain entity
        // colour.
        if (!noMaterial)
            setMaterial(stream, AcDbObjectId::kNull);
        return;
    }
    if (mode != eOberflaecheMaterial)
        return;
    const AcCmColor altColor = s_tray->getAltMatColor();
    const bool hasColor = !altColor.isNone();
    const bool hasMaterial = !s_tray->getAltMatId().isNull();
    if (hasColor)
        stream.pushTrueColor(altColor.entityColor());
    if (hasMaterial && !noMaterial)
        setMaterial(stream, s_tray->getAltMatId());
    // With both a colour and a material of its own the tray needs nothing from the parts
    // dictionary, which is then not opened.
    if (hasColor && hasMaterial)
        return;
    AcDbObjectPointer<qenPartsDataDict> dict(s_tray->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return;
    const AcCmColor color = dict->getMaterialColor();
    // A dictionary without a material colour falls back to the tray's entity colour.
    stream.pushTrueColor(color.isNone() ? s_tray->entityColor() : color.entityColor());
    if (!noMaterial)
        setMaterial(stream, dict->getMaterialId());
}

bool qenDbCableTrayBodyUtils::drawEdges(QenStreamAcad& stream, QenDispRepTData&, const AcGePoint3dArray& vertices)
{
    const int n = vertices.length();
    const auto line = [&](int a, int b) {
        // Ring starts are -1 when a ring was not built, so a line with an index outside the
        // vertices is dropped here.
        if (a >= 0 && b >= 0 && a < n && b < n)
            stream.cachedLine(vertices[a], vertices[b]);
    };
    // Corner k of one ring to corner k of the next.
    const auto corners = [&](int from, int to) {
        if (from < 0 || to < 0 || from == to)
            return;
        for (int k = 0; k < 4; ++k)
            line(from + k, to + k);
    };
    const auto ringEdges = [&](int ring, int side) {
        // Side k runs from corner k to the next and wraps at the last: ring 8, side 3 is the line
        // from 11 to 8.
        if (ring >= 0)
            line(ring + side, ring + (side + 1) % 4);
    };
    // A connection ring to its extension ring, when there is one.
    const auto legs = [&](int count) {
        for (int i = 0; i < count; ++i)
            corners(s_ringStart[i], s_extStart[i]);
    };
    switch (s_partType) {
    case eKabelKanal:
    case eKabelKanalKurz: corners(s_ringStart[0], s_ringStart[1]); break;
    case eBogen:
    case eWinkel: {
        legs(2);
        int previous = s_workStart[0];
        // Walks the corners through the turn rings, four vertices apart: with s_turnFirst 16 and 3
        // rings it visits 16, 20 and 24. With no turn rings the two work rings are joined
        // directly.
        for (int i = 0; i < s_turnRings; ++i) {
            corners(previous, s_turnFirst + 4 * i);
            previous = s_turnFirst + 4 * i;
        }
        corners(previous, s_workStart[1]);
        break;
    }
    case eUebergangSym:
    case eUebergangAsym:
        legs(2);
        for (int side = 0; side < 4; ++side) {
            ringEdges(s_workStart[0], side);
            ringEdges(s_workStart[1], side);
        }
        corners(s_workStart[0], s_workStart[1]);
        break;
    case eEtage: {
        legs(2);
        corners(s_workStart[0], s_workStart[1]);
        // Parameter 6 selects which pair of opposite sides gets cross lines at the two bends, 0
        // and 2 or 1 and 3.
        const bool vertical = s_tray != nullptr && s_tray->getParameterDouble(6) != 0.0;
        static constexpr int kVerticalSides[] = {0, 2};
        static constexpr int kLateralSides[] = {1, 3};
        for (const int side : vertical ? kVerticalSides : kLateralSides) {
            ringEdges(s_workStart[0], side);
            ringEdges(s_workStart[1], side);
        }
        break;
    }
    case eTStueck:
    case eKreuzung:
        legs(s_partType == eTStueck ? 3 : 4);
        for (int a = 0; a < s_arcCount && a < 4; ++a) {
            // Arc vertices lie in pairs, lower then upper. With first 40 and 2 steps the lower
            // line runs fromLower, 40, 42, toLower and the upper one fromUpper, 41, 43, toUpper.
            const ArcChain& arc = s_arcs[a];
            int low = arc.fromLower, high = arc.fromUpper;
            for (int i = 0; i < arc.steps; ++i) {
                line(low, arc.first + 2 * i);
                line(high, arc.first + 2 * i + 1);
                low = arc.first + 2 * i;
                high = arc.first + 2 * i + 1;
            }
            line(low, arc.toLower);
            line(high, arc.toUpper);
        }
        // Corners 1 and 2 bound side 1, whose two long edges run straight from connection 0 to
        // connection 1.
        if (s_partType == eTStueck && s_arcCount > 0) {
            line(s_workStart[0] + 1, s_workStart[1] + 1);
            line(s_workStart[0] + 2, s_workStart[1] + 2);
        }
        break;
    default: break;
    }
    return true;
}

#pragma once
// The protocol the four surface-heating representations share (not a run-time class of its
// own): the record (the representation base's, then Int32 version 1; only 1 is read, else 301;
// DXF refused for DXF files, else the subclass marker of the class and group 90 = 1 unless the
// filer is a bag filer), the display mode of the stream, the outlines, the module display block
// clipped to a contour, and the snap points on a contour.
#include "zandor/app/ZandorExport.h"

#include "corvex/display/QenDbDispRep.h"
#include "corvex/display/qenVpDispCfg.h"

#include <functional>

class AcGiGeometry;
class qenFlaecheMitPunkten;

class ZANDOR_API qenZandorDispRep : public QenDbDispRep {
public:
    static constexpr int kCurrentVersion = 1;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

    // The viewport configuration's display mode of parts (0, 1, 2; 1 without configuration).
    static int displayMode(const QenStreamAcad& stream);
    // The regeneration type of the stream's viewport draw is hide/shade or render.
    static bool isShaded(const QenStreamAcad& stream);

protected:
    qenZandorDispRep();

    // Selection markers of outlines and joints.
    static constexpr AcGsMarker kMarkerOutline = 1;
    static constexpr AcGsMarker kMarkerJoint = 2;
    static constexpr AcGsMarker kMarkerBody = -1;

    // The polyline through the points and the line from the last point back to the first.
    static void drawClosed(QenStreamAcad& stream, const AcGePoint3dArray& points);
    // One polyline with the first point repeated at its end.
    static void drawClosedRepeated(QenStreamAcad& stream, const AcGePoint3dArray& points);
    // A drawable through the raw geometry of the stream's context.
    static void drawRaw(QenStreamAcad& stream, AcGiDrawable* drawable);
    // The module display: the contour plane lifted by height along its normal, the world axes
    // aligned to it and scaled by the unit factor as model transform, the contour as clip
    // boundary; drawBlock draws the block's content inside. Nothing without a context.
    static void drawModulDisplay(QenStreamAcad& stream, const qenFlaecheMitPunkten& contour, double height,
                                 double unitFactor, const std::function<void(AcGiGeometry&)>& drawBlock);
    // Mid points of every contour edge (closing edge included; for 4 points also the mid point of
    // points 1 and 3).
    static void midSnaps(const qenFlaecheMitPunkten& contour, AcGePoint3dArray& snapPoints);
    // On the contour or hole segment nearest to the pick: the nearest point, or the foot of the
    // last point on its line.
    static void segmentSnaps(const qenFlaecheMitPunkten& contour, AcDb::OsnapMode mode, const AcGePoint3d& pick,
                             const AcGePoint3d& last, AcGePoint3dArray& snapPoints);
    static void appendPoints(const AcGePoint3dArray& points, AcGePoint3dArray& snapPoints);

private:
    int m_ownVersion = 0;
};

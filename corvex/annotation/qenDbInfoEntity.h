#pragma once
// The info marker: a circle, a polyline or a reference to another entity that can be animated
// (blinking colour or line weight, a point or a dash flowing along the polyline, blinking
// visibility of the referenced entity) and can carry a sound recording, played when the user
// points into the circle. The marker offers the data, the animation steps and the sound file;
// timers, the cursor and playing the sound are its callers'.
//
// DWG record (version 1) after the entity fields: Int32 1, UInt8 info type, UInt8 animate type,
// Int32 blink colours 1 and 2, Int32 flow colour, Int16 thicknesses 1 and 2, Double flow step,
// Double flow length; for a circle Point3d centre, Double radius, Vector3d normal, for a
// reference hard pointer id, otherwise Int32 count and the points; UInt32 audio length and one
// Int8 per audio byte. The version read is not checked; an audio length beyond what the record
// holds is refused (eEndOfObject) before anything is taken from it. A marker that is not
// persistent writes only the entity fields to drawing files. DXF files the entity fields only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <cstdint>
#include <optional>
#include <vector>

class CORVEX_API qenDbInfoEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbInfoEntity);

    // Any other info type is a polyline.
    enum enInfoType { eInfoCircle = 2, eInfoRefElement = 3 };
    enum enAnimateType {
        eAnimNone = 0,
        eAnimBlinkColor = 1,
        eAnimFlowOnce = 2,
        eAnimFlowRepeated = 3,
        eAnimFlowDash = 4,
        eAnimFlowColor = 5,
        eAnimBlinkThickness = 6,
        eAnimNothing = 7,
        eAnimBlinkVisibility = 8
    };

    qenDbInfoEntity();
    ~qenDbInfoEntity() override;

    // Store the values (no write check).
    void setInfoType(int type);
    int getInfoType() const;
    void setAnimateType(int type);
    int getAnimateType() const;
    void setBlinkColors(int color1, int color2);
    void setFlowColor(int color);
    void setFlowStep(double step);
    void setFlowLength(double length);
    void setThicknesses(AcDb::LineWeight thickness1, AcDb::LineWeight thickness2);
    // eOk.
    Acad::ErrorStatus setCircle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal);
    // eInvalidInput (nothing stored) for an id that is not valid.
    Acad::ErrorStatus setRefElementId(AcDbObjectId id);

    void setNormal(const AcGeVector3d& normal);
    // Replaces the points and puts the flow position on the first one; eOk.
    Acad::ErrorStatus setPoints(const AcGePoint3dArray& points);

    // The whole file becomes the recording; eInvalidInput (the old one stays) when the file
    // cannot be opened.
    Acad::ErrorStatus appendAudioData(const CString& path);
    bool hasAudioData() const;
    // Writes the recording unchanged to a new file of a unique name in a folder of this run
    // only (mode 0700) in the temporary folder, and hands out its path; false when it cannot be
    // written.
    bool prepareAudioData(CString& path) const;
    void setAudioPlayed();
    // Circles only: true when the point lies inside the circle (seen along its normal) and the
    // recording was not played since the point entered it; a point outside clears the played
    // flag and answers false.
    bool hitTest(const AcGePoint3d& point);

    // Animation: start saves what the animation changes, step makes one tick, end restores what
    // start saved. Flow once ends by itself after one pass (animate type 0 afterwards).
    void startAnimation();
    void stepAnimation();
    void endAnimation();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Nothing when erased. A circle; otherwise the polyline: flows draw its rest from the flow
    // position, the dash only the dash (nothing while the flow stands at the very start), the
    // other animate types every point.
    void subViewportDraw(AcGiViewportDraw* mode) override;
    // The points only (circle, normal and flow state stay).
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The circle's square in its plane's X and Y, the reference element's extents, or the
    // points.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    bool isCircle() const { return m_infoType == eInfoCircle; }
    // Colour index and line-weight blinks.
    void toggleColor();
    void toggleThickness();
    // One flow step along the polyline, wrapped when it started again on the first segment;
    // false when there is no segment.
    bool stepFlow(bool& wrapped);
    void placeDash();
    void setRefVisibility(AcDb::Visibility visibility);

    bool m_persistent = true;
    AcGePoint3dArray m_points;
    AcGePoint3d m_center;
    double m_radius = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    std::vector<std::uint8_t> m_audio;
    int m_infoType = 0;
    int m_animateType = eAnimNone;
    int m_blinkColor1 = 1;
    int m_blinkColor2 = 2;
    int m_flowColor = 4;
    AcDb::LineWeight m_thickness1 = AcDb::kLnWt015;
    AcDb::LineWeight m_thickness2 = AcDb::kLnWt050;
    int m_blinkVisibility = AcDb::kVisible;
    double m_flowStep = 1.0;
    double m_flowLength = 5.0;
    // What startAnimation saved, until endAnimation restores it.
    std::optional<AcCmColor> m_savedColor;
    std::optional<AcDb::LineWeight> m_savedLineWeight;
    std::optional<AcDb::Visibility> m_savedVisibility;
    AcGePoint3d m_flowPosition;
    AcGePoint3d m_dashMiddle;
    AcGePoint3d m_dashEnd;
    int m_segment = 0;
    double m_travelled = 0.0;
    bool m_audioPlayed = false;
    AcDbObjectId m_refElement;
};

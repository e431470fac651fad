#pragma once
// A position-number symbol: a single-line text centred on its position, framed by a circle or a
// rectangle, with a leader to an aim point on the part. Frame sizes are in paper units. The DWG
// record holds the generic entity fields and the symbol's fields, not the text class's own: a
// read leaves the text part as it is. A symbol read from a drawing file shows its number again
// from the number managers that number it, made on first use (draw, positionText) once the
// whole drawing is read; other filers (undo, copy, clone) keep the text.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbText.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

class AcGiCommonDraw;

class CORVEX_API QenPosNr : public AcDbText {
public:
    ACRX_DECLARE_MEMBERS(QenPosNr);

    enum FrameKind { kCircleFrame = 0, kRectangleFrame = 1 };  // any other: no frame, no leader

    // Horizontal text mode middle, the current record version.
    QenPosNr();
    ~QenPosNr() override;

    // Sets the version member to the current version.
    virtual void setVersion();
    virtual int getCurrentVersion() const;

    // Stores a point that differs from the current one; answer 1 and 0.
    int setAimpoint(const AcGePoint3d& point);
    int setPosition(const AcGePoint3d& point);
    AcGePoint3d aimpoint() const;
    AcGePoint3d position() const;

    int frameKind() const;
    void setFrameKind(int kind);
    int frameColor() const;
    void setFrameColor(int colorIndex);
    int leaderColor() const;
    void setLeaderColor(int colorIndex);
    double frameWidth() const;
    double frameHeight() const;
    void setFrameSize(double width, double height);
    double frameFactor() const;
    void setFrameFactor(double factor);
    CString frameLinetype() const;
    void setFrameLinetype(const CString& name);
    CString leaderLinetype() const;
    void setLeaderLinetype(const CString& name);

    // The text the symbol shows: after reading from a drawing file, its formatted number from
    // the first manager of its drawing that numbers it (the text stays when none does).
    CString positionText() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // Rim segments of the circle frame of radius r about the centre, from the context's facet
    // deviation there (1e7 without a context): at least 8, a multiple of 4; 16 for a tiny angle
    // or a radius that is not positive.
    static int diskSegments(const AcGiCommonDraw* context, const AcGePoint3d& center, double radius);

protected:
    using AcDbText::subGetGripPoints;
    using AcDbText::subMoveGripPointsAt;
    using AcDbText::subGetOsnapPoints;
    // Draws nothing and answers false: the symbol is drawn per viewport.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // Leader, frame and text at a fixed paper size, facing the viewer.
    void subViewportDraw(AcGiViewportDraw* mode) override;
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // The host's generic entity list only.
    void subList() const override;
    // Grip: the position; moving it sets the user coordinate system to the view plane through it.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Stretch points: the position, then the aim point.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Moves aim point and position; the text part stays.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // End point, centre and nearest answer the position (eOk); other modes eInvalidInput.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    // Makes the shown text from the number once after a drawing-file read (derived state: on a
    // symbol open for read it records neither undo nor a modification).
    void showNumber() const;

    int m_version = 0;
    int m_frameKind = kCircleFrame;
    int m_frameColor = 0;
    int m_leaderColor = 0;
    int m_reserved = 0;
    double m_frameWidth = 0.0;
    double m_frameHeight = 0.0;
    double m_frameFactor = 0.0;
    CString m_frameLinetype;
    CString m_leaderLinetype;
    AcGePoint3d m_aimpoint;
    AcGePoint3d m_position;
    // Read from a drawing file and the shown text not yet made from the number; not filed.
    mutable bool m_numberPending = false;
};

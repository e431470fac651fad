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

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override;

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

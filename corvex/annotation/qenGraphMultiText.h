#pragma once
// A set of short texts, each at its own point and in its own colour, always facing the viewer.
// A transient display object: it is never kept in a drawing file. Its DWG record holds the
// host's entity fields only; one read from a drawing file is erased once the file is read (not
// by undo, copy or clone filers, which leave it as it is), and what follows the entity fields in
// such a record (an earlier build kept it) is passed over. DXF filing does nothing.
//
// The lists are filled directly by the user of the class, one entry per text; the texts give
// the count (a text without a point is not drawn, missing offsets count 0).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcCmEntityColor.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGeDoubleArray.h>
#include <acad/AcGePoint3dArray.h>
#include <mfc/CString.h>

class CORVEX_API qenGraphMultiText : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenGraphMultiText);

    qenGraphMultiText();
    ~qenGraphMultiText() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int m_nReserved = 0;
    AcArray<AcCmEntityColor> m_colors;
    // Distance of each text from its point along the view direction.
    AcGeDoubleArray m_offsets;
    // Kept for the user of the class; not used here.
    AcGeDoubleArray m_extra;
    AcGePoint3dArray m_points;
    AcArray<CString> m_texts;

protected:
    // Done (true) without drawing when proxy graphics are asked for or there are no texts;
    // otherwise false: the texts are drawn per viewport.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // Each text at its point moved by its offset towards the viewer, font "Romans" (bold),
    // height 50 drawing units per millimetre, in its true colour, as raw text; in a paper-space
    // viewport only the texts whose place lies inside the viewport.
    void subViewportDraw(AcGiViewportDraw* mode) override;

private:
    static void eraseRead(const AcDbObjectId& id);
};

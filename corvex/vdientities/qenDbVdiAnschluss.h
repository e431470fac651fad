#pragma once
// A connection (inlet, outlet or other port) of a VDI 3805 product while its graphics are edited:
// the connection's data as texts and values (number, function, usage, form, standard, size range,
// insertion depth, up to six section dimensions named by the form), a position with two
// directions (local X and Y) as value texts, a small arrow symbol, and the 970.01 record the
// block builder reads for connections.
//
// The symbol (a cylinder and a two-coloured arrow head, for rectangular and oval forms with the
// section outline) is cached in local coordinates, the local-to-world matrix beside it; both are
// rebuilt when marked stale. DWG record version 1: the nine frame texts and the value list.
// DXF files are refused (input 52 "dxfNotSupported", output status 1).
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdientities/CVdiAnschlussData.h"

#include <acad/AcArray.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CStringList.h>

class CORVEX_API qenDbVdiAnschluss : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbVdiAnschluss);

    static constexpr int kRecordVersion = 1;

    // Default data, empty frame texts, both caches stale.
    qenDbVdiAnschluss();
    ~qenDbVdiAnschluss() override;
    qenDbVdiAnschluss(const qenDbVdiAnschluss&) = delete;
    qenDbVdiAnschluss& operator=(const qenDbVdiAnschluss&) = delete;

    // A new connection in no database, its nine frame values set from the numbers.
    static qenDbVdiAnschluss* create(const AcGePoint3d& position, const AcGeVector3d& direction1,
                                     const AcGeVector3d& direction2);

    // The raw texts: position x, y, z, direction 1 x, y, z, direction 2 x, y, z.
    void getLocalCoordSystem(CString& posX, CString& posY, CString& posZ, CString& dir1X, CString& dir1Y,
                             CString& dir1Z, CString& dir2X, CString& dir2Y, CString& dir2Z) const;
    // Stores the texts; marks the frame stale (not the symbol).
    void setLocalCoordSystem(const CString& posX, const CString& posY, const CString& posZ, const CString& dir1X,
                             const CString& dir1Y, const CString& dir1Z, const CString& dir2X,
                             const CString& dir2Y, const CString& dir2Z);

    // Appends "Nr", "Verw.", "H-Bez.", "Fkt.", "Form", "ART", "DN/D", "MinD", "MaxD", "Einsch" and
    // the form's dimensions; with options the code texts carry their option lists ("A|E|A|U|B").
    void getObjValues(qenVdiValueParams& values, bool withOptions) const;
    // Assigns the entries by name, in order; a list from getObjValues without options restores
    // every value. Marks the symbol stale.
    void setObjValues(const qenVdiValueParams& values);
    // Appends the 970.01 record, value texts as the evaluate flag says; true.
    bool getVdiStrings(CStringList& records, int evaluate) const;

    const CString& getVerwendung() const;
    void setVerwendung(const CString& usage);

    // Replaces the find text in every value (not the names), and in the three position texts.
    void replaceValues(const CString& find, const CString& replacement, bool inValues, bool inPosition);

    // The record versions this class writes and first wrote.
    virtual int currentRecordVersion() const { return kRecordVersion; }
    virtual int firstRecordVersion() const { return kRecordVersion; }
    // With modified both caches become stale; then the host records the graphics change.
    virtual void markGraphicsModified(bool modified);

    // The version of the last record read (0 when new).
    int recordVersion() const { return m_recordVersion; }
    const CVdiAnschlussData& data() const { return m_data; }

    AcGiDrawable::DrawableType drawableType() const override { return kGeometry; }
    std::uint32_t viewportDrawLogicalFlags(AcGiViewportDraw*) override { return 0; }
    // No highlighting of its own under the cursor.
    bool rolloverHit(std::uintptr_t, std::uintptr_t, bool) override { return false; }
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Not planar: getPlane answers kNonPlanar and eNotApplicable.
    bool isPlanar() const override { return false; }
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;
    // The local-to-world matrix.
    void getEcs(AcGeMatrix3d& retVal) const override;

protected:
    // The host's flags and kDrawableIsCompoundObject.
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // False: drawn per viewport.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // Nothing while "VDI_VPORTCFG_ANS_<window>" is 0; otherwise the symbol, or three circles of
    // radius 100 about the local origin when it has none.
    void subViewportDraw(AcGiViewportDraw* mode) override;
    using AcDbEntity::subGetOsnapPoints;
    // The symbol's snap points, in world coordinates.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const override;
    // A mirror changes nothing (the frame is only marked stale); a numeric position moves with
    // its directions, which are stored normalised; a position given by an expression stays.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Copies of the symbol in world coordinates.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    // The symbol's extents added (a box at the origin becomes (-1,-1,-1)..(1,1,1) first).
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;

private:
    const AcGeMatrix3d& coordSystem() const;
    // The symbol, rebuilt when stale; false when it holds nothing.
    bool graphics() const;
    void buildSymbol() const;
    void deleteGraphics() const;

    int m_recordVersion = 0;
    CVdiAnschlussData m_data;
    mutable AcArray<AcDbEntity*> m_graphics{0, 8};
    mutable AcGeMatrix3d m_coordSystem;
    mutable bool m_graphicsStale = true;
    mutable bool m_coordSystemStale = true;
};

#pragma once
// The insulation area under a surface heating or cooling system: a planar area with holes
// (qenDbBaseArea) covered with insulation boards of a given length, width and height. It lays the
// boards from a start point in a laying direction in a running bond with half-board offset, cuts
// them at the contour and the holes and keeps the pieces; it also keeps one name per hole of the
// contour (same order; the name operations refuse to work when the counts differ, reading a
// record restores them) and the separation joints in insertion order. Lengths of boards and the
// insulation height are millimetres, positions drawing units. Every setter opens for write and
// sets the changed flag before it changes anything.
//
// DWG record version 3 after the base area's: Int32 version, String insulation name, Double
// insulation height, element length, element width, laying angle, Int16 piece count and the
// pieces (area blocks, format 2; format 1 before version 3), Int16 joint count and per joint its
// polyline block and String type, Point3d laying start (DBL_MAX = unset), Bool reserved flag,
// String system key followed by "§" and each hole name and a final "§" (from version 2; a
// version-2 record may separate the names by "|" after the first "|" too). A version outside 1
// to 3 answers 301. DXF: refused for DXF files; other filers get the base
// area's fields, the subclass marker and group 90 = 3 (not for bag filers).
#include "zandor/app/ZandorExport.h"
#include "zandor/areas/qenTrennFuge.h"

#include "corvex/annotation/qenDbBaseArea.h"

#include <mfc/CStringArray.h>

#include <memory>
#include <vector>

class AcDb3dSolid;
class CNode;

class ZANDOR_API qenDbIsoArea : public qenDbBaseArea {
public:
    ACRX_DECLARE_MEMBERS(qenDbIsoArea);

    static constexpr int kCurrentVersion = 3;
    // A laying keeps at most this many pieces (the record counts them in 16 bits) and does not
    // start beyond kMaxBoardPositions board positions.
    static constexpr int kMaxPieces = 32767;
    static constexpr double kMaxBoardPositions = 1000000.0;
    // The size that stands for an unset board length or width while laying.
    static constexpr double kUnsetBoardSize = 9999999.0;

    qenDbIsoArea();
    ~qenDbIsoArea() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    CString getName() const override;
    // The entity base's lines, then area, level and, with a name, the insulation data.
    void summaryInfo(QenDesc* desc) const override;

    // Contour and holes. set refuses an area with holes (false, nothing changed).
    bool set(const qenFlaecheMitPunkten& area);
    // Replaces the contour of the hole of that name, else adds a hole with the name (an empty
    // name always adds). False when the name counts differ, the name holds "§" or "|" (the record
    // separators), or the contour refuses the hole.
    bool setLoch(const CString& name, const AcGePoint3dArray& points);
    // The first hole of that name (case-sensitive); null when none or the counts differ.
    const qenFlaecheMitPunkten* getLoch(const CString& name) const;
    bool removeLoch(const CString& name);
    bool removeLoch(int index);
    const CStringArray& getLochNamen() const { return m_lochNamen; }

    // Separation joints. A negative joint index throws CInvalidArgException; one at or beyond
    // the count answers false.
    void addTrennFuge(const qenTrennFuge& joint);
    const qenTrennFugeArray& getTrennFugen() const;
    bool modTrennFuge(int jointIndex, int pointIndex, const AcGePoint3d& point);
    bool removeTrennFugenPunkt(int jointIndex, int pointIndex);
    // Removes the joint owning the path point nearest to point (the earlier joint on ties).
    bool removeTrennFugeAt(const AcGePoint3d& point);

    // Laying parameters. The start is stored only when it lies on the contour plane (the changed
    // flag is set in any case); unset it answers the first contour point, or the origin.
    void setVerlegeStart(const AcGePoint3d& point);
    AcGePoint3d getVerlegeStart() const;
    void setVerlegeWinkel(double angle);
    double getVerlegeWinkel() const;
    // perpVector of the contour normal turned by the laying angle; X without contour points.
    AcGeVector3d getVerlegeRichtung() const;
    // False, the key unchanged, for a key holding "§" (the record's separator of the hole names).
    bool setSystemKey(const CString& key);
    CString getSystemKey() const;
    void setIsoName(const CString& name);
    CString getIsoName() const;
    void setIsoHoehe(double height);
    double getIsoHoehe() const;
    // Board length and width in millimetres; 0 (or a negative size) is unset.
    void setElementLaenge(double length);
    double getElementLaenge() const;
    void setElementBreite(double width);
    double getElementBreite() const;
    bool getReservedFlag() const;
    void setReservedFlag(bool flag);

    // Lays the boards anew (see the source for the bond).
    void recalculateDaemmung();
    // The pieces of the last laying.
    const qenFlaecheMitPunktenArray& getDaemmPlatten() const;

    // Perimeter of the outer contour and of every hole, each closed; drawing units.
    double getUmfang() const;
    // Sum of the joint path lengths.
    double getLaengeDehnfugen() const;

    // Manufacturer data: "ProEl", "IsoDat", "SysInfo", "SysKey" leaves.
    void setDataNode(CNode* node);
    // "systemKey", "isoElementLength", "isoElementWidth", "thicknessInsulation" leaves.
    void setChangesFromDataNode(CNode* node);

    // The insulation body, built anew on each call (owned by the area; empty without region).
    AcDb3dSolid* getDaemmKoerper();

    // The record version last read (0 in a new area).
    int areaVersion() const { return m_version; }

protected:
    // The base's flags with view-dependent viewport draw.
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The base area's stretch, then a new laying when the area is database-resident.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;

private:
    void beginEdit();
    bool countsAgree() const;
    // Lays the boards of one quadrant; false when the piece limit was reached.
    bool layQuadrant(int quadrant, const AcGeVector3d& direction, const AcGePoint3d& start, double length,
                     double width, double reach, bool staggered, const AcDbExtents& box);

    int m_version = 0;
    double m_isoHoehe = 30.0;
    double m_elementLaenge = 0.0;
    double m_elementBreite = 0.0;
    bool m_reserved = false;
    AcGePoint3d m_verlegeStart;
    double m_verlegeWinkel = 0.0;
    CString m_isoName;
    CString m_systemKey;
    qenFlaecheMitPunktenArray m_platten;
    CStringArray m_lochNamen;
    qenTrennFugeArray m_trennFugen;
    std::unique_ptr<AcDb3dSolid> m_solid;
};

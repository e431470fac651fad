#pragma once
// The one entity class of every sheet-metal duct part: straight, oval, round and flexible ducts
// and all fittings. The part type (lueftungBauteilTyp.h) says what the part is; its shape follows
// from up to 4 connection ends, up to 32 wall cut-outs (both owned and filed inside the part's own
// record) and 32 double (P0..P31) and 8 integer (I0..I7) parameters whose meaning depends on the
// part kind. Slots below the connection and cut-out counts are always filled.
//
// Where the connected-object protocol names an operation differently from the duct's callers,
// the duct overrides the base operation and offers the duct's name beside it.
#include "dravik/duct/DravikExport.h"
#include "dravik/duct/lueftungBauteilTyp.h"
#include "dravik/duct/qenDbDuctAnschluss.h"
#include "dravik/duct/qenDbDuctAusschnitt.h"

#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcGePoint3dArray.h>

class AcDbExtents;
class qenPartsDataDict;
class AcDbPolyline;
class AcGePlane;
class Face3d;

#include <array>
#include <cstdint>

class DRAVIK_API qenDbDuct : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuct);

    static constexpr int kCurrentVersion = 3;
    static constexpr int kMaxAnschluesse = 4;
    static constexpr int kMaxAusschnitte = 32;
    static constexpr int kDoubleParameters = 32;
    static constexpr int kIntParameters = 8;

    qenDbDuct();
    ~qenDbDuct() override;
    qenDbDuct(const qenDbDuct&) = delete;
    qenDbDuct& operator=(const qenDbDuct&) = delete;

    // ---- host and base operations ----
    // Connections, cut-outs, parameters, points and control points of another duct part; 3 for
    // null or another class. Ends with updateGeometry.
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    // Record version 3 after the medium object's (field order in the source).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Not for DXF files (in: 52 "dxfNotSupported", out: 1); else marker "qenDbDuct" and, except
    // for the bag filer, group 90 = 3.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus virtualClose() override;
    Acad::ErrorStatus virtualErase(bool erasing = true) override;
    Acad::ErrorStatus virtualUpgradeOpen() override;
    Acad::ErrorStatus virtualDowngradeOpen() override;

    // ---- connected-object protocol ----
    // Connections, plus cut-outs with withOpenings.
    int getAnschlussCount(bool withOpenings) const override;
    int getAnzahlAnschluesse(bool withOpenings) const { return getAnschlussCount(withOpenings); }
    // Connection, else cut-out at index - connection count; null outside.
    QenAnschluss* getAnschluss(int index) const override;
    QenAnschluss* getAnschlussAt(int index, bool flag = false) const override;
    QenAnschluss* getAnschlussAtAuch(int index, bool flag) const { return getAnschlussAt(index, flag); }
    // The duct's getAnschlussOn with cut-outs.
    QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector, bool onlyFree,
                                 int withinWidth) const override;
    // 0 for the straight, flexible and collar types (1 to 4, 50 to 52, 100 to 102), else 1.
    int isPointObject() const override;
    int isFormteil() const { return isPointObject(); }
    int isFormstueck() const { return isPointObject(); }
    // The base point.
    AcGePoint3d getPoint() const override;
    AcGePoint3d basePoint() const { return getPoint(); }
    AcGePoint3d insertionPoint() const { return getPoint(); }
    // More than one connection.
    int hasStartAndEndPoint() const override;
    int hasEndpoint() const { return hasStartAndEndPoint(); }
    // Positions of connections 0 and 1 (undefined without them).
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    AcGePoint3d startPoint() const { return startpoint(); }
    AcGePoint3d endPoint() const { return endpoint(); }
    // More than two connections or a bend angle (P15) not 0.
    int hasAxisCenter() const override;
    int hasMidpoint() const { return hasAxisCenter(); }
    // The base point; undefined without an axis centre.
    AcGePoint3d midpoint() const override;
    // The Y axis of connection 0 as last derived.
    AcGeVector3d normal() const override;
    // Flexible ducts along their curve or control points; others along connection 0's axis to
    // the plane of connection 1.
    double length() const override;
    // P20.
    double isoDicke() const override;
    enBezugType getBauteilBezug() const override;
    // Mode 1 the left/right mirror; mode 2 the mirror for a Y-piece; else the stored position.
    int getBezugAt(int mode) const override;
    int getBauteilBezugFor(int mode) const { return getBezugAt(mode); }
    // Mode 0 stores the position, mode 1 its mirror, others nothing; then updateGeometry; 1.
    int setBezugAt(int mode, enBezugType bezug) override;
    int setBauteilBezugFor(int mode, enBezugType bezug) { return setBezugAt(mode, bezug); }
    // Index 0 or 1: the connection's position plus the reference offset; else undefined.
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d getBezugspunkt(int index) const { return connectedPointHook(index); }
    // Empty.
    CString connectedTextHook() const override;
    CString getTextZusatz() const { return connectedTextHook(); }
    void setAuxInt(int value) override;
    void setIntWert(int value) { setAuxInt(value); }

    // ---- own virtual operations ----
    virtual void leerOp1();
    // A closed polyline through the connection positions (world Z normal), owned by the caller.
    virtual AcDbPolyline* getAnschlussUmriss() const;
    // Every end selects its rectangular frame connector and refreshes its connector data; a
    // collar's connection 0 then loses its connector.
    virtual void updateRahmenverbinder();
    // The values of catalogue level 1 to 3 as "<1!v||2!v>" entries; empty for level 0 or less,
    // without dictionary or with fewer levels.
    virtual CString getLevelOptions(int level) const;
    virtual void leerOp5();
    // Recomputes the derived geometry from the connections and parameters; ends with
    // updateBezugVec.
    virtual void updateGeometry();

    // ---- derived geometry ----
    // Reference offset at connection 0 (index 1: at connection 1, facing the other way; -1: of
    // the whole part from its base point); zero for other indexes and the centre.
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGeVector3d getBezugVec(int index) const { return connectedVectorHook(index); }
    // Bend: base point plus getBezugVec(-1); collar: the start point; else base point plus the
    // reference offset.
    AcGePoint3d connectedPointHook2() const override;
    AcGePoint3d getBauteilBezugspunkt() const { return connectedPointHook2(); }
    int isGeradeAusgerichtet() const { return isKanal(); }
    int isQuerGeteilt() const { return 0; }
    // The reference offset from the reference kind on connection 0's section.
    void updateBezugVec();
    const AcGePoint3d& basePoint2() const { return m_basePoint2; }
    const AcGePoint3d& axisPoint1() const { return m_axisPoint1; }
    const AcGePoint3d& axisPoint2() const { return m_axisPoint2; }
    // A bend's arc centres (shared with corner centres 1 and 2); corner centres 1 to 4 of a
    // rectangular branch or double branch.
    const AcGePoint3d& arcCenter() const { return m_centres[0]; }
    const AcGePoint3d& arcCenter2() const { return m_centres[1]; }
    const AcGePoint3d& eckCenter(int i) const { return m_centres[(i - 1) & 3]; }
    // Both arc centres as the outline of a transition bend finds them (derived, not filed).
    void setArcCenters(const AcGePoint3d& first, const AcGePoint3d& second);
    double axisRadius() const { return m_axisRadius; }
    double getTangentIn() const { return m_tangentIn; }
    double getTangentOut() const { return m_tangentOut; }
    void setTangentLengths(double in, double out);
    // Extension length at the connection by part type (millimetres).
    double getAnlaengung(int index) const;
    // P16 when 0 or more, else the section length of the straight-duct record (0 without one).
    double getSchusslaenge() const;
    // Largest DN (round) or width over the connections; 0 without connections.
    double getMaxAnschlussBreite() const;
    // Start and end of the insulation (P22, P23 along the direction vector).
    AcGePoint3d startpointIso() const;
    AcGePoint3d endpointIso() const;
    // P22 (P23) from the point, whole millimetres, never past a cut-out; answers the value.
    double setStartpointIso(const AcGePoint3d& point);
    double setEndpointIso(const AcGePoint3d& point);
    void setGraphicsDirty(bool dirty, bool recompute);

    // ---- faces, cut planes and reference edges ----
    // The wall strip at the angle about the axis (radians), width in millimetres; eOk.
    Acad::ErrorStatus getFace(double angle, double width, Face3d& face) const;
    // Side-wall corners of a rectangular part at 0, pi/2, pi, 3pi/2 (else all at the origin); 0.
    int getRechteckWandPunkte(double angle, AcGePoint3d corners[4]) const;
    // The mitre planes of an offset; 0 (planes untouched) when both offsets are 0.
    int getCutPlanesEtage(AcGePlane& plane1, AcGePlane& plane2) const;
    // Box points of both connections by reference position, with the corner between them on a
    // bend: 18 or 27 points; eOk.
    Acad::ErrorStatus getBezugskanten(int a, int b, double offset, AcGePoint3dArray& points) const;
    // Widens the extents by the 16-point outline of every connection; eOk.
    Acad::ErrorStatus getGeomExtentsBody(AcDbExtents& extents) const;

    // ---- creation ----
    // Links the record, sizes the ends from it and places the part at S along D with the inlet's
    // X axis U; 1 when created, 0 when not (also for a connection slot that is missing).
    int setDataWithStartPoint(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                              const AcGeVector3d& xAxis);
    // Placed by the axis point: bends through their own rule, others moved so that the base
    // point lands on the point.
    int setDataWithAxisPoint(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                             const AcGeVector3d& xAxis);
    int setDataWithStartPointKanal(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                   const AcGeVector3d& xAxis);
    // Bends and angles (types 5 to 8, 53, 54, 103, 104; 0 for any other type, a missing slot or a
    // non-finite angle P15, before anything is written). A negative P15 turns the other way and is
    // stored as its absolute value; an oval or round bend whose record does not open answers 0
    // after the link, P0 = 0 and the angle were written. A rectangular record gives the outlet
    // its second width (as P4). The corner becomes the base point; the corner-point form puts it
    // on the point.
    int setDataWithStartPointRichtungsaenderung(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithAxisPointRichtungsaenderung(AcDbObjectId& recordId, const AcGePoint3d& point,
                                               const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    // Offsets, transitions, end caps, double sleeves and nipples: 0 only for a missing slot; a
    // record that does not open leaves the fallback sizes and the part is placed.
    int setDataWithStartPointEtage(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                   const AcGeVector3d& xAxis);
    int setDataWithStartPointUebergang(AcDbObjectId& recordId, const AcGePoint3d& point,
                                       const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithStartPointDeckel(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                    const AcGeVector3d& xAxis);
    // The length is the caller's P0.
    int setDataWithStartPointDoppelmuffe(AcDbObjectId& recordId, const AcGePoint3d& point,
                                         const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    // Branch fittings (0 when a connection slot they address is missing). The axis-point forms
    // bring the point P24 along the main run (counterflow: the axis centre point) onto S; the
    // counterflow forms start from the branch connection.
    int setDataWithStartPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                     const AcGeVector3d& xAxis);
    int setDataWithAxisPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                    const AcGeVector3d& xAxis);
    int setDataWithStartPointDoppelabzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                           const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithAxisPointDoppelabzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                          const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithStartPointHosenstueck(AcDbObjectId& recordId, const AcGePoint3d& point,
                                         const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithStartPointStutzen(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                     const AcGeVector3d& xAxis);
    int setDataWithGegenstromStartPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                               const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    int setDataWithGegenstromAxisPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                              const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    const AcGeVector3d& seitenVec() const { return m_seitenVec; }

    // ---- flexible ducts ----
    // The control point at the index; undefined outside.
    AcGePoint3d getFlexControlPoint(int index) const;
    // Copies the control points (unless points is the part's own array); their count.
    int getFlexControlPoints(AcGePoint3dArray& points) const;
    // Nothing outside the range; nothing is recomputed.
    void setFlexControlPoint(int index, const AcGePoint3d& point);
    // Six points on the ends' axes; eOk.
    Acad::ErrorStatus setupFlexControlPoints();
    // The quadratic B-spline of the control points; eOk.
    Acad::ErrorStatus setupFlexCurvePoints();
    // The outer two points at each end back onto the ends (4 points or more); eOk.
    Acad::ErrorStatus recalcFlexAlignmentPoints();
    // Free ends turned to the control polygon (4 points or more); eOk.
    Acad::ErrorStatus realignFreeFlexAnschluesse();
    bool isCoarseCurve() const { return m_coarseCurve != 0; }
    void setCoarseCurve(bool coarse) { m_coarseCurve = coarse ? 1u : 0u; }

    // ---- entity protocol ----
    // The inner insulation record and P20, P21 of another duct part after the base properties;
    // 21 (after the base) for any other object.
    Acad::ErrorStatus setPropertiesFrom(const qenDbBaseObject* other) override;
    using qenDbMediumObject::setPropertiesFrom;
    using qenDbMediumObject::setMaterial;
    Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true) override;

protected:
    // View-independent viewport draw added to the host's flags.
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus subClose() override;
    // Marks the part changed, then the host's erase.
    Acad::ErrorStatus subErase(bool erasing) override;
    // The connected object's clone; inserting into another drawing carries the ends' connector
    // records and the inner insulation record along.
    Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary = true) const override;
    // Whole ends moved at scale 1; otherwise the unit factor scales and positions move; then the
    // geometry and a flexible duct's points.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Round and oval fittings their base point; others start and end point.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // The 16-point outlines of the ends widened by their frame widths.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

public:

    // ---- parameters ----
    // 3 for an index outside 0..31 or 0..7.
    Acad::ErrorStatus setParameterDouble(int index, double value);
    Acad::ErrorStatus setParameterInt(int index, int value);
    // Values a draw writes back (length, offsets, divider positions), without a write check;
    // nothing outside 0..31.
    void setDrawnParameter(int index, double value)
    {
        if (index >= 0 && index < kDoubleParameters)
            m_params[index] = value;
    }
    // The height of the divider plate the last draw built (0 without plate).
    double getTrennblechSpan() const { return m_trennblech[0]; }
    void setTrennblechSpan(double span) { m_trennblech[0] = span; }
    // 0 outside the range.
    double getParameterDouble(int index) const;
    int getParameterInt(int index) const;
    // The catalogue record, its dictionary (the record's owner) and parts set (the dictionary's).
    void setMaterialId(const AcDbObjectId& recordId);
    AcDbObjectId getInnenIsoRecordId() const { return m_innenIsoId; }
    void setInnenIsoRecordId(const AcDbObjectId& id);
    int getRecordVersion() const { return m_recordVersion; }
    const CString& storedPartsSetName() const { return m_partsSetName; }
    const CString& storedPartDictKey() const { return m_partDictKey; }
    void setStoredNames(const CString& partsSetName, const CString& partDictKey);
    const AcGeVector3d& bezugVec() const { return m_bezugVec; }
    const AcGeVector3d& richtVec() const { return m_richtVec; }
    const AcGePoint3dArray& flexControlPoints() const { return m_controlPoints; }
    const AcGePoint3dArray& flexCurvePoints() const { return m_curvePoints; }
    Acad::ErrorStatus setFlexControlPoints(const AcGePoint3dArray& points);
    bool isGraphicsDirty() const { return m_graphicsDirty != 0; }

    // ---- part type and kind ----
    void setBauteilTyp(lueftungBauteilTyp typ);
    lueftungBauteilTyp getBauteilTyp() const { return m_bauteilTyp; }
    lueftungBauteilArt getBauteilArt() const { return m_bauteilArt; }
    // Translated name; with mitLosflansch the loose-flange name of types 1, 2, 3, 5 to 8.
    static CString bauteilTypString(lueftungBauteilTyp typ, bool mitLosflansch = false);
    // Translated abbreviation ("?" without one); types 1 and 3 by KANAL_OENORM.
    static CString bauteilTypKuerzel(lueftungBauteilTyp typ);
    int isKanal() const { return m_bauteilArt == eKanal; }
    int isFlexrohr() const { return m_bauteilArt == eFlexrohr; }
    int isAbzweig() const { return m_bauteilArt == eAbzweig; }
    int isDoppelabzweig() const { return m_bauteilArt == eDoppelabzweig; }
    int isEtage() const { return m_bauteilArt == eEtage; }
    int isHosenstueck() const { return m_bauteilArt == eHosenstueck; }
    int isRichtungsaenderung() const { return m_bauteilArt == eRichtungsaenderung; }
    int isStutzen() const { return m_bauteilArt == eStutzen; }
    int isUebergang() const { return m_bauteilArt == eUebergang; }
    int isDoppelmuffe() const { return m_bauteilArt == eDoppelmuffe; }
    int isDoppelnippel() const { return m_bauteilArt == eDoppelnippel; }
    int isDeckel() const { return m_bauteilArt == eDeckel; }
    // Asymmetric transitions and oblique T-pieces.
    int isExzentrisch() const;
    // Some connection rectangular.
    int isRechteck() const;
    // No connection rectangular, some oval.
    int isOval() const;
    // No connection rectangular or oval (also without connections).
    int isRund() const;
    int isWickelfalz() const { return m_intParams[0] != 0; }
    // The catalogue record is an article: a rectangular duct record by its article switch, any
    // other record always; with flag false a record whose text is "*" is none. 0 without record.
    int isArticle(bool flag) const;

    // ---- take-off and parts list (lengths mm, run lengths m, surfaces m2, weights kg) ----
    // The scope of the last take-off request; every take-off row asks the part's position
    // number in it.
    static CString s_numberingScope;
    // The take-off record of the part by the DIN or (oenorm) the ONORM rules; mitPasslaenge adds
    // the fitting lengths to straight ducts, bends and elbows; laenge (mm) replaces a straight
    // duct's measured length when strictly between 0 and 9999999. Stores the scope.
    kanalAufmassEntry getAufmassDaten(bool mitPasslaenge, bool oenorm, double laenge, CString numberingScope) const;
    kanalAufmassEntry getAufmassKanal(bool mitPasslaenge, bool oenorm, double laenge) const;
    // Writes P0 (the length, without a write check).
    kanalAufmassEntry getAufmassFlexrohr() const;
    kanalAufmassEntry getAufmassDoppelnippel(bool oenorm) const;
    kanalAufmassEntry getAufmassDoppelmuffe(bool oenorm) const;
    kanalAufmassEntry getAufmassStutzen(bool oenorm) const;
    kanalAufmassEntry getAufmassBogen(bool mitPasslaenge, bool oenorm) const;
    kanalAufmassEntry getAufmassWinkel(bool mitPasslaenge, bool oenorm) const;
    kanalAufmassEntry getAufmassUebergang(bool oenorm) const;
    kanalAufmassEntry getAufmassProfilUebergang(bool oenorm) const;
    kanalAufmassEntry getAufmassEtage(bool oenorm) const;
    kanalAufmassEntry getAufmassAbzweig(bool oenorm) const;
    kanalAufmassEntry getAufmassHosenstueck(bool oenorm) const;
    kanalAufmassEntry getAufmassDoppelabzweig(bool oenorm) const;
    // The standard guide-vane count of a bend or elbow of the width (mm) and angle (degrees).
    static int calcLeitblechAnzahl(bool oenorm, double breite, double winkel);
    // The row of additional guide vane index (0 nearest the inner radius); a bare type-26 row
    // unless the rectangular bend or elbow has more vanes than the standard count.
    kanalAufmassEntry getLeitblechMassen(int index, bool oenorm) const;
    // The row of the part's divider plate (qenDuctTrennblech); laenge (mm) when above 0.
    kanalAufmassEntry getTrennblechMassen(bool mitPasslaenge, bool oenorm, double laenge) const;
    // The parts-list row; the position number in the given scope (s_numberingScope untouched).
    stuecklisteEntry getStuecklisteDaten(CString numberingScope) const;
    // "K_<w>x<h>", "R_<DN> mm" or "O_<w>x<h>" of the last connection with a cross-section
    // (connection 0 when none has one); empty for other profiles.
    CString getDimString() const;
    // The dictionary's material; dicke the record's numeric value (0 without record, unchanged
    // when it does not open).
    CString getMaterialNameAndThickness(double& dicke) const;
    // Long and short names of the insulation and the lining; empty without a record that opens.
    CString getIsoName() const;
    CString getIsoKurzName() const;
    CString getInnenIsoName() const;
    CString getInnenIsoKurzName() const;
    // The dictionary's description; empty without one.
    CString getKatalogBeschreibung() const;
    // The take-off with over-measuring switched off (only ends whose partner is generic count),
    // whatever "KANAL_UEBERMESSEN" says; the drawing is left as it is.
    kanalAufmassEntry getAufmassDatenOhneUebermass(bool mitPasslaenge, bool oenorm, double laenge,
                                                   CString numberingScope) const;

    // ---- reporting for the attribute manager, the list command and outside modules ----
    // The first non-empty number of the managers matching the scope ("qenDbDuctPosNr*" when
    // empty) that number the part.
    CString getPositionsNummerFor(const CString& scope) const override;
    // The type's name, the loose-flange name when ends 0 and 1 have fitting lengths.
    CString getName() const override;
    // A new record the caller deletes, filled from the parts-list row by the bits (none: empty).
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    // One ";" line of the ordering format 1 (21 fields, a 22nd with withText); empty for another
    // format, and for a type without article code unless withText.
    CString getDatenformatZeile(int format, int count, CString scope, bool withText) const;
    // One line per end with a cap, joined by "\n"; empty for another format or without caps.
    CString getDatenformatZeileBoden(int format, CString scope, bool withText) const;
    // The base attributes, the type, the material group, the dimensions of the take-off, angle
    // or lengths and, with body extents, slope and heights; 1.
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    // The choices of "QEN_3D_MATERIAL", the dimension keys and the insulation keys of the part
    // of the id; empty when it does not open or the key has none.
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    void summaryInfo(QenDesc* desc) const override;
    // The keyed values of outside modules: own data, catalogue values and "WHAT_<code>" object
    // variables; 1 when answered (stored), 0 otherwise with the data untouched for foreign codes.
    int getArbitraryData(qenArbData::enWhat what, void* data) const override;
    int setArbitraryData(qenArbData::enWhat what, void* data) override;

    // ---- connections ----
    // A new end in the next slot (null with four); the part is marked changed either way.
    qenDbDuctAnschluss* addAnschluss();
    // The connection nearest to the point, the lowest index on ties; -1 without connections.
    int anschlussIndex(AcGePoint3d point) const;
    qenDbDuctAnschluss* getKanalAnschluss(int index) const;
    // Connection, then cut-out; null outside both.
    qenDbDuctAnschluss* getAnschlussOrAusschnitt(int index) const;
    // Positions of connections 2 and 3; undefined when missing.
    AcGePoint3d abzweigpoint() const;
    AcGePoint3d abzweig2point() const;
    // Nearest to the line through point along vector; with sizeTolerance only nearer than a
    // quarter of the section size; cut-outs follow with withAusschnitte. index untouched when
    // nothing qualifies.
    QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector, bool onlyFree,
                                 int sizeTolerance, bool withAusschnitte) const;
    // Index below 0 reads connection 0; 0 outside the count.
    double getAnschlussBreite(int index) const;
    double getAnschlussHoehe(int index) const;
    double getAnschlussDurchmesser(int index) const;
    double getAnschlussDn(int index) const;
    // The profile; -1 outside.
    int getAnschlussTyp(int index) const;
    // Index below 0: every filled slot. The part is marked changed first; 3 for a value not above
    // 0 (sizes) or an empty slot.
    Acad::ErrorStatus setAnschlussBreite(double breite, int index);
    Acad::ErrorStatus setAnschlussHoehe(double hoehe, int index);
    Acad::ErrorStatus setAnschlussDurchmesser(double dn, double durchmesser, int index);
    Acad::ErrorStatus setAnschlussHasDeckel(bool deckel, int index);
    Acad::ErrorStatus setAnschlussIdVerbinder(const AcDbObjectId& recordId, int index);
    Acad::ErrorStatus setAnschlussProfil(eVerbindungsTyp profil, int index);
    Acad::ErrorStatus setAnschlussTyp(lueftungAnschlussProperty kind, int index);
    // Extension length at the connection into the parameter the part type keeps it in.
    void setAnlaengung(int index, double length);
    // Straight ducts: both ends' sum; others the end's; 0 outside.
    double getPasslaenge(int index) const;
    // A straight duct's other end gets 0.
    void setPasslaenge(int index, double length);

    // ---- cut-outs ----
    // Slots 0 .. count - 1 are filled; x runs along the axis from the start point, y across the
    // wall face (both drawing units), the rotation picks the wall (radians).
    int getAusschnittCount() const { return m_ausschnittCount; }
    // Null for a slot outside 0 .. count - 1.
    qenDbDuctAusschnitt* getKanalAusschnitt(int slot) const;
    // A default cut-out in the next slot, not placed; null with 32.
    qenDbDuctAusschnitt* addAusschnitt();
    // A round cut-out of the DN (profile 14), placed at (x, y); null with 32.
    qenDbDuctAusschnitt* addAusschnitt(double dn, double x, double y, double rotation, double onRadius, bool adjust);
    // A cut-out of the profile and sizes, placed at (x, y); null with 32.
    qenDbDuctAusschnitt* addAusschnitt(eVerbindungsTyp profil, double breite, double hoehe, double x, double y,
                                       double rotation, double onRadius, bool adjust);
    // False after erasing the cut-out when another one has the same position; else both checks.
    bool checkAusschnitt(int slot);
    // Whether x (y) is allowed; false otherwise, with adjust the corrected value in out.
    bool checkAusschnittPositionX(int slot, bool adjust, double& x) const;
    bool checkAusschnittPositionY(int slot, bool adjust, double& y) const;
    bool checkAusschnittPositionX(int slot, bool adjust) const;
    bool checkAusschnittPositionY(int slot, bool adjust) const;
    // Marks the cut-out (slot below 0: every one) for removal, compacting with compact; 3
    // without cut-outs or for a slot not below the count.
    Acad::ErrorStatus eraseAusschnitt(int slot, bool compact);
    // Destroys the marked cut-outs and closes the gaps in slot order.
    void reorgAusschnittIndices();
    // Places the cut-out (slot below 0: every one) again after the part changed.
    void recalcAusschnitt(int slot);
    // Some joined cut-out leads to a part with more than one connection.
    bool hasStutzen() const;
    // Slot below 0: every filled slot; 3 for an empty slot or a size not above 0. None places
    // the cut-out again.
    Acad::ErrorStatus setAusschnittBreite(double breite, int slot);
    Acad::ErrorStatus setAusschnittHoehe(double hoehe, int slot);
    Acad::ErrorStatus setAusschnittDurchmesser(double durchmesser, int slot);
    Acad::ErrorStatus setAusschnittProfil(eVerbindungsTyp profil, int slot);
    Acad::ErrorStatus setAusschnittTyp(eVerbindungsTyp profil, int slot) { return setAusschnittProfil(profil, slot); }
    // 3 below 0 or above 2 pi.
    Acad::ErrorStatus setAusschnittRotation(double rotation, int slot);

    // ---- editing ----
    // Each asserts write access and marks the part changed; lengths in millimetres.
    Acad::ErrorStatus setAnschlussPosition(const AcGePoint3d& point, int index, int bezug);
    // Connections 0 and 1 at start and end, X across from Y and the direction; 3 without them.
    Acad::ErrorStatus setAnschlussPosition(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& yVec,
                                           int bezug);
    // The part's ends face the given ends; 3 without connections 0 and 1.
    Acad::ErrorStatus setAnschlussPosition(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b);
    // Bend b turned from a by the angle (radians); an angle of 0 changes nothing.
    Acad::ErrorStatus setAnschlussWinkel(int a, int b, double angle, double extensionA, double extensionB,
                                         double innerRadius);
    // A bend through start, corner and end (d2, d4, d5, d7, d8 used).
    Acad::ErrorStatus setAnschlussWinkel(const AcGePoint3d& start, const AcGePoint3d& corner, const AcGePoint3d& end,
                                         double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                                         double d8, int bezug);
    // 1 moved or unchanged, 0 refused (shorter than 100 mm, or a cut-out left outside).
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int setStartPoint(const AcGePoint3d& point) { return setStartpoint(point); }
    int setEndPoint(const AcGePoint3d& point) { return setEndpoint(point); }
    // Along the part's axis, never refusing: 1 moved, 0 unchanged or stopped at the minimum.
    int setPossibleStartpoint(const AcGePoint3d& point);
    int setPossibleEndpoint(const AcGePoint3d& point);
    // Removes the part beyond the point and the cut-outs it reaches; 1 cut or unchanged, 0
    // refused.
    int cutStartpoint(const AcGePoint3d& point);
    int cutEndpoint(const AcGePoint3d& point);
    // From the other end along the moved end's normal.
    void setLength(double length, bool fromStart);
    // Ends moved onto their partners' ends; the number moved (no write access asked).
    int realign();
    void realignWithBezug(int index, int bezug);
    // A straight duct's connection end that is not a cut-out.
    bool kannVerlaengertWerden(const QenAnschluss* end) const;
    void setIsoDicke(double thickness) override;
    // The module-wide divider-plate spacing (mm) used without KANAL_TRENNBLECH_ABSTAND.
    static void setTrennblechAbstand(double spacing);
    static double getTrennblechAbstand();
    // The type re-derived from the ends, and the sizes and lengths that follow; 1.
    int wasBinIch();

    // ---- parts-set change and catalogue matching ----
    // Takes sizes, catalogue record, connectors, reference position and insulation over from the
    // reference part joined through its connection C (may be null); 1 when done, 0 when refused,
    // when nothing in the parts sets fits (message set when a size is known) or when the part
    // could not be made from the record found.
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    // Made anew from the record (a bend about its axis centre, others from the start point), the
    // insertion point kept; 1, 0 when the creation refused the record (nothing moved).
    int applyPartRecord(AcDbObjectId recordId) override;
    int changePartRecord(AcDbObjectId recordId) { return applyPartRecord(recordId); }
    // The dictionary of the parts set that holds a record of the positive sizes L1..L4 (a
    // rectangular part's L1 width and L2 height, handed over height first); null when none.
    AcDbObjectId findPartsDataDict(const AcDbObjectId& setId, double pressure, double l1, double l2, double l3,
                                   double l4) const;
    // The record of the sizes in the dictionary, else in a like dictionary of its parts set; null.
    AcDbObjectId findPartRecord(const AcDbObjectId& dictId, double pressure, double l1, double l2, double l3,
                                double l4) const;
    // The record's sizes and those joined at the reference connection into the parameters, the
    // part made anew from the record and moved back to its insertion point; 1, 0 when the
    // creation refused the record (nothing moved).
    int applyPartRecord(AcDbObjectId recordId, const QenAnschluss* reference, double l1, double l2);
    // P20 set with the insertion point kept; 1.
    int setIsoDickeKeepPosition(double thickness);
    // The sizes the catalogue is searched by for the reference connection joined to connection a.
    void getLookupSizes(const QenAnschluss& reference, int a, double sizes[4]) const;
    // Angle class of a bend angle in degrees: 15, 30, 45, 60 or 90.
    static double bendAngleClass(double degrees);

    // ---- audit ----
    // Checks parameters, ends, connectors and catalogue record; with fixErrors repairs them or
    // erases a part that cannot be repaired. Every error counted is reported to the info; 0
    // without error, 120 when every one was fixed, else 122.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // The lost catalogue record looked up again in the parts set of the stored names (loaded into
    // the part's drawing when missing); true when the part has a record afterwards. False at once
    // while another recovery runs.
    bool recoverPartRecord();

    static AcRxClass* cachedDesc();

private:
    // Marks the part changed first; 3 for an invalid value. A negative index applies the setter to
    // every filled slot from 0 up to the first empty one, another index to that slot (3 when it
    // is empty or beyond the slots).
    template <typename End, std::size_t N, typename Setter>
    Acad::ErrorStatus applyToSlots(std::array<End*, N>& slots, int index, bool valueValid, Setter&& setter)
    {
        assertWriteEnabled();
        setChanged();
        if (!valueValid)
            return Acad::eInvalidInput;
        if (index < 0) {
            for (std::size_t i = 0; i < N && slots[i] != nullptr; ++i)
                setter(*slots[i]);
            return Acad::eOk;
        }
        if (index >= static_cast<int>(N) || slots[index] == nullptr)
            return Acad::eInvalidInput;
        setter(*slots[index]);
        return Acad::eOk;
    }
    const qenDbDuctAnschluss* anschlussForQuery(int index) const;
    void clearAnschluesse();
    void clearAusschnitte();
    int unmarkedAusschnittCount() const;
    // Connection slots 0 .. count - 1 are filled.
    bool hasAnschluesse(int count) const;
    struct BendValues;
    // Bend record values into sizes, parameters and kinds; false for an oval or round bend whose
    // record does not open.
    bool readBendRecord(const AcDbObjectId& recordId, BendValues& values);
    // Both bend forms: from the start point, or byCorner from the corner point.
    int placeBend(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                  const AcGeVector3d& xAxis, bool byCorner);
    // Transition record values (or the fallbacks by type) into profiles, sizes, P0, P5, P6 and
    // kinds.
    void readTransitionRecord(const AcDbObjectId& recordId);
    // Connector kinds of connections 0 and 1.
    void setEndKinds(int first, int second);
    // Branch record values into sizes, parameters and kinds; depth in mm (0: measured); vertical,
    // when given, tells an "OvalAbzweig90Vertikal" dictionary.
    void readBranchRecord(const AcDbObjectId& recordId, double& depth, bool* vertical);
    // A rectangular branch becomes 17 when its outlet lies on the inlet's axis, else 18.
    void retypeRectangularBranch();
    using Creation = int (qenDbDuct::*)(AcDbObjectId&, const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&);
    // The axis point S kept, the start-point form, then the part moved back by P24 along D.
    int placeByAxisPoint(Creation create, AcDbObjectId& recordId, const AcGePoint3d& point,
                         const AcGeVector3d& direction, const AcGeVector3d& xAxis);
    // The flexible-duct row of setDataWithStartPoint.
    int setDataFlexrohr(const AcDbObjectId& recordId);
    // Shared frame steps 1 to 4 (slot 0 filled); without placeInlet connection 0 stays.
    void beginCreation(const AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                       const AcGeVector3d& xAxis, bool placeInlet = true);
    // Half size of a connection along X and Y, scaled (the radius when round).
    void halfSizes(const qenDbDuctAnschluss& end, double& hw, double& hh) const;
    // Whole millimetres from the point to the reference, limited by the cut-outs (from the end
    // when fromEnd).
    double isoDistance(const AcGePoint3d& point, const AcGePoint3d& reference, bool fromEnd) const;
    // b of the flexible-duct rules.
    double flexAlignmentDistance() const;
    // Sizes of a cut-out along the axis and across it, in drawing units.
    double ausschnittLaenge(const qenDbDuctAusschnitt& cut) const;
    double ausschnittQuer(const qenDbDuctAusschnitt& cut) const;
    double ausschnittRand() const;
    // Placement of a new cut-out from its local coordinates and rotation.
    void placeAusschnitt(int slot, bool adjust);
    // The three- and four-point orientation rules; 3 when a connection is missing.
    Acad::ErrorStatus orientThreePoints(const AcGePoint3d& p1, AcGePoint3d p2, const AcGePoint3d& p3);
    Acad::ErrorStatus orientFourPoints(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                       const AcGePoint3d& p4);
    int setAnschlussAufAchse(int a, int b, int bezug);
    // The moved end of setStartpoint / setEndpoint (index 0 or 1).
    int moveEnd(int index, const AcGePoint3d& point);
    int movePossibleEnd(int index, const AcGePoint3d& point);
    int cutEnd(int index, const AcGePoint3d& point);
    // The extents grown by the 16-point outline of every end, with withFrame widened by its
    // frame width.
    Acad::ErrorStatus addEndOutlines(AcDbExtents& extents, bool withFrame) const;
    // A fitting (not a straight, flexible or collar type) without rectangular ends.
    bool isRundOderOvalFormteil() const;
    // The collar turn; false without room.
    bool turnStutzen(int bezug);
    // findPartsDataDict with the spiral-seam flag the search asks for.
    AcDbObjectId findPartsDataDictFor(const AcDbObjectId& setId, double pressure, const double sizes[4],
                                      int wickelfalz) const;
    // Moves the part so that its insertion point lies on the point.
    void moveInsertionPointTo(const AcGePoint3d& point);
    // Moves the part onto the reference connection after a parts-set change (e: the joined end).
    void placeAtReference(const qenPartsSetChangeOptions& options, const QenAnschluss& reference, int e);
    // The record of the recovery for the part's profile and kind in the open dictionary.
    AcDbObjectId recoveryLookup(qenPartsDataDict& dict);
    // The take-off entry point; ohneUebermass switches over-measuring off for this call.
    kanalAufmassEntry aufmassDaten(bool mitPasslaenge, bool oenorm, double laenge, CString numberingScope,
                                   bool ohneUebermass) const;

    std::int32_t m_recordVersion = 0;
    lueftungBauteilTyp m_bauteilTyp = -1;
    AcGeVector3d m_bezugVec;
    AcDbObjectId m_innenIsoId;
    std::array<double, kDoubleParameters> m_params{};
    std::array<std::int32_t, kIntParameters> m_intParams{0, 0, -1, 2, 0, 0, 0, 0};
    std::uint8_t m_graphicsDirty = 1;
    std::int32_t m_anschlussCount = 0;
    std::int32_t m_ausschnittCount = 0;
    AcGeVector3d m_seitenVec;
    AcGeVector3d m_richtVec;
    lueftungBauteilArt m_bauteilArt = eKeineArt;
    std::uint8_t m_outlineChanged = 0;
    CString m_partsSetName;
    CString m_partDictKey;
    // The flag of keyed value 15; not filed.
    bool m_arbitraryFlag = false;
    AcGePoint3dArray m_controlPoints;
    AcGePoint3dArray m_curvePoints;
    AcGePoint3d m_basePoint;
    AcGePoint3d m_basePoint2;
    double m_tangentIn = 0.0;
    double m_tangentOut = 0.0;
    std::array<AcGePoint3d, 4> m_centres;
    AcGePoint3d m_axisPoint1;
    AcGePoint3d m_axisPoint2;
    double m_axisRadius = 0.0;
    std::uint32_t m_coarseCurve = 0;
    std::array<double, 2> m_trennblech{};
    std::array<qenDbDuctAnschluss*, kMaxAnschluesse> m_anschluesse{};
    std::array<qenDbDuctAusschnitt*, kMaxAusschnitte> m_ausschnitte{};
};

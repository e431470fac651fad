#pragma once
// The one entity class of every cable-tray part: straight trays, short pieces, stubs, bends,
// angles, reducers, offsets, tees and crosses in four construction styles. The part type says
// what the part is (elektroBauteilTyp.h); its shape follows from up to 4 connection ends (0 start,
// 1 end, 2 and 3 branches), up to 32 wall cut-outs (both owned and filed inside the part's own
// record) and 32 double (P0..P31, millimetres) and 8 integer parameters. Slots below the end and
// cut-out counts are always filled; every end and cut-out has this part as its parent and every
// end's connection number is its slot.
//
// The points and vectors below the parameters are a cache that updateGeometry rebuilds from the
// ends and parameters (after reading, copying, transforming and the editing that says so).
//
// Where the connected-object protocol names an operation differently from the tray's callers,
// the tray overrides the base operation and offers the tray's name beside it.
#include "tressa/app/TressaExport.h"
#include "tressa/tray/elektroBauteilTyp.h"
#include "tressa/tray/qenDbCableTrayAnschluss.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"
#include "tressa/reporting/elektroAufmassEntry.h"

#include "corvex/framework/qenDbMediumObject.h"

#include <array>
#include <vector>
#include <cstdint>

class AcDbExtents;
class AcDbPolyline;
class AcGePlane;
class Face3d;

class TRESSA_API qenDbCableTray : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbCableTray);

    static constexpr int kCurrentVersion = 2;
    static constexpr int kMaxAnschluesse = 4;
    static constexpr int kMaxAusschnitte = 32;
    static constexpr int kDoubleParameters = 32;
    static constexpr int kIntParameters = 8;
    // The connection type of tray ends and cut-outs.
    static constexpr eVerbindungsTyp kVerbindungsTyp = static_cast<eVerbindungsTyp>(13);
    // Straight parts up to this length (millimetres) are short pieces (type 2).
    static constexpr double kKurzLaenge = 900.0;
    // Millimetres: the shortest part that moving or cutting an end leaves, and how far a cut-out
    // moved off a section joint stays from it.
    static constexpr double kMinLaenge = 100.0;
    static constexpr double kFugenAbstand = 50.0;

    qenDbCableTray();
    ~qenDbCableTray() override;
    qenDbCableTray(const qenDbCableTray&) = delete;
    qenDbCableTray& operator=(const qenDbCableTray&) = delete;

    // ---- host and base operations ----
    // Ends, cut-outs, type, style, reference kind, parameters, cached points up to the
    // construction points, open side and cover of another tray; 3 for null or another class.
    // Ends with updateGeometry.
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    // Record version 2 after the medium object's (field order in the source); versions 1 and 2
    // are read, others answer 301 with nothing more read.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Not for DXF files (in: 52 "dxfNotSupported", out: 1); else marker "qenDbCableTray" and,
    // except for the bag filer, group 90 = 2.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Both 2.
    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus virtualClose() override;
    Acad::ErrorStatus virtualErase(bool erasing = true) override;
    Acad::ErrorStatus virtualUpgradeOpen() override;
    Acad::ErrorStatus virtualDowngradeOpen() override;
    // bauteilTypString of the part's type.
    CString getName() const override;
    // The connected object's properties; always eOk.
    using qenDbMediumObject::setPropertiesFrom;
    Acad::ErrorStatus setPropertiesFrom(const qenDbBaseObject* other) override;
    using qenDbMediumObject::setMaterial;
    // The base's alternative-material setter.
    Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true) override;

    // ---- connected-object protocol ----
    // Ends, plus cut-outs with withAusschnitte.
    int getAnschlussCount(bool withAusschnitte) const override;
    int getAnschlussAnzahl(bool withAusschnitte) const { return getAnschlussCount(withAusschnitte); }
    // End i, else cut-out i - end count; null outside.
    QenAnschluss* getAnschluss(int index) const override;
    QenAnschluss* getAnschlussAt(int index, bool flag = false) const override;
    QenAnschluss* getAnschlussEx(int index, bool flag = false) const { return getAnschlussAt(index, flag); }
    // The nearest end or cut-out to the line (cut-outs included).
    QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& direction, bool onlyFree,
                                 int withinWidth) const override;
    // 0 for types 1, 2 and 3 (segments), 1 for every other value, also -1.
    int isPointObject() const override;
    int isFormteil() const { return isPointObject(); }
    // The cached centre point.
    AcGePoint3d getPoint() const override;
    AcGePoint3d getMittelpunkt() const { return getPoint(); }
    // More than one end.
    int hasStartAndEndPoint() const override;
    int hasMehrereAnschluesse() const { return hasStartAndEndPoint(); }
    // Positions of ends 0 and 1 (undefined without them).
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // More than 2 ends, or an angle (P15) not 0.
    int hasAxisCenter() const override;
    int isAbgewinkelt() const { return hasAxisCenter(); }
    // The cached centre point; undefined for a part with at most 2 ends and P15 = 0.
    AcGePoint3d midpoint() const override;
    // The cached Y direction of end 0.
    AcGeVector3d normal() const override;
    // From P0 along the run direction to the plane of end 1; |P0 - P1| when they do not meet.
    // Requires ends 0 and 1 (0 without them).
    double length() const override;
    // Cable trays carry no insulation: 0, and the setter does nothing.
    double isoDicke() const override;
    void setIsoDicke(double thickness) override;
    // Empty.
    CString connectedTextHook() const override;
    CString getZusatzText() const { return connectedTextHook(); }
    // Stores the connected object's integer mark.
    void setAuxInt(int value) override;
    void setKennzahl(int value) { setAuxInt(value); }

    // ---- own virtual operations, in slot order ----
    virtual void reserviert1();
    // A closed polyline through the ends' positions in end order (X and Y, bulge 0, widths -1) at
    // end 0's elevation, normal world Z; the caller owns it. Null without ends.
    virtual AcDbPolyline* createAnschlussPolyline() const;
    virtual void reserviert2();
    // Rebuilds the cache from the ends and parameters; nothing without end 0.
    virtual void updateGeometry();

    // ---- type, style, parameters ----
    elektroBauteilTyp getBauteilTyp() const { return m_bauteilTyp; }
    // Stores the type and derives the kind; no write check, the part not marked.
    void setBauteilTyp(elektroBauteilTyp typ);
    elektroBauteilStyle getBauteilStyle() const { return m_bauteilStyle; }
    // Marks the part and its graphics changed.
    void setBauteilStyle(elektroBauteilStyle style);
    elektroBauteilArt getBauteilArt() const { return m_bauteilArt; }
    // 1 when the kind is that kind, else 0.
    int isKanal() const { return m_bauteilArt == eArtKanal ? 1 : 0; }
    int isAbzweig() const { return m_bauteilArt == eArtAbzweig ? 1 : 0; }
    int isDoppelabzweig() const { return m_bauteilArt == eArtDoppelabzweig ? 1 : 0; }
    int isEtage() const { return m_bauteilArt == eArtEtage ? 1 : 0; }
    int isRichtungsaenderung() const { return m_bauteilArt == eArtRichtungsaenderung ? 1 : 0; }
    int isStutzen() const { return m_bauteilArt == eArtStutzen ? 1 : 0; }
    int isUebergang() const { return m_bauteilArt == eArtUebergang ? 1 : 0; }
    // 3 for an index outside 0..31 (0..7); otherwise stored, eOk.
    Acad::ErrorStatus setParameterDouble(int index, double value);
    Acad::ErrorStatus setParameterInt(int index, int value);
    // 0 outside the range.
    double getParameterDouble(int index) const;
    int getParameterInt(int index) const;
    char getIndexOpenSide() const { return m_indexOpenSide; }
    // The open side seen in direction v at end i (cut-out i - end count beyond the ends):
    // indexOpenSide less 0, 1, 2 or 3 for v along +Y, +X, -Y or -X of that end's frame, modulo 4;
    // indexOpenSide itself for any other v or a missing end.
    int getIndexOpenSide(int index, const AcGeVector3d& v) const;
    void setIndexOpenSide(char side);
    bool hasDeckel() const { return m_hasDeckel; }
    void setHasDeckel(bool deckel);
    bool isGraphicsDirty() const { return m_graphicsDirty; }
    // With recompute, updateGeometry.
    void setGraphicsDirty(bool dirty, bool recompute);
    // The record version last read (0 in a new part).
    int getVersion() const { return m_version; }
    const CString& storedPartsSetName() const { return m_partsSetName; }
    const CString& storedPartDictStrId() const { return m_partDictStrId; }

    // ---- texts ----
    // Translated abbreviation and name of a type (the name by this part's style, open side and
    // divider).
    CString bauteilTypKuerzel(elektroBauteilTyp typ) const;
    CString bauteilTypString(elektroBauteilTyp typ) const;

    // ---- ends and cut-outs ----
    // A new end in the next slot (parent, connection number, type 13); null with 4.
    qenDbCableTrayAnschluss* addAnschluss();
    // A new cut-out in the next slot (parent, type 13); null with 32.
    qenDbCableTrayAusschnitt* addAusschnitt();
    // Null for a slot outside 0 .. count - 1.
    qenDbCableTrayAnschluss* getKanalAnschluss(int index) const;
    qenDbCableTrayAusschnitt* getKanalAusschnitt(int index) const;
    int getAusschnittAnzahl() const { return m_ausschnittAnzahl; }
    // Marks the cut-out (index below 0: every one) as erased, compacting with reorganise; 3
    // without cut-outs or for an index not below the count.
    Acad::ErrorStatus eraseAusschnitt(int index, bool reorganise);
    // Destroys the marked cut-outs and closes the gaps in list order.
    void reorgAusschnittIndices();
    // The end nearest to p (the first of equal distances); -1 without ends.
    int anschlussIndex(const AcGePoint3d& p) const;
    // Width, height, diameter of end i (a negative i means end 0); 0 beyond the ends.
    double getAnschlussBreite(int index) const;
    double getAnschlussHoehe(int index) const;
    double getAnschlussDurchmesser(int index) const;
    // The end (then, withAusschnitte, the cut-out) nearest to the line through p along dir;
    // onlyFree skips occupied candidates, erased cut-outs are skipped; withinWidth non-zero
    // requires a distance below a quarter of the candidate's width. index is the end index or
    // end count + cut-out index; untouched and null without a candidate.
    QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& p, const AcGeVector3d& dir, bool onlyFree,
                                 int withinWidth, bool withAusschnitte) const;
    // Positions of ends 2 and 3; the undefined point without the end.
    AcGePoint3d abzweigpoint() const;
    AcGePoint3d abzweig2point() const;
    const AcGePoint3d& basePoint2() const { return m_basePoint2; }
    // Parameter 16 when it is 0 or more, else the section length of the part's cable-tray
    // catalogue record; 0 without one.
    double getSchusslaenge() const;
    // The sum of both ends' fitting lengths for a straight part, else end i's.
    double getPasslaenge(int index) const;
    // Types 4 and 5: P5 (atEnd1) or P6; types 6 to 10: P17; else 0.
    double getAnlaengung(bool atEnd1) const;
    // c is one of the part's cut-outs.
    bool isAusschnitt(const QenAnschluss* c) const;
    // Some joined cut-out leads to a part with more than one end.
    bool hasStutzen() const;
    // The largest end width; 0 without ends.
    double getMaxAnschlussBreite() const;

    // ---- geometry cache ----
    const AcGeVector3d& richtVec() const { return m_richtVec; }
    const AcGeVector3d& yVec() const { return m_yVec; }
    const AcGeVector3d& getBezugOffset() const { return m_bezugOffset; }
    double achsRadius() const { return m_achsRadius; }
    const AcGePoint3d& bogenAnfang() const { return m_bogenAnfang; }
    const AcGePoint3d& bogenEnde() const { return m_bogenEnde; }
    const AcGePoint3d& konstruktionspunkt(int i) const { return m_konstruktionspunkt[static_cast<std::size_t>(i & 3)]; }
    double tangentenLaenge(int i) const { return m_tangentenLaenge[static_cast<std::size_t>(i & 1)]; }

    // ---- reference points, side faces and cutting ----
    // The reference kind seen from end i: its mirror image (left and right swapped) at end 1.
    enBezugType getBauteilBezugAt(int index) const;
    // 0 or 1: bezugOffset; -1: the offset of an angled part's reference point from its centre;
    // otherwise the zero vector.
    AcGeVector3d getBezugOffset(int index) const;
    // End 0 or 1 plus bezugOffset; the undefined point otherwise.
    AcGePoint3d getAnschlussBezugspunkt(int index) const;
    // Bends and angles: centre + getBezugOffset(-1); stubs: end 0; others: centre + bezugOffset.
    AcGePoint3d getBezugspunkt() const;
    // The nine reference edges from end i to end j at distance d: for k = 0 to 8 box point k of
    // end i, on an angled part (P15 not 0) the corner where both ends' lines meet, then box
    // point k of end j. 3 when an end is missing.
    Acad::ErrorStatus getBezugskanten(int i, int j, double d, AcArray<AcGePoint3d>& points) const;
    // The wall of a straight run at angle 0 (+X), pi/2 (+Y), pi (-X) or 3 pi/2 (-Y) of end 0,
    // c1 and c2 on its first edge at the start and end point: 0; 3 for another angle or
    // without ends 0 and 1 (the corners unchanged).
    int getSeitenflaeche(const double& angle, AcGePoint3d& c1, AcGePoint3d& c2, AcGePoint3d& c3,
                         AcGePoint3d& c4) const;
    // The same wall as a face (c2, c1, c4, c3); extra is not read.
    Acad::ErrorStatus getFace(const double& angle, const double& extra, Face3d& face) const;
    // The cut planes of an offset at end 0 and end 1 from its lateral (P5) or else vertical (P6)
    // offset: 1; 0, the planes unchanged, without an offset or without ends 0 and 1.
    int getSeitenEbenen(AcGePlane& plane0, AcGePlane& plane1) const;
    // Adds the 16-point outline of every end's section.
    Acad::ErrorStatus getGeomExtentsBody(AcDbExtents& extents) const;
    // Places the cut-out on the wall of its rotation from its local coordinates, clear of the
    // section joints, and sets its axes (along the run, across the wall): 0; 3 for a null
    // cut-out, a rotation that names no wall or a part without ends 0 and 1.
    int placeAusschnitt(qenDbCableTrayAusschnitt* cut);
    // A new cut-out sized, given its local coordinates and rotation and placed on its wall
    // (extra is not read); null with 32.
    qenDbCableTrayAusschnitt* addAusschnitt(const double& breite, const double& hoehe, const double& x,
                                            const double& y, const double& rotation, const double& extra);
    // Shortens the part to p: 1 when done (also when p is the end point already), 0 without the
    // end or for a length below 100 mm. Cut-outs that would no longer fit are removed; after
    // cutting the start the others keep their place (their local x shrinks by the cut).
    int cutEndpoint(const AcGePoint3d& p);
    int cutStartpoint(const AcGePoint3d& p);
    // The connected-object slots of the reference kind and points.
    int getBezugAt(int index) const override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;

    // ---- editing and stretching ----
    // Section sizes (status 3 for a size not above 0): end i (0 to 3) or, for i < 0, every end;
    // 3 for an empty slot or an index above 3. No geometry update.
    Acad::ErrorStatus setAnschlussBreite(const double& breite, int index);
    Acad::ErrorStatus setAnschlussHoehe(const double& hoehe, int index);
    Acad::ErrorStatus setAnschlussHasDeckel(bool deckel, int index);
    // The same over the 32 cut-out slots.
    Acad::ErrorStatus setAusschnittBreite(const double& breite, int index);
    Acad::ErrorStatus setAusschnittHoehe(const double& hoehe, int index);
    // 3 for a rotation outside 0 to 2 pi.
    Acad::ErrorStatus setAusschnittRotation(const double& rotation, int index);
    // End i's fitting length; on a straight part the other end of 0 and 1 gets none. 3 without
    // the end.
    Acad::ErrorStatus setPasslaenge(int index, double length);
    // Types 4 and 5: P5 (atEnd1) or P6; types 6 to 10: P17; others nothing. No write check.
    void setAnlaengung(bool atEnd1, double length);
    // P21, P22, P18 and P20.
    void setLadderSpace(double space);
    void setLadderWidth(double width);
    void setPositionTrennstegHoch(double position);
    void setTrennstegHoehe(double height);
    // Binds the part to the catalogue record and takes its style, rungs and divider (the divider
    // as high as end 0 unless P20 is already above 0).
    void setMaterialId(const AcDbObjectId& record);
    // Sets the reference kind as seen from end i (mirrored for end 1; other i change nothing),
    // then updateGeometry; true.
    bool setBauteilBezugAt(int index, enBezugType bezug);
    int setBezugAt(int index, enBezugType bezug) override;
    // A straight tray and the connection is not one of its cut-outs.
    bool kannVerlaengertWerden(const QenAnschluss* connection) const;

    // Moves the end (start) point to p and lays the part out again: 0 without the end, for a
    // length below 100 mm or when a cut-out would lose half its width before the new end (start);
    // 1 otherwise, also when p is the point already. Moving the start shifts every cut-out's local
    // x by the change in length.
    int setEndpoint(const AcGePoint3d& p) override;
    int setStartpoint(const AcGePoint3d& p) override;
    // The end (start) point at p or the nearest allowed point: 1 when moved to p or to the point
    // that keeps the cut-outs, 0 when nothing changed or the shortest part was taken. No geometry
    // update.
    int setPossibleEndpoint(const AcGePoint3d& p);
    int setPossibleStartpoint(const AcGePoint3d& p);
    // One end l mm from the other along the moved end's normal (end 0 with atStart). No update.
    void setLength(double length, bool atStart);

    // End i's centre at p (the kind does not move it), updateGeometry: 0; 3 without the end.
    Acad::ErrorStatus setAnschlussPosition(const AcGePoint3d& p, int index, enBezugType bezug);
    // Ends 0 and 1 at p0 and p1 facing away from each other, Y axis y, P0 the distance: 0; 3
    // without both ends.
    Acad::ErrorStatus setAnschlussPosition(AcGePoint3d p0, AcGePoint3d p1, AcGeVector3d y, enBezugType bezug);
    // Bends the part about end i by angle (radians): end j follows on an arc of the inner radius
    // after the leg legI, then legJ (drawing units). 0 (nothing changed for angle 0); 3 without
    // an end.
    Acad::ErrorStatus setAnschlussWinkel(int i, int j, double angle, double legI, double legJ, double radius);
    // A bend laid out from three points: b1 (end 1's width), l0 (end 0's leg), b0 (end 0's
    // width), l1 (end 1's leg) and the inner radius are read; 0; 3 without ends 0 and 1.
    Acad::ErrorStatus setAnschlussWinkel(AcGePoint3d start, AcGePoint3d corner, AcGePoint3d end, double d1,
                                         double b1, double d3, double l0, double b0, double d6, double l1,
                                         double radius, enBezugType bezug);
    // Moves every joined end onto its partner's connection; the number of ends moved. No update.
    int realign();
    // Sets the reference kind at end i and aligns the part to it (reducers, tees, stubs on a
    // cut-out).
    void realignWithBezug(int index, enBezugType bezug);
    // Places cut-out i (every one for i < 0) on its wall from its local coordinates, 25 mm plus
    // half its width from the ends and off the section joints; its axes stay.
    void recalcAusschnitt(int index);

    // ---- creation ----
    // Each binds the part to the catalogue record, sizes its ends from the parameters (only for
    // the types the operation is for), lays the ends out from the point along the run direction
    // with the cross direction at right angles, updates the geometry and answers 1; 0, nothing
    // changed, when an end the kind needs is missing.
    // By kind (1 straight, 2 tee, 3 cross, 4 offset, 5 bend or angle, 6 stub, 7 reducer); 0
    // for another kind.
    int setDataWithStartPoint(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                              const AcGeVector3d& cross);
    int setDataWithStartPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                     const AcGeVector3d& cross);
    int setDataWithStartPointDoppelabzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                           const AcGeVector3d& run, const AcGeVector3d& cross);
    int setDataWithStartPointEtage(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                   const AcGeVector3d& cross);
    int setDataWithStartPointRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point,
                                                const AcGeVector3d& run, const AcGeVector3d& cross);
    int setDataWithStartPointStutzen(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                     const AcGeVector3d& cross);
    int setDataWithStartPointUebergang(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                       const AcGeVector3d& cross);
    // The tee anchored at its branch end (end 2).
    int setDataWithGegenstromStartPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                               const AcGeVector3d& run, const AcGeVector3d& cross);
    // Centred on the point: a bend or angle (parameter 15 not 0) by its corner, every other kind
    // by its start form and then moved so that its centre lands on the point.
    int setDataWithAxisPoint(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                             const AcGeVector3d& cross);
    int setDataWithAxisPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                    const AcGeVector3d& cross);
    int setDataWithAxisPointDoppelabzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                          const AcGeVector3d& run, const AcGeVector3d& cross);
    int setDataWithGegenstromAxisPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                              const AcGeVector3d& run, const AcGeVector3d& cross);
    int setDataWithAxisPointRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point,
                                               const AcGeVector3d& run, const AcGeVector3d& cross);

    // ---- parts change and dimension lookup ----
    // Takes over the source part's catalogue record for the joined section, its reference kind
    // and the place at the connection. The tray reads the switches copyPressure to keepLength as
    // its own ten flags; copyReference, changePartsSet (the dimension change), joinToConnection,
    // realignReference and keepLength act, copyInsulationThickness, copyConnectors and
    // matchDimensions only require the connection. 1 when done (also with nothing to do); 0
    // without source, without a required connection, or when no record fits (message says so).
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* source,
                           QenAnschluss* connection, CString& message) override;
    // Rebuilt from the record in its own frame, its reference point kept, bound to the record; 1.
    int applyPartRecord(AcDbObjectId record) override;
    int setBauteilDatenId(AcDbObjectId record) { return applyPartRecord(record); }
    // Bound to the record and rebuilt with the section breite x hoehe at the end nearest to the
    // connection (a cut-out at the connection takes the connection's section instead); a tee or
    // cross whose wider run end changes side is rebuilt reversed. The reference point stays; 1.
    int changeDimensionAt(AcDbObjectId record, QenAnschluss* connection, const double& breite, const double& hoehe);
    // A dictionary of the parts set, like this part's own (group, sub-type, level count, widened
    // while none qualify; bends and angles then any of the group), with a record for the sizes;
    // null when none or the set does not open.
    AcDbObjectId findDataDictFor(AcDbObjectId partsSet, const double& pn, const double& d1, const double& d2,
                                 const double& d3, const double& d4) const;
    // The record for the sizes in the dictionary, else in the first dictionary like it in its
    // parts set; null when none.
    AcDbObjectId findRecordFor(AcDbObjectId dict, const double& pn, const double& d1, const double& d2,
                               const double& d3, const double& d4) const;

    // ---- take-off ----
    // The take-off record by the part's type (nothing but the common fields outside 1 to 10);
    // length > 0 replaces a straight tray's own length. Numbers the parts in scope, which every
    // take-off keeps using until the next call. The bool has no effect.
    elektroAufmassEntry getAufmassDaten(bool, double length, CString scope) const;
    // The divider web over the part's length, and the divider plate (length > 0 replaces it).
    elektroAufmassEntry getLeitblechMassen() const;
    elektroAufmassEntry getTrennblechMassen(bool, double length) const;
    // Empty unless main data or texts are asked for.
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    // The first number of the managers of the scope (empty: "qenDbCableTrayPosNr*") that number
    // the part; empty when none does.
    CString getPositionsNummerFor(const CString& scope) const override;

    // ---- texts and attributes ----
    // The stored short text when the part has an article number; otherwise the type name, the
    // section (smaller size first, fittings with the catalogue description in brackets) and the
    // cover, stored as the short text.
    CString generateKurztext();
    // The listing: names, catalogue texts, position number, dimensions by type, material, the
    // ends' positions and caps, the weight.
    void summaryInfo(QenDesc* desc) const override;
    // The base definitions, the twelve heights relative to the storey (when the body extents are
    // known), material, weight, lengths, angle and dimensions; 1.
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    // The cable-tray parts sets by manufacturer for "QEN_3D_MATERIAL"; empty for other keys.
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;

    // ---- audit ----
    // Parameters against the ends, unusable frames and sizes, bends without angle or length, the
    // older offset form, the lost catalogue record; 0, 120 all fixed, 122 errors left.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // The catalogue record found again from the saved set name and dictionary key; true when
    // the part has one.
    bool recoverMaterial();

    // ---- part-type recognition ----
    // The type and the parameters that follow from the ends; turns an offset's ends into the
    // standard orientation. Answers the type stored at the end.
    elektroBauteilTyp wasBinIch();

protected:
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    Acad::ErrorStatus subClose() override;
    // Marks the part changed, then the host's erase.
    Acad::ErrorStatus subErase(bool erasing) override;
    // At scale 1 the ends and cut-outs move as connections; otherwise the unit factor scales,
    // positions move (axes stay) and cut-out local coordinates scale; then updateGeometry.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The 16-point outlines of the ends added to the extents.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Start and end point of a part with more than one end.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    // Straight trays: both points move the part; one point moves its end (through setStartpoint
    // or setEndpoint from 1000 mm on). Reducers and offsets: one point moves its end. Then the
    // type is derived again. Every other part moves as a whole.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;

private:
    // The opening of moving straight end `end` (0 start, 1 end) to p: write access and the change
    // mark; 0 without both straight ends or for a new length under kMinLaenge (drawing units), 1
    // when p is already there, else -1 with the two ends and the new length.
    int beginEndMove(const AcGePoint3d& p, int end, qenDbCableTrayAnschluss*& a0, qenDbCableTrayAnschluss*& a1,
                     double& newLength);
    int setDataWithStartPointKanal(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                   const AcGeVector3d& cross);
    // The common opening: the record, yVec and the anchor end at the point; false without the
    // ends the kind needs.
    bool beginCreation(int ends, int anchor, const AcDbObjectId& record, const AcGePoint3d& point,
                       const AcGeVector3d& run, const AcGeVector3d& cross);
    // The bend's layout from end 0 (cornerAtPoint false) or from its corner.
    int layoutRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point, const AcGeVector3d& run,
                                 const AcGeVector3d& cross, bool cornerAtPoint);
    // 0 when built is 0; otherwise moved so that the centre lands on target, and 1.
    int centredOn(int built, const AcGePoint3d& target);
    // End 1 at point + run x parameter 0 + offset with axes (-cross, yVec), then the geometry
    // update; 1.
    int finishRun(const AcGePoint3d& point, const AcGeVector3d& run, const AcGeVector3d& cross,
                  const AcGeVector3d& offset);
    void clearAnschluesse();
    void clearAusschnitte();
    int unmarkedAusschnittCount() const;
    // The reference offset of the reference kind on end 0's section.
    void updateBezugOffset();
    // The measured parameters the body relies on: the length P0, a stub's or reducer's offsets
    // P5 and P6 (whole millimetres) and a straight tray's divider defaults P18 and P20.
    void updateMeasuredParameters();
    // Axis lines through both points (a along da, b along db): their intersection, else the
    // closest point on the first.
    static AcGePoint3d axisCrossing(const AcGePoint3d& a, const AcGeVector3d& da, const AcGePoint3d& b,
                                    const AcGeVector3d& db);
    // Editing: the tee and cross layouts through the given points (3 without the ends), end j
    // moved onto end i's axis with the offset of the kind, the stub's turn onto a cut-out wall.
    Acad::ErrorStatus layoutAbzweig(AcGePoint3d p0, AcGePoint3d p1, AcGePoint3d p2, enBezugType bezug);
    Acad::ErrorStatus layoutDoppelabzweig(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                          const AcGePoint3d& p3);
    void alignAnschluss(int i, int j, enBezugType bezug);
    // The first section joint (0, s, 2 s, ... up to the length, drawing units) strictly inside
    // x -/+ halfWidth; false without a section length or on a part not longer than one section.
    bool coveredJoint(double x, double halfWidth, double& joint) const;
    void realignStutzen();
    // Parts change: the end strictly nearest to the connection (0 on ties and without one); the
    // sizes written into the parameters by kind (true when a tee or cross swapped its run); the
    // part moved or stretched onto the connection joined at end n.
    int nearestAnschluss(const QenAnschluss* connection) const;
    bool resizeParameters(int k, double breite, double hoehe);
    void placeAtConnection(const qenPartsSetChangeOptions& options, const QenAnschluss& connection);
    // Moved so that the reference point lies at point.
    void moveBezugspunktTo(const AcGePoint3d& point);
    // The offset steps of wasBinIch for two ends.
    void turnEtageAcrossX(double o1, double o2);
    void turnEtageAcrossY(double o3, double o4);

    std::int32_t m_version = 0;
    elektroBauteilTyp m_bauteilTyp = static_cast<elektroBauteilTyp>(-1);
    elektroBauteilStyle m_bauteilStyle = eKabelrinne;
    AcGeVector3d m_bezugOffset;
    std::array<double, kDoubleParameters> m_parameterDouble{};
    std::array<std::int32_t, kIntParameters> m_parameterInt{};
    std::int32_t m_anschlussAnzahl = 0;
    std::int32_t m_ausschnittAnzahl = 0;
    char m_indexOpenSide = 2;
    bool m_hasDeckel = false;
    bool m_graphicsDirty = true;
    AcGeVector3d m_yVec;
    AcGeVector3d m_richtVec;
    elektroBauteilArt m_bauteilArt = static_cast<elektroBauteilArt>(-1);
    CString m_partsSetName;
    CString m_partDictStrId;
    AcGePoint3d m_mittelpunkt;
    AcGePoint3d m_basePoint2;
    std::array<double, 2> m_tangentenLaenge{};
    std::array<AcGePoint3d, 4> m_konstruktionspunkt;
    AcGePoint3d m_bogenAnfang;
    AcGePoint3d m_bogenEnde;
    double m_achsRadius = 0.0;
    std::array<qenDbCableTrayAnschluss*, kMaxAnschluesse> m_anschluesse{};
    std::array<qenDbCableTrayAusschnitt*, kMaxAusschnitte> m_ausschnitte{};
};

// The extensions and leg lengths of an angle fitting whose ends have the widths b1 and b2 (the
// caller's unit): winkel in degrees, radius the inner radius; extra is not read.
TRESSA_API void checkEFRichtungsAenderung(const double& b1, const double& b2, const double& winkel,
                                          const double& radius, const double& extra, double& anlaengung1,
                                          double& anlaengung2, double& schenkel1, double& schenkel2);

#pragma once
// The heating-circuit area: one heating or cooling circuit zone of a surface heating system, a
// planar area with holes (qenDbBaseArea) in which a pipe is laid at a spacing in a laying
// pattern, with the screed and insulation heights, the pipe data of the manufacturer system and
// four pipe connections on its outer contour. The route is kept as up to two point lists (pipe 1,
// and pipe 2 when both connection pairs exist). Lengths in millimetres are millimetres whatever
// the drawing unit; positions and pipe points are drawing units (objZeinh per millimetre).
//
// Zone types: "BF" blind area (no connections, no circuit lengths), "Z" and "ZD" pass-through
// areas (the feed lines of a circuit), any other text an ordinary circuit area.
//
// Connections (slots 0 to 3, each placed on an edge of the outer contour by start vertex, end
// vertex and offset from the start). Pair 1 uses slots 0 and 1 (pass-through: 0 and 2), pair 2
// slots 2 and 3 (pass-through: 1 and 3); slots of a missing pair are permanently occupied.
//
// DWG record version 3 after the base area's; the field order is the contract (see the writer).
// Versions 1 to 3 are read, others answer 301. Pipe lists hold at most 32767 points. DXF:
// refused for DXF files; other filers get the base area's fields, the subclass marker and group
// 90 = 3 (not for bag filers).
#include "zandor/app/ZandorExport.h"

#include "corvex/annotation/qenDbBaseArea.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcGeLineSeg3d.h>

#include <array>
#include <memory>

class AcDb3dSolid;
class CNode;

// Laying patterns.
enum enVerlegeMuster : std::int32_t {
    eVerlegeMusterUndef = -1,
    eOhneRohr = 0,
    eZuleitung = 1,
    eSchneckenfoermig = 2,
    eMaeanderfoermig = 3,
    eDoppeltMaeanderfoermig = 4,
};

// Logical connection kinds: supply in, supply on to the next area, return back from it, return
// out.
enum enAnschlussLogikTyp : std::int32_t {
    eVorlaufEingang = 0,
    eVorlaufWeiter = 1,
    eRuecklaufZurueck = 2,
    eRuecklaufAusgang = 3,
};

class ZANDOR_API qenDbPipeArea : public qenDbBaseArea {
public:
    ACRX_DECLARE_MEMBERS(qenDbPipeArea);

    static constexpr int kCurrentVersion = 3;
    static constexpr int kMaxPipePoints = 32767;

    qenDbPipeArea();
    ~qenDbPipeArea() override;

    // Host and base protocol.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    CString getName() const override;
    // Not planar as a whole (the pipes lie above the contour): false, and eNotApplicable.
    bool isPlanar() const { return false; }
    Acad::ErrorStatus getPlane(AcGePlane& plane) const;
    // At the contour's centre of gravity; the contour's axes with a module, else world X and Y.
    void getEcs(AcGeMatrix3d& retVal) const override;
    int getArbitraryData(qenArbData::enWhat what, void* data) const override;
    int setArbitraryData(qenArbData::enWhat what, void* data) override;
    void summaryInfo(QenDesc* desc) const override;
    // 0 for a blind area, else 4; slot k for index k (callers pass 0 to 3; others give null).
    int getAnschlussCount(bool withOpenings) const override;
    QenAnschluss* getAnschluss(int index) const override;
    QenAnschluss* getAnschlussAt(int index, bool flag = false) const override;

    // Type and state.
    CString getStrHtTyp() const;
    void setStrHtTyp(const CString& type);
    bool isBlindFlaeche() const;
    bool isDurchleitung() const;
    bool istGeometrieEditierbar() const;
    void setGeometrieEditierbar(bool editable);
    bool istRohrverlegungEditierbar() const;
    void setRohrverlegungEditierbar(bool editable);
    bool istVerlegungFestgesetzt() const;
    void setVerlegungFestgesetzt(bool fixed);
    void showForEdit(bool show);
    bool isShownForEdit() const { return m_showForEdit; }
    bool isFirstLayoutPending() const { return m_firstLayoutPending; }

    // Laying and construction parameters.
    enVerlegeMuster verlegeMuster() const;
    void setVerlegeMuster(enVerlegeMuster pattern);
    // "F" for a fixed layout or an unknown pattern, else the pattern's abbreviation.
    CString verlegeMusterKzl() const;
    double verlegeAbstand() const;
    void setVerlegeAbstand(double spacing);
    double verlegeWinkel() const;
    void setVerlegeWinkel(double angle);
    bool clockwise() const;
    void setClockwise(bool clockwise);
    bool schlaufe() const;
    void setSchlaufe(bool loop);
    double estrichHoehe() const;
    // Nothing for an equal value; else stores it and rebuilds the screed body.
    void setEstrichHoehe(double height);
    double daemmungsHoehe() const;
    void setDaemmungsHoehe(double height);
    double rohrHoehe() const;
    void setRohrHoehe(double height);
    double rohrDurchmesser() const;
    void setRohrDurchmesser(double diameter);
    double laengeModul() const;
    void setLaengeModul(double length);
    double breiteModul() const;
    void setBreiteModul(double width);
    CString getSystemKey() const;
    void setSystemKey(const CString& key);
    CString getSystemText() const;
    CString getRohrText() const;
    AcDbObjectId getModulDisplayBtrId() const;
    void setModulDisplayBtrId(const AcDbObjectId& id);
    // Supply, return, pipe 1 start and end, pipe 2 start and end (°C).
    double getTemperatur(int index) const;
    double getRohrRauhigkeit() const;

    // Pipe points (list 0 = pipe 1, 1 = pipe 2; other lists answer an empty list and change
    // nothing).
    const AcGePoint3dArray& getRohrPunkte(int list) const;
    // The origin for an index outside the list.
    AcGePoint3d getRohrPunkt(int list, int index) const;
    // 1; 0 (unchanged) for more than kMaxPipePoints points.
    int setRohrPunkte(int list, const AcGePoint3dArray& points);
    // 1 and the layout fixed; 0 when index is not inside the list.
    int setRohrPunkt(int list, int index, const AcGePoint3d& point);
    // Inserts from index on (nothing for an empty array, an index outside 0 to count, or a list
    // that would exceed kMaxPipePoints).
    void insertRohrPunkteAt(int list, int index, const AcGePoint3dArray& points);
    void removeRohrPunkt(int list, int index);
    // from..to inclusive, to = -1 the last point; nothing when either is not inside the list.
    void removeRohrPunkte(int list, int from, int to);
    bool findRohrSegmentAt(const AcGePoint3d& point, AcGeLineSeg3d& segment, int& list, int& index) const;

    // Lengths in metres.
    double rohrLaenge() const;
    double rohrLaenge2() const;
    // Circuit lengths beyond each connection, set by the layout.
    double getKreisLaenge(int slot) const;
    void setKreisLaenge(int slot, double length);

    // Pipe layout: recomputes the pipe points from the contour, connections and laying data
    // (start: origin of Lorvane's frame and the raster's reference point; direction: the laying
    // direction before the laying angle; flag handed to the raster negated). False, with the old
    // points kept, for an invalid contour, a spacing not above 0, a layout that fails or one of
    // more than kMaxPipePoints points. A fixed layout keeps its points. Circuit lengths follow.
    bool recalcVerlegung(const AcGePoint3d& start, const AcGeVector3d& direction, const bool& flag);
    // The relative position of connections 0 and 1: 0, 1, 2 one edge near its start, between,
    // near its end; 5 one edge, far apart; 3, 4 different edges, the shorter way round with or
    // against the point order; -1 for a placement off the contour.
    int getAnschlussLageKlasse() const;
    // The module layout from the module display block's polylines (variant count and current
    // variant updated); false, points kept, without a usable block.
    bool legeModulRohre();
    // The circuit lengths beyond the connections from the chains of areas behind them.
    void berechneKreisLaengen();

    // The screed body, built anew (owned by the area; empty without region).
    AcDb3dSolid* getEstrichKoerper();

    // Manufacturer data.
    void setDataNode(CNode* node);
    void setChangesFromDataNode(CNode* node, bool& layoutChanged);

    // Connections and circuit chains.
    bool hasAnschPaar1() const;
    bool hasAnschPaar2() const;
    void setAnschPaar1(bool present);
    void setAnschPaar2(bool present);
    QenAnschluss* getAnschluss(enAnschlussLogikTyp kind) const;
    // Pipe end 0..3 -> slot, -1 none.
    int getRohrEndeAnschluss(int end) const;
    // False for a slot outside 0 to 3.
    bool getAnschlussDesc(int slot, int& start, int& end, double& offset) const;
    bool setAnschlussDesc(int slot, int start, int end, const double& offset);
    void getEinAusTrittsDesc(int slot, AcGePoint3d& point, AcGeVector3d& direction) const;
    AcGePoint3d getEinAusTrittsPunkt(int slot) const;
    // False for a slot outside 0 to 3 or a partner that cannot be used (nothing changed then).
    bool setAnschlussConnectTo(int slot, const AcDbObjectId& partnerId, int partnerNumber);
    void alignAnschlusseOnKontur();
    void setDefaultAnschlussPosOnKontur(int slot);
    void setzeVorgabeAnschluesse();
    void tryRepairAnschluesseOnKontur(bool searchEdge);
    // 0, or 3 (nothing changed) for missing or non-parallel edges or another area without pair 1.
    Acad::ErrorStatus openConnectionsTo(qenDbPipeArea& other, const AcGePoint3d& pick);
    Acad::ErrorStatus closeConnectionsTo(qenDbPipeArea& other);
    void swapAnschluesse(bool propagate, AcDbObjectIdArray& done);
    int getAnzVorgabeAnschlussVarianten() const;
    int getAktVorgabeAnschlussVariante() const;
    void stepAktVorgabeAnschlussVariante();
    void kreisRohrLaengeInMeter(double& total, double& feed, bool estimate) const;
    int getAnzahlDurchfuehrungen(const AcDbObjectId& isoAreaId) const;

    // The chain of areas entered at areaId through connection number, and its pipe length (m).
    static void sammleFlaechenKette(const AcDbObjectId& areaId, int number, AcDbObjectIdArray& ids,
                                    AcDbIntArray& kinds);
    static double kettenRohrLaenge(const AcDbObjectId& areaId, int number);
    // Breadth-first over the partners that are pipe areas, area first.
    static void sammleVerbundeneFlaechen(const qenDbPipeArea* area, AcDbObjectIdArray& ids);
    // Whether id is an object of this class or a class derived from it.
    static bool isPipeArea(const AcDbObjectId& id);
    // The length of the path through points, in drawing units.
    static double pathLength(const AcGePoint3dArray& points);

    // The record version last read (0 in a new area).
    int areaVersion() const { return m_version; }

protected:
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;

private:
    // The layout's inputs from the connections: entry points, inward directions and their
    // perpendiculars in the plane, the placement class, the snapped raster axes.
    struct VerlegeEingaben {
        AcGePoint3d p[4];
        AcGeVector3d d[4];
        AcGeVector3d c[4];
        int klasse = -1;
        AcGeVector3d v;
        AcGeVector3d w;
    };

    struct Slot {
        std::int32_t start = 0;
        std::int32_t end = 0;
        double offset = 0.0;
        QenAnschluss con;
    };

    void beginEdit();
    AcGePoint3dArray* list(int index);
    const AcGePoint3dArray* list(int index) const;
    // Marks the slots of missing pairs permanently occupied and frees the others from the mark;
    // with removePartners a partner is removed first (from both sides when it can be opened).
    void applyOccupation(bool removePartners);
    // The placement's axes and position (step 4 of placing) of a slot.
    void placeOnEdge(int slot);
    void tauscheAnschluesse(int a, int b);
    // The placement of a slot at the point's foot on the edge nearest to it.
    bool placeAtNearestEdge(int slot, const AcGePoint3d& point);
    // Stores the computed lists (false, nothing stored, above kMaxPipePoints).
    bool takeRohre(const AcGePoint3dArray& pipe1, const AcGePoint3dArray& pipe2);
    bool legeRohrAusFlaeche(const AcGePoint3d& start, const AcGeVector3d& direction, bool flag,
                            AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2);
    // False when Lorvane gives 2 points or fewer.
    bool legeLorvane(const AcGePoint3d& start, const AcGeVector3d& direction, const VerlegeEingaben& in,
                     AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const;
    // The outer contour with a 10 mm slit into every hole of at least 0.25 m²; the holes left
    // without a slit go to kept when given.
    AcGePoint3dArray lorvaneUmriss(std::vector<AcGePoint3dArray>* kept = nullptr) const;
    bool legeRaster(const AcGePoint3d& start, const AcGeVector3d& direction, bool flag, const VerlegeEingaben& in,
                    AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const;
    bool legeZuleitung(AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const;
    bool legeModulRohre(AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2);
    // The segments of points from index 0 on: one replaces the best (index -1 at first) only when
    // strictly nearer; lastWithin tells whether the last one measured lay within 1e-10, which
    // ends the search.
    static void sucheRohrSegment(const AcGePoint3dArray& points, int list, const AcGePoint3d& point, double& best,
                                 int& index, int& bestList, AcGeLineSeg3d& segment, bool& lastWithin);
    static void replaceOldZoneType(CString& type, bool& bothPairs);

    int m_version = 0;
    CString m_systemText;
    CString m_systemKey;
    CString m_rohrText;
    CString m_htTyp = L"A";
    bool m_paar1 = true;
    bool m_paar2 = false;
    std::array<Slot, 4> m_slots;
    enVerlegeMuster m_muster = eMaeanderfoermig;
    double m_abstand = 100.0;
    double m_reserved1 = 50.0;
    double m_winkel = 0.0;
    bool m_festgesetzt = false;
    bool m_clockwise = true;
    bool m_schlaufe = false;
    AcGePoint3dArray m_rohr1;
    AcGePoint3dArray m_rohr2;
    double m_reserved2 = 50.0;
    double m_estrichHoehe = 65.0;
    double m_daemmungsHoehe = 30.0;
    double m_laengeModul = 0.0;
    double m_breiteModul = 0.0;
    double m_rohrHoehe = 30.0;
    double m_rohrDurchmesser = 15.0;
    std::array<double, 6> m_temperaturen{50.0, 45.0, 50.0, 45.0, 50.0, 45.0};
    std::array<double, 3> m_netzH{0.0, 0.0, 0.0};
    std::array<double, 3> m_netzK{0.0, 0.0, 0.0};
    double m_netzWert = 0.0;
    double m_rauhigkeit = 0.0;
    AcDbObjectId m_modulDisplayBtrId;
    bool m_geometrieEditierbar = true;
    bool m_rohrverlegungEditierbar = true;
    std::int32_t m_anzVarianten = 0;
    std::int32_t m_aktVariante = 0;
    bool m_firstLayoutPending = true;
    std::unique_ptr<AcDb3dSolid> m_estrich;
    std::array<double, 4> m_kreisLaengen{0.0, 0.0, 0.0, 0.0};
    bool m_showForEdit = false;
};

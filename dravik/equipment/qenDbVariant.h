#pragma once
// Inline equipment of a duct run (fans, silencers, dampers, grilles ...): a medium entity with a
// part type of 1000 and up and the group that follows from it, up to four duct connection ends,
// a local system (position and x, y, z directions) and, per display type 1 to 7, the draw
// elements built from its graphics lines, a draw buffer and the ids of the blocks those
// elements use. The lines are what the drawing stores (record version 4, versions 1 to 4 read);
// a read keeps them as text and the elements are built from them on first use (a record whose
// lines make ends or carry a header line is built at once, as those lines change the entity).
//
// Ends 0 to count - 1 are set and contiguous, each with the entity as parent. Every setter
// asserts write access and marks the entity changed. The undefined point is three DBL_MAX.
// Main thread only: the geometry work goes through the module's one s_anschlussGeo.
#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/duct/DravikExport.h"
#include "dravik/duct/qenDbDuctAnschluss.h"
#include "dravik/reporting/kanalAufmassEntry.h"

#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3dArray.h>
#include <mfc/CString.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class AcDbExtents;
class AcDbPolyline;

// Display-representation type of an equipment graphics list; 0 stands for the connection lines.
enum enDispRepType : int {
    eDispRepNone = 0,
    eDispRepLine = 1,
    eDispRepBody = 2,
    eDispRepIso = 3,
    eDispRepBodyExtra = 4,
    eDispRepBodyExtraMode1 = 5,
    eDispRepInside = 6,
    eDispRepDirection = 7,
};

class DRAVIK_API qenDbVariant : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbVariant);

    static constexpr int kCurrentVersion = 4;
    static constexpr int kMaxAnschluesse = 4;
    static constexpr int kDispRepTypes = 7;

    qenDbVariant();
    ~qenDbVariant() override;
    qenDbVariant(const qenDbVariant&) = delete;
    qenDbVariant& operator=(const qenDbVariant&) = delete;

    // ---- host and base operations, in slot order ----
    // 3 for a null source or another class; onto itself 0 with nothing changed.
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    // 120 when every error found was fixed, 122 when fewer, 0 without errors.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // 301 for a version outside 1 to 4; 3 for a connection count outside 0 to 4 or a negative
    // graphics count.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // File filers: 52 "dxfNotSupported" in, 1 and nothing out; else the subclass marker and 90
    // the version (not for the bag filer).
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Position as origin, the x, y and z directions as axes.
    void getEcs(AcGeMatrix3d& retVal) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    CString getName() const override;

    // ---- connected object's protocol ----
    // With withSwp every end, else the ends whose usage is not "SWP".
    int getAnschlussCount(bool withSwp) const override;
    QenAnschluss* getAnschluss(int index) const override;
    QenAnschluss* getAnschlussAt(int index, bool flag = false) const override;
    QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector, bool onlyFree,
                                 int withinWidth) const override;
    // Answers 1.
    int isPointObject() const override;
    int isFormteil() const { return isPointObject(); }
    // Between two aligned ends (not counting component joints) the middle of ends 0 and 1,
    // else the position.
    AcGePoint3d getPoint() const override;
    AcGePoint3d insertionPoint() const { return getPoint(); }
    // More than one end.
    int hasStartAndEndPoint() const override;
    bool hasEndPoints() const { return hasStartAndEndPoint() != 0; }
    // End 0 (1); the position without it.
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // Moves end 0 (1); false without that end.
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    bool hasMidpoint() const { return hasAxisCenter() != 0; }
    AcGePoint3d midpoint() const override;
    // The z direction.
    AcGeVector3d normal() const override;
    // Between ends 0 and 1; 0 with fewer ends.
    double length() const override;
    double isoDicke() const override;
    void setIsoDicke(double thickness) override;
    // Reference position, insulation record and thickness from the neighbour, then moved onto
    // its end; false without reference object, or without its end when an option needs one.
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    // For end 1 the reference position mirrored left to right.
    int getBezugAt(int index) const override;
    // Index 0 stores the position, index 1 its mirror, another index nothing (when the value to
    // store equals the current one nothing changes); then recalcGeometry; true.
    int setBezugAt(int index, enBezugType bezug) override;
    // The reference offset for an index of 1 or less, else zero.
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGeVector3d getBezugOffsetAt(int index) const { return connectedVectorHook(index); }
    // End 0 or 1 plus the reference offset; the undefined point otherwise.
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d getBezugPointAt(int index) const { return connectedPointHook(index); }
    AcGePoint3d connectedPointHook2() const override;
    AcGePoint3d getBezugMidpoint() const { return connectedPointHook2(); }

    // ---- own protocol, in slot order ----
    virtual void leerOp1();
    // The closed polyline through the end positions (normal the z direction), owned by the
    // caller; null without ends.
    virtual AcDbPolyline* getAnschlussPolyline() const;
    // Knee angle, midpoints and reference offset from the ends.
    virtual void recalcGeometry();

    // ---- part type ----
    // The group of an equipment type: 100 grilles ... 113 others, 200 riser inlet, 201 riser
    // outlet; -1 for every other value.
    static int fromTypeToGroup(int typ);
    // The translated name of the type; the unknown-type name ("@BauteilName@undefiniert") for
    // a type without one (1301, 1709, duct part types, unknown numbers).
    static CString bauteilTypString(int typ);
    // The translated abbreviation of the type; "?" for a type without one.
    static CString bauteilTypKuerzel(int typ);
    // Stores the type unchanged and its group.
    void setBauteilTyp(int typ);
    int getBauteilTyp() const { return m_bauteilTyp; }
    int getBauteilGroup() const { return m_group; }

    // ---- data ----
    // Stored with "|" turned into "/", so that the record splits the name off again.
    void setVariantMasse(const CString& masse);
    const CString& getVariantMasse() const { return m_variantMasse; }
    int getRecordVersion() const { return m_recordVersion; }
    const AcGePoint3d& getPosition() const { return m_position; }
    AcGeVector3d xVec() const { return m_xVec; }
    AcGeVector3d yVec() const { return m_yVec; }
    AcGeVector3d zVec() const { return m_zVec; }
    const AcGeVector3d& richtVec() const { return m_xVec; }
    void setPosition(const AcGePoint3d& position);
    // x and z directions; y = z x x.
    void setDirections(const AcGeVector3d& xDirection, const AcGeVector3d& zDirection);
    double getGewicht() const override { return m_gewicht; }
    double getIsoGewicht() const { return m_isoGewicht; }
    void setIsoGewicht(double weight);
    int getAirDirection() const { return m_airDirection; }
    double getKnickWinkel() const { return m_knickWinkel; }
    AcGePoint3d midpoint2() const { return m_midpoint2; }
    const AcGeVector3d& bezugVec() const { return m_bezugVec; }

    // ---- connection ends ----
    // The end, or null outside 0 to count - 1.
    qenDbDuctAnschluss* getKanalAnschluss(int index) const;
    // The short size text of the item, "R_<diameter> mm" for a round end (see qenDuctDimString).
    CString getDimString() const;
    // A new end with the entity as parent; null with four ends.
    qenDbDuctAnschluss* addAnschluss();
    // 3 for the last remaining end or an index of no end; the ends behind move down.
    Acad::ErrorStatus eraseAnschluss(int index);
    // 0 at or above the count; end 0 for a negative index.
    double getAnschlussBreite(int index) const;
    double getAnschlussDurchmesser(int index) const;
    // 3 for a value of 0 or less or an index of no end; a negative index sets every end.
    Acad::ErrorStatus setAnschlussBreite(double value, int index);
    Acad::ErrorStatus setAnschlussDN(double value, int index);
    Acad::ErrorStatus setAnschlussHoehe(double value, int index);
    // Equipment offers every size.
    double getClosestBreite(double value) const { return value; }
    double getClosestDN(double value) const { return value; }
    double getClosestHoehe(double value) const { return value; }
    // The largest diameter of a round end or width of another; 0 without ends.
    double getMaxAnschlussMass() const;

    // ---- geometry ----
    // Box points of ends a and b grown by enlargement, each reference position's a, (bent)
    // corner, b in turn; 0.
    Acad::ErrorStatus getBezugskanten(int a, int b, double enlargement, AcGePoint3dArray& points) const;
    // The outlines of every end, without frame; 0.
    Acad::ErrorStatus getGeomExtentsBody(AcDbExtents& extents) const;
    // Largest outer sizes of the body graphics (type 2); 0 when there is none.
    double getAussenBreite() const;
    double getAussenHoehe() const;
    double getAussenDurchmesser() const;

    // ---- reporting ----
    // The take-off record: length, sizes of end 0 and insulation (not for grilles, air
    // terminals and riser ends), article data, connector ids, centre; stores the scope.
    kanalAufmassEntry getAufmassDaten(CString numberingScope) const;
    // The parts-list row with the sizes of the group; the position number in the scope.
    stuecklisteEntry getStuecklisteDaten(CString numberingScope) const;
    CString getPositionsNummerFor(const CString& scope) const override;
    // A new record the caller deletes; only the head data (bit 1) is filled.
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    // One ";" line of the ordering format 1 (23 fields); empty for another format.
    CString getDatenformatZeile(int format, int count, CString scope) const;
    // The base attributes, the sizes of the variant dimensions (12 parts or more), "TYP"; 1.
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    void summaryInfo(QenDesc* desc) const override;
    // The connector weights of the ends, kg.
    double getVerbinderGewicht() const;
    int getArbitraryData(qenArbData::enWhat what, void* data) const override;
    int setArbitraryData(qenArbData::enWhat what, void* data) override;

    // ---- graphics ----
    // Reads the lines into the type (0: connection lines only, after removing every end); 1.
    int inputGraphics(const std::vector<CString>& lines, int dispRepType);
    // The list and buffer of a type 1 to 7 that has elements; false (both null) otherwise.
    bool getGraphics(int dispRepType, CBasicDrawElementList*& elements, CBasicDrawBuffer*& buffer);
    // The type's block ids (null outside 1 to 7).
    const AcDbObjectIdArray* getBlockIds(int dispRepType) const;
    // Turns the elements of the name (exact case) in the plane; false without graphics.
    bool modifyAngle(int dispRepType, const CString& elementName, const CString& planeKey, double angle);
    // 1 supply air, 0 exhaust air; the flow symbol's block follows the direction.
    void setAirDirection(int direction);
    // 0 exhaust ("abluft" in the first flow symbol's block), 1 supply ("zuluft"), -1 otherwise.
    int symbolDirection() const;
    // Insulation graphics of a straight two-ended rectangular or round equipment; 1 when made.
    int generateIsoEntry();

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary = true) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;

private:
    // Graphics lines as a record holds them: the texts one after another and where each ends.
    struct StoredLines {
        std::wstring text;
        std::vector<std::size_t> ends;

        bool empty() const { return ends.empty(); }
        void clear()
        {
            text.clear();
            ends.clear();
        }
        // Appends a line of n units (unaligned); it ends at its first null.
        void append(const void* units, std::size_t n);
        std::vector<CString> lines() const;
    };

    int inputGraphics(const std::vector<CString>& lines, int dispRepType, bool fromRecord);
    // The elements of the lines into the type (connection ends and header data too for type 0).
    void parseGraphics(const std::vector<CString>& lines, int dispRepType, bool fromRecord);
    // Builds the elements of the lines kept by the last read, if any.
    void parseStoredLines() const;
    void readHeaderLine(const CString& line);
    void clearAnschluesse();
    void clearElements(int index);
    void copyGraphicsFrom(const qenDbVariant& source);
    void markChanged();
    // The largest of the two sizes over the body elements of the codes.
    double largestBodySize(int firstCode, int lastCode, double CBasicDrawElement::*size,
                           double CBasicDrawElement::*farSize) const;
    static bool isTypeIndex(int dispRepType) { return dispRepType >= 1 && dispRepType <= kDispRepTypes; }

    // ---- members, in order ----
    int m_recordVersion = 0;
    int m_bauteilTyp = -1;
    AcGePoint3d m_position;
    AcGeVector3d m_xVec = AcGeVector3d::kXAxis;
    AcGeVector3d m_yVec = AcGeVector3d::kYAxis;
    AcGeVector3d m_zVec = AcGeVector3d::kZAxis;
    AcGeVector3d m_bezugVec{0.0, 0.0, 0.0};
    int m_anschlussCount = 0;
    double m_isoDicke = 0.0;
    double m_gewicht = 0.0;
    std::uint8_t m_airDirection = 255;
    CString m_name;
    CString m_variantMasse;
    int m_group = -1;
    double m_isoGewicht = 0.0;
    double m_knickWinkel = 0.0;
    bool m_arbitraryData = false;
    AcGePoint3d m_midpoint;
    AcGePoint3d m_midpoint2;
    std::array<qenDbDuctAnschluss*, kMaxAnschluesse> m_anschluesse{};
    std::array<CBasicDrawElementList, kDispRepTypes> m_elements;
    std::array<CBasicDrawBuffer, kDispRepTypes> m_buffers;
    std::array<AcDbObjectIdArray, kDispRepTypes> m_blockIds;
    // Lines of a read not yet built into elements, per type; none pending while m_linesStored is false.
    std::array<StoredLines, kDispRepTypes> m_storedLines;
    bool m_linesStored = false;
};

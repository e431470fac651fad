#pragma once
// The generic component of a network (valves, pumps, meters, fixings, large devices). It has no
// geometry of its own: its bodies are block table records (detailed body, simplified body,
// single-line symbol, manufacturer detail, insulation) drawn under the graphics transformation
// (the base transform times a uniform scaling by the object drawing unit), and its connection
// ends are copies of the connection entities (and free ends of connected objects) inside the
// detailed body block, ordered by SWP number. The base transform never carries a scale: scaling
// goes into the object drawing unit. Mirroring a component with ends is refused: it is only moved
// to the mirrored insertion point and a report asks the user to align it by hand.
//
// Its bill-of-materials record comes from the object variable "ProductData" (a tree text), its
// keyed values from the object variables "WHAT_<code>". The display representations read it
// through the connected-entity protocol, the block ids and the two transformations.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>

#include <memory>
#include <vector>

class qenBauteildaten;

class CORVEX_API qenDbNetComponent : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponent);

    static constexpr int kCurrentVersion = 2;

    qenDbNetComponent();
    ~qenDbNetComponent() override;
    qenDbNetComponent(const qenDbNetComponent&) = delete;
    qenDbNetComponent& operator=(const qenDbNetComponent&) = delete;

    // Takes the ends from the detailed body block (transformed by the graphics transformation)
    // and stores the five block ids; 0, with no ends left and the ids unchanged, when the
    // detailed body block does not open.
    int setMainData(const AcDbObjectId& koerperDetail, const AcDbObjectId& koerperVereinfacht,
                    const AcDbObjectId& einstrich, const AcDbObjectId& manuDetail, const AcDbObjectId& isolierung);
    // Takes the end over (the component becomes its parent): appended (its index) or inserted at
    // the front (1).
    int appendNewAnschluss(QenAnschluss* anschluss, bool atEnd);
    // The same for each end; inserted at the front in array order; 1.
    int appendNewAnschluesse(const std::vector<QenAnschluss*>& anschluesse, bool atEnd);
    // Stores the block id and a copy of the insulation parts data (none for null).
    void setInsulation(const AcDbObjectId& isolierung, const qenBauteildaten* data);
    void removeInsulation();
    // The stored insulation parts data (null when none).
    const qenBauteildaten* insulationData() const;

    void setBauteilClass(int value);
    void setBauteilTyp(int value);
    void setBauteilSubTyp(int value);
    int getBauteilClass() const;
    int getBauteilTyp() const;
    int getBauteilSubTyp() const;

    AcDbObjectId getKoerperDetailBtrId() const;
    AcDbObjectId getKoerperVereinfachtBtrId() const;
    const AcDbObjectId& getEinstrichBtrId() const;
    AcDbObjectId getManuDetailBtrId() const;
    AcDbObjectId getIsolierungBtrId() const;

    // 1 each.
    int getCurBaseTransformation(AcGeMatrix3d& matrix) const;
    int getCurGraphicsTransformation(AcGeMatrix3d& matrix) const;
    // The single-line symbol's placement for the view direction (its Y axis from end 0 to end 1,
    // scaled by their distance); the graphics transformation with fewer than two ends. 1.
    int getEinstrichTransformation(const AcGeVector3d& viewDir, AcGeMatrix3d& matrix) const;

    // The record version last read (0 in a new component) and the reserved reals.
    int version() const;
    double reservedReal(int index) const;

    // Host and base operations.
    int CurrentVersion() const override;
    int BirthVersion() const override;
    // Record version 2 after the medium entity's; 1 and 2 are read, any other answers 301.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    void getEcs(AcGeMatrix3d& retVal) const override;

    int getArbitraryData(qenArbData::enWhat what, void* data) const override;
    int setArbitraryData(qenArbData::enWhat what, void* data) override;
    // The named text "NAME".
    CString getName() const override;
    // Head (group kind, class, type, manufacturer), main and text data from "ProductData", the
    // insulation parts data and every accessory as children.
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;

    int getAnschlussCount(bool withOpenings) const override;
    QenAnschluss* getAnschluss(int index) const override;
    int isPointObject() const override;
    // Where the axes of ends 0 and 1 meet (their midpoint when parallel); the insertion point
    // without ends, the position of a single end.
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // Moves the component so that end 0 (end 1) lies at the point.
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    // With more than two ends the point where the main axis (ends 0 and 1) meets the axis of
    // end 2 (the nearest points when they do not meet); otherwise getPoint.
    AcGePoint3d midpoint() const override;
    AcGeVector3d eingangVec() const override;
    AcGeVector3d ausgangVec() const override;
    AcGeVector3d normal() const override;
    double length() const override;
    double thicknessToAxisFrom(const AcGeVector3d& direction) const override;
    double isoDicke() const override;
    void setIsoDicke(double thickness) override;
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    int getBezugAt(int index) const override;
    int setBezugAt(int index, enBezugType bezug) override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;

    // Own protocol, after the medium entity's.
    virtual int netComponentHook1();
    virtual int netComponentHook2();
    virtual int netComponentHook3();
    virtual int netComponentHook4();
    virtual int netComponentHook5();
    virtual int netComponentHook6();
    virtual int netComponentHook7();
    virtual int netComponentHook8();
    virtual int netComponentHook9();
    virtual int netComponentHook10();

protected:
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;

    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // Draws (through the representations) only the first time after construction or
    // setMainData, and for proxy graphics; false otherwise, so that the viewport draw follows.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    void subViewportDraw(AcGiViewportDraw* mode) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Block references (or, during a hidden-line view generation, copies of the blocks'
    // entities) for every representation the current viewport shows.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    // The detailed body block's extents under the graphics transformation; eInvalidExtents when
    // it does not open.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;

private:
    struct DrawState;

    void deleteAnschluesse();
    // Moves the component by the vector (through subTransformBy).
    void translateBy(const AcGeVector3d& offset);

    std::int32_t m_version = 0;
    double m_reserved[3] = {0.0, 0.0, 0.0};
    double m_isoDicke = 0.0;
    std::int32_t m_bauteilClass = -1;
    std::int32_t m_bauteilTyp = -1;
    std::int32_t m_bauteilSubTyp = -1;
    std::vector<std::unique_ptr<QenAnschluss>> m_anschluesse;
    AcGeMatrix3d m_baseTransform;
    AcDbObjectId m_koerperDetailId;
    AcDbObjectId m_koerperVereinfachtId;
    AcDbObjectId m_einstrichId;
    AcDbObjectId m_manuDetailId;
    AcDbObjectId m_isolierungId;
    std::unique_ptr<DrawState> m_drawState;
};

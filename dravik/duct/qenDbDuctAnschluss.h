#pragma once
// One connection end of a duct part or of inline equipment: the generic connection end plus the
// connector at the end (sleeve, spigot, connector definition or frame connector), an optional
// end cap, the fitting length or the radius of the bend the end lies on, and the connector's
// sizes, colours, line weight and material. The owning entity creates, files and deletes it.
//
// Flag word: bit 0 end cap, bit 1 frame connector (kind 4), bit 2 sleeve (1), bit 3 spigot (2),
// bit 4 connector definition (3), bits 7 and 8 kinds 3 and 4 parked while the end is capped,
// bit 10 tangential cut-out.
#include "dravik/duct/DravikExport.h"
#include "dravik/reporting/kanalAufmassEntry.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbObjectId.h>

#include <cstdint>

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbIdMapping;
class AcDbPolyline;
class QenDispRepTData;
class QenStreamAcad;
class qenDbConnectedObject;

// Connector kind of an end.
enum lueftungAnschlussProperty : int {
    eKeinVerbinder = 0,
    eMuffe = 1,
    eSchaft = 2,
    eVerbinderDefinition = 3,
    eRahmenverbinder = 4,
};

class DRAVIK_API qenDbDuctAnschluss : public QenAnschluss {
public:
    static constexpr std::uint16_t kDeckel = 0x001;
    static constexpr std::uint16_t kRahmenverbinderBit = 0x002;
    static constexpr std::uint16_t kMuffeBit = 0x004;
    static constexpr std::uint16_t kSchaftBit = 0x008;
    static constexpr std::uint16_t kVerbinderBit = 0x010;
    static constexpr std::uint16_t kVerbinderParked = 0x080;
    static constexpr std::uint16_t kRahmenverbinderParked = 0x100;
    static constexpr std::uint16_t kTangential = 0x400;

    qenDbDuctAnschluss();
    qenDbDuctAnschluss(const qenDbDuctAnschluss& other);
    // Connection data (DN, width, height, PN, type), position, axes and every own field but the
    // shadow block ids.
    qenDbDuctAnschluss& operator=(const qenDbDuctAnschluss& other);
    virtual ~qenDbDuctAnschluss();

    // The arrow only for a free end without a cap; eOk.
    Acad::ErrorStatus draw(AcGiCommonDraw* mode, int color, double size) override;
    // A capped end is not free unless the connection object snap is active.
    bool isFree() const override;

    // Own protocol, in slot order.
    // Base record, connector record id, (not for file filers) dictionary and set ids, flag word,
    // fitting-length value. Reading: a round end with DN 0 takes its diameter; a connector record
    // that opens as a proxy answers 301 after the end's fields are read.
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    // Carries the connector record into the clone's drawing when an insert clones between
    // databases (sleeves and spigots selected anew, connector definitions and frame-connector
    // catalogue records found or cloned there); eOk in every case.
    virtual Acad::ErrorStatus deepClone(qenDbDuctAnschluss* clone, AcDbIdMapping& idMap, bool isPrimary);
    // Base data, 340 connector record id, 70 flag word, 40 fitting-length value.
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    // The connector body, cap and shadow symbol of the end; 2 for a stream whose entity is not
    // a connected object (duct part for drawIsoBody).
    virtual int drawBody(QenStreamAcad& stream, QenDispRepTData& data, int count, double shift);
    // The section symbol of a cut duct in a view along the end's axis; 0.
    virtual int drawShadow(QenStreamAcad& stream, QenDispRepTData& data, const qenDbConnectedObject* owner, bool flag,
                           bool secondFlag);
    virtual int drawIsoBody(QenStreamAcad& stream, QenDispRepTData& data, int count, double thickness, double shift);
    // Stores the negated radius.
    virtual void setOnRadius(double radius);
    // The radius when the end lies on one, else 0.
    virtual double getOnRadius() const;
    virtual bool isOnRadius() const;

    // Connector kind read from the flag word (bit 2, 3, 4, 1 in this order; parked kinds read 0).
    lueftungAnschlussProperty getAnschlussTyp() const;
    // Sets the kind's bit alone (a capped end parks kinds 3 and 4; the cap bit stays); with a
    // parent kinds 1 and 2 select their sleeve or spigot record, kind 4 its frame connector and
    // refreshes the connector data. Another value changes nothing.
    void setAnschlussTyp(lueftungAnschlussProperty kind);
    bool hasDeckel() const { return (m_flags & kDeckel) != 0; }
    // Caps the end (kinds 3 and 4 parked) or uncaps it (a parked kind back and the connector
    // data refreshed).
    void setHasDeckel(bool deckel);
    std::uint16_t getFlags() const { return m_flags; }
    void setFlags(std::uint16_t flags) { m_flags = flags; }

    void setPasslaenge(double length) { m_passlaenge = length; }
    // The fitting length when above 0, else 0.
    double getPasslaenge() const { return m_passlaenge > 0.0 ? m_passlaenge : 0.0; }
    double getRahmenbreite() const { return m_rahmenbreite; }
    double getVerbinderLaenge1() const { return m_laenge1; }
    double getVerbinderLaenge2() const { return m_laenge2; }
    // The size range of the last choice by size: the largest limit below, the chosen limit.
    double getGroesseUnter() const { return m_sizeBelow; }
    double getGroesseErreicht() const { return m_sizeChosen; }

    // Width, height and diameter of the section; a changed value makes the connector follow.
    void setBreite(double breite);
    void setHoehe(double hoehe);
    void setDurchmesser(double durchmesser);

    // Stores the record and, from its owners, its dictionary and parts set (parent write access).
    void setRecIdVerbinder(const AcDbObjectId& recordId);
    // Takes the connector of the partner's end (rectangular ends: record and kind), then refreshes
    // the connector data; 3 when the partner is no duct part or equipment, or a riser marker.
    Acad::ErrorStatus setVerbinderFromConnectedEntity();

    // Sleeve and spigot records of the parent's parts set for the end's profile and size; each
    // clears the record and lengths first and acts only for its own kind (parent write access).
    AcDbObjectId selectMuffeRund();
    AcDbObjectId selectMuffeOval();
    AcDbObjectId selectMuffeRechteckig();
    AcDbObjectId selectSchaftRund();
    AcDbObjectId selectSchaftOval();
    AcDbObjectId selectSchaftRechteckig();
    // Kind 4: the frame connector for the end's size, from the record's frame-connector
    // catalogue (rectangular ends on such a record) or the connector definitions of the working
    // drawing; null towards inline equipment (the record stays). Other kinds keep the record.
    AcDbObjectId selectRahmenverbinderRechteckig();
    AcDbObjectId selectRahmenverbinderRund();
    AcDbObjectId selectRahmenverbinderOval();
    // Frame width, lengths, colour, line weight and material from the connector record; true
    // when they were taken from one. A kind-3 or kind-4 record of neither connector class makes
    // the end a plain frame connector (kind 4, cap and tangential bits kept) chosen by size; an
    // end without record keeps its data.
    bool updateVerbinderData();
    AcDbObjectId getRecIdVerbinder() const { return m_recIdVerbinder; }
    // The record's owner when it is a parts-data record, else null (the stored id stays); stored
    // only while the parent is open for write (or there is none).
    AcDbObjectId getDictIdVerbinder();
    AcDbObjectId getSetIdVerbinder();
    AcDbObjectId storedDictIdVerbinder() const { return m_dictIdVerbinder; }
    AcDbObjectId storedSetIdVerbinder() const { return m_setIdVerbinder; }
    // Drawing unit times the first length of the round sleeve record; without one the spigot of
    // the parent's parts set for the DN, kept as the record while the parent is open for write.
    double getLaengeMuffeSchaft();

    // The connector's name: the designation of a connector definition, the manufacturer and name
    // of a frame-connector catalogue record; without record the name of the kind.
    CString getVerbinderName() const;
    // The tooltip of the end by the module-wide tooltip mode bits.
    CString getVerbindungsBezeichnung() const override;
    // The connector code of a data row (mode 1 only; 0 for kind 0).
    static int getVerbinderDatenformatCode(const qenDbDuctAnschluss& end, int mode);
    // The nine alignment points of the end grown by distance, by reference position; mirrored
    // when the end is not the owner's first.
    void getAnschlussBoxPoints(const qenDbConnectedObject* owner, double distance, AcGePoint3dArray& points) const;
    // Point operations of the end (each empties the array and answers the count): grip points
    // and outline of the section, mirrored when the end is not the owner's first.
    int getAnschlussGripPoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const;
    int getAnschlussOutlinePoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const;
    // The section outline for body building (appended), moved by shift against the normal.
    int getAnschlussSectionPoints(const qenDbConnectedObject* part, int count, AcGePoint3dArray& points, double shift,
                                  double offset);
    // The body builder's name for the section outline.
    int getBodyRingPoints(const qenDbConnectedObject* part, int count, AcGePoint3dArray& points, double shift,
                          double offset)
    {
        return getAnschlussSectionPoints(part, count, points, shift, offset);
    }
    // The rings of the connector body (appended): the outline grown by a positive ring offset,
    // then, for a ring offset other than 0, the outline grown by a negative one.
    int getBodySectionPoints(const qenDbConnectedObject* part, int count, AcGePoint3dArray& points, double shift,
                             double offset);
    // The section (grown outward by offset, drawing units) as a closed polyline in the end's
    // plane moved by shift into the part; true.
    bool createAnschlussPolyline(AcDbPolyline* polyline, const qenDbConnectedObject* part, const CString& text,
                                 int count, double shift, double offset = 0.0);
    // Success; the shadow blocks are cached per drawing by the module.
    static Acad::ErrorStatus resetBlockDefIds();
    int getSectionPointCount() const { return m_sectionPointCount; }

    // Cross-section area in m2, circumference in mm, connector weight in kg.
    static double calcAnschlussFlaeche(const qenDbDuctAnschluss& end, double dicke);
    static double calcAnschlussUmfang(const qenDbDuctAnschluss& end, double dicke);
    static double calcVerbinderGewicht(const qenDbDuctAnschluss& end);
    // The take-off entry of the end cap (as constructed without a cap).
    kanalAufmassEntry getDeckelMassen(bool flag, double dicke) const;

    // The module-wide last used connector: set for a connector record, the "+" definition of the
    // working drawing (kind 4) for the null id.
    static void setLastUsedVerbinder(const AcDbObjectId& recordId, lueftungAnschlussProperty kind);
    static lueftungAnschlussProperty lastUsedLapVerbinder();
    static AcDbObjectId lastUsedRecIdVerbinder();

    const AcCmColor& getVerbinderColor() const { return m_color; }
    const AcCmColor& getSecondColor() const { return m_secondColor; }
    int getVerbinderLineWeight() const { return m_lineWeight; }
    AcDbObjectId getVerbinderMaterialId() const { return m_materialId; }

    // Module-wide switches of duct connection ends.
    static int getModeTooltip();
    static void setModeTooltip(int mode);
    static bool getShadows();
    static void setShadows(bool shadows);
    static void setShadows(int shadows) { setShadows(shadows != 0); }

protected:
    // Drawing units per millimetre of the parent (1 without one).
    double drawingUnit() const;
    // The parent may take stored ids: it is open for write, or there is none.
    bool parentWritable() const;
    AcDbObjectId selectMuffeSchaft(lueftungAnschlussProperty kind, int profile);
    AcDbObjectId selectRahmenverbinder(bool rechteckig);
    // The sleeve's two silhouette lines (round and oval ends) between the shifted position and
    // connector length 1 along the normal.
    void drawSilhouettes(QenStreamAcad& stream, double shift, double frameWidth) const;
    // Traits of the body by kind and display configuration.
    void setBodyTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner) const;
    void setEdgeTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner) const;
    // After a width or height change: the connector of the kind for the new size.
    void followSectionSize();
    // The parent's write access, when there is a parent.
    void assertParentWrite() const;
    void assertParentRead() const;

    std::uint16_t m_flags = 0;
    double m_passlaenge = 0.0;
    double m_rahmenbreite = 0.0;
    double m_laenge1 = 0.0;
    double m_laenge2 = 0.0;
    double m_sizeBelow = 0.0;
    double m_sizeChosen = 0.0;
    std::int32_t m_sectionPointCount = 0;
    AcDbObjectId m_recIdVerbinder;
    AcDbObjectId m_setIdVerbinder;
    AcDbObjectId m_dictIdVerbinder;
    AcCmColor m_color;
    std::int32_t m_lineWeight = 25;
    AcCmColor m_secondColor;
    AcDbObjectId m_materialId;
    AcDbObjectId m_shadowBlockIds[6];
};

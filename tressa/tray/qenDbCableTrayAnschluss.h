#pragma once
// One connection end of a cable-tray part: the generic connection end plus an end-cap flag
// (bit 0 of the flag word), a fitting length and the traits a cut-out is drawn with. The owning
// tray creates, copies, files and deletes it; the record continues the owner's.
//
// All lengths are drawing units; millimetre values are multiplied by the owner's unit factor.
// The first end below is connection 0 of the owner; point operations mirror the section for every
// other end, so that all ends of a part describe the section in the same sense.
#include "tressa/app/TressaExport.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>

#include <cstdint>

class AcDbDwgFiler;
class AcDbDxfFiler;
class QenDispRepTData;
class QenStreamAcad;
namespace tressa {
struct elektroAufmassEntry;
}  // namespace tressa
using tressa::elektroAufmassEntry;
class qenDbConnectedObject;

class TRESSA_API qenDbCableTrayAnschluss : public QenAnschluss {
public:
    static constexpr std::int16_t kDeckel = 0x0001;
    // Tooltip lines by mode bit.
    static constexpr int kTooltipTitle = 1;
    static constexpr int kTooltipSize = 2;
    static constexpr int kTooltipTop = 8;
    static constexpr int kTooltipBottom = 16;
    // The end-cap plate lies this far inside the end (millimetres).
    static constexpr double kDeckelAbstand = 20.0;

    qenDbCableTrayAnschluss();
    qenDbCableTrayAnschluss(const qenDbCableTrayAnschluss&) = delete;
    // Position, axes, connection type, width, height, flag word, face-point count and the cut-out
    // traits; not the partner and not the fitting length.
    qenDbCableTrayAnschluss& operator=(const qenDbCableTrayAnschluss& other);
    virtual ~qenDbCableTrayAnschluss();

    // Tooltip text by the module-wide mode bits (title, size, top and bottom edge).
    CString getVerbindungsBezeichnung() const override;
    // The arrow only when the base rule calls the end free and it has no end cap; eOk.
    Acad::ErrorStatus draw(AcGiCommonDraw* mode, int color, double size) override;
    // A capped end is occupied unless the connection object snap is active.
    bool isFree() const override;

    // Own protocol.
    // The connection record, Int16 flag word, Double fitting length.
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    // Nothing: the DXF filer's status.
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    // The end in the body view: the end-cap plate, the joint outline (offset > 0, owner a tray),
    // the edges in show-edges mode and the shadow; 2 unless the stream's entity is a connected
    // object.
    virtual Acad::ErrorStatus drawBody(QenStreamAcad& stream, QenDispRepTData& data, double& offset);
    // The section joint at offset as drawBody draws it for an end without cap; the cap stays.
    Acad::ErrorStatus drawJoint(QenStreamAcad& stream, QenDispRepTData& data, double offset);
    // The shadow symbol of an end seen head-on; eOk.
    virtual Acad::ErrorStatus drawShadow(QenStreamAcad& stream, QenDispRepTData& data,
                                         const qenDbConnectedObject* owner, bool isFree, bool isCutOut);

    bool hasDeckel() const { return (m_flagWord & kDeckel) != 0; }
    // Bit 0 alone; the other bits stay.
    void setHasDeckel(bool deckel);
    std::int16_t getFlagWord() const { return m_flagWord; }
    void setFlagWord(std::int16_t flags) { m_flagWord = flags; }
    // The fitting length when above 0, else 0.
    double getPasslaenge() const { return m_passlaenge > 0.0 ? m_passlaenge : 0.0; }
    // Stored unchecked.
    void setPasslaenge(double length) { m_passlaenge = length; }
    double storedPasslaenge() const { return m_passlaenge; }
    void setBreite(const double& breite) { QenAnschlussBauteilData::setBreite(breite); }
    void setHoehe(const double& hoehe) { QenAnschlussBauteilData::setHoehe(hoehe); }
    // End-cap area in square metres (width x height / 1e6) and the section perimeter.
    double getDeckelFlaeche() const;
    double getUmfang() const;
    // The end cap's take-off: its area, "@Boden@BO", the section's height and width; an empty
    // record without a cap.
    elektroAufmassEntry getDeckelMassen() const;

    // Point operations (each empties the array and answers the count).
    // The nine alignment points at the distance; mirrored unless this is the owner's first end.
    int getAnschlussBoxPoints(const qenDbConnectedObject* owner, double distance, AcGePoint3dArray& points) const;
    // Corner and mid points of the section; mirrored unless this is the owner's first end.
    int getAnschlussGripPoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const;
    // The section outline: grip points (round), oval points or rectangle points.
    int getAnschlussOutlinePoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const;
    // The four section corners, moved offset into the part; the count is kept.
    int getAnschlussFacePoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points, const double& offset);
    int getFacePointCount() const { return m_facePointCount; }

    const AcCmColor& getBodyColor() const { return m_bodyColor; }
    void setBodyColor(const AcCmColor& color) { m_bodyColor = color; }
    AcDb::LineWeight getBodyLineWeight() const { return m_bodyLineWeight; }
    void setBodyLineWeight(AcDb::LineWeight weight) { m_bodyLineWeight = weight; }
    const AcCmColor& getMaterialColor() const { return m_materialColor; }
    void setMaterialColor(const AcCmColor& color) { m_materialColor = color; }
    AcDbObjectId getMaterialId() const { return m_materialId; }
    void setMaterialId(const AcDbObjectId& id) { m_materialId = id; }

    // Module-wide settings of all ends.
    static int getModeTooltip();
    static void setModeTooltip(int mode);
    static int getShadows();
    static void setShadows(int shadows);
    // eOk: the shadow blocks are cached per drawing by the module.
    static Acad::ErrorStatus resetBlockDefIds();

    // Surface traits of the owner's body by the viewport's surface display mode.
    static void setBodyTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner);
    // Colour and lineweight of edges over the owner's body in show-edges mode.
    static void setEdgeTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner);

protected:
    // Drawing units per millimetre of the owner (1 without one).
    double unit() const;
    // Mirrored unless this end is connection 0 of owner.
    bool isMirroredFor(const qenDbConnectedObject* owner) const;
    // drawBody with the cap taken as given.
    Acad::ErrorStatus drawBodyAs(QenStreamAcad& stream, QenDispRepTData& data, double offset, bool capped);

    std::int16_t m_flagWord = 0;
    double m_passlaenge = 0.0;
    std::int32_t m_facePointCount = 0;
    AcCmColor m_bodyColor;
    AcDb::LineWeight m_bodyLineWeight = AcDb::kLnWt025;
    AcCmColor m_materialColor;
    AcDbObjectId m_materialId;
};

#pragma once
// An opening in the wall of a duct part into which a collar or a branch of another part is set:
// a connection end placed in the part's own terms (position along the axis, offset across the
// wall face, rotation around the axis), with a tangential flag (bit 10 of the flag word) and the
// radius of a curved wall, kept positive in the fitting-length value. A cut-out marked for
// removal files nothing.
#include "dravik/duct/qenDbDuctAnschluss.h"

class DRAVIK_API qenDbDuctAusschnitt : public qenDbDuctAnschluss {
public:
    qenDbDuctAusschnitt();
    qenDbDuctAusschnitt(const qenDbDuctAusschnitt& other) = default;
    // Position, axes, local coordinates, rotation, connection type, DN, width, PN and (unless
    // round) height; nothing else.
    qenDbDuctAusschnitt& operator=(const qenDbDuctAusschnitt& other);
    ~qenDbDuctAusschnitt() override;

    // The end's protocol in its slot order, then the cut-out's own.
    // A free cut-out's arrow, lifted off a curved wall by its chord depth; success.
    Acad::ErrorStatus draw(AcGiCommonDraw* mode, int color, double size) override;
    // Base connection record, rotation, local x, y, z. Reading derives the on-radius from the
    // owner's first end: half the diameter when round, half the height of an oval one at
    // rotation 0 or pi (else 0); a rectangular end leaves it.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Base data, 40 rotation, 10 local x, y and z.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // The radius is stored as given; on a curved wall getOnRadius answers it negated.
    void setOnRadius(double radius) override;
    double getOnRadius() const override;
    bool isOnRadius() const override;
    // Outline (or cap) and shadow of a free cut-out; 2 unless the entity is a duct part. The
    // index names the cut-out; the shift of a connection end has no meaning here.
    int drawBody(QenStreamAcad& stream, QenDispRepTData& data, int index, double shift = 0.0) override;
    // The insulation band between the outline and the outline grown by -thickness.
    virtual int drawIsoBody(QenStreamAcad& stream, QenDispRepTData& data, int index, double thickness);
    using qenDbDuctAnschluss::drawIsoBody;

    bool isMarkedForRemoval() const { return m_removalMark != 0; }
    void setMarkedForRemoval(bool marked) { m_removalMark = marked ? 1 : 0; }

    // Accessors assert read access on the parent, setters write access (when there is one).
    // Width or height only; the diameter sets DN as well.
    void setBreite(double breite);
    void setHoehe(double hoehe);
    void setDurchmesser(double durchmesser);

    bool getLocalCoordinates(double& x, double& y, double& rotation) const;
    void getLocalCoordinatesIntern(double& x, double& y) const;
    void setLocalCoordinatesIntern(double x, double y);
    // y is kept on a flat wall only: always on a rectangular part, on the flat sides of an oval
    // one, never on a round one. flag has no effect.
    bool setLocalCoordinates(double x, double y, double rotation, bool flag);

    double getRotation() const;
    void setRotation(double rotation);

    void setTangential(bool tangential);
    bool isTangential() const;

private:
    std::uint8_t m_removalMark = 0;
    double m_localX = 0.0;
    double m_localY = 0.0;
    double m_localZ = 0.0;
    double m_rotation = 0.0;
};

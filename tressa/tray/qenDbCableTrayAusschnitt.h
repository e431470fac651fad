#pragma once
// A rectangular opening in one wall of a cable-tray part, itself a connection end so that other
// parts can join it: local coordinates on the wall (x along the run, y across it, z always 0) and
// the angle of the wall that holds it. A cut-out marked as erased files nothing; the owner
// removes it when it compacts its list. Its record carries neither flag word nor fitting length.
#include "tressa/tray/qenDbCableTrayAnschluss.h"

class TRESSA_API qenDbCableTrayAusschnitt : public qenDbCableTrayAnschluss {
public:
    qenDbCableTrayAusschnitt();
    // Position, axes, local coordinates, rotation, width and height; not the flag word, the
    // connection type or the partner.
    qenDbCableTrayAusschnitt& operator=(const qenDbCableTrayAusschnitt& other);
    ~qenDbCableTrayAusschnitt() override;

    // The arrow when the cut-out is free; eOk.
    Acad::ErrorStatus draw(AcGiCommonDraw* mode, int color, double size) override;
    // The connection record, Double rotation, Point3d local point (nothing when marked).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // The connection's DXF fields, 40 rotation, 10 local x, y and z (nothing when marked). Input
    // requires those group codes: another code answers 52 and nothing is stored.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    using qenDbCableTrayAnschluss::drawBody;
    // The traits of a free cut-out and its shadow; 2 unless the stream's entity is a tray. The
    // opening itself belongs to the body shell.
    virtual Acad::ErrorStatus drawBody(QenStreamAcad& stream, QenDispRepTData& data, int& index, double& offset);

    bool isMarkedErased() const { return m_markedErased; }
    void setMarkedErased(bool marked) { m_markedErased = marked; }

    void setBreite(const double& breite) { qenDbCableTrayAnschluss::setBreite(breite); }
    void setHoehe(const double& hoehe) { qenDbCableTrayAnschluss::setHoehe(hoehe); }
    // Always true.
    bool getLocalCoordinates(double& x, double& y, double& rotation) const;
    void getLocalCoordinatesIntern(double& x, double& y) const;
    // The flag is not read; always true.
    bool setLocalCoordinates(const double& x, const double& y, const double& rotation, bool flag);
    void setLocalCoordinatesIntern(const double& x, const double& y);
    double getRotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }

private:
    bool m_markedErased = false;
    AcGePoint3d m_localPoint;
    double m_rotation = 0.0;
};

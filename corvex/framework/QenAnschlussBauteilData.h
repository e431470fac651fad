#pragma once
// Engineering data of one connection point of a part: the kind of joint, nominal size and
// section, pressure rating, usage and calculation kind. Also the process-wide knowledge about
// connection types: keys and display names, special types made from key strings at run time,
// the table of mutually fitting type pairs, complements and the logical fit of two connections.
#include "corvex/framework/QenAnschlussTypTabellen.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/eVerbindungsTyp.h"

#include <acad/AcArray.h>
#include <acad/AcadErrorStatus.h>
#include <cstdint>
#include <mfc/CString.h>

#include <memory>

class AcDbDwgFiler;
class AcDbDxfFiler;

using VerbindungsTypArray = AcArray<eVerbindungsTyp>;

// Further data of a connection point, kept in a record of its own.
struct CORVEX_API QenAnschlussBauteilDataExt {
    CString spezialKennung;        // the key of a special type; empty for the fixed types
    CString dimensionBezeichnung;  // a designation that replaces the computed one
    int screwCount = -1;
};

class CORVEX_API QenAnschlussBauteilData {
public:
    QenAnschlussBauteilData();
    // Copies everything but the version and the input/output designation.
    QenAnschlussBauteilData(const QenAnschlussBauteilData& other);
    QenAnschlussBauteilData& operator=(const QenAnschlussBauteilData& other);
    // Not virtual: connection data is never deleted through a pointer to this base.
    ~QenAnschlussBauteilData();

    virtual void setCurrentVersion();
    virtual int getCurrentVersion() const;
    // The display name of the usage (usage tables; "undefiniert" for "UDF").
    virtual CString getVerwendungsBezeichnung() const;
    // The display name of the own type; a special type adds its key in brackets.
    virtual CString getVerbindungsBezeichnung() const;

    int getVersion() const { return m_version; }

    double getDn() const { return m_dn; }
    void setDn(double dn) { m_dn = dn; }
    // One field: the width of rectangular and oval sections, the diameter of round ones.
    double getBreite() const { return m_breite; }
    void setBreite(double breite) { m_breite = breite; }
    void setDurchmesser(double durchmesser) { m_breite = durchmesser; }
    // DN when the width field is 0 or 1, else the width field.
    double getDurchmesser() const;
    // One field: the height of rectangular and oval sections, the flange thickness.
    double getHoehe() const { return m_hoehe; }
    void setHoehe(double hoehe) { m_hoehe = hoehe; }
    double getFlanschDicke() const { return m_hoehe; }
    void setFlanschDicke(double dicke) { m_hoehe = dicke; }
    // Signed tolerance along the normal for the distance fit; not filed.
    double getConnectionDistanceTolerance() const { return m_connectionDistanceTolerance; }
    void setConnectionDistanceTolerance(double tolerance) { m_connectionDistanceTolerance = tolerance; }
    double getPn() const { return m_pn; }
    void setPn(double pn) { m_pn = pn; }
    // MinPn when set; else PN unless that is DBL_MAX; else 0.
    double getMinPn() const;
    // MinPn as stored (0: not set), as records file it.
    double storedMinPn() const { return m_minPn; }
    void setMinPn(double minPn) { m_minPn = minPn; }

    eVerbindungsTyp getVerbindungsTyp() const { return m_verbindungsTyp; }
    // Stores the type and the key of a special type (the key is emptied for the fixed types).
    void setVerbindungsTyp(eVerbindungsTyp typ);
    const CString& getSpezialKennung() const { return m_ext->spezialKennung; }

    const CString& getVerwendung() const { return m_verwendung; }
    void setVerwendung(const CString& verwendung) { m_verwendung = verwendung; }
    const CString& getBerechnungsTyp() const { return m_berechnungsTyp; }
    void setBerechnungsTyp(const CString& typ) { m_berechnungsTyp = typ; }
    // Not filed and not copied.
    const CString& getEingangAusgang() const { return m_eingangAusgang; }
    void setEingangAusgang(const CString& text) { m_eingangAusgang = text; }
    int getSwpNr() const { return m_swpNr; }
    void setSwpNr(int nr) { m_swpNr = nr; }
    int getScrewCount() const { return m_ext->screwCount; }
    void setScrewCount(int count) { m_ext->screwCount = count; }
    void setDimensionBezeichnung(const CString& text) { m_ext->dimensionBezeichnung = text; }
    // The stored designation, else one computed from the type and the sizes ("DN 100",
    // "500.0x300.0", "R 1\"" ...).
    CString getDimensionBezeichnung() const;

    bool istRund() const;
    bool istOval() const;
    bool istRechteckig() const;
    bool istGeometriePnAbhaengig() const;
    // Type 0 with a negative flange thickness.
    bool istDurchgangsflansch() const;
    // Section area; reduction is taken off both sides of rectangular duct sections.
    double getFlaeche(double reduction) const;
    eVerbindungsTyp getKomplementaerVerbindungsTyp() const;

    // Fits of two connections: the types form a valid pair, the sizes match (turned: width
    // against height), the pressure ranges overlap, and all three together.
    bool fitsVerbindungstyp(const QenAnschlussBauteilData& other) const;
    bool fitsDn(const QenAnschlussBauteilData& other) const;
    bool fitsDimension(const QenAnschlussBauteilData& other, bool turned) const;
    bool fitsPn(const QenAnschlussBauteilData& other, bool flag) const;
    bool fitsLogicalWith(const QenAnschlussBauteilData& other, bool flag) const;

    // The data's records, always written as version 4 (filed by the connection end and the
    // connection entity). A file filer also carries the partner keys of a special type.
    Acad::ErrorStatus writeDwgData(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus readDwgData(AcDbDwgFiler* filer);
    Acad::ErrorStatus writeDxfData(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus readDxfData(AcDbDxfFiler* filer);

    // Process-wide type knowledge.
    static void addGueltigeVerbindung(eVerbindungsTyp a, eVerbindungsTyp b);
    static bool fitsVerbindungstyp(eVerbindungsTyp a, eVerbindungsTyp b);
    // The partners of typ in table order (a pair (t, t) gives t twice); false when none.
    static bool getGueltigeVerbindungenFor(VerbindungsTypArray& partner, eVerbindungsTyp typ);
    static eVerbindungsTyp getKomplementaerVerbindungsTyp(eVerbindungsTyp typ);
    // The screw count of a record's key-value text ("SCREWCOUNT:8:..."); current without one.
    static int screwCountFromKeyValues(const CString& keyValues, int current);
    // The type of a key; any other key becomes a special type.
    static eVerbindungsTyp getVerbindungsTypFromStrKennung(const CString& key);
    // The key of a type ("undefiniert" for a value without one).
    static CString getInterneVerbindungsBezeichnung(eVerbindungsTyp typ);
    static CString getVerbindungsBezeichnung(eVerbindungsTyp typ);
    // The number of a special type's key, made on first use (1001, 1002, ...).
    static eVerbindungsTyp getSpezialAnschlussVerbindungsTyp(const CString& key);
    static bool istRund(eVerbindungsTyp typ, const CString& spezialKennung);
    static bool istOval(eVerbindungsTyp typ, const CString& spezialKennung);
    static bool istRechteckig(eVerbindungsTyp typ, const CString& spezialKennung);
    static bool istGeometriePnAbhaengig(eVerbindungsTyp typ);

    // Loads the usage tables from the folder (first call of the process only) and fills the
    // built-in valid pairs when the pair table is empty.
    static void initStaticData(const CString& folder);
    static AnschlussTypArray* getHzTypen();
    static AnschlussTypArray* getSanTypen();
    static AnschlussTypArray* getLuTypen();

private:
    void copyFrom(const QenAnschlussBauteilData& other);
    Acad::ErrorStatus readDwgV1(AcDbDwgFiler* filer);
    Acad::ErrorStatus readDwgV2To4(AcDbDwgFiler* filer, int version);

    std::int32_t m_version = 4;
    double m_dn = 0.0;
    double m_breite = 0.0;
    double m_hoehe = 0.0;
    double m_connectionDistanceTolerance = 0.0;
    double m_pn = 0.0;
    double m_minPn = 0.0;
    eVerbindungsTyp m_verbindungsTyp = Flanschverbindung;
    CString m_verwendung = L"UDF";
    CString m_berechnungsTyp = L"UDF";
    CString m_eingangAusgang;
    std::int32_t m_swpNr = 1;
    std::unique_ptr<QenAnschlussBauteilDataExt> m_ext;
};

#pragma once
// One insulation kind of a drawing (an entry of "QEN_ISO_DICT", the entry name being the kind's
// key): designations, the quantity unit of lists, and what insulation drawings and lists use.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <cstdint>

class CORVEX_API qenIsoDictRec : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenIsoDictRec);

    // How quantities of the kind are listed.
    enum enAusgabeTyp { eLfdm = 0, eM2 = 1 };

    qenIsoDictRec();
    ~qenIsoDictRec() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Wblock, xref bind and xref insert put the clone into the destination's QEN_ISO_DICT under
    // the key the duplicate-record rule gives (qenDictRecordClone.h); other contexts as the host.
    Acad::ErrorStatus subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                     bool isPrimary) const override;

    // The version found by the last input (0 in a new record).
    int version() const;

    CString kurzBezeichnung() const;
    void setKurzBezeichnung(const CString& text);
    CString langBezeichnung() const;
    void setLangBezeichnung(const CString& text);
    // eLfdm when the output type is "lfdm", eM2 for any other text (the empty one too).
    enAusgabeTyp ausgabeTyp() const;
    // Writes "lfdm" or "m2"; another value leaves the text.
    void setAusgabeTyp(int type);
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    const AcCmColor* colorPtr() const;
    AcDb::LineWeight lineWeight() const;
    void setLineWeight(AcDb::LineWeight weight);
    AcDbObjectId linetypeId() const;
    void setLinetypeId(AcDbObjectId id);
    // The render material of the insulation.
    AcDbObjectId materialId() const;
    void setMaterialId(AcDbObjectId id);
    // Thermal conductivity.
    double lambda() const;
    void setLambda(double value);
    double weight() const;
    void setWeight(double value);

private:
    std::int32_t m_version = 0;
    CString m_kurzBezeichnung;
    CString m_langBezeichnung;
    CString m_ausgabeTyp;
    AcCmColor m_color;
    std::int32_t m_lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId m_linetypeId;
    AcDbObjectId m_materialId;
    double m_reserved = 0.0;
    double m_lambda = 0.0;
    double m_weight = 0.0;
};

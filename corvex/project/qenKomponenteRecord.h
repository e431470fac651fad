#pragma once
// Components (layer part K): a layer-part row with the colour and line weight that layers and
// objects of the component receive, and the component table.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>

class CORVEX_API qenKomponenteRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenKomponenteRecord);

    qenKomponenteRecord();
    ~qenKomponenteRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

    // Colour index 7 in a new record.
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    // By layer (-1) in a new record.
    AcDb::LineWeight lineWeight() const;
    void setLineWeight(AcDb::LineWeight weight);

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenKomponenteRecord>, 4>& lineFields();

    std::int32_t m_fileVersion = 0;
    AcCmColor m_color;
    std::int32_t m_lineWeight = AcDb::kLnWtByLayer;
};

// The component table "QEN_KOMPONENTEN_DICT".
class CORVEX_API qenKomponentenManager final : public qenBaseLayerPartManager {
public:
    static qenKomponentenManager* instance();

    void getFileHeader(CString& header, CString& prefix) override;

private:
    qenKomponentenManager();
};

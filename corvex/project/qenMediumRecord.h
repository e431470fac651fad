#pragma once
// Media (layer part M): a layer-part row with the colour, linetype and line weight of the
// medium's layers and objects, two texts and a number kept as they are, and the medium table.
// The row under "$OHNE$" stands for no medium.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>

class CORVEX_API qenMediumRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenMediumRecord);

    qenMediumRecord();
    ~qenMediumRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

    CString text1() const;
    void setText1(const CString& text);
    CString text2() const;
    void setText2(const CString& text);
    // Colour index 7 in a new record.
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    // "Continuous" in a new record.
    CString linetypeName() const;
    void setLinetypeName(const CString& name);
    // By layer (-1) in a new record.
    AcDb::LineWeight lineWeight() const;
    void setLineWeight(AcDb::LineWeight weight);
    int number() const;
    void setNumber(int number);

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenMediumRecord>, 9>& lineFields();

    std::int32_t m_fileVersion = 0;
    CString m_text1;
    CString m_text2;
    AcCmColor m_color;
    CString m_linetypeName{L"Continuous"};
    std::int32_t m_lineWeight = AcDb::kLnWtByLayer;
    std::int32_t m_number = 0;
};

// The medium table "QEN_MEDIEN_DICT".
class CORVEX_API qenMedienManager final : public qenBaseLayerPartManager {
public:
    static qenMedienManager* instance();

    void getFileHeader(CString& header, CString& prefix) override;

private:
    qenMedienManager();
};

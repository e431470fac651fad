#pragma once
// Plants (layer part A): a layer-part row without fields of its own, and the plant table.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

class CORVEX_API qenAnlageRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenAnlageRecord);

    qenAnlageRecord();
    ~qenAnlageRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenAnlageRecord>, 2>& lineFields();

    std::int32_t m_fileVersion = 0;
};

// The plant table "QEN_ANLAGEN_DICT".
class CORVEX_API qenAnlagenManager final : public qenBaseLayerPartManager {
public:
    static qenAnlagenManager* instance();

    void getFileHeader(CString& header, CString& prefix) override;

private:
    qenAnlagenManager();
};

#pragma once
// Plan types (layer part P): a layer-part row with a factor, three line weights and a colour kept
// for the plan type's objects, and the plan-type table.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>

class CORVEX_API qenPlanartRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenPlanartRecord);

    qenPlanartRecord();
    ~qenPlanartRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

    // 1.0 in a new record.
    double factor() const;
    void setFactor(double factor);
    // Line weight 1, 2 or 3 (index 0 to 2), by layer (-1) in a new record; by layer for another
    // index.
    AcDb::LineWeight lineWeight(int index) const;
    void setLineWeight(int index, AcDb::LineWeight weight);
    // By block in a new record (and after reading a version 1 record).
    AcCmColor color() const;
    void setColor(const AcCmColor& color);

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenPlanartRecord>, 7>& lineFields();

    std::int32_t m_fileVersion = 0;
    double m_factor = 1.0;
    std::int32_t m_lineWeights[3] = {AcDb::kLnWtByLayer, AcDb::kLnWtByLayer, AcDb::kLnWtByLayer};
    AcCmColor m_color;
};

// The plan-type table "QEN_PLANARTEN_DICT".
class CORVEX_API qenPlanartenManager final : public qenBaseLayerPartManager {
public:
    static qenPlanartenManager* instance();

    void getFileHeader(CString& header, CString& prefix) override;

private:
    qenPlanartenManager();
};

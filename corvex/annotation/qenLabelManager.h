#pragma once
// The label manager object of a drawing.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbObject.h>

class CORVEX_API qenLabelManager : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenLabelManager);

    qenLabelManager();
    ~qenLabelManager() override;

    QEN_KEPT_RECORD_MEMBERS();
};

#pragma once
// A record of the dimension-style dictionary. The application registers the class itself.
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbObject.h>

class CORVEX_API CQenBemDictRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(CQenBemDictRecord);

    CQenBemDictRecord();
    ~CQenBemDictRecord() override;

    QEN_KEPT_RECORD_MEMBERS();
};

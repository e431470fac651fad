#pragma once
// The body representation of the contour area, registered for it under the view key "A_Koerper".
// Its own fields are not interpreted here: the record read is kept and written back unchanged.
#include "corvex/display/QenDbDispRep.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenKeptRecord.h"

class CORVEX_API qenContourAreaDispRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenContourAreaDispRep);

    qenContourAreaDispRep();
    ~qenContourAreaDispRep() override;

    QEN_KEPT_RECORD_MEMBERS();
};

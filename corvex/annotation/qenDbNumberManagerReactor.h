#pragma once
// The persistent reactor of one numbering scope ("QEN_NUMBER_MANAGER_REACTOR_" + scope in the
// named-object dictionary), attached to every entity the scope numbers: an erased entity loses
// its number.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>

class CORVEX_API qenDbNumberManagerReactor : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbNumberManagerReactor);

    qenDbNumberManagerReactor();
    ~qenDbNumberManagerReactor() override;

    // Removes the object's entry from the scope's manager (erase and unerase alike, never while
    // undoing).
    void erased(const AcDbObject* dbObj, bool erasing = true) override;

    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    int m_fileVersion = 0;
};

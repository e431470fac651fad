#pragma once
// A separation joint of an insulation area: a polyline with a joint type. A value, copied
// member-wise and kept in growable arrays.
#include "zandor/app/ZandorExport.h"

#include "halvik/qenStreckeMitPunkten.h"

#include <mfc/CArray.h>
#include <mfc/CString.h>

class ZANDOR_API qenTrennFuge {
public:
    const qenStreckeMitPunkten& getStMp() const { return m_stmp; }
    qenStreckeMitPunkten& stMp() { return m_stmp; }
    void setStMp(const qenStreckeMitPunkten& path) { m_stmp = path; }
    const CString& getTyp() const { return m_typ; }
    void setTyp(const CString& typ) { m_typ = typ; }

private:
    qenStreckeMitPunkten m_stmp;
    CString m_typ;
};

using qenTrennFugeArray = CArray<qenTrennFuge, const qenTrennFuge&>;

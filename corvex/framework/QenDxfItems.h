#pragma once
// Reading the items of a DXF record in order, without looking at their group codes. After the
// first failed read every further read answers a zero value and status() the failure.
// For a record's head and reads that check each group code see qenDxfRecord.h.
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

inline AcDb::DxfCode qenDxfCode(int code) { return static_cast<AcDb::DxfCode>(code); }

class QenDxfItems {
public:
    explicit QenDxfItems(AcDbDxfFiler* filer) : m_filer(filer) {}

    Acad::ErrorStatus status() const { return m_status; }

    double number()
    {
        resbuf rb{};
        if (!next(rb))
            return 0.0;
        switch (acutResbufKind(rb.restype)) {
        case AcResbufKind::kInt16: return rb.resval.rint;
        case AcResbufKind::kInt32: return rb.resval.rlong;
        case AcResbufKind::kInt64: return static_cast<double>(rb.resval.mnInt64);
        case AcResbufKind::kReal: return rb.resval.rreal;
        default: return 0.0;
        }
    }

    CString text()
    {
        resbuf rb{};
        if (!next(rb) || acutResbufKind(rb.restype) != AcResbufKind::kString || rb.resval.rstring == nullptr)
            return CString();
        return CString(rb.resval.rstring);
    }

    AcGePoint3d point()
    {
        resbuf rb{};
        if (!next(rb) || acutResbufKind(rb.restype) != AcResbufKind::kPoint)
            return AcGePoint3d();
        return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }

    AcGeVector3d vector() { return point().asVector(); }

    AcDbObjectId objectId()
    {
        resbuf rb{};
        AcDbObjectId id;
        if (next(rb) && acutResbufKind(rb.restype) == AcResbufKind::kName)
            id.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0]));
        return id;
    }

private:
    bool next(resbuf& rb)
    {
        if (m_status != Acad::eOk)
            return false;
        m_status = m_filer->readItem(&rb);
        return m_status == Acad::eOk;
    }

    AcDbDxfFiler* m_filer;
    Acad::ErrorStatus m_status = Acad::eOk;
};

// Problem reports of the model import under "TGA-Import".
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/project/QenReportDict.h"

#include <halcore/CTranslationManager.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <cfloat>
#include <cmath>

using namespace RvtImportData;

namespace {

// Both kinds of report, on objects and on a point, are filed under this group.
constexpr const wchar_t* kGroup = L"TGA-Import";

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// The angle between the two directions in degrees, folded into 0 to 90.
double foldedAngle(const AcGeVector3d& a, const AcGeVector3d& b)
{
    // A zero vector has no direction; this also covers a connector the fitting lacks, if its axis
    // is left at zero.
    if (a.isZeroLength() || b.isZeroLength())
        return 0.0;
    // The axes of a bend's two ends may enclose the supplement of its angle: 135 degrees between
    // them is reported as 45, while 90 stays 90.
    const double degrees = a.angleTo(b) * 180.0 / M_PI;
    return degrees > 90.0 ? 180.0 - degrees : degrees;
}

// True when a points along the reverse of b, as the two ends of a straight run do.
bool pointsOpposite(const AcGeVector3d& a, const AcGeVector3d& b) { return a.isCodirectionalTo(-b); }

// The container of the working drawing, open for write; null when it cannot be opened.
QenReportDict* reportContainer()
{
    AcDbDatabase* db = workingDatabase();
    return db != nullptr ? QenReportDict::getInstance(db, AcDb::kForWrite) : nullptr;
}

}  // namespace

void RevitModelImport::makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                                  const AcDbObjectIdArray& ids)
{
    // A report on objects needs at least one, so an empty list is dropped before the container is
    // opened for write.
    if (ids.length() == 0)
        return;
    QenReportDict* reports = reportContainer();
    if (reports == nullptr)
        return;
    // The objects locate this report, so DBL_MAX is passed in all three coordinates instead of a
    // point that could lie in the drawing.
    reports->addReport(kGroup, text.c_str(), detail.c_str(), type, ids, AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX), 0);
    reports->close();
}

void RevitModelImport::makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                                  AcDbObjectId id)
{
    // Checked here because a null id in the array would get past the length check of the overload
    // called below.
    if (id.isNull())
        return;
    AcDbObjectIdArray ids;
    ids.append(id);
    makeReport(text, detail, type, ids);
}

void RevitModelImport::makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                                  const AcGePoint3d& point)
{
    QenReportDict* reports = reportContainer();
    if (reports == nullptr)
        return;
    reports->addReport(kGroup, text.c_str(), detail.c_str(), type, point, AcDbObjectId::kNull, 0);
    // The container comes back open for write and has to be closed, or the next report could not
    // open it.
    reports->close();
}

void RevitModelImport::makeReport(enFittingType fittingType, const RvtImportFittingData& fitting,
                                  std::wstring partsSetName, QenReports::enReportType type, AcDbObjectId id)
{
    // A fitting with fewer connectors than its kind has reads the missing ones as empty.
    const RvtImportConnectorData none;
    // Lets the cases below use fixed indices without checking how many connectors the fitting has.
    // It returns a reference, so none must live as long as the lambda is used.
    auto connector = [&](std::size_t i) -> const RvtImportConnectorData& {
        return i < fitting.connectors.size() ? fitting.connectors[i] : none;
    };
    auto size = [&](std::size_t i) { return connector(i).size(); };
    const wchar_t* name = fitting.name.c_str();
    const wchar_t* set = partsSetName.c_str();

    CString text, detail;
    switch (fittingType) {
    case eFittingBend:
        // The translated text itself is the format string, so every translation must keep the same
        // placeholders in the same order as the German text. This applies to all cases below.
        text.Format(translate(L"Dieser Bogen konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Bogen DN %.0f, %.1f° konnte im Set %s nicht gefunden werden"), name, size(0),
                      foldedAngle(connector(0).zAxis, connector(1).zAxis), set);
        break;
    case eFittingTee: {
        // Puts the two ends of the straight run first and the branch last. As it stands, the order
        // fits a run from connector 0 to 1, and it is also used when no pair is opposite.
        std::size_t slots[3] = {0, 1, 2};
        // With the run from 0 to 2 the order becomes 0, 2, 1: sizes 100, 50, 100 are reported as
        // 100-100-50. With the run from 1 to 2 it becomes 2, 1, 0, so connector 0 is the branch.
        if (pointsOpposite(connector(0).zAxis, connector(2).zAxis)) {
            slots[1] = 2;
            slots[2] = 1;
        } else if (pointsOpposite(connector(1).zAxis, connector(2).zAxis)) {
            slots[0] = 2;
            slots[2] = 0;
        }
        text.Format(translate(L"Dieser Abzweig konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Abzweig DN %.0f-%.0f-%.0f konnte im Set %s nicht gefunden werden"), name,
                      size(slots[0]), size(slots[1]), size(slots[2]), set);
        break;
    }
    case eFittingTransition:
        text.Format(translate(L"Dieser Übergang konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Übergang DN %.0f auf DN %.0f konnte im Set %s nicht gefunden werden"), name, size(0),
                      size(1), set);
        break;
    case eFittingCross: {
        // If connector 2 lies parallel to connector 0, both belong to the same run and connector 1
        // is a branch; otherwise connector 2 is one.
        const double branch = connector(2).zAxis.isParallelTo(connector(0).zAxis) ? size(1) : size(2);
        text.Format(translate(L"Dieser Doppelabzweig konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Doppelabzweig DN %.0f/%.0f konnte im Set %s nicht gefunden werden"), name, size(0),
                      branch, set);
        break;
    }
    case eFittingOffset:
        text.Format(translate(L"Diese Etage konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Etage DN %.0f konnte im Set %s nicht gefunden werden"), name, size(0), set);
        break;
    case eFittingWye:
        text.Format(translate(L"Dieses Hosenstück konnte im Set %s nicht erzeugt werden."), set);
        detail.Format(translate(L"%s, Hosenstück DN %.0f/%.0f/%.0f konnte im Set %s nicht gefunden werden"), name,
                      size(0), size(1), size(1), set);
        break;
    default:
        break;
    }

    // Only this type together with a valid id ties the report to the object; every other
    // combination is reported at the first connector's position.
    if (static_cast<int>(type) == 2 && !id.isNull()) {
        // The part made with another size: its sizes follow.
        qenDbConnectedObject* made = nullptr;
        if (acdbOpenObject(made, id, AcDb::kForRead) == Acad::eOk) {
            const int count = made->getAnschlussCount(false);
            // Connections the object does not have stay null, and the conditions below then leave
            // the alternative empty.
            const QenAnschluss* c0 = count > 0 ? made->getAnschluss(0) : nullptr;
            const QenAnschluss* c1 = count > 1 ? made->getAnschluss(1) : nullptr;
            const QenAnschluss* c2 = count > 2 ? made->getAnschluss(2) : nullptr;
            CString alternative;
            // Only bends and tees get the addition. Its sizes come from the placed object and not
            // from the package, with a tee's in the object's own connection order.
            if (fittingType == eFittingBend && c0 && c1)
                alternative.Format(translate(L" --- Es wurde folgende Alternative verwendet: DN %.0f, Winkel %.1f°"),
                                   c0->getDn(), foldedAngle(c0->getNormal(), c1->getNormal()));
            else if (fittingType == eFittingTee && c0 && c1 && c2)
                alternative.Format(translate(L" --- Es wurde folgende Alternative verwendet: DN %.0f-%.0f-%.0f"),
                                   c0->getDn(), c1->getDn(), c2->getDn());
            detail += alternative;
            made->close();
        }
        // Also reached when the object could not be opened; the report then lacks the alternative
        // but is still attached to the id.
        makeReport(text.GetString(), detail.GetString(), type, id);
        return;
    }
    makeReport(text.GetString(), detail.GetString(), type, connector(0).position);
}

/*
 * Builds the sorted list of test cases from the dynamic block references that the reader finds.
 * Each case gets its position, handle and points here; choosing its objects is left to a later
 * getObjectsFromPoint on the case.
 */
#include "corvex/framework/TestToolsInfo.h"

#include "corvex/framework/DatabaseObjectIdsReader.h"

#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDynBlockReference.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>

namespace {

// The name must match exactly. A missing property counts as 0, so the point then falls on the
// block's own position in that direction.
double property(const AcDbDynBlockReferencePropertyArray& properties, const wchar_t* name)
{
    for (const auto& p : properties)
        if (std::wstring(p.propertyName()) == name)
            return p.value();
    return 0.0;
}

// Higher Y first, then smaller X.
bool listedBefore(const AcGePoint3d& a, const AcGePoint3d& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

}  // namespace

TestToolsInfo::~TestToolsInfo() = default;

int TestToolsInfo::getAuswahlrahmen(bool /*flag*/)
{
    // Destroys the cases of the previous read, so pointers and references to them must not be kept
    // across this call.
    m_testfaelle.clear();
    DatabaseObjectIdsReader reader;
    const AcDbObjectIdArray ids = reader.readObjectIdsFromDatabase();
    for (const AcDbObjectId& id : ids) {
        const AcDbDynBlockReference dyn(id);
        if (!dyn.isDynamicBlock())
            continue;
        auto testfall = std::make_unique<TestToolsAuswahlrahmen>(-1, id);
        AcGePoint3d position;
        {
            // The inner scope closes the reference before its dynamic properties are read.
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            if (ref.openStatus() != Acad::eOk)
                continue;
            position = ref->position();
        }
        testfall->setPosition(position);
        testfall->setHandle(handleStringFromObjId(id, false));
        AcDbDynBlockReferencePropertyArray properties;
        dyn.getBlockProperties(properties);
        testfall->setPoints(
            AcGePoint3d(position.x + property(properties, L"StartPos X"), position.y + property(properties, L"StartPos Y"),
                        position.z),
            AcGePoint3d(position.x + property(properties, L"EndPos X"), position.y + property(properties, L"EndPos Y"),
                        position.z),
            AcGePoint3d(position.x + property(properties, L"Breite"), position.y + property(properties, L"Höhe"),
                        position.z));
        // The list is sorted after every insertion: with cases at (0, 10) and (5, 10), a new one
        // at (3, 10) goes between them. Cases at the same position keep the order of reading.
        const auto at = std::upper_bound(m_testfaelle.begin(), m_testfaelle.end(), position,
                                         [](const AcGePoint3d& p, const std::unique_ptr<TestToolsAuswahlrahmen>& t) {
                                             return listedBefore(p, t->getPosition());
                                         });
        m_testfaelle.insert(at, std::move(testfall));
    }
    return m_testfaelle.empty() ? 0 : 1;
}

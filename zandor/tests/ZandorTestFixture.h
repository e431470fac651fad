#pragma once
// A fresh document with Corvex and the surface-heating module initialised (as the host loads
// them) for each test, both unloaded afterwards; helpers for areas, streams and model space.
#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"
#include "zandor/areas/qenDbVerlegePlatteArea.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>

#include <qentest/DwgItems.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zandortest {

inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_ZANDOR_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

inline AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray array;
    for (const AcGePoint3d& p : list)
        array.append(p);
    return array;
}

inline AcGePoint3dArray rectangle(double x0, double y0, double x1, double y1)
{
    return points({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

// The record's own items (after the host object's part).
inline std::string ownItems(const AcDbObject& record)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(record.dwgOutFields(&filer), Acad::eOk);
    return qentest::dwgItemsFrom(filer, qentest::dwgHostObjectBytes(record));
}

// The record written by from and read into to through a copy filer; the read's status.
inline Acad::ErrorStatus copyRecord(const AcDbObject& from, AcDbObject& to)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(from.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    return to.dwgInFields(&filer);
}

// The body's volume (-1 for an empty body).
inline double volumeOf(const AcDb3dSolid& body)
{
    double volume = 0.0, mom[3], prod[3], prin[3], radii[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    return body.getMassProp(volume, centroid, mom, prod, prin, axes, radii, extents) == Acad::eOk ? volume : -1.0;
}

}  // namespace zandortest

class ZandorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::wstring& module : {zandortest::moduleBeside(L"Corvex"), std::wstring(QEN_ZANDOR_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
        while (acDocManager->documentCount() > 0)
            acDocManager->closeDocument(acDocManager->documents().front().get());
        for (const std::wstring& module : {std::wstring(QEN_ZANDOR_MODULE_W), zandortest::moduleBeside(L"Corvex")})
            acrxDynamicLinker->unloadModule(module.c_str(), false);
    }

    // Appended to model space; the entity stays open for write when keepOpen.
    AcDbObjectId addToModelSpace(AcDbEntity* entity, bool keepOpen = false)
    {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        if (!keepOpen)
            entity->close();
        return id;
    }

    AcDbDatabase* db = nullptr;
};

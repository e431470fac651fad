#pragma once
// A fresh document with the cable-tray module initialised (Corvex first, as the host loads them)
// for each test, both unloaded afterwards; helpers for trays with rectangular ends.
#include "tressa/tray/qenDbCableTray.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tressatest {

inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_TRESSA_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

// An end at the position facing along normal, section width x height, Y axis yAxis.
inline void placeEnd(qenDbCableTrayAnschluss& end, const AcGePoint3d& position, const AcGeVector3d& normal,
                     const AcGeVector3d& yAxis, double width, double height)
{
    end.setBreite(width);
    end.setHoehe(height);
    end.setPosition(position);
    end.setCoords(yAxis.crossProduct(normal), yAxis);
}

}  // namespace tressatest

class TressaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::wstring& module : {tressatest::moduleBeside(L"Corvex"), std::wstring(QEN_TRESSA_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
        while (acDocManager->documentCount() > 0)
            acDocManager->closeDocument(acDocManager->documents().front().get());
        for (const std::wstring& module : {std::wstring(QEN_TRESSA_MODULE_W), tressatest::moduleBeside(L"Corvex")})
            acrxDynamicLinker->unloadModule(module.c_str(), false);
    }

    // A tray with two ends from start to end (Z up: Y axis +Z), section width x height
    // (millimetres, unit 1); its type from wasBinIch.
    static std::unique_ptr<qenDbCableTray> tray(const AcGePoint3d& start, const AcGePoint3d& end, double width = 200.0,
                                                double height = 60.0, double endWidth = 0.0)
    {
        auto part = std::make_unique<qenDbCableTray>();
        const AcGeVector3d run = (end - start).normal();
        tressatest::placeEnd(*part->addAnschluss(), start, -run, AcGeVector3d::kZAxis, width, height);
        tressatest::placeEnd(*part->addAnschluss(), end, run, AcGeVector3d::kZAxis,
                             endWidth > 0.0 ? endWidth : width, height);
        part->setParameterDouble(0, start.distanceTo(end));
        part->setParameterDouble(1, height);
        part->setParameterDouble(2, width);
        part->wasBinIch();
        return part;
    }

    // A straight tray along X from x = 0 to length.
    static std::unique_ptr<qenDbCableTray> straightTray(double length, double width = 200.0, double height = 60.0)
    {
        return tray(AcGePoint3d::kOrigin, AcGePoint3d(length, 0.0, 0.0), width, height);
    }

    // Appended to model space and closed.
    AcDbObjectId addToModelSpace(AcDbEntity* entity)
    {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    std::unique_ptr<AcDbDatabase> saveAndRead(const char* name = "trays.dwg")
    {
        const std::wstring path = qentest::testPath(name).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    AcDbDatabase* db = nullptr;
};

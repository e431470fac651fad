/*
 * Loads the two modules, opens a document and hands the tests its database, so that ducts can be
 * built, stored and read back. SetUp and TearDown mirror each other: modules come before the
 * document, and the documents are closed before the modules go, in reverse order. The pointer db
 * is the state shared by the helpers; it belongs to the current document and is of use only
 * between the two. A typical path is straightDuct, then addToModelSpace, which passes the entity
 * to the drawing, then saveAndRead, which gives back a second, separate database.
 */
#pragma once
// A fresh document with the duct module initialised (Corvex first, as the host loads them) for
// each test, both unloaded afterwards; helpers for ducts with rectangular or round ends.
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>
#include <win/Module.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dravikttest {

// Keeps the directory of the duct module's path and puts another name and the host's suffix behind
// it. Without a slash find_last_of answers npos, npos + 1 wraps to 0, and the bare file name
// remains.
inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_DRAVIK_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

}  // namespace dravikttest

class DravikTest : public ::testing::Test {
protected:
    // A failed assertion here ends SetUp and keeps the test body from running, while TearDown
    // still takes place and so must cope with a partial setup.
    void SetUp() override
    {
        for (const std::wstring& module : {dravikttest::moduleBeside(L"Corvex"), std::wstring(QEN_DRAVIK_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
        // The list is read afresh on each pass because closing a document shortens it. The
        // documents have to go first, since their objects use code of the modules unloaded below.
        while (acDocManager->documentCount() > 0)
            acDocManager->closeDocument(acDocManager->documents().front().get());
        for (const std::wstring& module : {std::wstring(QEN_DRAVIK_MODULE_W), dravikttest::moduleBeside(L"Corvex")})
            acrxDynamicLinker->unloadModule(module.c_str(), false);
    }

    // A straight duct of the type with two ends along X from x = 0 to length (drawing units).
    static std::unique_ptr<qenDbDuct> straightDuct(int typ, double length, eVerbindungsTyp profile = KanalflanschRechteckig,
                                                   double width = 400.0, double height = 200.0)
    {
        // The duct is not in a drawing yet and belongs to the caller; a test that adds it to one
        // has to release it from the unique_ptr.
        auto duct = std::make_unique<qenDbDuct>();
        duct->setBauteilTyp(typ);
        for (int i = 0; i < 2; ++i) {
            qenDbDuctAnschluss* end = duct->addAnschluss();
            end->setVerbindungsTyp(profile);
            end->setBreite(width);
            end->setHoehe(height);
            // The nominal diameter is the width for a round profile and 0 for the others.
            end->setDn(profile == KanalflanschRund ? width : 0.0);
            end->setPosition(AcGePoint3d(i == 0 ? 0.0 : length, 0.0, 0.0));
            // The width direction is turned round at the first end: -Y x Z = -X and Y x Z = +X, so
            // the two ends face outwards, away from each other.
            end->setCoords(i == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        }
        // Parameter 1 is the height and 2 the width, the reverse of the argument order. They
        // repeat the sizes of the ends, and updateGeometry comes after both are complete.
        duct->setParameterDouble(0, length);
        duct->setParameterDouble(1, height);
        duct->setParameterDouble(2, width);
        duct->updateGeometry();
        return duct;
    }

    // The model space of a drawing (null when its block table does not open).
    static AcDbObjectId modelSpaceOf(AcDbDatabase* in)
    {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId id;
        // The table is closed as soon as the id is read; the id stays usable without it.
        if (in->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(ACDB_MODEL_SPACE, id);
            table->close();
        }
        return id;
    }

    // Appended to model space and closed.
    AcDbObjectId addToModelSpace(AcDbEntity* entity)
    {
        // After a successful append the database owns the entity, so it is closed and must not be
        // deleted by the caller. The space itself is closed when the pointer leaves scope.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    std::unique_ptr<AcDbDatabase> saveAndRead(const char* name = "ducts.dwg")
    {
        const std::wstring path = qentest::testPath(name).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        // The first flag leaves out the default contents, as the file supplies them; the second
        // keeps the database free of a document. The caller owns the result and should let it go
        // before TearDown unloads the modules.
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    AcDbDatabase* db = nullptr;
};

/*
 * Brings the host to a known state for each test. SetUp loads the two modules, opens a document
 * and keeps its database in db; TearDown closes the documents and then unloads in the opposite
 * order. The helpers build on that database: records go in through their manager, markers through
 * model space, and saveAndRead carries the result through a file into a second database. The free
 * functions in wexlotest reduce a record to the items it writes itself, so that tests can compare
 * them.
 */
#pragma once
// A fresh document with the building-structure module initialised (Corvex first, as the host
// loads them) for each test, both unloaded afterwards; helpers for records, markers and streams.
#include "wexlo/managers/WexloManagers.h"
#include "wexlo/marker/qenDbMarkerArea.h"
#include "wexlo/records/WexloBaseRecord.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>

#include <qentest/DwgItems.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace wexlotest {

// Keeps the folder of the module's path and puts another name in it: "/x/W.dbx" gives "/x/" plus
// name and suffix. Without a slash, npos + 1 wraps to 0 and the folder part is empty.
inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_WEXLO_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

using qentest::dwgHostObjectBytes;
using qentest::dwgItemsFrom;

inline std::size_t hostObjectBytes(const AcDbObject& object) { return dwgHostObjectBytes(object); }

inline std::string itemsFrom(AcDbDwgMemoryFiler& filer, std::size_t skip) { return dwgItemsFrom(filer, skip); }

// The record's own items (after the host object's part) as itemsFrom gives them.
inline std::string ownItems(const AcDbObject& record)
{
    // The record writes into memory; hostObjectBytes then tells how much of the start belongs to
    // the host object and is skipped.
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(record.dwgOutFields(&filer), Acad::eOk);
    return itemsFrom(filer, hostObjectBytes(record));
}

}  // namespace wexlotest

class WexloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Corvex holds base classes that this module's classes derive from, so it has to be loaded
        // first. A failed assertion here keeps the test body from running.
        for (const std::wstring& module : {wexlotest::moduleBeside(L"Corvex"), std::wstring(QEN_WEXLO_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
        // Documents go before the modules, because the objects in their databases need the
        // module's code until they are destroyed. The list is fetched anew each round, as closing
        // changes it. After this loop db no longer points to a database.
        while (acDocManager->documentCount() > 0)
            acDocManager->closeDocument(acDocManager->documents().front().get());
        for (const std::wstring& module : {std::wstring(QEN_WEXLO_MODULE_W), wexlotest::moduleBeside(L"Corvex")})
            acrxDynamicLinker->unloadModule(module.c_str(), false);
    }

    // A record of the kind, named and numbered, filed by its manager under the parent.
    template <class Record>
    AcDbObjectId file(WexloBaseManager* manager, const wchar_t* name, AcDbObjectId parent = AcDbObjectId::kNull,
                      const wchar_t* number = nullptr, AcDbDatabase* into = nullptr)
    {
        // Name, parent and number are set before the manager receives the record, since it files
        // the record by them.
        auto* record = new Record();
        record->setName(name);
        record->setParentId(parent);
        if (number != nullptr)
            record->setNumber(number);
        const AcDbObjectId id = manager->appendRec(record, into != nullptr ? into : db);
        EXPECT_FALSE(id.isNull());
        return id;
    }

    // Appended to model space and closed.
    AcDbObjectId addToModelSpace(AcDbEntity* entity, AcDbDatabase* into = nullptr)
    {
        // Opens the target's current space for writing; the smart pointer closes it when the
        // function returns.
        AcDbBlockTableRecordPointer space((into != nullptr ? into : db)->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // The database owns the entity once it is appended. Closing it lets the caller open it
        // again by its id.
        entity->close();
        return id;
    }

    // A marker of the contour and holes.
    static std::unique_ptr<qenDbMarkerArea> marker(const AcGePoint3dArray& contour,
                                                   const std::vector<AcGePoint3dArray>& holes = {})
    {
        auto area = std::make_unique<qenDbMarkerArea>();
        area->setKontur(contour);
        for (const AcGePoint3dArray& hole : holes)
            area->addLoch(hole);
        return area;
    }

    static AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
    {
        AcGePoint3dArray array;
        for (const AcGePoint3d& p : list)
            array.append(p);
        return array;
    }

    std::unique_ptr<AcDbDatabase> saveAndRead(const char* name = "structure.dwg")
    {
        const std::wstring path = qentest::testPath(name).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        // Built without default contents and without a document, as readDwgFile needs an empty
        // database to fill.
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // Belongs to the document SetUp opened; not to be deleted here.
    AcDbDatabase* db = nullptr;
};

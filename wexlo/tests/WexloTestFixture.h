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

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace wexlotest {

inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_WEXLO_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

// The bytes the host object writes for the object (the part before a record's own fields).
inline std::size_t hostObjectBytes(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    object.AcDbObject::dwgOutFields(&filer);
    return filer.data().size();
}

// The items of the stream from byte skip on, as "I32:2 I8:5 S:text D:1.5 HP:null ...".
inline std::string itemsFrom(AcDbDwgMemoryFiler& filer, std::size_t skip)
{
    filer.rewind();
    filer.seek(static_cast<std::int64_t>(skip), SEEK_SET);
    std::string text;
    char buffer[128];
    while (filer.nextItemType() != AcDbDwgMemoryFiler::kEnd) {
        switch (filer.nextItemType()) {
        case AcDbDwgMemoryFiler::kInt8: {
            std::int8_t v = 0;
            filer.readInt8(&v);
            std::snprintf(buffer, sizeof buffer, "I8:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kInt16: {
            std::int16_t v = 0;
            filer.readInt16(&v);
            std::snprintf(buffer, sizeof buffer, "I16:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kInt32: {
            std::int32_t v = 0;
            filer.readInt32(&v);
            std::snprintf(buffer, sizeof buffer, "I32:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kBool: {
            bool v = false;
            filer.readBool(&v);
            std::snprintf(buffer, sizeof buffer, "B:%d", v ? 1 : 0);
            break;
        }
        case AcDbDwgMemoryFiler::kDouble: {
            double v = 0.0;
            filer.readDouble(&v);
            std::snprintf(buffer, sizeof buffer, "D:%g", v);
            break;
        }
        case AcDbDwgMemoryFiler::kString: {
            std::wstring v;
            filer.readString(v);
            std::snprintf(buffer, sizeof buffer, "S:%ls", v.c_str());
            break;
        }
        case AcDbDwgMemoryFiler::kHardPointerId: {
            AcDbHardPointerId v;
            filer.readHardPointerId(&v);
            std::snprintf(buffer, sizeof buffer, "HP:%s", v.isNull() ? "null" : "id");
            break;
        }
        case AcDbDwgMemoryFiler::kPoint2d: {
            AcGePoint2d v;
            filer.readPoint2d(&v);
            std::snprintf(buffer, sizeof buffer, "P2:%g,%g", v.x, v.y);
            break;
        }
        case AcDbDwgMemoryFiler::kPoint3d: {
            AcGePoint3d v;
            filer.readPoint3d(&v);
            std::snprintf(buffer, sizeof buffer, "P3:%g,%g,%g", v.x, v.y, v.z);
            break;
        }
        case AcDbDwgMemoryFiler::kVector3d: {
            AcGeVector3d v;
            filer.readVector3d(&v);
            std::snprintf(buffer, sizeof buffer, "V3:%g,%g,%g", v.x, v.y, v.z);
            break;
        }
        default:
            return text + "?";
        }
        if (!text.empty())
            text += ' ';
        text += buffer;
    }
    return text;
}

// The record's own items (after the host object's part) as itemsFrom gives them.
inline std::string ownItems(const AcDbObject& record)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(record.dwgOutFields(&filer), Acad::eOk);
    return itemsFrom(filer, hostObjectBytes(record));
}

}  // namespace wexlotest

class WexloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::wstring& module : {wexlotest::moduleBeside(L"Corvex"), std::wstring(QEN_WEXLO_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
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
        AcDbBlockTableRecordPointer space((into != nullptr ? into : db)->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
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
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    AcDbDatabase* db = nullptr;
};

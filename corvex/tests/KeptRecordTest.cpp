// Classes whose own fields this build does not interpret write back unchanged the record they
// read, through a save too, and refuse to be cloned while they keep one.
#include "CorvexAppFixture.h"

#include "corvex/vdi3805/qenDbVdiEntity.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/acrxClassDictionary.h>

#include <memory>
#include <vector>

namespace {

const wchar_t* const kKeepingClasses[] = {
    L"qenDbVdiAnschluss", L"qenDbVdiEntity",
};

std::unique_ptr<AcDbObject> make(const wchar_t* className)
{
    const AcRxClass* cls = acrxFindAcRxClass(className);
    return std::unique_ptr<AcDbObject>(cls != nullptr ? AcDbObject::cast(cls->create()) : nullptr);
}

// The fields of a later version of the class, after what the host base files.
void writeOwnFields(AcDbDwgFiler* filer)
{
    filer->writeInt32(4);
    filer->writeString(std::wstring(L"Beschriftung"));
    filer->writeDouble(2.5);
    filer->writePoint3d(AcGePoint3d(1.0, 2.0, 3.0));
    filer->writeBool(true);
}

// A record as a later version of the class writes it.
std::vector<std::uint8_t> laterRecord(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer;
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    writeOwnFields(&filer);
    return filer.data();
}

std::vector<std::uint8_t> recordOf(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer;
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.data();
}

class KeptRecord : public CorvexAppTest {
protected:
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    // An object of the class that read a later record.
    template <class T>
    T* readLater()
    {
        std::unique_ptr<AcDbObject> blank = make(T::desc()->name());
        AcDbDwgMemoryFiler filer;
        filer.setData(laterRecord(*blank));
        auto* object = static_cast<T*>(make(T::desc()->name()).release());
        EXPECT_EQ(object->dwgInFields(&filer), Acad::eOk);
        return object;
    }
};

}  // namespace

TEST_F(KeptRecord, EveryClassWritesBackTheRecordItRead)
{
    for (const wchar_t* name : kKeepingClasses) {
        SCOPED_TRACE(::testing::Message() << std::string(name, name + std::wcslen(name)));
        std::unique_ptr<AcDbObject> writer = make(name);
        ASSERT_NE(writer, nullptr);
        const std::vector<std::uint8_t> record = laterRecord(*writer);

        std::unique_ptr<AcDbObject> reader = make(name);
        AcDbDwgMemoryFiler in;
        in.setData(record);
        ASSERT_EQ(reader->dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(recordOf(*reader), record);

        // Read again, it keeps the new record only.
        in.rewind();
        ASSERT_EQ(reader->dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(recordOf(*reader), record);
        // A copy takes the kept part along.
        std::unique_ptr<AcDbObject> copy = make(name);
        ASSERT_EQ(copy->copyFrom(reader.get()), Acad::eOk);
        EXPECT_EQ(recordOf(*copy), record);
    }
}

TEST_F(KeptRecord, KeptRecordsSurviveASaveAndRead)
{
    qenDbVdiEntity* vdi = readLater<qenDbVdiEntity>();
    const std::vector<std::uint8_t> vdiItems = vdi->keptRecord().items();
    ASSERT_FALSE(vdiItems.empty());
    const AcDbObjectId vdiId = addToModelSpace(vdi);

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    {
        AcDbObjectPointer<qenDbVdiEntity> back(sameObjectIn(read.get(), vdiId), AcDb::kForRead);
        ASSERT_EQ(back.openStatus(), Acad::eOk);
        EXPECT_EQ(back->keptRecord().items(), vdiItems);
    }
}

TEST_F(KeptRecord, ObjectThatKeepsARecordIsNotCloned)
{
    const AcDbObjectId kept = addToModelSpace(readLater<qenDbVdiEntity>());
    const AcDbObjectId fresh = addToModelSpace(static_cast<qenDbVdiEntity*>(make(L"qenDbVdiEntity").release()));
    const AcDbObjectId space = db->currentSpaceId();

    AcDbObjectIdArray keptIds;
    keptIds.append(kept);
    AcDbIdMapping keptMap;
    db->deepCloneObjects(keptIds, space, keptMap);
    AcDbIdPair keptPair(kept, AcDbObjectId::kNull, true);
    EXPECT_FALSE(keptMap.compute(keptPair) && !keptPair.value().isNull());

    AcDbObjectIdArray freshIds;
    freshIds.append(fresh);
    AcDbIdMapping freshMap;
    ASSERT_EQ(db->deepCloneObjects(freshIds, space, freshMap), Acad::eOk);
    AcDbIdPair freshPair(fresh, AcDbObjectId::kNull, true);
    ASSERT_TRUE(freshMap.compute(freshPair));
    EXPECT_FALSE(freshPair.value().isNull());
}

// The VDI entities read their own records only: a record of a later version of their class is
// refused (status 301, so that a drawing keeps it as a proxy), and a copy takes their whole data.
#include "CorvexAppFixture.h"

#include "corvex/vdientities/qenDbVdiAnschluss.h"
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/acrxClassDictionary.h>

#include <memory>
#include <vector>

namespace {

// The classes are named by text and looked up at run time, so each name must match the registered
// class name exactly.
const wchar_t* const kVdiClasses[] = {
    L"qenDbVdiAnschluss", L"qenDbVdiEntity",
};

// Gives an object that belongs to no database, so the caller owns it and may delete it. The result
// is null when the class is not registered, which is why the application has to be loaded first.
std::unique_ptr<AcDbObject> make(const wchar_t* className)
{
    const AcRxClass* cls = acrxFindAcRxClass(className);
    return std::unique_ptr<AcDbObject>(cls != nullptr ? AcDbObject::cast(cls->create()) : nullptr);
}

// A record as a later version of the class writes it: the host base's fields, then its own.
std::vector<std::uint8_t> laterRecord(const AcDbEntity& entity)
{
    // The qualified call bypasses the class's own override and writes the fields of the base
    // alone. The 4 then stands where the class expects its version, followed by data it does not
    // know.
    AcDbDwgMemoryFiler filer;
    EXPECT_EQ(entity.AcDbEntity::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(4);
    filer.writeString(std::wstring(L"Beschriftung"));
    filer.writeDouble(2.5);
    return filer.data();
}

// Loads the application before each test, since the class lookup in make depends on it.
class KeptRecord : public CorvexAppTest {
protected:
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }
};

}  // namespace

TEST_F(KeptRecord, LaterRecordsAreRefused)
{
    for (const wchar_t* name : kVdiClasses) {
        SCOPED_TRACE(::testing::Message() << std::string(name, name + std::wcslen(name)));
        std::unique_ptr<AcDbObject> writer = make(name);
        ASSERT_NE(writer, nullptr);
        // A new entity does not have colour 3, so finding it in the reader proves that the base
        // fields were read from the record.
        AcDbEntity::cast(writer.get())->setColorIndex(3);
        AcDbDwgMemoryFiler in;
        in.setData(laterRecord(*AcDbEntity::cast(writer.get())));
        std::unique_ptr<AcDbObject> reader = make(name);
        // The status is compared as a plain number.
        EXPECT_EQ(static_cast<int>(reader->dwgInFields(&in)), 301);
        // What came before the version was read.
        EXPECT_EQ(AcDbEntity::cast(reader.get())->colorIndex(), 3);
    }
}

TEST_F(KeptRecord, CopiesTakeTheWholeRecord)
{
    auto* product = new qenDbVdiEntity();
    ASSERT_TRUE(product->createVdiObject(qenVdi::eQUAD, AcArray<AcDbObjectId>()));
    // The third text is deliberately not a number: L1 survives the copy only if the texts are
    // carried over as they are.
    product->setLocalCoordSystem(L"10", L"20", L"L1", L"1", L"0", L"0", L"0", L"1", L"0");
    auto* connection = qenDbVdiAnschluss::create(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // Both entities go through the same clone and comparison below, each cloned alone with a map
    // of its own.
    const AcDbObjectId ids[] = {addToModelSpace(product), addToModelSpace(connection)};
    for (const AcDbObjectId& id : ids) {
        AcDbObjectIdArray list;
        list.append(id);
        AcDbIdMapping map;
        ASSERT_EQ(db->deepCloneObjects(list, db->currentSpaceId(), map), Acad::eOk);
        AcDbIdPair pair(id, AcDbObjectId::kNull, true);
        ASSERT_TRUE(map.compute(pair));
        AcDbObjectPointer<AcDbObject> original(id, AcDb::kForRead);
        AcDbObjectPointer<AcDbObject> copy(pair.value(), AcDb::kForRead);
        ASSERT_EQ(copy.openStatus(), Acad::eOk);
        // The copy must be of the very same class as the original.
        EXPECT_EQ(copy->isA(), original->isA());
        // The frame texts came along.
        CString a[9], b[9];
        if (const auto* p = qenDbVdiEntity::cast(original.object())) {
            p->getLocalCoordSystem(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
            qenDbVdiEntity::cast(copy.object())->getLocalCoordSystem(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
            EXPECT_EQ(a[2], CString(L"L1"));
        } else {
            const auto* c = qenDbVdiAnschluss::cast(original.object());
            c->getLocalCoordSystem(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
            qenDbVdiAnschluss::cast(copy.object())->getLocalCoordSystem(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
            // The connection was created at (1, 2, 3), so its third frame text is the z of that
            // point.
            EXPECT_EQ(a[2], CString(L"3"));
        }
        // All nine texts are compared, and the index is printed for the one that differs.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(a[i], b[i]) << i;
    }
}

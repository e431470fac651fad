// The records of the three cable-tray representations: DWG stream, version check, DXF filers,
// view keys and classes.
#include "TressaTestFixture.h"

#include "tressa/display/qenDbCableTrayDispReps.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

#include <functional>
#include <memory>
#include <string>

using CableTrayDispRepRecords = TressaTest;

// The three classes differ in name, view key and drawing helpers but share one record format, so a
// single loop runs all of them through the same steps. Each reading step starts from a new object,
// so that no version is left over from an earlier read.
TEST_F(CableTrayDispRepRecords, AllThreeFileAlike)
{
    struct Case {
        // A factory and not an object, because every case needs several fresh instances.
        std::function<qenDbCableTrayDispRep*()> make;
        const wchar_t* className;
        const wchar_t* dxfName;
        const wchar_t* key;
        bool bodyUtils;
    };
    const Case cases[] = {
        {[] { return new qenDbCableTrayBezugDispRep; }, L"qenDbCableTrayBezugDispRep", L"QENDBDUCTBEZUGDISPREP",
         L"P_Bezugskanten", false},
        {[] { return new qenDbCableTrayBodyDispRep; }, L"qenDbCableTrayBodyDispRep", L"QENDBDUCTBODYDISPREP",
         L"A_Koerper", true},
        {[] { return new qenDbCableTrayLineDispRep; }, L"qenDbCableTrayLineDispRep", L"QENDBDUCTLINEDISPREP",
         L"F_Einstrich", true},
    };
    for (const Case& c : cases) {
        // Adds the class name to any failure inside the loop, which would otherwise show only the
        // shared line.
        SCOPED_TRACE(::testing::Message() << c.className);
        std::unique_ptr<qenDbCableTrayDispRep> rep(c.make());
        EXPECT_STREQ(rep->isA()->name(), c.className);
        EXPECT_STREQ(rep->isA()->dxfName(), c.dxfName);
        EXPECT_STREQ(rep->isA()->myParent()->name(), L"QenDbDispRep");
        EXPECT_EQ(rep->getEntityClass(), qenDbCableTray::desc());
        EXPECT_EQ(rep->BirthVersion(), 1);
        EXPECT_EQ(rep->CurrentVersion(), 1);
        // The version is 0 until a record has been read; writing uses the current version 1
        // instead.
        EXPECT_EQ(rep->version(), 0);
        CString key;
        rep->getViewKey(key);
        EXPECT_STREQ(key.GetString(), c.key);
        // A cross cast from the common base, which succeeds only for the classes that also derive
        // from the body helpers.
        EXPECT_EQ(dynamic_cast<qenDbCableTrayBodyUtils*>(rep.get()) != nullptr, c.bodyUtils);

        // The golden stream: the base's record, then Int32 1.
        AcDbDwgMemoryFiler actual(AcDb::kFileFiler);
        ASSERT_EQ(rep->dwgOutFields(&actual), Acad::eOk);
        AcDbDwgMemoryFiler expected(AcDb::kFileFiler);
        // The qualified call writes the base's part only. Comparing whole buffers afterwards also
        // catches an extra field behind the version.
        rep->QenDbDispRep::dwgOutFields(&expected);
        expected.writeInt32(1);
        EXPECT_TRUE(actual.data() == expected.data());
        actual.rewind();
        std::unique_ptr<qenDbCableTrayDispRep> read(c.make());
        EXPECT_EQ(read->dwgInFields(&actual), Acad::eOk);
        EXPECT_EQ(read->version(), 1);

        // Version 2 answers 301.
        AcDbDwgMemoryFiler two(AcDb::kFileFiler);
        rep->QenDbDispRep::dwgOutFields(&two);
        two.writeInt32(2);
        two.rewind();
        std::unique_ptr<qenDbCableTrayDispRep> newer(c.make());
        EXPECT_EQ(newer->dwgInFields(&two), Acad::eMakeMeProxy);
        EXPECT_EQ(static_cast<int>(Acad::eMakeMeProxy), 301);
        // The number is kept even though the record is refused.
        EXPECT_EQ(newer->version(), 2);

        // DXF files: 52 "dxfNotSupported" in, nothing (status 1) out.
        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        EXPECT_EQ(rep->dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(file.itemCount(), 0);
        EXPECT_EQ(rep->dxfInFields(&file), Acad::eBadDxfSequence);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

        // Entity data lists: the marker without group 90 (read as version 1); other DXF filers
        // with it.
        for (const AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
            // The two filer types differ in one point only: the bag filer leaves out group 90.
            // Reading has to cope with its absence, and both lists end at version 1.
            AcDbDxfMemoryFiler filer(type);
            ASSERT_EQ(rep->dxfOutFields(&filer), Acad::eOk);
            resbuf* items = filer.items();
            bool marker = false, version = false;
            for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
                if (rb->restype == AcDb::kDxfSubclass && std::wstring(rb->resval.rstring) == c.className)
                    marker = true;
                if (rb->restype == 90) {
                    version = true;
                    EXPECT_EQ(rb->resval.rlong, 1);
                }
            }
            EXPECT_TRUE(marker);
            EXPECT_EQ(version, type != AcDb::kBagFiler);
            std::unique_ptr<qenDbCableTrayDispRep> back(c.make());
            filer.setItems(items);
            EXPECT_EQ(back->dxfInFields(&filer), Acad::eOk);
            EXPECT_EQ(back->version(), 1);
            // The list is released only after the read, since the filer was working on it until
            // then.
            acutRelRb(items);
        }
        // A version above 1 in group 90: 301.
        AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
        ASSERT_EQ(rep->dxfOutFields(&copy), Acad::eOk);
        resbuf* items = copy.items();
        // Changes the version inside the written list, so everything else in it stays valid and
        // only the number can cause the refusal.
        for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext)
            if (rb->restype == 90)
                rb->resval.rlong = 2;
        copy.setItems(items);
        std::unique_ptr<qenDbCableTrayDispRep> ahead(c.make());
        EXPECT_EQ(ahead->dxfInFields(&copy), Acad::eMakeMeProxy);
        acutRelRb(items);
    }
}

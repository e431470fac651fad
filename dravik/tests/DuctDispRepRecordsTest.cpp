// The records of the seven duct representations: DWG stream, version check, DXF filers, keys.
#include "DravikTestFixture.h"

#include "dravik/display/qenDbDuctDispReps.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

#include <functional>
#include <memory>
#include <string>

// Runs seven duct display representations through one shared list of checks. A table row supplies
// a factory and the expected names, key and base, and the loop builds the object, compares its
// class data and then files it through memory filers. DWG comes first, with the normal record and
// one of a higher version, followed by DXF file filers and DXF data lists. Reads that should
// succeed go into a new object from the factory, so what they check cannot be left over from the
// writer.
class DuctDispRepRecords : public DravikTest {};

TEST_F(DuctDispRepRecords, AllSevenFileAlike)
{
    struct Case {
        // A factory instead of an instance, because a row needs one object to write and further
        // untouched ones to read.
        std::function<qenDbDuctDispRep*()> make;
        const wchar_t* className;
        const wchar_t* dxfName;
        const wchar_t* key;
        // Whether the class must also derive from qenDbDuctBodyUtils; only the Bezug row says no.
        bool builder;
    };
    const Case cases[] = {
        {[] { return new qenDbDuctAxisDispRep; }, L"qenDbDuctAxisDispRep", L"QENDBDUCTAXISDISPREP", L"M_RohrAchsen",
         true},
        {[] { return new qenDbDuctBezugDispRep; }, L"qenDbDuctBezugDispRep", L"QENDBDUCTBEZUGDISPREP",
         L"P_Bezugskanten", false},
        {[] { return new qenDbDuctBodyDispRep; }, L"qenDbDuctBodyDispRep", L"QENDBDUCTBODYDISPREP", L"A_Koerper", true},
        {[] { return new qenDbDuctDirectionDispRep; }, L"qenDbDuctDirectionDispRep", L"QENDBDUCTDIRECTIONDISPREP",
         L"G_Stroemungsrichtung", true},
        {[] { return new qenDbDuctInnenlebenDispRep; }, L"qenDbDuctInnenlebenDispRep", L"QENDBDUCTINNENLEBENDISPREP",
         L"S_Innenleben", true},
        {[] { return new qenDbDuctIsoDispRep; }, L"qenDbDuctIsoDispRep", L"QENDBDUCTISODISPREP", L"B_Isolierung", true},
        {[] { return new qenDbDuctLineDispRep; }, L"qenDbDuctLineDispRep", L"QENDBDUCTLINEDISPREP", L"F_Einstrich",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.className);
        std::unique_ptr<qenDbDuctDispRep> rep(c.make());
        EXPECT_STREQ(rep->isA()->name(), c.className);
        EXPECT_STREQ(rep->isA()->dxfName(), c.dxfName);
        EXPECT_STREQ(rep->isA()->myParent()->name(), L"QenDbDispRep");
        EXPECT_EQ(rep->getEntityClass(), qenDbDuct::desc());
        EXPECT_EQ(rep->BirthVersion(), 1);
        EXPECT_EQ(rep->CurrentVersion(), 1);
        CString key;
        EXPECT_STREQ(rep->getRepKey(key).GetString(), c.key);
        EXPECT_EQ(dynamic_cast<qenDbDuctBodyUtils*>(rep.get()) != nullptr, c.builder);

        // The golden stream: the base's record, then Int32 1.
        AcDbDwgMemoryFiler actual(AcDb::kFileFiler);
        ASSERT_EQ(rep->dwgOutFields(&actual), Acad::eOk);
        AcDbDwgMemoryFiler expected(AcDb::kFileFiler);
        // The qualified call bypasses virtual dispatch and writes the base's part only. Using the
        // same object keeps the base data equal on both sides, so a difference can only come from
        // the derived part.
        rep->QenDbDispRep::dwgOutFields(&expected);
        expected.writeInt32(1);
        EXPECT_TRUE(actual.data() == expected.data());
        // The filer stands behind the last value after writing, so it must go back to the start
        // before the read.
        actual.rewind();
        std::unique_ptr<qenDbDuctDispRep> read(c.make());
        EXPECT_EQ(read->dwgInFields(&actual), Acad::eOk);
        EXPECT_EQ(read->ownVersion(), 1);

        // Version 2 answers 301.
        AcDbDwgMemoryFiler two(AcDb::kFileFiler);
        // Builds a record by hand with 2 in the place of the class's own 1, one above
        // CurrentVersion.
        rep->QenDbDispRep::dwgOutFields(&two);
        two.writeInt32(2);
        two.rewind();
        std::unique_ptr<qenDbDuctDispRep> newer(c.make());
        EXPECT_EQ(newer->dwgInFields(&two), Acad::eMakeMeProxy);
        EXPECT_EQ(static_cast<int>(Acad::eMakeMeProxy), 301);

        // DXF files: 52 "dxfNotSupported" in, nothing (status 1) out.
        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        EXPECT_EQ(rep->dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(file.itemCount(), 0);
        EXPECT_EQ(rep->dxfInFields(&file), Acad::eBadDxfSequence);
        EXPECT_EQ(static_cast<int>(Acad::eBadDxfSequence), 52);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

        // Entity data lists: the marker without group 90; other DXF filers with it.
        for (const AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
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
            // False for the bag filer, true for the copy filer.
            EXPECT_EQ(version, type != AcDb::kBagFiler);
            std::unique_ptr<qenDbDuctDispRep> back(c.make());
            filer.setItems(items);
            // Both lists must read back, so a missing group 90 is no error and still leaves
            // version 1.
            EXPECT_EQ(back->dxfInFields(&filer), Acad::eOk);
            EXPECT_EQ(back->ownVersion(), 1);
            // The chain was taken from the filer and lent back to it for the read, so it is freed
            // only after that read, once per round.
            acutRelRb(items);
        }
    }
}

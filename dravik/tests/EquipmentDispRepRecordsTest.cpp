// The records of the seven equipment representations: DWG stream, versions 1 to 40, DXF filers,
// keys and the reference-edge colour before any draw.
#include "DravikTestFixture.h"

#include "dravik/equipment/qenDbVariant.h"
#include "dravik/equipment/qenDbVariantDispReps.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

#include <functional>
#include <memory>
#include <string>

// Puts the seven representation classes through one and the same sequence of filing checks, on
// objects that are created with new and never enter a database. The table supplies what differs
// between the classes, and the loop body holds the rules they share. The fixture adds nothing to
// its base.
class EquipmentDispRepRecords : public DravikTest {};

TEST_F(EquipmentDispRepRecords, AllSevenFileAlike)
{
    struct Case {
        // A factory instead of an object, because one pass needs several fresh instances of the
        // same concrete class: the one that writes, one reader per version number and one reader
        // per DXF filer.
        std::function<qenDbVariantDispRep*()> make;
        const wchar_t* className;
        const wchar_t* dxfName;
        const wchar_t* key;
    };
    const Case cases[] = {
        {[] { return new qenDbVariantAxisDispRep; }, L"qenDbVariantAxisDispRep", L"QENDBVARIANTAXISDISPREP",
         L"M_RohrAchsen"},
        {[] { return new qenDbVariantBezugDispRep; }, L"qenDbVariantBezugDispRep", L"QENDBVARIANTBEZUGDISPREP",
         L"P_Bezugskanten"},
        {[] { return new qenDbVariantBodyDispRep; }, L"qenDbVariantBodyDispRep", L"QENDBVARIANTBODYDISPREP",
         L"A_Koerper"},
        {[] { return new qenDbVariantDirectionDispRep; }, L"qenDbVariantDirectionDispRep",
         L"QENDBVARIANTDIRECTIONDISPREP", L"G_Stroemungsrichtung"},
        {[] { return new qenDbVariantInsideDispRep; }, L"qenDbVariantInsideDispRep", L"QENDBVARIANTINSIDEDISPREP",
         L"M_Innenleben"},
        {[] { return new qenDbVariantIsoDispRep; }, L"qenDbVariantIsoDispRep", L"QENDBVARIANTISODISPREP",
         L"B_Isolierung"},
        {[] { return new qenDbVariantLineDispRep; }, L"qenDbVariantLineDispRep", L"QENDBVARIANTLINEDISPREP",
         L"Luftkanal Linie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.className);
        std::unique_ptr<qenDbVariantDispRep> rep(c.make());
        EXPECT_STREQ(rep->isA()->name(), c.className);
        EXPECT_STREQ(rep->isA()->dxfName(), c.dxfName);
        EXPECT_STREQ(rep->isA()->myParent()->name(), L"QenDbDispRep");
        EXPECT_EQ(rep->getEntityClass(), qenDbVariant::desc());
        EXPECT_EQ(rep->BirthVersion(), 40);
        EXPECT_EQ(rep->CurrentVersion(), 40);
        // Zero stands for "no record read yet". The number written does not come from here: the
        // stream below carries 40 while this is still 0.
        EXPECT_EQ(rep->ownVersion(), 0);
        CString key;
        EXPECT_STREQ(rep->getRepKey(key).GetString(), c.key);
        // A cast across the hierarchy, from the representation to its second base, which is why it
        // has to be dynamic.
        EXPECT_NE(dynamic_cast<qenDbVariantBodyUtils*>(rep.get()), nullptr);

        // The golden stream: the base's record, then Int32 40.
        AcDbDwgMemoryFiler actual(AcDb::kFileFiler);
        ASSERT_EQ(rep->dwgOutFields(&actual), Acad::eOk);
        AcDbDwgMemoryFiler expected(AcDb::kFileFiler);
        // The qualified call switches off virtual dispatch and writes the base's part alone.
        // Called virtually it would run the override under test, and the comparison would lose its
        // independent side.
        rep->QenDbDispRep::dwgOutFields(&expected);
        expected.writeInt32(40);
        EXPECT_TRUE(actual.data() == expected.data());

        // An older record reads alike and is written back as 40; 0, 41 and -1 are refused.
        for (const int version : {12, 1, 40, 41, 0, -1}) {
            // Example: 12 is accepted, ownVersion() answers 12, and writing again gives the stream
            // with 40. 41 ends in eMakeMeProxy, and the remaining checks are skipped for it.
            SCOPED_TRACE(version);
            AcDbDwgMemoryFiler old(AcDb::kFileFiler);
            rep->QenDbDispRep::dwgOutFields(&old);
            old.writeInt32(version);
            // Writing leaves the filer at its end, so it has to go back to the start before it can
            // be read.
            old.rewind();
            std::unique_ptr<qenDbVariantDispRep> read(c.make());
            const bool accepted = version >= 1 && version <= 40;
            EXPECT_EQ(read->dwgInFields(&old), accepted ? Acad::eOk : Acad::eMakeMeProxy);
            if (!accepted)
                continue;
            EXPECT_EQ(read->ownVersion(), version);
            AcDbDwgMemoryFiler back(AcDb::kFileFiler);
            ASSERT_EQ(read->dwgOutFields(&back), Acad::eOk);
            EXPECT_TRUE(back.data() == expected.data());
        }
        // Pins the number behind the name, which the comparisons above would not notice changing.
        EXPECT_EQ(static_cast<int>(Acad::eMakeMeProxy), 301);

        // DXF files: 52 "dxfNotSupported" in, nothing (status 1) out.
        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        EXPECT_EQ(rep->dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(file.itemCount(), 0);
        // Nothing was written to this filer, so the refusal is checked on an empty one.
        EXPECT_EQ(rep->dxfInFields(&file), Acad::eBadDxfSequence);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

        // Entity data lists: the marker without group 90, read back as 40; other DXF filers with it.
        for (const AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
            AcDbDxfMemoryFiler filer(type);
            ASSERT_EQ(rep->dxfOutFields(&filer), Acad::eOk);
            resbuf* items = filer.items();
            // The own head closes the list: the marker, then 90 with 40 except for the bag filer.
            resbuf* last = items;
            // The list is linked forwards only, so the item before the end has to be remembered on
            // the way. With a single item it stays null, which the assertion on the marker catches
            // for the copy filer.
            resbuf* beforeLast = nullptr;
            for (; last != nullptr && last->rbnext != nullptr; last = last->rbnext)
                beforeLast = last;
            ASSERT_NE(last, nullptr);
            const resbuf* marker = type == AcDb::kBagFiler ? last : beforeLast;
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->restype, AcDb::kDxfSubclass);
            // Wrapped in a std::wstring so that the characters are compared and not the addresses.
            EXPECT_EQ(std::wstring(marker->resval.rstring), c.className);
            if (type != AcDb::kBagFiler) {
                EXPECT_EQ(last->restype, 90);
                EXPECT_EQ(last->resval.rlong, 40);
            }
            std::unique_ptr<qenDbVariantDispRep> back(c.make());
            filer.setItems(items);
            EXPECT_EQ(back->dxfInFields(&filer), Acad::eOk);
            EXPECT_EQ(back->ownVersion(), 40);
            // last, beforeLast and marker point into this chain, so it is released only after
            // their last use and after the reading back.
            acutRelRb(items);
        }
    }
    // The reference-edge colour of a new representation: black by colour.
    const qenDbVariantBezugDispRep bezug;
    EXPECT_TRUE(bezug.getColor().isByColor());
    // The first check tells how the colour is defined, this one its value; either could be wrong
    // alone.
    EXPECT_EQ(bezug.getColor().color(), AcCmEntityColor(0, 0, 0).color());
}

// What the 36 representation classes of the pipe parts share, as one table: the record after
// the base's (Int32 1, the flat bodies twice), refused versions, DXF files refused, no version
// group for bag filers, and the part class each one draws.
#include "PelmorTestFixture.h"

#include "pelmor/display/qenPipeDispReps.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbFlexRohr.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

namespace {

// Holds functions rather than class pointers, since the table is initialised before the fixture
// runs and the classes may not be registered by then; desc() is called only inside the test.
struct RepRow {
    AcRxClass* (*rep)();
    AcRxClass* (*entity)();
    // True where the class has a version level of its own on top of the body's.
    bool flat;
};

// qenDbRohr and qenDbFlexRohr have six rows each, the next four parts five each, and qenDbFlansch
// four, as it has no insulation row: 12 + 20 + 4 = 36.
const RepRow kReps[] = {
    {qenDbRohrAxisDispRep::desc, qenDbRohr::desc, false},
    {qenDbRohrBezugDispRep::desc, qenDbRohr::desc, false},
    {qenDbRohrBodyDispRep::desc, qenDbRohr::desc, false},
    {qenDbRohrFlatBodyDispRep::desc, qenDbRohr::desc, true},
    {qenDbRohrInsulationDispRep::desc, qenDbRohr::desc, false},
    {qenDbRohrSingleLineDispRep::desc, qenDbRohr::desc, false},
    {qenDbFlexRohrAxisDispRep::desc, qenDbFlexRohr::desc, false},
    {qenDbFlexRohrBezugDispRep::desc, qenDbFlexRohr::desc, false},
    {qenDbFlexRohrBodyDispRep::desc, qenDbFlexRohr::desc, false},
    {qenDbFlexRohrFlatBodyDispRep::desc, qenDbFlexRohr::desc, true},
    {qenDbFlexRohrInsulationDispRep::desc, qenDbFlexRohr::desc, false},
    {qenDbFlexRohrSingleLineDispRep::desc, qenDbFlexRohr::desc, false},
    {qenDbBogenAxisDispRep::desc, qenDbBogen::desc, false},
    {qenDbBogenBezugDispRep::desc, qenDbBogen::desc, false},
    {qenDbBogenBodyDispRep::desc, qenDbBogen::desc, false},
    {qenDbBogenInsulationDispRep::desc, qenDbBogen::desc, false},
    {qenDbBogenSingleLineDispRep::desc, qenDbBogen::desc, false},
    {qenDbTStueckAxisDispRep::desc, qenDbTStueck::desc, false},
    {qenDbTStueckBezugDispRep::desc, qenDbTStueck::desc, false},
    {qenDbTStueckBodyDispRep::desc, qenDbTStueck::desc, false},
    {qenDbTStueckInsulationDispRep::desc, qenDbTStueck::desc, false},
    {qenDbTStueckSingleLineDispRep::desc, qenDbTStueck::desc, false},
    {qenDbUebergangAxisDispRep::desc, qenDbUebergang::desc, false},
    {qenDbUebergangBezugDispRep::desc, qenDbUebergang::desc, false},
    {qenDbUebergangBodyDispRep::desc, qenDbUebergang::desc, false},
    {qenDbUebergangInsulationDispRep::desc, qenDbUebergang::desc, false},
    {qenDbUebergangSingleLineDispRep::desc, qenDbUebergang::desc, false},
    {qenDbEndbauteilAxisDispRep::desc, qenDbEndbauteil::desc, false},
    {qenDbEndbauteilBezugDispRep::desc, qenDbEndbauteil::desc, false},
    {qenDbEndbauteilBodyDispRep::desc, qenDbEndbauteil::desc, false},
    {qenDbEndbauteilInsulationDispRep::desc, qenDbEndbauteil::desc, false},
    {qenDbEndbauteilSingleLineDispRep::desc, qenDbEndbauteil::desc, false},
    {qenDbFlanschAxisDispRep::desc, qenDbFlansch::desc, false},
    {qenDbFlanschBezugDispRep::desc, qenDbFlansch::desc, false},
    {qenDbFlanschBodyDispRep::desc, qenDbFlansch::desc, false},
    {qenDbFlanschSingleLineDispRep::desc, qenDbFlansch::desc, false},
};

std::unique_ptr<QenDbDispRep> make(const RepRow& row)
{
    // create() hands over a new object, which the unique_ptr deletes. The cast gives null for a
    // class not derived from QenDbDispRep.
    return std::unique_ptr<QenDbDispRep>(QenDbDispRep::cast(row.rep()->create()));
}

// The base's record of a new representation of the row's class, then the given versions.
void writeRecord(AcDbDwgMemoryFiler& filer, const RepRow& row, std::initializer_list<int> versions)
{
    std::unique_ptr<QenDbDispRep> rep = make(row);
    // Only the base's level is written by the real code; the versions after it are free, so the
    // test can build records that no current object would write.
    rep->QenDbDispRep::dwgOutFields(&filer);
    for (int version : versions)
        filer.writeInt32(version);
}

// Counts the items with group code 90, the DXF code for a 32-bit integer, which the version
// numbers use.
int groups90(const AcDbDxfMemoryFiler& filer)
{
    resbuf* chain = filer.items();
    int count = 0;
    for (resbuf* item = chain; item != nullptr; item = item->rbnext)
        count += item->restype == 90;
    // The chain belongs to the caller; the walk uses a second pointer so that the head is still at
    // hand to release all of it.
    acutRelRb(chain);
    return count;
}

}  // namespace

TEST_F(PelmorTest, TheThirtySixRepresentationsShareTheirRecordAndDxfRules)
{
    // A row added or removed has to change this number too.
    ASSERT_EQ(std::size(kReps), 36u);
    for (const RepRow& row : kReps) {
        SCOPED_TRACE(std::wstring(row.rep()->name()).size());
        std::unique_ptr<QenDbDispRep> rep = make(row);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->getEntityClass(), row.entity());
        EXPECT_EQ(rep->CurrentVersion(), 1);
        EXPECT_EQ(rep->BirthVersion(), 1);

        // The record: the base's, then 1 (the flat bodies: the body's 1, then their own).
        AcDbDwgMemoryFiler written(AcDb::kCopyFiler);
        ASSERT_EQ(rep->dwgOutFields(&written), Acad::eOk);
        AcDbDwgMemoryFiler expected(AcDb::kCopyFiler);
        writeRecord(expected, row, row.flat ? std::initializer_list<int>{1, 1} : std::initializer_list<int>{1});
        // Comparing the whole data also catches an extra item, which reading back alone could
        // miss.
        EXPECT_EQ(written.data(), expected.data());
        written.rewind();
        EXPECT_EQ(rep->dwgInFields(&written), Acad::eOk);

        // Versions 0 and 2 are refused (the flat body's own version too).
        for (int version : {0, 2}) {
            // These are the neighbours of the one accepted version, 1. For a flat body and version
            // 2 this record ends in 1, 2 and the one below in 2, 1, so each level has to refuse by
            // itself.
            AcDbDwgMemoryFiler old(AcDb::kCopyFiler);
            writeRecord(old, row, row.flat ? std::initializer_list<int>{1, version} : std::initializer_list<int>{version});
            old.rewind();
            EXPECT_EQ(static_cast<int>(rep->dwgInFields(&old)), 301);
            if (row.flat) {
                AcDbDwgMemoryFiler body(AcDb::kCopyFiler);
                writeRecord(body, row, {version, 1});
                body.rewind();
                EXPECT_EQ(static_cast<int>(rep->dwgInFields(&body)), 301);
            }
        }

        // DXF files: refused in, nothing out.
        AcDbDxfMemoryFiler fileIn(AcDb::kFileFiler);
        EXPECT_EQ(static_cast<int>(rep->dxfInFields(&fileIn)), 52);
        EXPECT_NE(std::wstring(fileIn.errorMessage()).find(L"dxfNotSupported"), std::wstring::npos);
        AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
        // Writing to a file answers status 1, not eOk, and leaves the filer empty; reading also
        // sets an error text.
        EXPECT_EQ(static_cast<int>(rep->dxfOutFields(&fileOut)), 1);
        EXPECT_EQ(fileOut.itemCount(), 0);

        // Other filers: a version group per level, the base record's included, except the bag filer;
        // the copy reads back.
        AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
        ASSERT_EQ(rep->dxfOutFields(&copy), Acad::eOk);
        AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
        ASSERT_EQ(rep->dxfOutFields(&bag), Acad::eOk);
        // The difference cancels any group 90 written for both filers and leaves the version
        // groups: base and own level make 2, and a flat body adds the body's for 3.
        EXPECT_EQ(groups90(copy) - groups90(bag), row.flat ? 3 : 2);
        // Without the rewind the new object would start reading at the end of the items.
        copy.rewind();
        std::unique_ptr<QenDbDispRep> back = make(row);
        EXPECT_EQ(back->dxfInFields(&copy), Acad::eOk);
    }
}

// Copying and audit of inline equipment.
#include "EquipmentTestSupport.h"

#include <acad/AcDbAuditInfo.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace equipmenttest;

namespace {

// Builds inline equipment from semicolon-separated text lines, then checks what a copy takes over
// and what an audit reports, repairs or erases. The lines go through inputGraphics, once for the
// connection ends and once for each view's graphics. Audit tests damage a sound part first and
// then compare the returned status with the error and fix counts in AcDbAuditInfo and with what is
// left of the part. Whether the audit may repair is decided by the flag that AcDbAuditInfo is
// created with.
const wchar_t* const kPipe = L"202;Rohr;0;0;0;0;0;0;1;;;;;;EXT;250;1000";
// A pipe without diameter and a block reference without block: both invalid.
const wchar_t* const kNoDiameter = L"202;Leer;0;0;0;0;0;0;1;;;;;;EXT;0;1000";
const wchar_t* const kNoBlock = L"1;Leer;0;0;0;0;0;0;1;;;;;;EXT;;0";

// The ends are entered under eDispRepNone, the pipe under eDispRepBody. With three ends, a branch
// line is added to the two from roundEnds.
std::unique_ptr<qenDbVariant> straight(int ends = 2)
{
    auto variant = std::make_unique<qenDbVariant>();
    std::vector<CString> lines = roundEnds(1000.0, 250.0);
    if (ends == 3)
        lines.emplace_back(L"2;;500;0;0;90;0;0;1;;;;;;EXT;2;;160");
    variant->inputGraphics(lines, eDispRepNone);
    variant->inputGraphics({kPipe}, eDispRepBody);
    return variant;
}

}  // namespace

using EquipmentAuditTest = DravikTest;

TEST_F(EquipmentAuditTest, CopyTakesEndsAndGraphics)
{
    // The block exists before the graphics that name it, so the copy can be checked for this very
    // id as well as for the name.
    const AcDbObjectId block = addBlock(db, L"Pfeil_Zuluft");
    auto source = straight(2);
    source->inputGraphics({L"1;P;0;0;0;0;0;0;1;;;;;;EXT;Pfeil_Zuluft;0"}, eDispRepDirection);
    source->setBauteilTyp(1100);
    source->setIsoDicke(30.0);
    // The target starts with one end more than the source, so a copy that merely overwrote ends
    // would leave the third behind.
    auto target = straight(3);
    ASSERT_EQ(target->copyFrom(source.get()), Acad::eOk);
    EXPECT_EQ(target->getAnschlussCount(true), 2);
    EXPECT_EQ(target->getKanalAnschluss(2), nullptr);
    // Copied ends must point to their new owner; a parent still naming the source would dangle
    // once the source is gone.
    EXPECT_EQ(target->getKanalAnschluss(1)->getParent(), target.get());
    EXPECT_EQ(target->getBauteilGroup(), 103);
    EXPECT_EQ(target->isoDicke(), 30.0);
    ASSERT_EQ(elementCount(*target, eDispRepDirection), 1);
    EXPECT_NE(element(*target, eDispRepDirection, 0), element(*source, eDispRepDirection, 0)) << "a new element";
    EXPECT_EQ(element(*target, eDispRepDirection, 0)->blockName, L"Pfeil_Zuluft");
    ASSERT_EQ(target->getBlockIds(eDispRepDirection)->length(), 1);
    EXPECT_EQ((*target->getBlockIds(eDispRepDirection))[0], block);

    // Onto itself nothing changes; a null source or another class answers 3.
    ASSERT_EQ(target->copyFrom(target.get()), Acad::eOk);
    // Copying by clearing the target first would lose the ends here, as source and target are the
    // same object.
    EXPECT_EQ(target->getAnschlussCount(true), 2);
    EXPECT_EQ(elementCount(*target, eDispRepBody), 1);
    EXPECT_EQ(target->copyFrom(nullptr), Acad::eInvalidInput);
    auto duct = straightDuct(1, 1000.0);
    EXPECT_EQ(target->copyFrom(duct.get()), Acad::eInvalidInput);
    // A refused copy leaves the target as it was.
    EXPECT_EQ(target->getAnschlussCount(true), 2);
}

TEST_F(EquipmentAuditTest, AuditFindsAndFixes)
{
    // Each row damages a sound two-end part and gives the expected outcome. Repair means different
    // things: an unusable direction, position or diameter erases the whole part and counts as one
    // fix, while an end without type is removed and the part stays with one end. The
    // insert-alignment point adds a third end that is no error.
    struct Case {
        const char* what;
        std::function<void(qenDbVariant&)> damage;
        bool fix;
        Acad::ErrorStatus status;
        int found;
        bool erased;
        int ends;
    };
    // NaN compares false with any number, so a plain range check can let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"sound", [](qenDbVariant&) {}, true, Acad::eOk, 0, false, 2},
        {"zero x direction", [](qenDbVariant& v) { v.setDirections(AcGeVector3d(0, 0, 0), AcGeVector3d::kZAxis); },
         true, Acad::eFixedAllErrors, 1, true, 2},
        {"zero x direction, not fixing",
         [](qenDbVariant& v) { v.setDirections(AcGeVector3d(0, 0, 0), AcGeVector3d::kZAxis); }, false,
         Acad::eLeftErrorsUnfixed, 1, false, 2},
        {"NaN end", [nan](qenDbVariant& v) { v.getKanalAnschluss(1)->setPosition(AcGePoint3d(nan, 0, 0)); }, true,
         Acad::eFixedAllErrors, 1, true, 2},
        {"end without type", [](qenDbVariant& v) { v.getKanalAnschluss(0)->setVerbindungsTyp(KeinVerbindungsTyp); },
         true, Acad::eFixedAllErrors, 1, false, 1},
        {"insert-alignment point",
         [](qenDbVariant& v) { v.inputGraphics({L"3;;500;0;0;0;0;0;1;;;;;;EXT"}, 42); }, true, Acad::eOk, 0, false,
         3},
        {"round end of diameter 0", [](qenDbVariant& v) {
             v.getKanalAnschluss(0)->setDurchmesser(0.0);
             v.getKanalAnschluss(0)->setDn(0.0);
         }, true,
         Acad::eFixedAllErrors, 1, true, 2},
    };
    for (const Case& c : cases) {
        auto variant = straight(2);
        c.damage(*variant);
        const AcDbObjectId id = addToModelSpace(variant.release());
        // Opened for writing because the audit may change or erase the part; the pointer stays
        // usable for the checks after erasing.
        AcDbObjectPointer<qenDbVariant> opened(id, AcDb::kForWrite);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        AcDbAuditInfo info(c.fix, db);
        EXPECT_EQ(opened->audit(&info), c.status) << c.what;
        EXPECT_EQ(info.numErrors(), c.found) << c.what;
        // Without the repair flag the errors are still counted, but no fix is.
        EXPECT_EQ(info.numFixes(), c.fix ? c.found : 0) << c.what;
        EXPECT_EQ(opened->isErased(), c.erased) << c.what;
        EXPECT_EQ(opened->getAnschlussCount(true), c.ends) << c.what;
    }
}

TEST_F(EquipmentAuditTest, InvalidElementsGoEvenWhenTheyFollowEachOther)
{
    auto variant = straight(2);
    // These lines replace the pipe from straight(). Two invalid ones stand side by side, so a loop
    // that steps on after each removal would skip the second; another stands last, at the end of
    // the list.
    variant->inputGraphics({kNoDiameter, kNoBlock, kPipe, kNoDiameter}, eDispRepBody);
    AcDbAuditInfo info(true, db);
    EXPECT_EQ(variant->audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(info.numErrors(), 3);
    ASSERT_EQ(elementCount(*variant, eDispRepBody), 1);
    EXPECT_EQ(element(*variant, eDispRepBody, 0)->lineText, kPipe);
}

TEST_F(EquipmentAuditTest, AnEndWithoutTypeGoesOnlyWhileAnotherRemains)
{
    auto variant = straight(2);
    variant->getKanalAnschluss(0)->setVerbindungsTyp(KeinVerbindungsTyp);
    variant->getKanalAnschluss(1)->setVerbindungsTyp(KeinVerbindungsTyp);
    AcDbAuditInfo info(true, db);
    // The first end without type is removed. The second is then the last one left and stays, so
    // two errors face one fix and the status reports an unfixed error.
    EXPECT_EQ(variant->audit(&info), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(info.numErrors(), 2);
    EXPECT_EQ(info.numFixes(), 1);
    EXPECT_EQ(variant->getAnschlussCount(true), 1);
}

// The representation base: default answers, the per-class grip tables, and its DWG and DXF
// records.
#include "DispRepTestFixture.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbGripData.h>

#include <cstdint>
#include <string>

namespace {

// A representation that overrides nothing, one derived from it, and a third class.
class BaseTestRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(BaseTestRep);
};
// This macro form registers a class without a DXF name. That is enough here, as the objects are
// filed to memory and not stored in a drawing.
ACRX_CONS_DEFINE_MEMBERS(BaseTestRep, QenDbDispRep, 0)

class BaseTestDerivedRep : public BaseTestRep {
public:
    // The class needs a descriptor of its own; without it isA() would report BaseTestRep, and the
    // test for exact classes would have nothing to tell apart.
    ACRX_DECLARE_MEMBERS(BaseTestDerivedRep);
};
ACRX_CONS_DEFINE_MEMBERS(BaseTestDerivedRep, BaseTestRep, 0)

class BaseTestMoveRep : public QenDbDispRep {
public:
    // Registration belongs to a class and not to an object, and nothing here takes it back. A
    // separate class keeps the move functions away from the classes used for the other grip tests.
    ACRX_DECLARE_MEMBERS(BaseTestMoveRep);
};
ACRX_CONS_DEFINE_MEMBERS(BaseTestMoveRep, QenDbDispRep, 0)

std::string& moveLog()
{
    // One log shared by the move functions, which are plain functions without an object to keep
    // state in. It outlives a test, so SetUp empties it.
    static std::string log;
    return log;
}

// Packs its arguments into the grip's position so that one comparison checks them: unit size in x,
// grip size in y, flags in z, plus the view direction. A null representation is reported through
// the status.
Acad::ErrorStatus gripsAtOrigin(const AcDbEntity*, const QenDbDispRep* rep, AcDbGripDataPtrArray& grips,
                                double unitSize, int gripSize, const AcGeVector3d& viewDir, int flags)
{
    auto* grip = new AcDbGripData();
    // The caller's arguments arrive unchanged.
    grip->setGripPoint(AcGePoint3d(unitSize, gripSize, flags) + viewDir);
    grips.append(grip);
    return rep != nullptr ? Acad::eOk : Acad::eInvalidInput;
}

// Gives a fixed point that differs from the one above, so the result tells which function
// answered.
Acad::ErrorStatus gripsElsewhere(const AcDbEntity*, const QenDbDispRep*, AcDbGripDataPtrArray& grips, double, int,
                                 const AcGeVector3d&, int)
{
    auto* grip = new AcDbGripData();
    grip->setGripPoint(AcGePoint3d(100, 0, 0));
    grips.append(grip);
    return Acad::eOk;
}

Acad::ErrorStatus firstMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    moveLog() += "first ";
    return Acad::eOk;
}

// Logs the offset and flags it received, for example "second7/2 " for an offset of 7 in x and
// flags 2. Its unusual status shows that the caller gets the function's own result.
Acad::ErrorStatus secondMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d& offset, int flags)
{
    moveLog() += "second" + std::to_string(static_cast<int>(offset.x)) + "/" + std::to_string(flags) + " ";
    return Acad::eNotApplicable;
}

// The array holds bare pointers, so the grips are deleted one by one. Resetting the length then
// removes the dangling pointers and lets the next check start from an empty array.
void deleteGrips(AcDbGripDataPtrArray& grips)
{
    for (AcDbGripData* grip : grips)
        delete grip;
    grips.setLogicalLength(0);
}

class DispRepBaseTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before going on without a usable document.
        if (HasFatalFailure())
            return;
        // The parent is registered before the class derived from it, and the hierarchy is built
        // once the classes are known.
        BaseTestRep::rxInit();
        BaseTestDerivedRep::rxInit();
        BaseTestMoveRep::rxInit();
        acrxBuildClassHierarchy();
        moveLog().clear();
    }

    // A record made of the host object's fields and a version.
    static void writeRecord(AcDbDwgMemoryFiler& filer, std::int32_t version)
    {
        HostObjectFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
        EXPECT_EQ(filer.writeInt32(version), Acad::eOk);
        // Back to the start, so that the caller can hand the filer straight to dwgInFields.
        filer.rewind();
    }

    AcDbLine entity{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)};
};

TEST_F(DispRepBaseTest, DefaultAnswers)
{
    BaseTestRep rep;
    EXPECT_EQ(rep.BirthVersion(), 1);
    EXPECT_EQ(rep.CurrentVersion(), 1);
    // A new object has version 0; reading a record sets it, while CurrentVersion() is what gets
    // written.
    EXPECT_EQ(rep.version(), 0);
    EXPECT_EQ(rep.getEntityClass(), nullptr);
    EXPECT_EQ(rep.existsVirtualCmd(L"ANY"), 0);
    for (const wchar_t* command : {L"", L"EXPLODE", L"whatever"}) {
        int dummy = 0;
        // Starts out non-null, so the check below proves that the call clears the pointer and does
        // not merely leave it alone.
        void* output = &dummy;
        EXPECT_EQ(rep.doVirtualCmd(command, &dummy, output), 0);
        EXPECT_EQ(output, nullptr);
    }
    AcGePoint3dArray points;
    EXPECT_EQ(rep.getStretchPoints(&entity, points), Acad::eNotImplementedYet);
    EXPECT_EQ(rep.moveStretchPointsAt(&entity, AcDbIntArray(), AcGeVector3d(1, 0, 0)), Acad::eNotImplementedYet);
    AcDbIntArray geomIds;
    // Unlike the stretch points, which answer "not implemented", object snap succeeds and adds no
    // points.
    EXPECT_EQ(rep.getLogicalOsnapPoints(nullptr, &entity, AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(),
                                        AcGeMatrix3d(), points, geomIds),
              Acad::eOk);
    EXPECT_TRUE(points.isEmpty());

    rep.setStretchPointsOffset(3);
    rep.setStretchPointsLength(4);
    EXPECT_EQ(rep.stretchPointsOffset(), 3);
    EXPECT_EQ(rep.stretchPointsLength(), 4);

    QenStreamAcad stream(&recording.worldDraw(), &entity);
    QenDispRepTData data;
    EXPECT_EQ(data.m_pData, nullptr);
    // Drawing by default reports success yet emits nothing, which the empty recording at the end
    // confirms.
    EXPECT_EQ(rep.preDraw(stream, data), 0);
    EXPECT_TRUE(rep.draw(stream, data));
    rep.postDraw(stream, data);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DispRepBaseTest, GripFunctionsBelongToTheirExactClassAndAreReplaced)
{
    BaseTestRep rep;
    BaseTestDerivedRep derived;
    AcDbGripDataPtrArray grips;
    // With no function registered the call reports it and must leave the array untouched.
    EXPECT_EQ(rep.getGripPoints(&entity, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eNotImplementedYet);
    EXPECT_TRUE(grips.isEmpty());

    QenDbDispRep::AddFuncGetGripPoints(BaseTestRep::desc(), gripsAtOrigin);
    EXPECT_EQ(rep.getGripPoints(&entity, grips, 2.0, 3, AcGeVector3d(0, 0, 1), 4), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // x = 2 and y = 3 are the sizes passed in; z is flags 4 plus 1 from the view direction.
    EXPECT_EQ(grips[0]->gripPoint(), AcGePoint3d(2, 3, 5));
    deleteGrips(grips);

    // The derived class does not use its parent's function.
    EXPECT_EQ(derived.getGripPoints(&entity, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eNotImplementedYet);
    EXPECT_TRUE(grips.isEmpty());

    // A second registration for the same class replaces the first: one grip comes back, at 100,
    // not one from each function.
    QenDbDispRep::AddFuncGetGripPoints(BaseTestRep::desc(), gripsElsewhere);
    EXPECT_EQ(rep.getGripPoints(&entity, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0]->gripPoint(), AcGePoint3d(100, 0, 0));
    deleteGrips(grips);
}

TEST_F(DispRepBaseTest, GripMovesUseTheirClassFunctionAndAReplacementTakesEffect)
{
    BaseTestMoveRep rep;
    BaseTestDerivedRep unregistered;
    // An unregistered class answers eNotHandled for moves, while the grip query above answers
    // eNotImplementedYet.
    EXPECT_EQ(unregistered.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);

    QenDbDispRep::AddFuncMoveGripPointsAt(BaseTestMoveRep::desc(), firstMove);
    EXPECT_EQ(rep.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eOk);
    // The repeated call covers the path where the class is the one remembered from the call
    // before.
    EXPECT_EQ(rep.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eOk);
    // Replaced while it is the remembered class: the new function answers from now on.
    QenDbDispRep::AddFuncMoveGripPointsAt(BaseTestMoveRep::desc(), secondMove);
    EXPECT_EQ(rep.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(7, 0, 0), 2), Acad::eNotApplicable);
    EXPECT_EQ(moveLog(), "first first second7/2 ");
    // Another class in between does not disturb the lookup.
    EXPECT_EQ(unregistered.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    // The replacement must still be found after a class without a function was looked up in
    // between.
    EXPECT_EQ(rep.moveGripPointsAt(&entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotApplicable);
}

TEST_F(DispRepBaseTest, DwgRecordAcceptsOnlyVersionOne)
{
    BaseTestRep rep;
    AcDbDwgMemoryFiler out;
    ASSERT_EQ(rep.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    HostObjectFields base;
    // Consumes the host fields; what is left must be the version and nothing more, as atEnd()
    // checks.
    ASSERT_EQ(base.dwgInFields(&out), Acad::eOk);
    std::int32_t written = 0;
    ASSERT_EQ(out.readInt32(&written), Acad::eOk);
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(out.atEnd());

    out.rewind();
    BaseTestRep read;
    EXPECT_EQ(read.dwgInFields(&out), Acad::eOk);
    EXPECT_EQ(read.version(), 1);

    // The values on both sides of 1 and a negative one; anything but 1 turns the object into a
    // proxy.
    for (std::int32_t version : {0, 2, -1}) {
        AcDbDwgMemoryFiler filer;
        writeRecord(filer, version);
        BaseTestRep rejected;
        EXPECT_EQ(rejected.dwgInFields(&filer), Acad::eMakeMeProxy) << version;
    }
    // A record that ends early.
    AcDbDwgMemoryFiler truncated;
    ASSERT_EQ(base.dwgOutFields(&truncated), Acad::eOk);
    truncated.rewind();
    BaseTestRep broken;
    // The record stops before its version. Which error comes back is left open, as long as it is
    // not taken for success.
    EXPECT_NE(broken.dwgInFields(&truncated), Acad::eOk);
}

TEST_F(DispRepBaseTest, DxfFileFilersAreRefusedAndOtherFilersGetMarkerAndVersion)
{
    BaseTestRep rep;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(rep.dxfOutFields(&file), Acad::eNotImplementedYet);
    // The refusal must come before anything is written, so that no half record is left in the
    // file.
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(rep.dxfInFields(&file), Acad::eBadDxfSequence);
    // The error is also set on the filer, not just returned, together with the message checked
    // next.
    EXPECT_EQ(file.filerStatus(), Acad::eBadDxfSequence);
    EXPECT_EQ(std::wstring(file.errorMessage()), L"dxfNotSupported");

    // A copy filer: marker and group 90; a bag filer: the marker only.
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kBagFiler}) {
        SCOPED_TRACE(static_cast<int>(type));
        AcDbDxfMemoryFiler filer(type);
        ASSERT_EQ(rep.dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        bool marker = false;
        bool version = false;
        for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
            // The type is tested first because resval is a union: rstring is a valid pointer only
            // for groups that hold text.
            if (rb->restype == AcDb::kDxfSubclass && std::wstring(rb->resval.rstring) == L"BaseTestRep")
                marker = true;
            if (rb->restype == AcDb::kDxfInt32) {
                version = true;
                EXPECT_EQ(rb->resval.rlong, 1);
            }
        }
        EXPECT_TRUE(marker);
        // The version group is expected from the copy filer and must be absent for the bag filer.
        EXPECT_EQ(version, type != AcDb::kBagFiler);

        // Read back: without group 90 the version is 1 as well.
        BaseTestRep read;
        filer.setItems(items);
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eOk);
        EXPECT_EQ(read.version(), 1);
        // The list is released here by the test, after the last read that uses it.
        acutRelRb(items);
    }
}

TEST_F(DispRepBaseTest, DxfInputNeedsTheMarkerAndRejectsNewerVersions)
{
    BaseTestRep rep;
    AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(rep.dxfOutFields(&filer), Acad::eOk);
    resbuf* items = filer.items();
    // The version item is the last one.
    resbuf* last = items;
    while (last->rbnext != nullptr)
        last = last->rbnext;
    // Guards the assumption about the order of the items; otherwise the next line could overwrite
    // part of some other value.
    ASSERT_EQ(last->restype, AcDb::kDxfInt32);
    last->resval.rlong = 2;
    filer.setItems(items);
    BaseTestRep newer;
    EXPECT_EQ(newer.dxfInFields(&filer), Acad::eMakeMeProxy);

    // Without the subclass marker.
    for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext)
        if (rb->restype == AcDb::kDxfSubclass)
            rb->restype = AcDb::kDxfText;
    filer.setItems(items);
    BaseTestRep unmarked;
    // The version item is still 2, yet the answer is eBadDxfSequence and not eMakeMeProxy: the
    // missing marker is noticed before the version counts.
    EXPECT_EQ(unmarked.dxfInFields(&filer), Acad::eBadDxfSequence);
    acutRelRb(items);
}

}  // namespace

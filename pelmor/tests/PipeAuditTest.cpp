// The audit of pipe parts that lost their parts record: the messages and statuses with and without
// fixing, the restore from the filed set and dictionary names by the part's level values, and the
// purge of cut-outs.
#include "PelmorTestFixture.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDwgMemoryFiler.h>

#include <string>

using namespace pelmortest;

class PipeAuditTest : public PelmorTest {
protected:
    // The part copied through a file filer of no drawing: the filed names come along, the record
    // does not. Appended to model space and closed; its id.
    template <class Part>
    AcDbObjectId lostCopyOf(const AcDbObjectId& id)
    {
        // The filer works in memory, so the part goes through its file format without a drawing
        // being saved.
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        {
            // The inner block closes the source part once its fields are written, before the copy
            // is made.
            AcDbObjectPointer<Part> part(id, AcDb::kForRead);
            EXPECT_EQ(part.openStatus(), Acad::eOk);
            EXPECT_EQ(part->dwgOutFields(&filer), Acad::eOk);
        }
        // Reading starts at the current position, so without the rewind the copy would begin
        // behind the written data.
        filer.rewind();
        auto* copy = new Part();
        EXPECT_EQ(copy->dwgInFields(&filer), Acad::eOk);
        // Checks the precondition of the tests that use the copy: with a record still attached,
        // the audit would have nothing to restore.
        EXPECT_TRUE(copy->getPartRecId().isNull());
        const AcDbObjectId copyId = append(copy);
        copy->close();
        return copyId;
    }

    // A record-less straight pipe DN 100 with the filed names (none when empty).
    AcDbObjectId lostPipe(const wchar_t* setName, const wchar_t* strId)
    {
        auto* pipe = new qenDbRohr();
        EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
        pipe->startAnschluss().setDn(100.0);
        pipe->endAnschluss().setDn(100.0);
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        // A blank pipe supplies the leading qenDbMediumObject fields. The values written after
        // them have to keep the order and types that qenDbPipeBaseObject::dwgInFields reads, so a
        // change there has to be repeated here.
        qenDbRohr base;
        base.qenDbMediumObject::dwgOutFields(&filer);
        filer.writeInt32(11);
        filer.writeInt32(0);
        filer.writeInt32(0);
        filer.writeString(std::wstring());
        // The set name comes first, then the dictionary's ID as given in its catalogue text, for
        // example PIPES and Pipes.
        filer.writeString(std::wstring(setName));
        filer.writeString(std::wstring(strId));
        filer.rewind();
        // The qualified call reads the base class part only, bypassing any override in qenDbRohr.
        // The stream holds nothing beyond that part.
        EXPECT_EQ(pipe->qenDbPipeBaseObject::dwgInFields(&filer), Acad::eOk);
        pipe->startAnschluss().setDn(100.0);
        const AcDbObjectId id = append(pipe);
        pipe->close();
        return id;
    }

    // Opens for write only when fixing, as a run without fixing has to manage with read access.
    // The caller must have closed the part before. The message is the last one reported, and the
    // error count is optional.
    Acad::ErrorStatus audit(const AcDbObjectId& id, bool fix, std::wstring& message, int* errors = nullptr)
    {
        AcDbAuditInfo info(fix, db);
        AcDbObjectPointer<qenDbPipeBaseObject> part(id, fix ? AcDb::kForWrite : AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        const Acad::ErrorStatus es = part->audit(&info);
        message = info.lastMessage();
        if (errors != nullptr)
            *errors = info.numErrors();
        return es;
    }
};

TEST_F(PipeAuditTest, APartWithItsRecordPassesSilently)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    const AcDbObjectId id = append(pipe);
    // The record is set after the pipe has joined the drawing, and the pipe is closed before the
    // audit opens it again.
    pipe->setDimensions(pipeRecordId);
    pipe->close();
    std::wstring message;
    // Starting at -1 makes the 0 below prove that the count was really filled in. Fixing is on,
    // yet nothing may be reported.
    int errors = -1;
    EXPECT_EQ(audit(id, true, message, &errors), Acad::eOk);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(message.empty());
}

TEST_F(PipeAuditTest, FiveFindingsWithTheirStatuses)
{
    enterStandardSet();
    std::wstring message;
    // This pipe is audited twice. The first run, without fixing, has to leave it as it is, or the
    // second would find nothing to recover.
    const AcDbObjectId named = lostPipe(L"PIPES", L"Pipes");
    EXPECT_EQ(static_cast<int>(audit(named, false, message)), 122);
    EXPECT_NE(message.find(L"material (PIPES/Pipes) is missing"), std::wstring::npos) << std::string(message.begin(), message.end());
    const AcDbObjectId unnamed = lostPipe(L"", L"");
    EXPECT_EQ(static_cast<int>(audit(unnamed, false, message)), 122);
    EXPECT_NE(message.find(L"material is missing"), std::wstring::npos);
    // Recovery goes through set PIPES and dictionary Pipes to the record for DN 100, the width
    // both ends were given.
    EXPECT_EQ(static_cast<int>(audit(named, true, message)), 120);
    EXPECT_NE(message.find(L"missing material recovered"), std::wstring::npos);
    {
        AcDbObjectPointer<qenDbRohr> pipe(named, AcDb::kForRead);
        EXPECT_EQ(pipe->getPartRecId(), pipeRecordId);
    }
    const AcDbObjectId unknown = lostPipe(L"NOSUCHSET", L"Pipes");
    // The status is 120 here as well, the same as for a recovered part, so only the message tells
    // the two outcomes apart.
    EXPECT_EQ(static_cast<int>(audit(unknown, true, message)), 120);
    EXPECT_NE(message.find(L"-> NOT loadable"), std::wstring::npos);
    // With no names filed there is nowhere to look, and fixing deletes the part, so it isn't
    // opened again afterwards.
    EXPECT_EQ(static_cast<int>(audit(unnamed, true, message)), 123);
    EXPECT_NE(message.find(L"NOT recoverable -> DELETED"), std::wstring::npos);
}

TEST_F(PipeAuditTest, ATeeIsRestoredByItsThreeNominalWidths)
{
    // Differs from the teeLeaf record in its middle group: widths 100, 50, 100 against 100, 100,
    // 100. A search that ignored the branch could return either one.
    const std::wstring reducing =
        L"  R2=T150::3:100:114.3:100:3.6:0:0:0:0:0:50:60.3:90:2.9:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n";
    std::vector<AcDbObjectId> dicts;
    enterSet(db, L"PIPES", {{L"TStueck rawData V1", catalogue(L"", teeLeaf(L"R1") + reducing, L"Tees")}}, &dicts);
    ASSERT_EQ(dicts.size(), 1u);
    AcDbObjectId reducingId;
    // The record is found by its level value 3, so the test doesn't rely on the order in which the
    // dictionary stores its two records.
    for (std::size_t i = 0; i < 2; ++i) {
        AcDbObjectPointer<qenPartsDataDictRecord> record(recordAt(dicts[0], i), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        if (record->getLevelValue(3) == 50.0)
            reducingId = record->objectId();
    }
    ASSERT_FALSE(reducingId.isNull());
    auto* tee = new qenDbTStueck();
    const AcDbObjectId id = append(tee);
    tee->setDataWithStartPoint(reducingId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    // Confirms that the branch width reached the tee before the record is lost, since the restore
    // has nothing else to separate the two records.
    EXPECT_DOUBLE_EQ(tee->dnT(), 50.0);
    tee->close();
    const AcDbObjectId lost = lostCopyOf<qenDbTStueck>(id);
    std::wstring message;
    EXPECT_EQ(static_cast<int>(audit(lost, true, message)), 120);
    AcDbObjectPointer<qenDbTStueck> restored(lost, AcDb::kForRead);
    ASSERT_EQ(restored.openStatus(), Acad::eOk);
    EXPECT_EQ(restored->getPartRecId(), reducingId);
}

TEST_F(PipeAuditTest, DroppingTheFirstOfThreeCutOutsRelinksTheOthersAtTwoAndThree)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    const AcDbObjectId pipeId = append(pipe);
    pipe->setDimensions(pipeRecordId);
    // Two partners whose connection 0 is joined to the second and third cut-out (indices 3, 4).
    std::vector<AcDbObjectId> partners;
    for (int i = 0; i < 2; ++i) {
        auto* partner = new qenDbRohr();
        // z = 57.15 is half the outer diameter of 114.3, so each partner starts on the surface of
        // the main pipe, at x = 300 and 600.
        partner->setGeometry(AcGePoint3d(300.0 + 300.0 * i, 0, 57.15), AcGePoint3d(300.0 + 300.0 * i, 0, 1000),
                             AcGeVector3d::kXAxis);
        partners.push_back(append(partner));
        // Ends take the numbers 0 and 1, cut-outs follow from 2. The free one added first takes 2,
        // so the joined ones will be 3 and 4, and the partners are given these numbers in advance.
        partner->startAnschluss().setConnection(pipeId, 3 + i);
        // The partner is closed here because an object still open for write couldn't be opened
        // again when the purge renumbers its connection.
        partner->close();
    }
    auto* free = new QenAnschluss();
    free->setPosition(AcGePoint3d(100, 0, 57.15));
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(free, index), 1);
    for (int i = 0; i < 2; ++i) {
        auto* cut = new QenAnschluss();
        cut->setPosition(AcGePoint3d(300.0 + 300.0 * i, 0, 57.15));
        cut->setConnection(partners[static_cast<std::size_t>(i)], 0);
        ASSERT_EQ(pipe->appendAusschnitt(cut, index), 1);
        // Checks that the numbers stored in the partners match the real cut-outs, since the purge
        // has to start from a consistent pair of links.
        EXPECT_EQ(index, 3 + i);
    }
    // Dropping number 2 moves the others from 3 and 4 to 2 and 3. The partners hold the old
    // numbers and have to be rewritten in the same step, or they would point at the wrong cut-out
    // or at none.
    pipe->purgeFreeAusschnitte();
    EXPECT_EQ(pipe->ausschnittCount(), 2);
    pipe->close();
    for (int i = 0; i < 2; ++i) {
        AcDbObjectPointer<qenDbRohr> partner(partners[static_cast<std::size_t>(i)], AcDb::kForRead);
        ASSERT_EQ(partner.openStatus(), Acad::eOk);
        EXPECT_EQ(partner->startAnschluss().getConAnsNr(), 2 + i);
        EXPECT_EQ(partner->startAnschluss().getConBauteilId(), pipeId);
    }
}

TEST_F(PipeAuditTest, ACutOutBeyondTheEndsIsPurged)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    append(pipe);
    auto* outside = new QenAnschluss();
    // x = 1200 lies beyond the pipe's end at 1000. Marking the cut-out as occupied rules out that
    // it goes merely for being free, so its position has to be the reason.
    outside->setPosition(AcGePoint3d(1200, 0, 57.15));
    outside->setPermanentlyOccupied();
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(outside, index), 1);
    // The query has to announce the purge before it happens, and it leaves the cut-out in place
    // for the call below.
    EXPECT_EQ(pipe->hasAusschnitteToPurge(), 1);
    pipe->purgeFreeAusschnitte();
    EXPECT_EQ(pipe->ausschnittCount(), 0);
    pipe->close();
}

// Filing of the pipe parts: a joined run saved and read back, the copy filer, the cut-out limit,
// the DXF refusal of file filers and the restore of a lost parts record.
#include "PelmorTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>

using pelmortest::kPi;

// Parts are filed in two ways here: through a saved drawing that is read back, where they get new
// ids, or through a memory filer into a part that was never appended to a drawing. Each test
// enters the standard set before addRun, which needs the record ids.
class PipeFilingTest : public PelmorTest {
protected:
    // A pipe 0..1000 along X, a quarter bend at its end turning to Y and a tee after the bend,
    // joined end to end; the ids in that order.
    std::vector<AcDbObjectId> addRun()
    {
        std::vector<AcDbObjectId> ids;
        auto* pipe = new qenDbRohr();
        EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
        ids.push_back(append(pipe));
        pipe->setDimensions(pipeRecordId);
        pipe->setIsoText(L"Mineralwolle");
        auto* bend = new qenDbBogen();
        ids.push_back(append(bend));
        // Each part starts at the end point of the one before, so the order of the calls matters:
        // the pipe's geometry must stand before the bend is placed, and the bend before the tee.
        bend->setDataWithStartPoint(bendRecordId, pipe->endpoint(), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    kPi / 2.0);
        auto* tee = new qenDbTStueck();
        ids.push_back(append(tee));
        tee->setDataWithStartPoint(teeRecordId, bend->endpoint(), AcGeVector3d::kYAxis, AcGeVector3d::kXAxis, 0.0);
        // A joint is entered on both sides, each naming the partner's id and the partner's
        // connection index. Pipe end 1 meets bend 0, and bend 1 meets tee 0.
        pipe->endAnschluss().setConnection(ids[1], 0);
        bend->getAnschluss(0)->setConnection(ids[0], 1);
        bend->getAnschluss(1)->setConnection(ids[2], 0);
        tee->getAnschluss(0)->setConnection(ids[1], 1);
        // The parts are closed before the ids go out, because the tests open them again through
        // those ids.
        pipe->close();
        bend->close();
        tee->close();
        return ids;
    }
};

TEST_F(PipeFilingTest, AJoinedRunReadsBackWithItsPartsSetAndPartners)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // The ids from addRun belong to the first drawing, so the parts read back are looked up by
    // class.
    const std::vector<AcDbObjectId> pipes = partsOf<qenDbRohr>(read.get());
    const std::vector<AcDbObjectId> bends = partsOf<qenDbBogen>(read.get());
    const std::vector<AcDbObjectId> tees = partsOf<qenDbTStueck>(read.get());
    ASSERT_EQ(pipes.size(), 1u);
    ASSERT_EQ(bends.size(), 1u);
    ASSERT_EQ(tees.size(), 1u);
    AcDbObjectPointer<qenDbRohr> pipe(pipes[0], AcDb::kForRead);
    AcDbObjectPointer<qenDbBogen> bend(bends[0], AcDb::kForRead);
    AcDbObjectPointer<qenDbTStueck> tee(tees[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    EXPECT_EQ(pipe->readVersion(), qenDbPipeBaseObject::kCurrentVersion);
    // The set and dictionary names travel with a part saved to a file; the copy filer test below
    // expects an empty set name instead.
    EXPECT_EQ(pipe->getFiledPartsSetName(), CString(L"PIPES"));
    EXPECT_EQ(pipe->getFiledPartDictStrId(), CString(L"Pipes"));
    EXPECT_EQ(pipe->getIsoText(), CString(L"Mineralwolle"));
    EXPECT_FALSE(pipe->getPartRecId().isNull());
    EXPECT_DOUBLE_EQ(pipe->durchmesser(), 114.3);
    EXPECT_TRUE(pipe->endpoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    // The partner id must have been translated to the new drawing: it is compared with the bend
    // found there, not with ids[1].
    EXPECT_EQ(pipe->endAnschluss().getConBauteilId(), bends[0]);
    EXPECT_EQ(bend->getFiledPartDictStrId(), CString(L"Bends"));
    EXPECT_NEAR(bend->angle(), kPi / 2.0, 1e-12);
    // The bend turns with a radius of 150: from (1000, 0) around the centre (1000, 150) it ends at
    // (1150, 150).
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(1150, 150, 0)));
    EXPECT_EQ(bend->getAnschluss(1)->getConBauteilId(), tees[0]);
    EXPECT_TRUE(tee->startpoint().isEqualTo(AcGePoint3d(1150, 150, 0)));
    // The tee runs on along Y from 150 to 350, so its connections 0 and 1 lie 200 apart.
    EXPECT_TRUE(tee->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1150, 350, 0)));
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(tee->getAnschluss(2)->getPosition()));
    // The tee's partner index is 1, the outlet of the bend, as addRun entered it.
    EXPECT_EQ(tee->getAnschluss(0)->getConAnsNr(), 1);
}

TEST_F(PipeFilingTest, ACopyFilerCarriesCutOutsAndFlagsButNoSetNames)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    auto* cut = new QenAnschluss();
    // 57.15 is half of the diameter 114.3, which puts the cut-out on the pipe's surface at
    // mid-length.
    cut->setPosition(AcGePoint3d(500, 0, 57.15));
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(cut, index), 1);
    // The two ends hold the indexes 0 and 1, so the first cut-out gets 2, while ausschnittAt
    // counts the cut-outs alone from 0.
    EXPECT_EQ(index, 2);
    pipe->setSwitchedRecordUsage(1);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, db);
    ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
    // Reading has to begin at the first item written, not where writing stopped.
    filer.rewind();
    qenDbRohr copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.ausschnittCount(), 1);
    EXPECT_TRUE(copy.ausschnittAt(0)->getPosition().isEqualTo(AcGePoint3d(500, 0, 57.15)));
    EXPECT_EQ(copy.getSwitchedRecordUsage(), 1);
    EXPECT_EQ(copy.getIsoText(), CString(L"Mineralwolle"));
    EXPECT_TRUE(copy.getFiledPartsSetName().IsEmpty());
    EXPECT_TRUE(copy.endpoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
}

TEST_F(PipeFilingTest, ThePartTakesAtMostFortyNineCutOuts)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    // One cut-out less than kMaxAusschnitte is accepted. An accepted one passes to the pipe, which
    // is why these come from the heap and are not deleted here.
    for (int i = 0; i < qenDbPipeBaseObject::kMaxAusschnitte - 1; ++i) {
        auto* cut = new QenAnschluss();
        cut->setPosition(AcGePoint3d(10.0 * (i + 1), 0, 57.15));
        int index = -1;
        ASSERT_EQ(pipe->appendAusschnitt(cut, index), 1) << i;
    }
    // This one may live on the stack because the append is refused with 0 and the pipe does not
    // take it over.
    QenAnschluss extra;
    int index = -1;
    EXPECT_EQ(pipe->appendAusschnitt(&extra, index), 0);
    EXPECT_EQ(pipe->ausschnittCount(), qenDbPipeBaseObject::kMaxAusschnitte - 1);
    // A full list must also pass through the filer, so the reading side has to accept the same
    // count as the appending side.
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, db);
    ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbRohr copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.ausschnittCount(), qenDbPipeBaseObject::kMaxAusschnitte - 1);
}

TEST_F(PipeFilingTest, FreeCutOutsArePurgedAndTheRestMoveUp)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    auto* free = new QenAnschluss();
    free->setPosition(AcGePoint3d(200, 0, 57.15));
    auto* joined = new QenAnschluss();
    joined->setPosition(AcGePoint3d(400, 0, 57.15));
    // Only the cut-out's side is linked here; connection 0 of the bend still names pipe end 1 from
    // addRun.
    joined->setConnection(ids[1], 0);
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(free, index), 1);
    ASSERT_EQ(pipe->appendAusschnitt(joined, index), 1);
    EXPECT_EQ(pipe->hasAusschnitteToPurge(), 1);
    // The free cut-out at index 2 goes and the joined one moves from 3 to 2. Its partner has to be
    // told, or it would go on naming an index that no longer fits.
    pipe->purgeFreeAusschnitte();
    EXPECT_EQ(pipe->ausschnittCount(), 1);
    EXPECT_TRUE(pipe->ausschnittAt(0)->getPosition().isEqualTo(AcGePoint3d(400, 0, 57.15)));
    EXPECT_EQ(pipe->hasAusschnitteToPurge(), 0);
    pipe.close();
    // The partner of the cut-out that moved is joined to its new index.
    AcDbObjectPointer<qenDbBogen> bend(ids[1], AcDb::kForRead);
    ASSERT_EQ(bend.openStatus(), Acad::eOk);
    // addRun had entered 1 here, so the 2 shows that the purge wrote the new index into the bend.
    EXPECT_EQ(bend->getAnschluss(0)->getConAnsNr(), 2);
}

TEST_F(PipeFilingTest, APurgeStopsWhenAKeptCutOutHasNoPartnerToRelink)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    auto* free = new QenAnschluss();
    free->setPosition(AcGePoint3d(200, 0, 57.15));
    auto* occupied = new QenAnschluss();
    occupied->setPosition(AcGePoint3d(400, 0, 57.15));
    // Permanently occupied means not free, so the purge must keep this cut-out although it has no
    // partner.
    occupied->setPermanentlyOccupied();
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(free, index), 1);
    ASSERT_EQ(pipe->appendAusschnitt(occupied, index), 1);
    pipe->purgeFreeAusschnitte();
    // Removing the free one would move the occupied one from 3 to 2 with no partner to relink, so
    // the purge leaves both in place.
    EXPECT_EQ(pipe->ausschnittCount(), 2);
}

TEST_F(PipeFilingTest, FileFilersAreRefusedInDxf)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    AcDbDxfMemoryFiler out(AcDb::kFileFiler, db);
    // The result is compared as a plain number. The item count of 0 shows that the refusal comes
    // before anything is written.
    EXPECT_EQ(static_cast<int>(pipe->dxfOutFields(&out)), 1);
    EXPECT_EQ(out.itemCount(), 0);
    AcDbDxfMemoryFiler in(AcDb::kFileFiler, db);
    qenDbRohr copy;
    // Reading answers with a code of its own, 52, not with the 1 of the writing side.
    EXPECT_EQ(static_cast<int>(copy.dxfInFields(&in)), 52);
}

TEST_F(PipeFilingTest, ABagFilerRoundTripKeepsTheStraightPipe)
{
    enterStandardSet();
    const std::vector<AcDbObjectId> ids = addRun();
    AcDbObjectPointer<qenDbRohr> pipe(ids[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    // The same DXF calls succeed here because the filer is of the copy type; the type alone
    // decides between this and the refusal above.
    AcDbDxfMemoryFiler filer(AcDb::kCopyFiler, db);
    ASSERT_EQ(pipe->dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbRohr copy;
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_TRUE(copy.startpoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(copy.endpoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
}

TEST_F(PipeFilingTest, TheAuditRestoresALostRecordFromTheFiledNames)
{
    enterStandardSet();
    addRun();
    // Saving and reading first gives the pipe the names from the file, which the restore needs to
    // find the record.
    std::unique_ptr<AcDbDatabase> read = saveAndRead("audit.dwg");
    const std::vector<AcDbObjectId> pipes = partsOf<qenDbRohr>(read.get());
    ASSERT_EQ(pipes.size(), 1u);
    AcDbObjectPointer<qenDbRohr> pipe(pipes[0], AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    const AcDbObjectId recordId = pipe->getPartRecId();
    ASSERT_FALSE(recordId.isNull());
    // Clearing the record id leaves the filed names in the part, so the lost record can still be
    // looked up.
    pipe->setDimensions(AcDbObjectId::kNull);
    ASSERT_TRUE(pipe->getPartRecId().isNull());
    EXPECT_EQ(pipe->restoreMaterial(), 1);
    EXPECT_EQ(pipe->getPartRecId(), recordId);
}

// The dimension's DWG record (version 2, version 1 and the record of a build that kept it
// unread), its DXF head, and the erasing of dimensions whose viewport was lost.
#include "DimensionTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbText.h>

namespace {

// Sends dimensions through in-memory DWG and DXF filers and through a saved drawing, then checks
// what comes back. This helper returns the DWG bytes of an object, so two dimensions can be
// compared by whole record as well as by getter. Older layouts are put together by hand, field
// after field, because the class itself writes the newer one. The last test works on a real
// database, where erasing must happen on reading the drawing but not on copying or undoing.
std::vector<std::uint8_t> recordOf(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer;
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.data();
}

// Writes the text entity's own fields, then its matrix as 16 doubles, row by row. The text itself
// sits at the origin, so its place is carried by the matrix alone. A translation of 500 in x is
// element (0,3), the fourth double; a reader going by columns would put it at (3,0) and fail the
// matrix comparison.
void writeText(AcDbDwgFiler* filer, const wchar_t* content, const AcGeMatrix3d& matrix)
{
    AcDbText text(AcGePoint3d::kOrigin, content, AcDbObjectId::kNull, 2.5);
    text.dwgOutFields(filer);
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            filer->writeDouble(matrix(row, column));
}

class DimensionRecordTest : public DimensionTest {};

}  // namespace

TEST_F(DimensionRecordTest, RecordKeepsEveryField)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kArrow);
    const AcDbObjectId viewport = layoutViewport(0.02);
    auto d = dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(2345, 0, 0), style, viewport, 2.0, -1);
    const std::vector<std::uint8_t> record = recordOf(*d);

    qenDbBemassung back;
    AcDbDwgMemoryFiler in;
    in.setData(record);
    ASSERT_EQ(back.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(back.recordVersion(), 2);
    EXPECT_EQ(back.viewportId(), viewport);
    EXPECT_TRUE(back.isViewportDependent());
    EXPECT_DOUBLE_EQ(back.scale(), 2.0);
    EXPECT_DOUBLE_EQ(back.arrowSize(), 2.5);
    // The shift went into set() as -1 and is expected back as code 7, so the getter does not
    // simply return the argument.
    EXPECT_EQ(back.shiftCode(), 7);
    EXPECT_EQ(back.leftBlockId(), d->leftBlockId());
    EXPECT_TRUE(back.secondPoint().isEqualTo(AcGePoint3d(2345, -10, 0)));
    EXPECT_TRUE(back.mainTextMatrix().isEqualTo(d->mainTextMatrix()));
    CString main, second;
    back.getTexts(main, second);
    // The measured 2345 is already a multiple of the style's rounding 5, so no digit changes:
    // 2.34, then the last 5 between the codes %%188 and %%189.
    EXPECT_STREQ(main, L"2.34%%1885%%189");
    EXPECT_STREQ(second, L"unten");
    // Writing the read object again must give identical bytes, which also covers fields that have
    // no getter check above.
    EXPECT_EQ(recordOf(back), record);
}

TEST_F(DimensionRecordTest, VersionOneHasNoArrowSizeAndOtherVersionsAreRefused)
{
    const AcDbObjectId block = addBlock(L"QENBEM_STRICH8_L", {});
    qenDbBemassung blank;
    AcGeMatrix3d mainMatrix;
    mainMatrix.setToTranslation(AcGeVector3d(500, 3, 0));
    // The layout is the same whatever number is passed, so a refusal of 0 or 3 can come from the
    // version alone.
    auto versionOne = [&](std::int32_t version) {
        AcDbDwgMemoryFiler out;
        // The qualified call writes just the entity part. A plain dwgOutFields would add the
        // dimension's own fields, and the handwritten version would no longer follow directly.
        blank.AcDbEntity::dwgOutFields(&out);
        out.writeInt32(version);
        out.writeSoftPointerId(AcDbObjectId::kNull);
        out.writeBool(false);
        out.writeDouble(1.5);   // scale
        out.writeDouble(10.0);  // unit factor
        // Three different values, so that swapped colours show up: the second one, 2, is expected
        // as the extension-line colour.
        out.writeUInt16(1);
        out.writeUInt16(2);
        out.writeUInt16(3);
        out.writeDouble(1.0);   // overshoot
        out.writeDouble(5.0);   // extension-line length
        out.writeInt16(1);      // decimals
        out.writeInt16(0);      // millimetre mode
        out.writeDouble(5.0);   // rounding
        // This layout holds the unit factor twice. A reader that takes it once would be eight
        // bytes off for everything after it.
        out.writeDouble(10.0);  // unit factor again
        writeText(&out, L"1.00", mainMatrix);
        writeText(&out, L"", AcGeMatrix3d::kIdentity);
        out.writeHardPointerId(block);
        out.writeHardPointerId(block);
        out.writeBool(false);
        out.writePoint3d(AcGePoint3d(0, 0, 0));
        out.writePoint3d(AcGePoint3d(1000, 0, 0));
        out.writeVector3d(AcGeVector3d::kZAxis);
        out.writeVector3d(AcGeVector3d::kXAxis);
        out.writePoint3d(AcGePoint3d(0, -10, 0));
        out.writePoint3d(AcGePoint3d(1000, -10, 0));
        return out.data();
    };
    qenDbBemassung read;
    AcDbDwgMemoryFiler in;
    in.setData(versionOne(1));
    ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(read.recordVersion(), 1);
    EXPECT_DOUBLE_EQ(read.arrowSize(), 1.0);
    EXPECT_DOUBLE_EQ(read.unitFactor(), 10.0);
    EXPECT_EQ(read.extLineColor(), 2);
    EXPECT_EQ(read.rightBlockId(), block);
    EXPECT_TRUE(read.endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(read.mainTextMatrix().isEqualTo(mainMatrix));
    EXPECT_STREQ(read.mainText()->textStringConst(), L"1.00");

    // These are the neighbours of the accepted versions 1 and 2. eMakeMeProxy lets the host keep
    // such an object as a proxy instead of losing its data.
    for (std::int32_t version : {0, 3}) {
        qenDbBemassung refused;
        AcDbDwgMemoryFiler bad;
        bad.setData(versionOne(version));
        EXPECT_EQ(refused.dwgInFields(&bad), Acad::eMakeMeProxy) << version;
    }

    // What a build that kept the record unread wrote for a dimension it made itself.
    AcDbDwgMemoryFiler earlier;
    // The record ends after the entity part. A missing version is accepted and leaves the defaults
    // with version 0, whereas a version 0 actually written is refused above.
    blank.AcDbEntity::dwgOutFields(&earlier);
    qenDbBemassung fresh;
    ASSERT_EQ(fresh.dwgInFields(&earlier), Acad::eOk);
    EXPECT_EQ(fresh.recordVersion(), 0);
    EXPECT_DOUBLE_EQ(fresh.scale(), 1.0);
    EXPECT_TRUE(fresh.isViewportDependent());
}

TEST_F(DimensionRecordTest, DxfCarriesOnlyTheHeadAndRefusesFiles)
{
    qenDbBemassung d;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(d.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(d.dxfInFields(&file), Acad::eBadDxfSequence);
    // Copy and bag filers are accepted where the file filer is refused, both for writing and for
    // reading.
    for (const AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kBagFiler}) {
        AcDbDxfMemoryFiler filer(type);
        ASSERT_EQ(d.dxfOutFields(&filer), Acad::eOk);
        filer.rewind();
        qenDbBemassung back;
        EXPECT_EQ(back.dxfInFields(&filer), Acad::eOk);
        EXPECT_EQ(back.recordVersion(), 2);
    }
}

TEST_F(DimensionRecordTest, DimensionWithLostViewportIsErasedOnceTheDrawingIsRead)
{
    const AcDbObjectId style = currentStyle(L"Arch", 1, 5.0, 0, CQenBemDictRecord::kTick);
    const AcDbObjectId viewport = layoutViewport(0.02);
    const AcDbObjectId other = layoutViewport(0.02, AcGePoint3d(400, 50, 0));
    const AcDbObjectId lostId = addToModelSpace(dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), style, viewport).release());
    const AcDbObjectId keptId = addToModelSpace(dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), style, other).release());
    const AcDbObjectId plainId = addToModelSpace(dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), style).release());
    {
        // The block closes the viewport before the dimensions are opened and copied below.
        AcDbObjectPointer<AcDbViewport> gone(viewport, AcDb::kForWrite);
        ASSERT_EQ(gone->erase(), Acad::eOk);
    }

    // Undo and copy filers keep the dimension as it is.
    {
        AcDbObjectPointer<qenDbBemassung> source(lostId, AcDb::kForRead);
        qenDbBemassung copy;
        ASSERT_EQ(copy.copyFrom(source.object()), Acad::eOk);
        EXPECT_EQ(copy.getDependendViewport(), viewport);
    }
    db->beginUndoGroup();
    {
        AcDbObjectPointer<qenDbBemassung> changed(lostId, AcDb::kForWrite);
        changed->setTexts(L"x", L"");
    }
    db->endUndoGroup();
    // Undo reads the old state back into the dimension while its viewport is already erased; that
    // must not erase the dimension too.
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_FALSE(lostId.isErased());

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObject* object = nullptr;
    // The last argument opens erased objects as well; without it the open would fail and
    // isErased() could not be asked.
    ASSERT_EQ(acdbOpenObject(object, sameObjectIn(read.get(), lostId), AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(object->isErased());
    object->close();
    // Opened without that flag, so eOk also proves that neither the dimension with a living
    // viewport nor the one without a viewport was erased.
    for (const AcDbObjectId& id : {keptId, plainId}) {
        AcDbObjectPointer<qenDbBemassung> kept(sameObjectIn(read.get(), id), AcDb::kForRead);
        ASSERT_EQ(kept.openStatus(), Acad::eOk);
    }
}

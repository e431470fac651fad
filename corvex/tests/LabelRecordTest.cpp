// The label's DWG record: versions 1 to 6, the extra scale as a variable, the owned objects of
// version 4, and the label whose viewport is lost when its drawing is read.
#include "LabelTestFixture.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>

#include <cwchar>

namespace {

// Files only the generic entity fields.
class HostEntityFields : public AcDbEntity {
public:
    HostEntityFields() = default;
};

// A label record of the version with the fields every version has; more() adds what follows.
struct OldRecord {
    // One filer serves both directions: the constructor and the tests append to it, and
    // forReading() rewinds it for the label to read.
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
    // The version goes into the record only as a number; the fields written here are the same for
    // 1 and 4. A test for a later version has to append that version's extra fields itself, in
    // reading order, before it calls forReading().
    explicit OldRecord(int version, const AcDbObjectId& block)
    {
        // The generic entity fields have to come first, since a label's record begins with them
        // and its version number follows.
        HostEntityFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        // Both soft pointers stay null, so nothing read from such a record can point to a
        // referenced object or a viewport; the label block is the one real reference.
        filer.writeSoftPointerId(AcDbObjectId::kNull);
        filer.writeSoftPointerId(AcDbObjectId::kNull);
        filer.writeHardPointerId(block);
        // The count of variables, then one name and value pair. A larger count would make the
        // reader take the points below for strings.
        filer.writeInt32(1);
        filer.writeString(std::wstring(L"NAME"));
        filer.writeString(std::wstring(L"Pumpe"));
        filer.writePoint3d(AcGePoint3d(1, 2, 0));
        filer.writePoint3d(AcGePoint3d(3, 4, 0));
        filer.writeVector3d(AcGeVector3d(2, 0, 0));
        filer.writeVector3d(AcGeVector3d(0, 2, 0));
        filer.writePoint3d(AcGePoint3d::kOrigin);
        filer.writeVector3d(AcGeVector3d::kXAxis);
        filer.writeVector3d(AcGeVector3d::kYAxis);
        // Writes a 4 x 4 identity matrix: i % 5 is 0 for 0, 5, 10 and 15, which are the diagonal
        // elements.
        for (int i = 0; i < 16; ++i)
            filer.writeDouble(i % 5 == 0 ? 1.0 : 0.0);
        // The 5 comes back as flags() and the 1.5 below as glyphSizeFactor() in the version 1
        // test, so changing them here means changing the expectations there.
        filer.writeInt32(5);
        filer.writeInt32(2);
        filer.writeDouble(1.5);
    }
    // The pointer leads into this record, so the record must outlive the read. Nothing may be
    // appended after this call, because the filer then stands at the start.
    AcDbDwgFiler* forReading()
    {
        filer.rewind();
        return &filer;
    }
};

// Gives the raw bytes of a label's record, so that two labels can be compared whole, including
// fields that have no accessor.
std::vector<std::uint8_t> recordOf(const qenDbLabel& label)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(label.dwgOutFields(&filer), Acad::eOk);
    return filer.data();
}

// Sends the label through memory into a new label that belongs to no drawing. The checks are
// EXPECT and not ASSERT because ASSERT can't be used in a function that returns a value.
std::unique_ptr<qenDbLabel> readBack(const qenDbLabel& label)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(label.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    auto back = std::make_unique<qenDbLabel>();
    EXPECT_EQ(back->dwgInFields(&filer), Acad::eOk);
    return back;
}

class LabelRecordTest : public LabelTest {};

}  // namespace

TEST_F(LabelRecordTest, ExtraScaleTravelsAsAVariable)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    auto plain = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    // A scale of 1 is the default and leaves no variable in the record; the reader gets 1.0 from
    // its absence.
    EXPECT_EQ(readBack(*plain)->variables().count(L"EXTRA_SCALE"), 0u);
    EXPECT_DOUBLE_EQ(readBack(*plain)->extraScale(), 1.0);

    plain->setExtraScale(2.0);
    const std::unique_ptr<qenDbLabel> back = readBack(*plain);
    ASSERT_EQ(back->variables().count(L"EXTRA_SCALE"), 1u);
    // The variable is text with two decimals, so 2.0 travels as "2.00" and is parsed again on
    // reading.
    EXPECT_EQ(back->variables().at(L"EXTRA_SCALE"), CString(L"2.00"));
    EXPECT_DOUBLE_EQ(back->extraScale(), 2.0);
    EXPECT_EQ(back->recordVersion(), qenDbLabel::kCurrentVersion);

    // Back to 1: the variable left from before does not bring the old scale back.
    back->setExtraScale(1.0);
    // The second trip starts from the label that was read, since that one holds the EXTRA_SCALE
    // variable; the first label was never given it by a read.
    const std::unique_ptr<qenDbLabel> again = readBack(*back);
    EXPECT_DOUBLE_EQ(again->extraScale(), 1.0);
    EXPECT_EQ(again->variables().count(L"EXTRA_SCALE"), 0u);
}

TEST_F(LabelRecordTest, CurrentRecordKeepsEveryField)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId viewport = layoutViewport(0.02);
    // B has an empty value on purpose: the count of 2 further down shows that an empty variable is
    // filed and not dropped.
    auto original = label(block, AcGePoint3d(5, 6, 0), AcGePoint3d(1, 1, 0), {{L"NAME", L"Pumpe"}, {L"B", L""}});
    original->setViewportDependency(viewport);
    original->setFlags(qenDbLabel::kShowPointer | qenDbLabel::kFollowComponent);
    original->setGlyph(qenDbLabel::kTick, 2.5);
    original->setDataIndex(7);
    // Content has to exist before the label is filed; otherwise the check for travelling content
    // would have nothing to find in the record.
    ASSERT_TRUE(original->buildContent());
    ASSERT_EQ(original->contentTextCount(), 1);

    const std::unique_ptr<qenDbLabel> back = readBack(*original);
    // Comparing the bytes of both records also covers fields that the single checks below don't
    // name.
    EXPECT_EQ(recordOf(*back), recordOf(*original));
    EXPECT_EQ(back->getDependendViewport(), viewport);
    EXPECT_EQ(back->getDataIndex(), 7);
    EXPECT_EQ(back->glyphKind(), qenDbLabel::kTick);
    EXPECT_EQ(back->variables().size(), 2u);
    ASSERT_EQ(back->contentTextCount(), 1) << "the content travels with the record";
    EXPECT_STREQ(back->contentText(0)->textStringConst(), L"Pumpe");
    EXPECT_TRUE(back->viewportTransform().isEqualTo(original->viewportTransform()));

    // A later version is refused.
    AcDbDwgMemoryFiler later(AcDb::kCopyFiler);
    // The record ends right after the version number 7, so the refusal has to come from that
    // number alone, before a further field is asked for.
    HostEntityFields base;
    base.dwgOutFields(&later);
    later.writeInt32(7);
    later.rewind();
    qenDbLabel refused;
    EXPECT_EQ(refused.dwgInFields(&later), Acad::eMakeMeProxy);
}

TEST_F(LabelRecordTest, VersionOneReadsWithTheDefaultsOfLaterFields)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // Nothing is added after the common fields. The reader must stop there for version 1 and leave
    // viewport dependency, data index and content at their defaults.
    OldRecord record(1, block);
    qenDbLabel label;
    ASSERT_EQ(label.dwgInFields(record.forReading()), Acad::eOk);
    // The label remembers the version it was read from; it isn't raised to the current one by
    // reading.
    EXPECT_EQ(label.recordVersion(), 1);
    EXPECT_FALSE(label.isViewportDependent());
    EXPECT_EQ(label.getDataIndex(), -1);
    EXPECT_EQ(label.contentTextCount(), 0);
    EXPECT_EQ(label.flags(), 5);
    EXPECT_DOUBLE_EQ(label.glyphSizeFactor(), 1.5);
    EXPECT_EQ(label.labelBlockId(), block);
    // The content comes at the next draw.
    AcGiRecording recording;
    // Drawing finds no content and builds it from the label block: "<<NAME>>" with the record's
    // variable NAME gives "Pumpe".
    recording.draw(&label);
    ASSERT_EQ(label.contentTextCount(), 1);
    EXPECT_STREQ(label.contentText(0)->textStringConst(), L"Pumpe");
}

TEST_F(LabelRecordTest, VersionFourTurnsOwnedObjectsIntoContent)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    // The default text and the tag differ so that the test can tell which one becomes the content;
    // it is the tag.
    auto* definition = new AcDbAttributeDefinition(AcGePoint3d(1, 2, 0), L"default", L"TAG", L"prompt");
    definition->setHeight(2.5);
    definition->setRotation(0.5);
    const AcDbObjectId definitionId = addToModelSpace(definition);
    // A text with nothing in it must not turn into content, yet its object has to go like the
    // others.
    const AcDbObjectId emptyText = addToModelSpace(text(L""));
    const AcDbObjectId kept = addToModelSpace(text(L"kept"));
    auto* multi = new AcDbMText();
    multi->setContents(L"multi");
    const AcDbObjectId multiId = addToModelSpace(multi);

    OldRecord record(4, block);
    // The fields that version 4 has beyond the common ones: viewport dependency, data index 3, the
    // number of owned objects and then their ids. The count of 4 must match the loop below.
    record.filer.writeBool(true);
    record.filer.writeInt32(3);
    record.filer.writeInt32(4);
    for (const AcDbObjectId& id : {definitionId, emptyText, kept, multiId})
        record.filer.writeHardOwnershipId(id);
    qenDbLabel label;
    // Reading changes the drawing as well: the owned objects are turned into content of the label
    // and then erased.
    ASSERT_EQ(label.dwgInFields(record.forReading()), Acad::eOk);
    // The dependency is a field of its own: it is true here although the record names no viewport.
    EXPECT_TRUE(label.isViewportDependent());
    EXPECT_EQ(label.getDataIndex(), 3);
    // Four objects give two texts, the attribute definition and "kept", in the order of their ids.
    // The empty text is dropped and the multiline text is counted apart.
    ASSERT_EQ(label.contentTextCount(), 2);
    EXPECT_STREQ(label.contentText(0)->textStringConst(), L"TAG");
    EXPECT_DOUBLE_EQ(label.contentText(0)->height(), 2.5);
    EXPECT_DOUBLE_EQ(label.contentText(0)->rotation(), 0.5);
    EXPECT_STREQ(label.contentText(1)->textStringConst(), L"kept");
    ASSERT_EQ(label.contentMTextCount(), 1);
    EXPECT_STREQ(label.contentMText(0)->contentsConst(), L"multi");
    // The empty text is erased too, although it left no content, so no object stays behind without
    // an owner.
    for (const AcDbObjectId& id : {definitionId, emptyText, kept, multiId})
        EXPECT_TRUE(id.isErased());
}

TEST_F(LabelRecordTest, LabelWithLostViewportIsErasedOnceTheDrawingIsRead)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId viewport = layoutViewport(0.02);
    // A second viewport that stays, for a label that must survive the same reading.
    const AcDbObjectId other = layoutViewport(0.02, AcGePoint3d(400, 50, 0));
    auto lost = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    lost->setViewportDependency(viewport);
    auto kept = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    kept->setViewportDependency(other);
    // The drawing takes over the label, so from here on it is reached through its id.
    const AcDbObjectId lostId = addToModelSpace(lost.release());
    const AcDbObjectId keptId = addToModelSpace(kept.release());
    {
        // The viewport is erased after both labels are in the drawing, which leaves the first
        // label with the id of an erased object. The block closes the viewport before the labels
        // are opened.
        AcDbObjectPointer<AcDbViewport> gone(viewport, AcDb::kForWrite);
        ASSERT_EQ(gone->erase(), Acad::eOk);
    }

    // An undo or copy filer keeps the label as it is.
    {
        AcDbObjectPointer<qenDbLabel> source(lostId, AcDb::kForRead);
        qenDbLabel copy;
        // The copy keeps the id of the erased viewport: losing a viewport has no effect while a
        // label is merely copied in memory.
        ASSERT_EQ(copy.copyFrom(source.object()), Acad::eOk);
        EXPECT_EQ(copy.getDependendViewport(), viewport);
    }
    db->beginUndoGroup();
    {
        AcDbObjectPointer<qenDbLabel> changed(lostId, AcDb::kForWrite);
        // Any change would do; it makes the undo below read the label's earlier state back while
        // its viewport is already erased.
        changed->setDataIndex(4);
    }
    db->endUndoGroup();
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_FALSE(lostId.isErased());

    // Saving and reading the file is the path on which the lost viewport counts.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // Ids belong to one database, so the label has to be looked up again in the drawing that was
    // read.
    AcDbObjectId readLost = sameObjectIn(read.get(), lostId);
    AcDbObject* object = nullptr;
    // The last argument lets an erased object be opened. Without it the open would fail and the
    // state of the label couldn't be checked.
    ASSERT_EQ(acdbOpenObject(object, readLost, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(object->isErased());
    // The erased label has also dropped its dependency, so it no longer claims a viewport that
    // isn't there.
    EXPECT_FALSE(qenDbLabel::cast(object)->isViewportDependent());
    object->close();
    AcDbObjectPointer<qenDbLabel> readKept(sameObjectIn(read.get(), keptId), AcDb::kForRead);
    ASSERT_EQ(readKept.openStatus(), Acad::eOk);
    EXPECT_TRUE(readKept->isViewportDependent());
}

TEST_F(LabelRecordTest, DxfRecordsServeEveryFilerButFiles)
{
    // Both classes follow the same rules, so one loop checks them. The name is the subclass marker
    // expected in the DXF data, and the version is the number expected among its 32-bit integers.
    const struct {
        const wchar_t* name;
        std::unique_ptr<AcDbObject> object;
        int version;
    } classes[] = {{L"qenDbLabel", std::make_unique<qenDbLabel>(), qenDbLabel::kCurrentVersion},
                   {L"qenLabelManager", std::make_unique<qenLabelManager>(), qenLabelManager::kCurrentVersion}};
    for (const auto& c : classes) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
        ASSERT_EQ(c.object->dxfOutFields(&copy), Acad::eOk);
        bool marker = false, version = false;
        resbuf* items = copy.items();
        for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
            // The marker and the version may stand anywhere in the chain; the flags stay set once
            // a matching item was seen.
            marker = marker || (rb->restype == AcDb::kDxfSubclass && std::wcscmp(rb->resval.rstring, c.name) == 0);
            version = version || (rb->restype == AcDb::kDxfInt32 && rb->resval.rlong == c.version);
            // A later version is refused.
            if (rb->restype == AcDb::kDxfInt32)
                rb->resval.rlong = c.version + 1;
        }
        EXPECT_TRUE(marker);
        EXPECT_TRUE(version);
        copy.setItems(items);
        acutRelRb(items);
        // The new object comes from the class descriptor, so the loop needs no knowledge of the
        // concrete type.
        std::unique_ptr<AcDbObject> read(AcDbObject::cast(c.object->isA()->create()));
        EXPECT_EQ(read->dxfInFields(&copy), Acad::eMakeMeProxy);

        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        EXPECT_EQ(c.object->dxfOutFields(&file), Acad::eNotImplementedYet);
        // A file filer is refused before anything is written, so not even the generic fields are
        // left behind as half a record.
        EXPECT_EQ(file.items(), nullptr);
        EXPECT_EQ(read->dxfInFields(&file), Acad::eBadDxfSequence);
    }
}

TEST_F(LabelRecordTest, NewReferencesWithoutViewportKeepTheLabelsViewport)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId viewport = layoutViewport(0.02);
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    l->setViewportDependency(viewport);
    const AcDbObjectId id = addToModelSpace(l.release());
    {
        AcDbObjectPointer<qenDbLabel> changed(id, AcDb::kForWrite);
        // The null id in second place stands for no viewport. It must not overwrite the dependency
        // set before, while the transform becomes the identity.
        changed->setReferences(addLine(), AcDbObjectId::kNull);
        EXPECT_EQ(changed->getDependendViewport(), viewport);
        EXPECT_TRUE(changed->viewportTransform().isEqualTo(AcGeMatrix3d::kIdentity));
    }
    // Still a label of a viewport that is there: kept when the drawing is read.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObjectPointer<qenDbLabel> back(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    // The viewport is compared through its counterpart in the drawing that was read, since the old
    // id means nothing there.
    EXPECT_EQ(back->getDependendViewport(), sameObjectIn(read.get(), viewport));
}

TEST_F(LabelRecordTest, CloneFilersNeverEraseALabelWhoseViewportStaysBehind)
{
    const AcDbObjectId block = addBlock(L"LB", {text(L"<<NAME>>")});
    const AcDbObjectId viewport = layoutViewport(0.02);
    auto l = label(block, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, {{L"NAME", L"x"}});
    l->setViewportDependency(viewport);
    const AcDbObjectId id = addToModelSpace(l.release());

    // Into another drawing without its viewport.
    AcDbDatabase other(true);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(other.getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId space;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space), Acad::eOk);
    table->close();
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(id);
    // Only the label's id is in the list, so its viewport isn't cloned along and the clone has
    // none in the new drawing.
    ASSERT_EQ(other.wblockCloneObjects(ids, space, map, AcDb::kDrcIgnore), Acad::eOk);
    // The pair is looked up by the source id; compute() fills in the id of the clone.
    AcDbIdPair pair(id, AcDbObjectId::kNull, true);
    ASSERT_TRUE(map.compute(pair));
    AcDbObject* clone = nullptr;
    // Opened even if erased, so that a wrongly erased clone shows up in the check below and not as
    // a failed open.
    ASSERT_EQ(acdbOpenObject(clone, pair.value(), AcDb::kForRead, true), Acad::eOk);
    EXPECT_FALSE(clone->isErased());
    clone->close();
    // The source must be untouched as well, since cloning also files the original.
    EXPECT_FALSE(id.isErased());
}

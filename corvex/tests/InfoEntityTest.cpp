// The info marker: its record (field order, older files), the recording through a save and into
// its sound file, the cursor test, the animations and the geometry.
#include "CorvexAppFixture.h"

#include "corvex/annotation/qenDbInfoEntity.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>
#include <halcore/CRegUtil.h>
#include <win/Path.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every byte value three times: bytes above 127 are filed as negative Int8 items.
std::vector<std::uint8_t> soundBytes()
{
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// A file that cannot be opened gives an empty vector, which the comparisons with soundBytes then
// report as a difference.
std::vector<std::uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path nativeOf(const CString& path) { return fs::path(qenwin::toNativePath(path.GetString())); }

// Files the object into memory, so that two records can be compared byte by byte. The check does
// not abort, and whatever was written before a failure is still returned.
std::vector<std::uint8_t> recordOf(const AcDbObject& object, AcDb::FilerType type = AcDb::kCopyFiler)
{
    AcDbDwgMemoryFiler filer(type);
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.data();
}

// The record of a marker with the default values up to its geometry, as an earlier build of the
// module kept it: entity fields, version, info and animate type 0, colours, thicknesses, flow.
void writeDefaultHead(AcDbDwgMemoryFiler& filer, const qenDbInfoEntity& marker)
{
    // The qualified call bypasses the marker's own override and files just the base entity part;
    // the marker's fields follow by hand.
    EXPECT_EQ(marker.AcDbEntity::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(1);
    filer.writeUInt8(0);
    filer.writeUInt8(0);
    // The two blink colours come first, then the flow colour. The order and the integer widths of
    // all these writes are the file format, so changing one breaks the reading of stored drawings.
    for (const std::int32_t value : {1, 2, 4})
        filer.writeInt32(value);
    filer.writeInt16(15);
    filer.writeInt16(50);
    filer.writeDouble(1.0);
    filer.writeDouble(5.0);
}

AcGePoint3dArray pointsOf(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : list)
        points.append(p);
    return points;
}

class InfoEntity : public CorvexAppTest {
protected:
    void SetUp() override
    {
        // The module is loaded after the base set-up and before any marker is made. A fatal
        // failure here keeps the test body from running.
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    // The recording as a file of the test.
    CString soundFile()
    {
        const fs::path path = qentest::testPath("sound.wav");
        const std::vector<std::uint8_t> bytes = soundBytes();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return CString(path.wstring().c_str());
    }

    // A polyline marker (0,0)-(2,0)-(2,2) of colour 7 with the animate type, in model space.
    AcDbObjectId polylineMarker(int animateType)
    {
        auto* marker = new qenDbInfoEntity();
        marker->setColorIndex(7);
        // Info type 1 is drawn from its points, as the default type 0 is; type 2 uses the circle
        // and type 3 a referenced element.
        marker->setInfoType(1);
        marker->setAnimateType(animateType);
        marker->setPoints(pointsOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
        return addToModelSpace(marker);
    }

    // The points of the one polyline the marker draws; empty when it draws none.
    static std::vector<AcGePoint3d> drawnPolyline(qenDbInfoEntity* marker)
    {
        // Draws the marker into a recording and returns the first polyline found, so the tests see
        // the animated shape and not the stored points.
        AcGiRecording recording;
        recording.draw(marker);
        const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
        return lines.empty() ? std::vector<AcGePoint3d>() : lines.front()->points;
    }
};

}  // namespace

TEST_F(InfoEntity, RecordHoldsItsFieldsInOrderAndOlderFilesReadBack)
{
    qenDbInfoEntity marker;
    // Each value set here differs from its default, so a field that is skipped or left at its
    // default shows up in the comparison.
    marker.setInfoType(2);
    marker.setAnimateType(1);
    marker.setBlinkColors(3, 5);
    marker.setFlowColor(6);
    marker.setThicknesses(AcDb::kLnWt030, AcDb::kLnWt070);
    marker.setFlowStep(0.5);
    marker.setFlowLength(8.0);
    marker.setCircle(AcGePoint3d(1, 2, 3), 4.0, AcGeVector3d::kYAxis);
    ASSERT_EQ(marker.appendAudioData(soundFile()), Acad::eOk);

    // The record as an earlier build of the module kept it, written item by item.
    AcDbDwgMemoryFiler expected;
    ASSERT_EQ(marker.AcDbEntity::dwgOutFields(&expected), Acad::eOk);
    expected.writeInt32(1);
    expected.writeUInt8(2);
    expected.writeUInt8(1);
    expected.writeInt32(3);
    expected.writeInt32(5);
    expected.writeInt32(6);
    expected.writeInt16(30);
    expected.writeInt16(70);
    expected.writeDouble(0.5);
    expected.writeDouble(8.0);
    expected.writePoint3d(AcGePoint3d(1, 2, 3));
    expected.writeDouble(4.0);
    expected.writeVector3d(AcGeVector3d::kYAxis);
    const std::vector<std::uint8_t> bytes = soundBytes();
    // The recording is filed as a byte count, here 768 for three rounds of 256 values, followed by
    // one Int8 item per byte. A byte of 200 is filed as -56.
    expected.writeUInt32(static_cast<std::uint32_t>(bytes.size()));
    for (const std::uint8_t b : bytes)
        expected.writeInt8(static_cast<std::int8_t>(b));
    EXPECT_EQ(recordOf(marker), expected.data());

    // Polyline and reference forms.
    qenDbInfoEntity polyline;
    polyline.setPoints(pointsOf({{0, 0, 0}, {5, 0, 0}}));
    AcDbDwgMemoryFiler polylineRecord;
    writeDefaultHead(polylineRecord, polyline);
    // A polyline files its point count before the points, where the circle form files centre,
    // radius and normal.
    polylineRecord.writeInt32(2);
    polylineRecord.writePoint3d(AcGePoint3d(0, 0, 0));
    polylineRecord.writePoint3d(AcGePoint3d(5, 0, 0));
    // A marker without a recording still files the length 0.
    polylineRecord.writeUInt32(0);
    EXPECT_EQ(recordOf(polyline), polylineRecord.data());

    // Each handwritten record is read into a fresh marker. Reaching the end proves that no item
    // was left unread, and filing the marker again has to give the same bytes.
    for (AcDbDwgMemoryFiler* older : {&expected, &polylineRecord}) {
        qenDbInfoEntity back;
        older->rewind();
        ASSERT_EQ(back.dwgInFields(older), Acad::eOk);
        EXPECT_TRUE(older->atEnd());
        EXPECT_EQ(recordOf(back), older->data());
    }
}

TEST_F(InfoEntity, RecordingSurvivesSaveAndReopenAndGoesUnchangedToAFileOfItsOwn)
{
    auto* marker = new qenDbInfoEntity();
    marker->setInfoType(2);
    marker->setCircle(AcGePoint3d(10, 10, 0), 5.0, AcGeVector3d::kZAxis);
    ASSERT_EQ(marker->appendAudioData(soundFile()), Acad::eOk);
    const AcDbObjectId id = addToModelSpace(marker);

    // The reopened drawing is a second database, so the old id cannot be used in it and is
    // translated. The database is declared before the pointer, which therefore closes its object
    // before the database is destroyed.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObjectPointer<qenDbInfoEntity> back(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    ASSERT_TRUE(back->hasAudioData());
    CString first, second;
    // Each call writes the stored bytes to a new file and returns its path; the recording stays in
    // the marker, so a second call works as well.
    ASSERT_TRUE(back->prepareAudioData(first));
    ASSERT_TRUE(back->prepareAudioData(second));
    EXPECT_EQ(fileBytes(nativeOf(first)), soundBytes());
    EXPECT_EQ(fileBytes(nativeOf(second)), soundBytes());

    // Unique files in a folder of this run only, never the shared fixed name.
    EXPECT_NE(first, second);
    EXPECT_NE(nativeOf(first).filename(), "TempSound.wav");
    const fs::path folder = nativeOf(first).parent_path();
    EXPECT_EQ(folder, nativeOf(second).parent_path());
    EXPECT_NE(folder, nativeOf(CRegUtil::getWindowsTempPath()));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits. What remains must give access to the owner alone, since
    // the recordings come from the user's drawing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InfoEntity, UnreadableRecordingFileLeavesTheOldOne)
{
    qenDbInfoEntity marker;
    EXPECT_FALSE(marker.hasAudioData());
    ASSERT_EQ(marker.appendAudioData(soundFile()), Acad::eOk);
    // The failed call must not touch the stored bytes, so the new file has to be read successfully
    // before the old recording is replaced.
    EXPECT_EQ(marker.appendAudioData(CString(qentest::testPath("missing.wav").wstring().c_str())),
              Acad::eInvalidInput);
    ASSERT_TRUE(marker.hasAudioData());
    CString path;
    ASSERT_TRUE(marker.prepareAudioData(path));
    EXPECT_EQ(fileBytes(nativeOf(path)), soundBytes());
}

TEST_F(InfoEntity, AudioLengthBeyondTheRecordIsRefused)
{
    qenDbInfoEntity marker;
    AcDbDwgMemoryFiler filer;
    writeDefaultHead(filer, marker);
    filer.writeInt32(0);
    // The record claims nearly 4 GiB but holds four bytes. The reader has to report the end of the
    // record and keep no partial recording, so the claimed length cannot be taken at its word.
    filer.writeUInt32(0xFFFFFFF0u);
    for (int i = 0; i < 4; ++i)
        filer.writeInt8(1);
    filer.rewind();
    EXPECT_EQ(marker.dwgInFields(&filer), Acad::eEndOfObject);
    EXPECT_FALSE(marker.hasAudioData());
}

TEST_F(InfoEntity, ErasedAndUnerasedItKeepsItsRecording)
{
    auto* marker = new qenDbInfoEntity();
    ASSERT_EQ(marker->appendAudioData(soundFile()), Acad::eOk);
    const AcDbObjectId id = addToModelSpace(marker);
    AcDbObjectPointer<qenDbInfoEntity> open(id, AcDb::kForWrite);
    // Erasing must not release the recording, because undoing the erase on the same object does
    // not read the record again.
    ASSERT_EQ(open->erase(), Acad::eOk);
    ASSERT_EQ(open->erase(false), Acad::eOk);
    CString path;
    ASSERT_TRUE(open->prepareAudioData(path));
    EXPECT_EQ(fileBytes(nativeOf(path)), soundBytes());
}

TEST_F(InfoEntity, HitTestAnswersOncePerEntryAfterThePlay)
{
    qenDbInfoEntity marker;
    marker.setInfoType(2);
    // The centre lies at height 5 and the cursor points at height 0. The point (3,0,0) is 3 away
    // in plan but about 5.83 in space, beyond the radius of 5, so a hit here depends on the height
    // being ignored.
    marker.setCircle(AcGePoint3d(0, 0, 5), 5.0, AcGeVector3d::kZAxis);
    const AcGePoint3d inside(3, 0, 0), outside(6, 0, 0);

    EXPECT_TRUE(marker.hitTest(inside));
    EXPECT_TRUE(marker.hitTest(inside));  // not played yet
    // From here on the marker stays silent while the cursor remains inside, also at another inner
    // point. A test with a point outside ends that stay and arms the marker again.
    marker.setAudioPlayed();
    EXPECT_FALSE(marker.hitTest(inside));
    EXPECT_FALSE(marker.hitTest(AcGePoint3d(0, 4, 0)));
    EXPECT_FALSE(marker.hitTest(outside));
    EXPECT_TRUE(marker.hitTest(inside));  // entered again
    marker.setAudioPlayed();
    EXPECT_FALSE(marker.hitTest(inside));

    qenDbInfoEntity polyline;
    // The circle is set but the info type is left at its default, so the circle does not take part
    // in the test.
    polyline.setCircle(AcGePoint3d::kOrigin, 5.0, AcGeVector3d::kZAxis);
    EXPECT_FALSE(polyline.hitTest(inside));
}

TEST_F(InfoEntity, FlowOnceStopsAfterOnePassWithItsColourRestoredRepeatedLoops)
{
    // Segments of 2: three steps each (the third exceeds the segment and starts the next).
    const AcDbObjectId once = polylineMarker(2);
    const AcDbObjectId repeated = polylineMarker(3);
    for (const AcDbObjectId& id : {once, repeated}) {
        AcDbObjectPointer<qenDbInfoEntity> marker(id, AcDb::kForWrite);
        marker->startAnimation();
        // Starting swaps the colour 7 for the default flow colour 4; the marker keeps 7 in order
        // to restore it.
        EXPECT_EQ(marker->colorIndex(), 4);
        marker->stepAnimation();
        // With the default step of 1 the drawn line now begins 1 along the first segment and runs
        // to the end of the polyline.
        EXPECT_EQ(drawnPolyline(marker.object()),
                  (std::vector<AcGePoint3d>{{1, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
        // Step 2 reaches the end of the first segment, step 3 passes it and starts the second, and
        // step 4 stands 1 along it, at (2,1).
        for (int step = 2; step <= 4; ++step)
            marker->stepAnimation();
        EXPECT_EQ(drawnPolyline(marker.object()), (std::vector<AcGePoint3d>{{2, 1, 0}, {2, 2, 0}}));
        // Step 5 reaches the end of the last segment, which does not yet finish the pass; the type
        // changes no earlier than the step after it.
        marker->stepAnimation();
        EXPECT_EQ(marker->getAnimateType(), id == once ? 2 : 3);
        marker->stepAnimation();  // past the last segment
    }
    {
        AcDbObjectPointer<qenDbInfoEntity> marker(once, AcDb::kForWrite);
        EXPECT_EQ(marker->getAnimateType(), 0);
        EXPECT_EQ(marker->colorIndex(), 7);
        // With animate type 0 a further step changes nothing, and the whole polyline is drawn.
        marker->stepAnimation();
        EXPECT_EQ(drawnPolyline(marker.object()), (std::vector<AcGePoint3d>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
    }
    {
        AcDbObjectPointer<qenDbInfoEntity> marker(repeated, AcDb::kForWrite);
        EXPECT_EQ(marker->getAnimateType(), 3);
        EXPECT_EQ(marker->colorIndex(), 4);
        // The previous step returned the flow to the start, so this one repeats the picture of the
        // first step. The flow colour stays until endAnimation.
        marker->stepAnimation();
        EXPECT_EQ(drawnPolyline(marker.object()),
                  (std::vector<AcGePoint3d>{{1, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
        marker->endAnimation();
        EXPECT_EQ(marker->colorIndex(), 7);
    }
}

TEST_F(InfoEntity, FlowingDashBendsAtAPolylinePoint)
{
    auto* raw = new qenDbInfoEntity();
    raw->setAnimateType(4);
    raw->setFlowLength(4.0);
    raw->setPoints(pointsOf({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
    const AcDbObjectId id = addToModelSpace(raw);
    AcDbObjectPointer<qenDbInfoEntity> marker(id, AcDb::kForWrite);
    EXPECT_TRUE(drawnPolyline(marker.object()).empty());  // at the very start
    marker->startAnimation();
    marker->stepAnimation();
    // After one step the dash of length 4 runs from 1 to 5. Its middle point, 3, is drawn too, so
    // a straight dash also has three points.
    EXPECT_EQ(drawnPolyline(marker.object()), (std::vector<AcGePoint3d>{{1, 0, 0}, {3, 0, 0}, {5, 0, 0}}));
    for (int step = 2; step <= 7; ++step)
        marker->stepAnimation();
    // After seven steps the dash starts at 7. Three units of its length reach the corner at 10 and
    // the remaining one goes up the next segment to (10,1); the corner takes the place of the
    // middle point.
    EXPECT_EQ(drawnPolyline(marker.object()), (std::vector<AcGePoint3d>{{7, 0, 0}, {10, 0, 0}, {10, 1, 0}}));
}

TEST_F(InfoEntity, BlinksToggleAndEndRestores)
{
    struct Case {
        int infoType;
        int animateType;
    };
    // Animate type 1 blinks the colour and type 6 the line weight, each tried with info types 2
    // and 1.
    for (const Case c : {Case{2, 1}, Case{1, 1}, Case{2, 6}, Case{1, 6}}) {
        SCOPED_TRACE(::testing::Message() << "info " << c.infoType << " animate " << c.animateType);
        auto* raw = new qenDbInfoEntity();
        raw->setColorIndex(7);
        raw->setLineWeight(AcDb::kLnWt100);
        raw->setInfoType(c.infoType);
        raw->setAnimateType(c.animateType);
        raw->setBlinkColors(1, 2);
        raw->setPoints(pointsOf({{0, 0, 0}, {2, 0, 0}}));
        AcDbObjectPointer<qenDbInfoEntity> marker(addToModelSpace(raw), AcDb::kForWrite);
        marker->startAnimation();
        const bool colour = c.animateType == 1;
        // Reads the one property that the case animates. Starting sets the first of the two
        // values, each step switches to the other, and the end brings back the marker's own 7 or
        // 100; the weights 15 and 50 are the default thicknesses.
        auto state = [&] { return colour ? static_cast<int>(marker->colorIndex()) : static_cast<int>(marker->lineWeight()); };
        EXPECT_EQ(state(), colour ? 1 : 15);
        marker->stepAnimation();
        EXPECT_EQ(state(), colour ? 2 : 50);
        marker->stepAnimation();
        EXPECT_EQ(state(), colour ? 1 : 15);
        marker->endAnimation();
        EXPECT_EQ(state(), colour ? 7 : 100);
    }
}

TEST_F(InfoEntity, VisibilityBlinkOfTheReferenceElement)
{
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 3, 0)));
    auto* raw = new qenDbInfoEntity();
    raw->setInfoType(3);
    raw->setAnimateType(8);
    EXPECT_EQ(raw->setRefElementId(AcDbObjectId::kNull), Acad::eInvalidInput);
    ASSERT_EQ(raw->setRefElementId(line), Acad::eOk);
    AcDbObjectPointer<qenDbInfoEntity> marker(addToModelSpace(raw), AcDb::kForWrite);
    // The line is opened anew for each query and closed on return, because a pointer left open for
    // reading would stop the marker from opening the line to change it.
    auto visibility = [&] {
        AcDbObjectPointer<AcDbLine> ref(line, AcDb::kForRead);
        return ref->visibility();
    };
    marker->startAnimation();
    marker->stepAnimation();
    EXPECT_EQ(visibility(), AcDb::kInvisible);
    marker->stepAnimation();
    EXPECT_EQ(visibility(), AcDb::kVisible);
    // The third step leaves the line hidden, so that endAnimation really has something to restore.
    marker->stepAnimation();
    EXPECT_EQ(visibility(), AcDb::kInvisible);
    marker->endAnimation();
    EXPECT_EQ(visibility(), AcDb::kVisible);

    AcDbExtents extents;
    // The marker has no geometry of its own here; its extents are those of the referenced line.
    ASSERT_EQ(marker->getGeomExtents(extents), Acad::eOk);
    EXPECT_EQ(extents, AcDbExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 3, 0)));
}

TEST_F(InfoEntity, ExtentsDrawingAndTransformOfCircleAndPolyline)
{
    qenDbInfoEntity circle;
    circle.setInfoType(2);
    circle.setCircle(AcGePoint3d(10, 10, 2), 5.0, AcGeVector3d::kZAxis);
    AcDbExtents extents;
    ASSERT_EQ(circle.getGeomExtents(extents), Acad::eOk);
    // The circle is flat in the XY plane: 10 minus and plus 5 gives 5 and 15, and the height stays
    // 2 at both corners.
    EXPECT_EQ(extents, AcDbExtents(AcGePoint3d(5, 5, 2), AcGePoint3d(15, 15, 2)));
    AcGiRecording recording;
    recording.draw(&circle);
    const auto circles = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_TRUE(circles[0]->center.isEqualTo(AcGePoint3d(10, 10, 2)));
    EXPECT_DOUBLE_EQ(circles[0]->radius, 5.0);

    qenDbInfoEntity polyline;
    polyline.setPoints(pointsOf({{0, 0, 0}, {4, -2, 1}, {1, 3, 0}}));
    ASSERT_EQ(polyline.getGeomExtents(extents), Acad::eOk);
    // The corners are taken per axis over all points: x from 0 to 4, y from -2 to 3, z from 0 to
    // 1. Neither corner is a point of the polyline.
    EXPECT_EQ(extents, AcDbExtents(AcGePoint3d(0, -2, 0), AcGePoint3d(4, 3, 1)));
    ASSERT_EQ(polyline.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1))), Acad::eOk);
    EXPECT_EQ(drawnPolyline(&polyline), (std::vector<AcGePoint3d>{{1, 1, 1}, {5, -1, 2}, {2, 4, 1}}));
    // The circle stays where it is.
    ASSERT_EQ(circle.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1))), Acad::eOk);
    // The transformation answered eOk although the circle ignores it, so the status does not tell
    // whether anything moved.
    ASSERT_EQ(circle.getGeomExtents(extents), Acad::eOk);
    EXPECT_EQ(extents, AcDbExtents(AcGePoint3d(5, 5, 2), AcGePoint3d(15, 15, 2)));
}

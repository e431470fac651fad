// The analysis result store: the geometry handed out per space, the three drawing variables it
// is kept in, the wrappers' copies and the external-reference lookups.
#include "SpaceBoundaryFixture.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>
#include <halcore/TreeItems.h>
#include <qentest/TestEnv.h>

namespace {

using BoundaryExporterData::Boundary;
using BoundaryExporterData::ComponentVariants;

// An area geometry of two faces: g0 a wall face with one cut-out, g1 with a point beyond
// x = 10,000,000 and one far up.
const char* kGeometry = R"({"format":"rombex","version":1,
  "vertices":[[0,0,0],[1000,0,0],[1000,0,3000],[0,0,3000],[10000000.5,0,0],[0,0,20000000],[200,0,200]],
  "cutouts":[{"id":1,"vertices":[0,1,6]}],
  "faces":[{"id":10,"vertices":[0,1,2,3],"cutouts":[0]},{"id":11,"vertices":[4,5,1],"cutouts":[]}],
  "boundaries":[],"spaces":[],"container":{}})";

// A partition of one space with five one-face boundaries: categories 10, 20, 40, 30 and 1000
// (the last without area geometry).
const char* kPartition = R"({"format":"rombex","version":1,
  "vertices":[[0,0,0],[1,0,0],[1,1,0]],"cutouts":[],
  "faces":[
   {"id":0,"vertices":[0,1,2],"cutouts":[],"RoomSegmentCategory":10,"Normal":[0,-1,0],"AreaGeometryFacesIds":[0],
    "RoomAndComponentIds":{"triples":[[0,0,0],[9,9,9],[-1,-1,-1],[-1,-1,-1],[7,0,0]],"pairs":[[7,0]]}},
   {"id":1,"vertices":[0,1,2],"cutouts":[],"RoomSegmentCategory":20,"Normal":[0,1,0],"AreaGeometryFacesIds":[0]},
   {"id":2,"vertices":[0,1,2],"cutouts":[],"RoomSegmentCategory":40,"Normal":[1,0,0],"AreaGeometryFacesIds":[0]},
   {"id":3,"vertices":[0,1,2],"cutouts":[],"RoomSegmentCategory":30,"Normal":[-1,0,0],"AreaGeometryFacesIds":[1],
    "RoomAndComponentIds":{"triples":[[0,3,3],[3,4,5],[-1,-1,-1],[-1,-1,-1],[8,0,1]],"pairs":[[8,1],[7,2]]}},
   {"id":4,"vertices":[0,1,2],"cutouts":[],"RoomSegmentCategory":1000,"Normal":[0,0,1],
    "RoomAndComponentIds":{"triples":[[0,4,4],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[7,0,0]],"pairs":[[7,0]]}}],
  "boundaries":[{"id":0,"faces":[0]},{"id":1,"faces":[1]},{"id":2,"faces":[2]},{"id":3,"faces":[3]},{"id":4,"faces":[4]}],
  "spaces":[{"id":5,"boundaries":[0,1,2,3,4],"Guid":"Raum_1"}],"container":{}})";

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value; on a
// parse failure the caller still gets the wrapper.
RBX::RoomsPartitionWrapper fromJson(const char* text)
{
    RBX::RoomsPartitionWrapper w = RBX::RoomsPartitionWrapper::create();
    EXPECT_EQ(RBX::lib::rombex_readFromJSONFileFormatString(w.get(), text), 1);
    return w;
}

class RombexAnalyseResultTest : public SpaceBoundaryTest {
protected:
    // The keys fit the partition text: 7 and 8 are the first numbers in the last triples of faces
    // 0 and 3, and Raum_1 is the Guid of the single space, at index 0. Changing one side alone
    // breaks the GUID lookups in the tests.
    void fill(RombexAnalyseResult& result)
    {
        result.setAnalysisResult(fromJson(kGeometry), fromJson(kPartition), {{7, L"Wall_7"}, {8, L"Open_8"}},
                                 {{L"Raum_1", 0}});
    }
    // The variant number selects which area geometry is attached; the fixture has faces for
    // variant 0 only, as the check with variant 1 shows.
    static std::vector<Boundary> geometryOf(const RombexAnalyseResult& result, int variants = 0)
    {
        std::vector<Boundary> out;
        EXPECT_TRUE(result.collectGeometryOfSpaceObject(L"Raum_1", ComponentVariants{variants}, out));
        return out;
    }
    // Reads with eVarSaveDwg, the same flag the tests pass to make_set, so it sees the text kept
    // with the drawing.
    static CString var(const wchar_t* name)
    {
        CString text;
        GetQeNtarVarsPtr()->get(name, text, eVarSaveDwg);
        return text;
    }
};

TEST_F(RombexAnalyseResultTest, SegmentsSkipCategories20And40AndOnlyOpeningsCarryTheStandardParent)
{
    RombexAnalyseResult result;
    fill(result);
    const std::vector<Boundary> b = geometryOf(result);
    // Skipped categories leave an empty boundary in place instead of closing the gap, so b[3] is
    // still the partition's boundary 3.
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(b[1].empty());
    EXPECT_TRUE(b[2].empty());
    ASSERT_EQ(b[0].size(), 1u);
    ASSERT_EQ(b[3].size(), 1u);
    ASSERT_EQ(b[4].size(), 1u);
    EXPECT_EQ(b[0][0].componentGuid, L"Wall_7");
    // Face 0 does carry a second triple, 9, 9, 9, but with category 10 it is not handed out; face
    // 3 with category 30 shows its 3, 4, 5 below.
    EXPECT_EQ(b[0][0].adjacentIds, (std::array<int, 3>{-1, -1, -1}));
    EXPECT_TRUE(b[0][0].normal.isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_EQ(b[3][0].componentGuid, L"Open_8");
    EXPECT_EQ(b[3][0].adjacentIds, (std::array<int, 3>{3, 4, 5}));
    // Space 0, boundary 3 and face 3 are positions in the partition, and they agree with the first
    // triple the fixture gives this face.
    EXPECT_EQ((std::array<int, 3>{b[3][0].spaceIndex, b[3][0].boundaryIndex, b[3][0].faceIndex}),
              (std::array<int, 3>{0, 3, 3}));
    // No area-geometry answer: the segment stays, without GUID or geometry.
    EXPECT_TRUE(b[4][0].componentGuid.IsEmpty());
    // Face 4 names component 7 in its last triple, yet Wall_7 is not reported, because the face
    // has no AreaGeometryFacesIds to lead to it.
    EXPECT_TRUE(b[4][0].geometryFaces.empty());
    EXPECT_EQ(b[4][0].adjacentIds, (std::array<int, 3>{-1, -1, -1}));

    // Geometry: the outline with its cut-out; the point at x = 10,000,000.5 is dropped, the one
    // high up alone is kept.
    ASSERT_EQ(b[0][0].geometryFaces.size(), 1u);
    // Area face 10 stands at index 0 and geometryFaceId is that index, not the id. Its cut-out is
    // the triangle of vertices 0, 1 and 6.
    const auto& wall = b[0][0].geometryFaces[0];
    EXPECT_EQ(wall.geometryFaceId, 0);
    EXPECT_EQ(wall.outline.length(), 4);
    ASSERT_EQ(wall.cutouts.size(), 1u);
    EXPECT_EQ(wall.cutouts[0].length(), 3);
    const auto& far = b[3][0].geometryFaces.at(0).outline;
    // Area face 11 lists vertices 4, 5 and 1. Vertex 4 falls away, which leaves 5 with z =
    // 20,000,000 and 1 with x = 1000, in their old order.
    ASSERT_EQ(far.length(), 2);
    EXPECT_DOUBLE_EQ(far[0].z, 20000000.0);
    EXPECT_DOUBLE_EQ(far[1].x, 1000.0);

    // Another variant has no area geometry: every segment without faces.
    for (const Boundary& boundary : geometryOf(result, 1))
        for (const auto& segment : boundary)
            EXPECT_TRUE(segment.geometryFaces.empty());

    // The vector starts with two entries so that a lookup which cleared it before failing on the
    // unknown GUID would be noticed.
    std::vector<Boundary> untouched(2);
    EXPECT_FALSE(result.collectGeometryOfSpaceObject(L"Raum_9", ComponentVariants{}, untouched));
    EXPECT_EQ(untouched.size(), 2u);
}

TEST_F(RombexAnalyseResultTest, ScalesOfZeroAndBelowTheLimitActAsOne)
{
    // Values on both sides of zero show that the limit applies to the magnitude: -1e-11 acts as 1
    // just as 1e-11 does.
    for (double scale : {0.0, 1e-11, -1e-11, 1.0, 2.5}) {
        RombexAnalyseResult result(scale);
        fill(result);
        // The expected factor repeats the rule under test: 0.0 and both 1e-11 values give 1, while
        // 2.5 stays and turns the corner (1000, 0, 3000) into (2500, 0, 7500).
        const double factor = std::fabs(scale) <= 1e-10 ? 1.0 : scale;
        const std::vector<Boundary> b = geometryOf(result);
        ASSERT_FALSE(b.empty());
        ASSERT_FALSE(b[0].empty());
        ASSERT_FALSE(b[0][0].geometryFaces.empty());
        // Corner 2 is used because both its x and its z differ from zero; a zero coordinate would
        // look right under any factor.
        const auto& outline = b[0][0].geometryFaces[0].outline;
        EXPECT_DOUBLE_EQ(outline[2].x, 1000.0 * factor) << scale;
        EXPECT_DOUBLE_EQ(outline[2].z, 3000.0 * factor) << scale;
    }
}

TEST_F(RombexAnalyseResultTest, ThePartitionCopyAndTheWrappersAreIndependentObjects)
{
    RombexAnalyseResult result;
    fill(result);
    RBX::RoomsPartitionWrapper copy = result.getRoomsPartition();
    ASSERT_TRUE(copy);
    // Different handles alone would not prove a deep copy, so the texts are compared before and
    // after a vertex is added to the copy.
    EXPECT_NE(copy.get(), result.partition().get());
    EXPECT_EQ(json(copy), json(result.partition()));
    RBX::lib::rombex_addVertex(copy.get(), 1, 2, 3);
    EXPECT_NE(json(copy), json(result.partition()));

    // Assignment deep-copies into the target's own handle; an empty source gives an empty object.
    RBX::RoomsPartitionWrapper target = RBX::RoomsPartitionWrapper::create();
    // The handle is noted to show that assignment fills the existing object. Code that holds
    // target.get() therefore keeps a valid handle across an assignment.
    RBX::Handle own = target.get();
    target = copy;
    EXPECT_EQ(target.get(), own);
    EXPECT_EQ(json(target), json(copy));
    const RBX::RoomsPartitionWrapper empty;
    target = empty;
    // After taking over the empty source, target still tests true and counts no spaces, so the
    // space copied into it just before is gone.
    ASSERT_TRUE(target);
    EXPECT_EQ(spaces(target), 0);
    // Moving hands the handle over.
    RBX::Handle held = copy.get();
    RBX::RoomsPartitionWrapper moved = std::move(copy);
    EXPECT_EQ(moved.get(), held);
    EXPECT_FALSE(copy);
}

TEST_F(RombexAnalyseResultTest, TheThreeVariablesRoundTripAndTheirMapsTree)
{
    {
        // The writing object ends with this block, so what is read further down can come only from
        // the drawing variables.
        RombexAnalyseResult result;
        fill(result);
        ASSERT_TRUE(result.serialiseAnalyseResult());
    }
    // The parsed tree goes straight into a unique_ptr, so it is freed even when an ASSERT leaves
    // the test early.
    const std::unique_ptr<CNode> maps(TreeItems::ReadFromString(var(L"RBX_AnalyseResultMaps")));
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->GetName(), L"RBX_AnalyseResultMaps");
    // Both maps are stored as leaves with text keys: component index 8 becomes the key "8" with
    // its GUID as value, while the space map has the GUID as key and the index as value.
    EXPECT_EQ(maps->GetStrLeafValue(L"SpaceIdxToComponentGuid", L"8"), L"Open_8");
    EXPECT_EQ(maps->GetIntLeafValue(L"SpaceGuidToSpaceIdx", L"Raum_1"), 0);
    // The order of the two children is part of the stored form, since a reader that does not
    // recognise the names goes by position.
    POSITION pos = maps->GetFirstChildPos();
    EXPECT_EQ(maps->GetNextChild(pos)->GetName(), L"SpaceIdxToComponentGuid");

    RombexAnalyseResult read;
    ASSERT_TRUE(read.deserialiseAnalyseResult());
    EXPECT_EQ(read.componentGuidByIndex(), (std::map<int, CString>{{7, L"Wall_7"}, {8, L"Open_8"}}));
    EXPECT_EQ(read.spaceIndexByGuid(), (std::map<CString, int>{{L"Raum_1", 0}}));
    // Filled afresh from the same texts as a reference for the data read back; the first object no
    // longer exists.
    RombexAnalyseResult original;
    fill(original);
    EXPECT_EQ(json(read.partition()), json(original.partition()));
    EXPECT_EQ(json(read.geometry()), json(original.geometry()));
    // The ids 3, 4, 5 on boundary 3 are compared through the geometry call, so face properties
    // have to survive the round trip, not just faces and vertices.
    EXPECT_EQ(geometryOf(read)[3][0].adjacentIds, geometryOf(original)[3][0].adjacentIds);
}

TEST_F(RombexAnalyseResultTest, ReadingChangesNothingUnlessAllThreeVariablesLoad)
{
    RombexAnalyseResult result;
    fill(result);
    ASSERT_TRUE(result.serialiseAnalyseResult());
    // Partition text and map contents are both checked after each failed read, because a partial
    // load could replace one and leave the other.
    const std::string before = json(result.partition());
    // The good text is kept so that it can be put back at the end, when the same object has to
    // load successfully.
    const CString properties = var(L"RBX_AnalyseResultProperties");

    // The maps of another analysis beside properties that do not load: nothing changes.
    GetQeNtarVarsPtr()->make_set(L"RBX_AnalyseResultMaps",
                                 CString(L"RBX_AnalyseResultMaps {\n    SpaceIdxToComponentGuid {\n        1=X\n    }\n    "
                                         L"SpaceGuidToSpaceIdx {\n        Y=4\n    }\n}\n"),
                                 eVarSaveDwg);
    // This is well-formed JSON with a foreign format name. The replaced maps can be read at this
    // point, so a loader that took them over before checking the properties would show X and Y
    // here.
    GetQeNtarVarsPtr()->make_set(L"RBX_AnalyseResultProperties", CString(L"{\"format\":\"other\"}"), eVarSaveDwg);
    EXPECT_FALSE(result.deserialiseAnalyseResult());
    EXPECT_EQ(result.componentGuidByIndex().size(), 2u);
    EXPECT_EQ(result.spaceIndexByGuid().at(L"Raum_1"), 0);
    EXPECT_EQ(json(result.partition()), before);

    // An empty text counts as not loadable too, and again the two old component entries stay.
    GetQeNtarVarsPtr()->make_set(L"RBX_AnalyseResultProperties", CString(), eVarSaveDwg);
    EXPECT_FALSE(result.deserialiseAnalyseResult());
    EXPECT_EQ(result.componentGuidByIndex().size(), 2u);

    GetQeNtarVarsPtr()->make_set(L"RBX_AnalyseResultProperties", properties, eVarSaveDwg);
    EXPECT_TRUE(result.deserialiseAnalyseResult());
    // Once all three variables load, the maps are taken as they stand. Component 1 and GUID Y do
    // not occur in the partition, and that does not stop the read.
    EXPECT_EQ(result.componentGuidByIndex(), (std::map<int, CString>{{1, L"X"}}));
    EXPECT_EQ(result.spaceIndexByGuid(), (std::map<CString, int>{{L"Y", 4}}));
}

TEST_F(RombexAnalyseResultTest, MapsAreReadByNodeNameAndByPositionWithoutNames)
{
    RombexAnalyseResult result;
    fill(result);
    // Writes all three variables once; each case then replaces the maps alone, so the other two
    // keep loading.
    ASSERT_TRUE(result.serialiseAnalyseResult());
    struct Case {
        const wchar_t* maps;
        std::map<int, CString> components;
        std::map<CString, int> spaces;
    };
    const Case cases[] = {
        // Swapped order, names kept: the names decide.
        {L"RBX_AnalyseResultMaps {\n SpaceGuidToSpaceIdx {\n  G=3\n }\n SpaceIdxToComponentGuid {\n  5=C\n }\n}\n",
         {{5, L"C"}},
         {{L"G", 3}}},
        // Other names: the positions decide.
        {L"RBX_AnalyseResultMaps {\n A {\n  5=C\n }\n B {\n  G=3\n }\n}\n", {{5, L"C"}}, {{L"G", 3}}},
    };
    for (const Case& c : cases) {
        GetQeNtarVarsPtr()->make_set(L"RBX_AnalyseResultMaps", CString(c.maps), eVarSaveDwg);
        // A new object for each case, so that no map from the case before can satisfy the
        // comparison.
        RombexAnalyseResult read;
        ASSERT_TRUE(read.deserialiseAnalyseResult());
        EXPECT_EQ(read.componentGuidByIndex(), c.components);
        EXPECT_EQ(read.spaceIndexByGuid(), c.spaces);
    }
}

TEST_F(RombexAnalyseResultTest, TheLastResolvedReferenceIsTheLinkedDrawing)
{
    // Writes a drawing file of its own for a reference. The database ends with the lambda, before
    // the file is attached, and the path is returned for the attach call.
    auto save = [](const char* name) {
        const std::wstring file = qentest::testPath(name).wstring();
        AcDbDatabase other(true, true);
        EXPECT_EQ(other.saveAs(file.c_str()), Acad::eOk);
        return file;
    };
    AcDbObjectId a, b;
    // The order of attaching matters: B comes second and is therefore the one expected as the
    // linked drawing.
    ASSERT_EQ(acdbAttachXref(db, save("A.dwg").c_str(), L"A", a), Acad::eOk);
    ASSERT_EQ(acdbAttachXref(db, save("B.dwg").c_str(), L"B", b), Acad::eOk);
    // Attaching creates just the block definition, so each drawing is also inserted into model
    // space through a block reference.
    addToModelSpace(new AcDbBlockReference(AcGePoint3d::kOrigin, a));
    addToModelSpace(new AcDbBlockReference(AcGePoint3d::kOrigin, b));
    ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    {
        // The pointer closes the record at the end of this block, before the result looks through
        // the drawing.
        AcDbObjectPointer<AcDbBlockTableRecord> block(b, AcDb::kForRead);
        EXPECT_EQ(block->xrefStatus(), AcDb::kXrfResolved);
        EXPECT_EQ(block->xrefDatabase(), acdbLoadedXrefDatabase(b));
    }
    RombexAnalyseResult result;
    EXPECT_EQ(result.getXRefDb(), acdbLoadedXrefDatabase(b));
    // Two attached references give three entries here. A reference that is not the linked drawing,
    // such as A, still has its variables, while a null database has none.
    EXPECT_EQ(result.getVarsByDatabase().size(), 3u);
    EXPECT_NE(result.getVarsForDatabase(acdbLoadedXrefDatabase(a)), nullptr);
    EXPECT_EQ(result.getVarsForDatabase(nullptr), nullptr);

    // Without references: none.
    acdbUnloadXrefs(db);
    // A new result is asked, so the answer cannot come from anything the first one may have kept.
    RombexAnalyseResult unloaded;
    EXPECT_EQ(unloaded.getXRefDb(), nullptr);
    AcDbObjectPointer<AcDbBlockTableRecord> block(a, AcDb::kForRead);
    EXPECT_EQ(block->xrefStatus(), AcDb::kXrfUnloaded);
}

TEST_F(RombexAnalyseResultTest, ObjectsAreFoundByTheirGuid)
{
    // The box carries the GUID that the fixture's map gives to component 7, which makes it
    // reachable by GUID as well as by index.
    const AcDbObjectId wallId = ifcBox(L"IFCWALL()", L"Wall_7", {0, 0, 0}, {1, 1, 1});
    RombexAnalyseResult result;
    fill(result);
    EXPECT_EQ(result.getObjectId(CString(L"Wall_7")), wallId);
    EXPECT_EQ(result.getObjectId(7), wallId);
    // Index 8 is known to the map as Open_8, but no object in the drawing has that GUID, so the id
    // is null and not an error.
    EXPECT_TRUE(result.getObjectId(8).isNull());
    EXPECT_EQ(result.getEntityGuid(wallId), L"Wall_7");
    EXPECT_EQ(result.getIfcEntityName(wallId), L"IFCWALL()");
    EXPECT_TRUE(result.getEntityGuid(AcDbObjectId::kNull).IsEmpty());
}

}  // namespace

// The building tree of an analysis: a small building in an IFC drawing referenced by the working
// drawing (three rooms, a wall of three layers with an opening, a slab), its room labels and
// storey. The tree text is kept as a golden file, read back by TreeItems and by a short Python
// reader of the tree format.
#include "RoomContourFixture.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/BoundaryExporter.h"
#include "corvex/spaceboundary/IfcSerialisation.h"
#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbSymbolTable.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <mfc/StringConversion.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <qentest/RunPath.h>

namespace {

const std::string kGolden = std::string(QEN_SOURCE_DIR) + "/corvex/tests/fixtures/buildingtree/small-building.tree";
const std::string kReader = std::string(QEN_SOURCE_DIR) + "/corvex/tests/fixtures/buildingtree/read_tree.py";

// The fixture builds a working drawing with one storey, refers to an IFC drawing saved to disk,
// runs the analysis and turns its result into the tree text. The helpers below then take that tree
// apart for the checks.
class IfcSerialisationTest : public RoomContourTest {
protected:
    void SetUp() override
    {
        RoomContourTest::SetUp();
        // The log is shared by the whole process; entries of earlier tests would otherwise be
        // counted by logged().
        IfcWorkflowLogger::GetInstance().ClearEntries();
        setLayerMask(L"<<EE>>");
        addRow<qenGeschossRecord>(qenGeschossManager::instance(), L"00", L"EG", [](auto& r) {
            r.setBezeichnung(L"Erdgeschoss");
            r.setNummer(0);
            r.setHoehe(3000);
            r.setDeckenstaerke(250);
        });
        // building() puts the room labels on the layer EG, which setLayer can do only if the layer
        // is already in the drawing's table.
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"EG");
        layers->add(layer);
        layer->close();
        layers->close();
    }

    // The IFC drawing: three rooms (R1 and R3 side by side, R2 behind the wall), the wall of
    // three layers with an opening without filling, and the slab; its true north, materials
    // and one component type of the import.
    void building()
    {
        const std::wstring file = qentest::testPath("Architektur.dwg").wstring();
        {
            // The drawing lives in this block alone. It is saved and destroyed before the working
            // drawing attaches the file, so the analysis sees what was stored on disk.
            AcDbDatabase other(true, true);
            AcDbBlockTableRecord* space = GetSpaceRecord(&other, ACDB_MODEL_SPACE, AcDb::kForWrite);
            ASSERT_NE(space, nullptr);
            // The entity is closed before setIfc works on it by its id, because an object still
            // open for writing cannot be opened again.
            auto add = [&](AcDbEntity* entity, const wchar_t* ifcEntity, const wchar_t* guid) {
                AcDbObjectId id;
                EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
                entity->close();
                setIfc(id, ifcEntity, guid);
                return id;
            };
            // R1 lies at y 0 to 5000 and R2 ends at y -240, which leaves a gap of 240 for the
            // wall. R3 touches R1 at x = 4000 and reaches up to the same wall.
            add(boxSolid({0, 0, 0}, {4000, 5000, 3000}), L"IFCSPACE()", L"R1");
            add(boxSolid({0, -5240, 0}, {4000, -240, 3000}), L"IFCSPACE()", L"R2");
            add(boxSolid({4000, 0, 0}, {6000, 5000, 3000}), L"IFCSPACE()", L"R3");
            const AcDbObjectId wall = add(boxSolid({-500, -240, 0}, {6500, 0, 3000}), L"IFCWALLSTANDARDCASE()", L"W1");
            // The opening goes through the full depth of the wall at x 1000 to 2000. It therefore
            // lies between R1 and R2 and does not touch R3, whose part of the wall starts at x =
            // 4000.
            const AcDbObjectId opening = add(boxSolid({1000, -240, 0}, {2000, 0, 2000}), L"IFCOPENINGELEMENT()", L"O1");
            const AcDbObjectId slab = add(boxSolid({-500, -5240, 3000}, {6500, 5000, 3200}), L"IFCSLAB()", L"S1");
            space->close();
            for (const AcDbObjectId& id : {wall, opening})
                setVar(id, L"normal", L"0.000000;1.000000;0.000000;");
            setVar(wall, L"RELATED_OBJECT_HANDLES", handleOf(opening) + L":");
            setVar(wall, L"NORMAL", L"0;1;0");
            // The layers add up to the wall's depth, 15 + 210 + 15 = 240. Their material ids run
            // in the same order: Putz, Mauerwerk, Putz.
            setVar(wall, L"LAYERTHICKNESSES", L"15;210;15;");
            setVar(wall, L"LAYERMATERIALIDS", L"11;12;11;");
            setVar(slab, L"RELATED_MATERIAL", L"501");
            // Each list variable holds names separated by colons, and each name is a variable of
            // its own with the definition. 11 and 12 are the materials, 501 is the component type
            // the slab refers to. They have to be set before saveAs, or the file would lack them.
            QENTARVARS vars(&other);
            vars.make_set(L"IFCTRUENORTH", CString(L"0.000000:1.000000"), eVarSaveDwg);
            vars.make_set(L"IFCMATERIALS", CString(L"11:12"), eVarSaveDwg);
            vars.make_set(L"11", CString(L"material {\n Id=11\n name=Putz\n}\n"), eVarSaveDwg);
            vars.make_set(L"12", CString(L"material {\n Id=12\n name=Mauerwerk\n}\n"), eVarSaveDwg);
            vars.make_set(L"IFCMATERIALUSAGE_DEFINITIONS", CString(L"501"), eVarSaveDwg);
            // The single layer of 200 matches the slab, which reaches from z 3000 to 3200.
            vars.make_set(L"501",
                          CString(L"componentType {\n Id=501\n name=Decke 20\n type=40\n LAYER_SET_DIRECTION=3\n"
                                  L" DIRECTION_SENSE=1\n layer {\n  Id=1\n  name=Beton\n  materialId=12\n"
                                  L"  layerThickness=200.000000\n  isVentilated=0\n }\n}\n"),
                          eVarSaveDwg);
            ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
        }
        AcDbObjectId block;
        ASSERT_EQ(acdbAttachXref(db, file.c_str(), L"ARCH", block), Acad::eOk);
        // Attaching only defines the block; the reference places it in the model space, at the
        // origin, so that coordinates are the same in both drawings.
        addToModelSpace(new AcDbBlockReference(AcGePoint3d::kOrigin, block));
        ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
        // Three labels carry the GUID of a space above, Phantom does not. Two rooms share the
        // apartment W1 and the others have none, which the counts of the last test rely on.
        for (const auto& [guid, name, number, apartment] :
             {std::tuple{L"R1", L"Bad", L"1.01", L"W1"}, std::tuple{L"R2", L"Flur", L"1.02", L""},
              std::tuple{L"R3", L"Kind", L"1.03", L"W1"}, std::tuple{L"Phantom", L"Abstellraum", L"1.04", L""}}) {
            const AcDbObjectId label = this->label(name, guid);
            CRoomData data;
            // The data is read first and then changed in part, so that writing it back keeps what
            // the label already holds, such as its GUID.
            ASSERT_TRUE(data.ReadFromBlockRef(label));
            data.m_roomNumber = number;
            data.m_apartmentName = apartment;
            data.m_buildingPart = L"Haus A";
            ASSERT_TRUE(data.WriteToBlockRef(label));
            AcDbObjectPointer<AcDbEntity> open(label, AcDb::kForWrite);
            ASSERT_EQ(open->setLayer(L"EG"), Acad::eOk);
        }
    }

    // The analysis has to fill the result before it can be serialised. The result belongs to the
    // caller, who can go on to look at the variables of the referenced drawing. A function with a
    // return value cannot use ASSERT, hence the EXPECT.
    CString treeText(RombexAnalyseResult& result)
    {
        BoundaryExporter exporter(1.0);
        EXPECT_TRUE(exporter.analyseRombex(result, true));
        IfcSerialisation serialisation;
        CString text;
        serialisation.start(&result, text);
        return text;
    }

    // A group that does not exist gives an empty list, the same as a group without children. The
    // pointers lead into the tree and are valid only as long as its root.
    static std::vector<const CNode*> children(const CNode& node, const wchar_t* name)
    {
        std::vector<const CNode*> out;
        const CNode* group = node.FindChild(CString(name));
        POSITION pos = group ? group->GetFirstChildPos() : nullptr;
        while (pos != nullptr)
            out.push_back(group->GetNextChild(pos));
        return out;
    }

    static std::vector<CString> logged(const wchar_t* level)
    {
        std::vector<CString> out;
        for (const CLogger::Entry& e : IfcWorkflowLogger::GetInstance().GetEntries())
            if (e.level == level)
                out.push_back(e.message);
        return out;
    }

    // Every leaf as "path/leaf=value1|value2", the Python reader's lines.
    static void leafLines(const CNode& node, const std::string& path, std::vector<std::string>& lines)
    {
        // The root has no path before it, so its name starts the line without a slash.
        const std::string here = path.empty() ? CW2A(node.GetName()).str()
                                              : path + "/" + CW2A(node.GetName()).str();
        POSITION pos = node.GetFirstLeafPos();
        while (pos != nullptr) {
            CLeaf* leaf = node.GetNextLeaf(pos);
            std::string line = here + "/" + CW2A(leaf->GetName()).str();
            if (leaf->HasValue()) {
                line += "=";
                // Values of a leaf are counted from 1, unlike the usual index, so the loop
                // includes the count itself.
                for (int i = 1; i <= leaf->GetValueCount(); ++i) {
                    CString value;
                    leaf->GetValue(i, value);
                    line += (i > 1 ? "|" : "") + CW2A(value).str();
                }
            }
            lines.push_back(line);
        }
        // Leaves of a node come before those of its children. The lists are compared line by line,
        // so the Python reader has to use the same order.
        POSITION child = node.GetFirstChildPos();
        while (child != nullptr)
            leafLines(*node.GetNextChild(child), here, lines);
    }
};

std::string fileText(const char* path)
{
    // Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an
    // empty text, which then fails the comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(IfcSerialisationTest, TheTreeOfASmallBuildingIsTheGoldenTextAndReadsBack)
{
    building();
    RombexAnalyseResult result;
    const CString text = treeText(result);
    const std::string written = CW2A(text, CP_UTF8).str();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when it is read below. A run with this variable compares the text with itself and proves
    // nothing about the former golden file.
    if (std::getenv("QEN_WRITE_GOLDEN") != nullptr)
        std::ofstream(kGolden, std::ios::binary) << written;
    EXPECT_EQ(written, fileText(kGolden.c_str())) << "run with QEN_WRITE_GOLDEN=1 to see the new text";

    const std::unique_ptr<CNode> root(TreeItems::ReadFromString(text));
    ASSERT_NE(root, nullptr);
    std::vector<std::string> ours;
    leafLines(*root, "", ours);
    // The Python reader gets the golden file, not the text just made, so its lines can match ours
    // only if the two texts agree. The quotes keep paths with spaces in one piece.
    FILE* pipe = popen(("/usr/bin/python3 '" + std::string(kReader) + "' '" + kGolden + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    // pclose waits for the reader and gives its exit status, so a script that fails is noticed
    // even if it has printed some lines.
    EXPECT_EQ(pclose(pipe), 0);
    std::vector<std::string> theirs;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        theirs.push_back(line);
    EXPECT_EQ(theirs, ours);
    // Two empty lists would be equal too; the lower limit makes sure that there was something to
    // compare.
    EXPECT_GT(ours.size(), 50u);
}

TEST_F(IfcSerialisationTest, SegmentsCompositionsOpeningsAndRoomsWithoutAnalysis)
{
    building();
    RombexAnalyseResult result;
    const std::unique_ptr<CNode> root(TreeItems::ReadFromString(treeText(result)));
    ASSERT_NE(root, nullptr);

    // Faces of category 20 (nothing opposite) and 40 (another room opposite) are no segments.
    // R1 and R2 face each other over the wall with the opening: category 30, the opening listed
    // before the wall and without filling, so no barrier object (an error each) and an empty
    // barrier type; R3 faces the wall alone: category 10, a wall; three slab faces.
    const std::vector<const CNode*> segments = children(*root, L"roomSegments");
    int walls = 0, slabs = 0, internal = 0;
    for (const CNode* s : segments) {
        const int category = s->GetIntLeafValue(CString(), CString(L"segmentCategory"));
        EXPECT_TRUE(category == 10 || category == 30 || category == 1000) << category;
        // The comparison counts as 1 or 0, so each sum is the number of segments with that barrier
        // type.
        walls += s->GetStrValue(CString(L"barrierType")) == L"WALL";
        slabs += s->GetStrValue(CString(L"barrierType")) == L"SLAB";
        if (category == 30) {
            ++internal;
            EXPECT_EQ(s->GetStrValue(CString(L"barrierType")), L"");
            EXPECT_EQ(s->GetStrValue(CString(L"barrierLocation")), L"Internal");
            // Each of the two faces over the opening has to name its counterpart in the other
            // room.
            EXPECT_NE(s->FindLeaf(CString(L"complementRoomSegmentId")), nullptr);
        }
    }
    EXPECT_EQ(walls, 1) << "R3's face on the wall";
    EXPECT_EQ(slabs, 3);
    EXPECT_EQ(internal, 2);
    // One wall face, three slab faces and two internal ones make 6, so no segment escapes the
    // counts above.
    EXPECT_EQ(segments.size(), 6u);
    int unfound = 0;
    for (const CString& m : logged(L"ERROR"))
        unfound += m.Find(L"Could not find an object id for face with idx ") == 0;
    EXPECT_EQ(unfound, 2);

    // The wall's faces share one layer composition: one composed type, one variable.
    int composed = 0;
    CString composedId;
    for (const CNode* t : children(*root, L"componentTypes"))
        if (t->GetStrValue(CString(L"name")).Find(L"ComposedComponentType_") == 0) {
            ++composed;
            composedId = t->GetStrValue(CString(L"Id"));
        }
    EXPECT_EQ(composed, 1);
    // The composed type is stored with the variables of the referenced drawing, next to the types
    // of the import, and not with those of the working drawing.
    QENTARVARS* xref = result.getVarsForDatabase(result.getXRefDb());
    ASSERT_NE(xref, nullptr);
    CString names;
    ASSERT_TRUE(xref->get(L"IFCMATERIALUSAGE_DEFINITIONS", names, eVarSaveDwg));
    // The new id is appended to the list after a colon, and 501 from the import stays in front.
    // Its definition is stored under the id itself.
    EXPECT_EQ(names, L"501:" + composedId);
    CString definition;
    EXPECT_TRUE(xref->get(composedId, definition, eVarSaveDwg));
    // A second serialisation defines nothing new.
    IfcSerialisation again;
    CString text;
    // The same result is serialised again. The layer composition has to be recognised as the one
    // already stored, or the list would grow by a further id.
    again.start(&result, text);
    ASSERT_TRUE(xref->get(L"IFCMATERIALUSAGE_DEFINITIONS", names, eVarSaveDwg));
    EXPECT_EQ(names, L"501:" + composedId);

    // The label of a GUID that names no analysed space still is a room, without area values.
    int rooms = 0;
    for (const CNode* r : children(*root, L"rooms")) {
        ++rooms;
        const bool phantom = r->GetStrValue(CString(L"Id")) == L"Phantom";
        // One comparison checks both directions: Phantom must not have an area, and the other
        // rooms must have one.
        EXPECT_EQ(r->FindLeaf(CString(L"roomArea")) == nullptr, phantom);
    }
    EXPECT_EQ(rooms, 4);
    // Two rooms of apartment W1: one apartment; one storey, one building part: one floor.
    EXPECT_EQ(children(*root, L"apartments").size(), 1u);
    // The labels share the layer EG and the building part Haus A, so four rooms still make one
    // floor.
    EXPECT_EQ(children(*root, L"floors").size(), 1u);
    EXPECT_EQ(children(*root, L"materials").size(), 2u);
    EXPECT_EQ(root->GetStrValue(CString(L"trueNorth")), L"0.000000");

    IfcSerialisation nothing;
    CString untouched = L"unchanged";
    // Without a result the text handed in is left alone, not emptied.
    nothing.start(nullptr, untouched);
    EXPECT_EQ(untouched, L"unchanged");
}

/*
 * Checks which type key the attribute manager finds for a drawing entity, and which group,
 * subgroup, type name and codes come with it. The first fixture registers two part classes and
 * works from entity class, layer and geometry; the fixture derived from it also loads the Garvold
 * module and feeds it a text table. Where a table names entities by handle, the entities are added
 * first, then the table is written, and after that the keys are read. The module stays in the
 * process once loaded, so checks that need it absent ask garvoldLoaded() first.
 */
#include "AttManTestFixture.h"
#include "ConnectedTestPart.h"

#include "corvex/attributes/qenAttManQuestionerScope.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDbMediumObject.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbPolyline.h>
#include <garvold/Garvold.h>
#include <halcore/ModuleLoading.h>
#include <halcore/qenStrUtil.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/CodePage.h>
#include <win/Module.h>

#include <cstdlib>

// Parts of the trade modules by the class names the attribute manager knows.
class qenDbDuct : public ConnTestPart {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuct);
};
// The parent named here has to match the C++ base class, because the runtime class tree is built
// from it and not from the C++ declaration.
ACRX_DXF_DEFINE_MEMBERS(qenDbDuct, ConnTestPart, 25, 0, AcDb::kEraseAllowed, QENDBDUCT, CorvexTests)

class qenDbRohr : public ConnTestPart {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohr);
};
ACRX_DXF_DEFINE_MEMBERS(qenDbRohr, ConnTestPart, 25, 0, AcDb::kEraseAllowed, QENDBROHR, CorvexTests)

namespace {

// Searches the file names of the loaded modules for a part of the name, so directory and suffix do
// not matter. Find gives the position or -1, hence a hit at 0 counts too.
bool garvoldLoaded()
{
    std::vector<QenLoadedModule> modules;
    GetModuleList(modules);
    for (const QenLoadedModule& module : modules)
        if (module.fileName.Find(L"Garvold") >= 0)
            return true;
    return false;
}

// Needs no outside module. The tests may still run in a process where another fixture has loaded
// it.
class AttTypeKeyTest : public AttManTest {
protected:
    void SetUp() override
    {
        AttManTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be passed on
        // here before the classes are registered.
        if (HasFatalFailure())
            return;
        // Base classes are registered before the classes derived from them. The hierarchy is built
        // last, since class tests at run time depend on it.
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        ConnTestPart::rxInit();
        qenDbDuct::rxInit();
        qenDbRohr::rxInit();
        acrxBuildClassHierarchy();
    }

    // Makes an open or closed polyline of three vertices in an L shape. The closed flag is what
    // decides between a flexible line and a plain polyline in the tests.
    AcDbObjectId polylineOn(const wchar_t* layer, bool closed)
    {
        // Comes before setLayer, which looks the layer up by name and fails if the drawing does
        // not have it.
        qenLayerUtil::getLayerId(layer, db, 7);
        auto* polyline = new AcDbPolyline();
        polyline->addVertexAt(0, AcGePoint2d(0, 0));
        polyline->addVertexAt(1, AcGePoint2d(1, 0));
        polyline->addVertexAt(2, AcGePoint2d(1, 1));
        polyline->setClosed(closed);
        EXPECT_EQ(polyline->setLayer(layer), Acad::eOk);
        return addToModelSpace(polyline);
    }

    AcDbObjectId circle()
    {
        return addToModelSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    }

    static CString key(const AcDbObjectId& id) { return qenCadAttMan::getTypeKeyFromEnt(id); }
};

TEST_F(AttTypeKeyTest, AttributeDefinitionsHaveNoType)
{
    auto* definition = new AcDbAttributeDefinition();
    definition->setTag(L"TAG");
    const AcDbObjectId id = addToModelSpace(definition);
    EXPECT_TRUE(qenCadAttMan::getTypeObjectIdFromEnt(id).isNull());
    // Asking for the type must not create the dictionary of types as a side effect either.
    EXPECT_TRUE(namedEntry(L"AttribTypes").isNull());
}

TEST_F(AttTypeKeyTest, LinesAndPolylinesByTradeAndComponent)
{
    // The first part of the layer name chooses the trade and the second the component: LU with
    // ZEIC gives DUCT_PIPE_LINE, HZ with ZEIC gives FLUID_PIPE_LINE. With ROHR, or a name without
    // these parts, the class name is the key.
    EXPECT_EQ(w(key(lineOn(L"LU_ZEIC_VL"))), L"DUCT_PIPE_LINE");
    EXPECT_EQ(w(key(lineOn(L"HZ_ZEIC_VL"))), L"FLUID_PIPE_LINE");
    EXPECT_EQ(w(key(lineOn(L"LU_ROHR_VL"))), L"AcDbLine");
    EXPECT_EQ(w(key(lineOn(L"Other"))), L"AcDbLine");
    // A closed polyline falls back to its class name even on a ZEIC layer; the same shape left
    // open becomes a flexible line.
    EXPECT_EQ(w(key(polylineOn(L"LU_ZEIC_VL", true))), L"AcDbPolyline");
    EXPECT_EQ(w(key(polylineOn(L"LU_ZEIC_VL", false))), L"DUCT_PIPE_FLEX_LINE");
    EXPECT_EQ(w(key(polylineOn(L"HZ_ZEIC_RL", false))), L"FLUID_PIPE_FLEX_LINE");

    // One type object per key, under "AttribTypes".
    const AcDbObjectId first = qenCadAttMan::getTypeObjectIdFromEnt(lineOn(L"LU_ZEIC_VL"));
    // Another line on another layer, but VL and RL do not enter the key, so both end at
    // DUCT_PIPE_LINE and share the object.
    EXPECT_EQ(qenCadAttMan::getTypeObjectIdFromEnt(lineOn(L"LU_ZEIC_RL")), first);
    EXPECT_EQ(ownerIdFrom(first), namedEntry(L"AttribTypes"));

    // The subgroup starts with text so that the check below proves it was overwritten with an
    // empty string, not left alone. Outputs that are not wanted are passed as null.
    CString group, typeName, subgroup = L"untouched";
    qenCadAttMan::getTypeInfoFromEnt(lineOn(L"LU_ZEIC_VL"), nullptr, &group, &subgroup, &typeName, nullptr, nullptr,
                                     nullptr);
    EXPECT_EQ(w(group), L"Rohre und Kanäle");
    EXPECT_EQ(w(typeName), L"Luftkanal - Einstrich");
    EXPECT_TRUE(subgroup.IsEmpty());
}

TEST_F(AttTypeKeyTest, ConnectedPartsByClass)
{
    auto* round = new qenDbDuct();
    // One end is enough to turn the key from DUCT_RECT, which a duct without ends gets, into
    // DUCT_PIPE.
    round->addEnd(AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis);
    auto* fitting = new qenDbDuct();
    fitting->setPointObject(true);
    EXPECT_EQ(w(key(addToModelSpace(round))), L"DUCT_PIPE");
    EXPECT_EQ(w(key(addToModelSpace(new qenDbDuct()))), L"DUCT_RECT");
    EXPECT_EQ(w(key(addToModelSpace(new qenDbRohr()))), L"qenDbRohr");
    // With the module loaded, its table would decide the answer, so the check runs without it.
    if (!garvoldLoaded()) {  // a fitting goes to the outside module
        EXPECT_TRUE(qenCadAttMan::getTypeObjectIdFromEnt(addToModelSpace(fitting)).isNull());
    } else {
        // The fitting was never added to the drawing on this path, so it still belongs to the
        // test.
        delete fitting;
    }
}

TEST_F(AttTypeKeyTest, WithoutTheOutsideModuleUnclassifiedEntitiesHaveNoType)
{
    if (garvoldLoaded())
        GTEST_SKIP() << "the outside module is loaded in this process";
    const AcDbObjectId id = circle();
    EXPECT_TRUE(qenCadAttMan::getTypeObjectIdFromEnt(id).isNull());
    EXPECT_TRUE(key(id).IsEmpty());
    CString typeName = L"untouched";
    // Without a type the outputs are not written at all, unlike a known type with an empty
    // subgroup, which clears the string.
    qenCadAttMan::getTypeInfoFromEnt(id, nullptr, nullptr, nullptr, &typeName, nullptr, nullptr, nullptr);
    EXPECT_EQ(w(typeName), L"untouched");
}

// The outside module over a fixture table, loaded for the rest of the process (its functions
// stay bound).
class AttTypeGarvoldTest : public AttTypeKeyTest {
protected:
    // Each test takes a further reference on the module and gives none back here, which keeps it
    // loaded between tests.
    void SetUp() override
    {
        AttTypeKeyTest::SetUp();
        if (HasFatalFailure())
            return;
        // The variable is set before the load, so the module finds the path however early it
        // looks. The final 1 replaces a value left by an earlier test.
        tablePath = qentest::testPath("garvold.tree");
        ::setenv("QEN_GARVOLD_TABLE", tablePath.c_str(), 1);
        ASSERT_NE(LoadLibraryW(CString(GARVOLD_MODULE)), nullptr);
    }

    // Writes the body as UTF-8 inside a Garvold node and makes the module read it. Each row must
    // end in a line break so that the closing brace stands on its own line; an empty body gives a
    // table without rows.
    void writeTable(const CString& body)
    {
        const std::string text =
            "Garvold {\n" + qenwin::wideToCodePage(std::wstring_view(body.GetString()), 65001) + "}\n";
        qentest::writeFile("garvold.tree", text);
        // The module reads its table again when a project is reset.
        using ResetFn = void (*)(CADWrapper::enModuletype);
        // The export is looked up under its decorated name, translated for this platform. The cast
        // checks nothing, so ResetFn has to agree with the module's signature.
        const std::string reset = qenStrUtil::translateDecoratedName(GarvoldNames::kResetProject);
        auto resetProject = reinterpret_cast<ResetFn>(GetProcAddress(GetModuleHandleW(L"Garvold_140x64"), reset.c_str()));
        // This ends writeTable alone, not the calling test, which goes on with its own checks.
        ASSERT_NE(resetProject, nullptr);
        resetProject(CADWrapper::eModuleNone);
    }

    std::filesystem::path tablePath;
};

TEST_F(AttTypeGarvoldTest, BlockNamesAndRecordsOfTheModule)
{
    const AcDbObjectId circleId = circle();
    const AcDbObjectId cut = addToModelSpace(new AcDbCircle(AcGePoint3d(2, 0, 0), AcGeVector3d::kZAxis, 1.0));
    auto* boilerCircle = new AcDbCircle(AcGePoint3d(3, 0, 0), AcGeVector3d::kZAxis, 1.0);
    qenLayerUtil::getLayerId(L"HZ_ROHR_VL", db, 7);
    boilerCircle->setLayer(L"HZ_ROHR_VL");
    const AcDbObjectId boiler = addToModelSpace(boilerCircle);
    CString body;
    // Insert rows carry a module type, the entity's handle and a block name. The name Kessel 1
    // leads on to the TecInfo row, where K01 ends up in the key, KL1 and the empty field after it
    // in the class keys, and then follow type name, group and subgroup.
    body.Format(L"Insert=0:%s:Bogen 90 ()_#12\nInsert=1:%s:Kessel 1\n"
                L"TecInfo=7:Kessel 1:K01:KL1::Heizkessel:Erzeuger:Kessel:7\n",
                handleStringFromObjId(cut, true).GetString(), handleStringFromObjId(boiler, true).GetString());
    writeTable(body);

    // An entity the module does not know keeps its class name.
    EXPECT_EQ(w(key(circleId)), L"AcDbCircle");
    CString group, subgroup, typeName;
    qenCadAttMan::getTypeInfoFromEnt(circleId, nullptr, &group, &subgroup, &typeName, nullptr, nullptr, nullptr);
    EXPECT_EQ(w(group), L"*Sonstige*");
    EXPECT_EQ(w(subgroup), L"AutoCAD Basiselemente");
    // The type name is the class name without its AcDb prefix, while the key keeps the prefix.
    EXPECT_EQ(w(typeName), L"Circle");

    // The name is cut at the round brackets, and the space before them stays part of the key.
    EXPECT_EQ(w(key(cut)), L"Bogen 90 ");

    // Trade H is module type 1; the record is known under type 7 only.
    EXPECT_EQ(w(key(boiler)), L"7#K01");
    CString tradeCode, classKey1, classKey2 = L"x";
    qenCadAttMan::getTypeInfoFromEnt(boiler, nullptr, &group, &subgroup, &typeName, &tradeCode, &classKey1,
                                     &classKey2);
    EXPECT_EQ(w(group), L"Erzeuger");
    EXPECT_EQ(w(subgroup), L"Kessel");
    EXPECT_EQ(w(typeName), L"Heizkessel");
    EXPECT_EQ(w(tradeCode), L"CO");
    EXPECT_EQ(w(classKey1), L"KL1");
    EXPECT_TRUE(classKey2.IsEmpty());
}

TEST_F(AttTypeGarvoldTest, BlockReferencesKeepTheNameAfterTheReferencePart)
{
    // A block definition and two references to it.
    const AcDbObjectId blockId = addBlock(L"Ventil");
    const AcDbObjectId first = addToModelSpace(new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId));
    const AcDbObjectId second = addToModelSpace(new AcDbBlockReference(AcGePoint3d(5, 0, 0), blockId));
    CString body;
    // The backslash escapes a colon that belongs to the name. What stands before the bar is
    // dropped, then colon and semicolon both become hyphens: a:b;c and a;b:c each give a-b-c, so
    // the two references share one type.
    body.Format(L"Insert=0:%s:dwg|a\\:b;c\nInsert=0:%s:dwg|a;b\\:c\n", handleStringFromObjId(first, true).GetString(),
                handleStringFromObjId(second, true).GetString());
    writeTable(body);
    EXPECT_EQ(w(key(first)), L"a-b-c");
    EXPECT_EQ(qenCadAttMan::getTypeObjectIdFromEnt(second), qenCadAttMan::getTypeObjectIdFromEnt(first));
    CString subgroup;
    qenCadAttMan::getTypeInfoFromEnt(first, nullptr, nullptr, &subgroup, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w(subgroup), L"AutoCAD Blöcke (nicht klassifiziert)");
}

TEST_F(AttTypeGarvoldTest, TheBoundModuleStaysLoaded)
{
    writeTable(L"");
    // Asking for a key first makes the attribute manager bind the module's functions, so it holds
    // its own reference before the loader's is released.
    EXPECT_EQ(w(key(circle())), L"AcDbCircle");
    // The loader's own reference goes; the attribute manager's keeps the functions it bound.
    ASSERT_TRUE(FreeLibrary(GetModuleHandleW(L"Garvold_140x64")));
    EXPECT_NE(GetModuleHandleW(L"Garvold_140x64"), nullptr);
    EXPECT_EQ(w(key(circle())), L"AcDbCircle");
    // Restores the reference released above, so later tests find the count they expect.
    ASSERT_NE(LoadLibraryW(CString(GARVOLD_MODULE)), nullptr);
}

TEST_F(AttTypeGarvoldTest, NetComponentsByTheirBodyBlock)
{
    // SetUp does not register this class, so the hierarchy has to be built once more after it.
    qenDbNetComponent::rxInit();
    acrxBuildClassHierarchy();
    const AcDbObjectId body = addBlock(L"Kessel Detail ()_#3");
    auto* component = new qenDbNetComponent();
    component->setMainData(body, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull);
    const AcDbObjectId id = addToModelSpace(component);
    // With an empty table the name can come from nowhere but the body block. It is cut at the
    // brackets like a module name.
    writeTable(L"");
    EXPECT_EQ(w(key(id)), L"Kessel Detail ");
    CString group, subgroup, typeName;
    qenCadAttMan::getTypeInfoFromEnt(id, nullptr, &group, &subgroup, &typeName, nullptr, nullptr, nullptr);
    EXPECT_EQ(w(group), L"*Sonstige*");
    EXPECT_EQ(w(subgroup), L"QENTAR Bauteile (nicht klassifiziert)");
    EXPECT_EQ(w(typeName), L"Kessel Detail ");
}

TEST_F(AttTypeGarvoldTest, AnalysisParametersJoinTheMap)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const CString handle = handleStringFromObjId(line, false);
    CString body;
    // The rows cover a real, a text with an escaped colon, an integer and a real with a second
    // pair of units. The expected values show the conversion: 2.5 becomes 2500.0 mm and 1.25
    // becomes 1250 mm.
    body.Format(L"Parameter=%s:10:QEN_AN_FLOW:1::2.5:0:1001:1004:1:1\n"
                L"Parameter=%s:10:QEN_AN_NAME:0:Strang\\: 1:0:0:0:1000001:0:0\n"
                L"Parameter=%s:3:QEN_AN_COUNT:2::0:12:0:1000002:0:0\n"
                L"Parameter=%s:3:QEN_AN_LENGTH:1::1.25:0:1001:1001:2:0:1001:1004:0:0\n"
                L"Parameter=%s:3:QEN_AN_BAD:1::1.25:0:4001:1001:2:0\n",
                handle.GetString(), handle.GetString(), handle.GetString(), handle.GetString(), handle.GetString());
    writeTable(body);
    {
        // Analysis parameters are left out while this object lives; the braces end its life before
        // the second read.
        const qenAttManQuestionerScope quiet(eQuestionerNoAnalysis);
        EXPECT_EQ(find(qenCadAttMan::getCadAttributeDefMap(line), L"QEN_AN_FLOW"), nullptr);
    }
    // The map built under the scope lacks the parameters and would otherwise be served again from
    // the cache.
    qenCadAttMan::clearDataCacheFor(line);
    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    struct Expected {
        const wchar_t* key;
        const wchar_t* value;
        int unit;
    } expected[] = {{L"QEN_AN_FLOW", L"2500.0", eUnitMm},
                    {L"QEN_AN_NAME", L"Strang: 1", eUnitText},
                    {L"QEN_AN_COUNT", L"12", eUnitInteger},
                    {L"QEN_AN_LENGTH", L"1250", eUnitMm}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const qenCadAttDef* def = find(map, e.key);
        // Ends the whole test before the pointer is used; the trace above names the key in the
        // message.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->m_value, CString(e.value));
        EXPECT_EQ(def->m_unit, e.unit);
        EXPECT_EQ(def->m_type, eQenCadAttBuiltIn);
        EXPECT_EQ(w(def->m_typeKey), L"AcDbLine");
    }
    EXPECT_TRUE(find(map, L"QEN_AN_FLOW")->editHasImpact());
    EXPECT_EQ(find(map, L"QEN_AN_BAD"), nullptr);  // kg do not convert to m
}

}  // namespace

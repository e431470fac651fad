// The VDI connection entity: its value list and how it is given back, the symbol, transforms,
// filing and its 970.01 record.
#include "CorvexAppFixture.h"
#include "VdiSolidMeasures.h"

#include "corvex/vdientities/qenDbVdiAnschluss.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiRecording.h>

#include <memory>
#include <string>
#include <vector>

using namespace vditest;

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// Keeps the list as ordered pairs, not a map, because dimension names may be empty and repeat, and
// the tests address entries by position: Nr at 0, Fkt. at 3, the dimensions from 10 on.
Values listOf(const qenDbVdiAnschluss& connection, bool withOptions = false)
{
    qenVdiValueParams params;
    connection.getObjValues(params, withOptions);
    Values values;
    for (INT_PTR i = 0; i < params.GetSize(); ++i)
        values.emplace_back(params[i].name.GetString(), params[i].value.GetString());
    return values;
}

// The way back from listOf. Order and repeated names are kept, since entries with an empty name
// can only be told apart by their order.
qenVdiValueParams paramsOf(const Values& values)
{
    qenVdiValueParams params;
    for (const auto& v : values)
        params.Add(qenVdiValueParam{v.first.c_str(), v.second.c_str()});
    return params;
}

// Returns the last record in the list, so the entity has to append its own at the tail. The
// records put in before it shift the position written in the second field.
std::wstring recordOf(const qenDbVdiAnschluss& connection, int evaluate = 0, int before = 0)
{
    CStringList records;
    for (int i = 0; i < before; ++i)
        records.AddTail(L"x");
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(connection.getVdiStrings(records, evaluate));
    return records.GetTail().GetString();
}

// The nine texts are the position (0 to 2), the X direction (3 to 5) and the Y direction (6 to 8).
// They stay texts because an entry may be an expression such as L1.
std::vector<std::wstring> frameOf(const qenDbVdiAnschluss& c)
{
    CString t[9];
    c.getLocalCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    return {std::begin(t), std::end(t)};
}

class VdiConnectionEntity : public CorvexAppTest {
protected:
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test creates an entity
        // without the loaded application.
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    // The position is off the origin on purpose: the 100 turns up again in the expected frames,
    // extents and records, and a transform that loses the position shows. The caller owns the
    // entity.
    static std::unique_ptr<qenDbVdiAnschluss> make()
    {
        return std::unique_ptr<qenDbVdiAnschluss>(
            qenDbVdiAnschluss::create(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis));
    }

    // The solids of the symbol, in world coordinates.
    static std::vector<std::unique_ptr<AcDbEntity>> exploded(const qenDbVdiAnschluss& c)
    {
        // explode hands out new entities as untyped pointers that the caller must delete, so each
        // goes straight into a unique_ptr. Their order is kept, as the symbol test picks the parts
        // by index.
        AcDbVoidPtrArray parts;
        EXPECT_EQ(c.explode(parts), Acad::eOk);
        std::vector<std::unique_ptr<AcDbEntity>> out;
        for (int i = 0; i < parts.length(); ++i)
            out.emplace_back(static_cast<AcDbEntity*>(parts[i]));
        return out;
    }
};

TEST_F(VdiConnectionEntity, NewConnectionListsItsDefaults)
{
    const auto c = make();
    const Values expected = {{L"Nr", L"1"},  {L"Verw.", L"unbenannt"}, {L"H-Bez.", L""}, {L"Fkt.", L""},
                             {L"Form", L""}, {L"ART", L""},            {L"DN/D", L"DN"}, {L"MinD", L"100"},
                             {L"MaxD", L""}, {L"Einsch", L""}};
    EXPECT_EQ(listOf(*c), expected);
    EXPECT_EQ(c->getVerwendung(), CString(L"unbenannt"));
    EXPECT_EQ(frameOf(*c), (std::vector<std::wstring>{L"100", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"}));

    // With options each code is followed by its option list.
    c->setObjValues(paramsOf({{L"Fkt.", L"A"}}));
    const Values withOptions = listOf(*c, true);
    // The current value comes first, then the choices: value A, options E, A, U and B. An empty
    // value leaves a leading bar, as with Form and ART below.
    EXPECT_EQ(withOptions[3].second, L"A|E|A|U|B");
    EXPECT_EQ(withOptions[6].second, L"DN|DN|DA");
    EXPECT_EQ(withOptions[4].second.substr(0, 11), L"|GLAT|MUFF|");
    EXPECT_EQ(withOptions[5].second.substr(0, 11), L"|13T1|13T2|");
}

TEST_F(VdiConnectionEntity, DimensionsAreNamedByTheFormAndGivenBackToTheirPlaces)
{
    const auto c = make();
    c->setObjValues(paramsOf({{L"Form", L"LTRF"},
                              {L"Br. u", L"10"},
                              {L"Br. o", L"20"},
                              {L"Höhe", L"30"},
                              {L"Verspr", L"40"},
                              {L"", L"50"},
                              {L"", L"60"}}));
    const Values list = listOf(*c);
    // Ten fixed entries plus the six dimensions of LTRF. It must be fatal, because the iterator
    // ten places in would be invalid for a shorter list.
    ASSERT_EQ(list.size(), 16u);
    const Values dims(list.begin() + 10, list.end());
    EXPECT_EQ(dims, (Values{{L"Br. u", L"10"}, {L"Br. o", L"20"}, {L"Höhe", L"30"}, {L"Verspr", L"40"},
                            {L"", L"50"}, {L"", L"60"}}));

    const auto back = make();
    back->setObjValues(paramsOf(list));
    EXPECT_EQ(listOf(*back), list);
    // The records are compared too because they write the dimensions by place, including those
    // whose names are empty.
    EXPECT_EQ(recordOf(*back), recordOf(*c));

    // Names the form does not list take the fixed places; other names are ignored.
    const auto fixed = make();
    // Without a form, Breite, Höhe, the first empty name and Verspr fill places one to four, and
    // the last two stay empty.
    fixed->setObjValues(paramsOf({{L"Breite", L"1"}, {L"Höhe", L"2"}, {L"", L"3"}, {L"Verspr", L"4"},
                                  {L"Unbekannt", L"9"}}));
    EXPECT_NE(recordOf(*fixed).find(L";1;2;3;4;;;"), std::wstring::npos) << recordOf(*fixed);
    // Rectangular forms: width and height, then two empty names.
    fixed->setObjValues(paramsOf({{L"Form", L"LREF"}, {L"Breite", L"200"}, {L"Höhe", L"100"}}));
    // The same entity is used again: 200 and 100 replace the 1 and 2, while the 3 and 4 set before
    // survive because this call does not name them.
    const Values rect = listOf(*fixed);
    EXPECT_EQ(Values(rect.begin() + 10, rect.end()),
              (Values{{L"Breite", L"200"}, {L"Höhe", L"100"}, {L"", L"3"}, {L"", L"4"}}));
}

TEST_F(VdiConnectionEntity, NumbersBelowOneOrNotNumbersAreOne)
{
    // One entity runs through all cases in turn, so the order of the table matters: a bad text
    // after 7 must give 1, not the 7 still held.
    const auto c = make();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"-3", L"1"}, {L"x", L"1"}, {L"0", L"1"}, {L"7", L"7"}, {L"12abc", L"12"},
        // From a number other than 1: the bad texts do not keep it.
        {L"-3", L"1"}, {L"7", L"7"}, {L"x", L"1"}, {L"7", L"7"}, {L"0", L"1"}};
    for (const auto& [given, listed] : cases) {
        c->setObjValues(paramsOf({{L"Nr", given}}));
        EXPECT_EQ(listOf(*c)[0].second, listed) << given;
    }
}

// MinD 300 gives r = 150, and MinD 1 gives 0.5, raised to 1. With a rectangular section the
// smaller side counts: 80 x 40 gives 20, although MinD is still at its default of 100. The 1 x 1
// section has r = 1 too, but its outline keeps the true half size of 0.5.
TEST_F(VdiConnectionEntity, SymbolRadiusIsHalfTheSizeAtLeastOne)
{
    struct Case {
        Values values;
        double r;
        double halfWidth, halfHeight;  // of the section outline; 0 without one
    } cases[] = {
        {{{L"MinD", L"1"}}, 1.0, 0, 0},
        {{{L"MinD", L"300"}}, 150.0, 0, 0},
        {{{L"Form", L"LREF"}, {L"Breite", L"80"}, {L"Höhe", L"40"}}, 20.0, 40, 20},
        {{{L"Form", L"LOVF"}, {L"Breite", L"1"}, {L"Höhe", L"1"}}, 1.0, 0.5, 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.r);
        const auto c = make();
        c->setObjValues(paramsOf(k.values));
        const auto parts = exploded(*c);
        const bool outline = k.halfWidth > 0;
        ASSERT_EQ(parts.size(), outline ? 4u : 3u);
        // The outline, if there is one, comes first and moves the index on by one, so the checks
        // of the solids serve both layouts.
        std::size_t i = 0;
        if (outline) {
            // The section outline in the local YZ plane at the position.
            const auto* polyline = AcDbPolyline::cast(parts[i++].get());
            ASSERT_NE(polyline, nullptr);
            AcDbExtents e;
            ASSERT_EQ(polyline->getGeomExtents(e), Acad::eOk);
            expectExtents(e, {100, -k.halfWidth, -k.halfHeight}, {100, k.halfWidth, k.halfHeight});
        }
        AcDbExtents e;
        // The cylinder of radius r, 2r long along the direction, grey.
        EXPECT_NEAR(volumeOf(parts[i].get(), &e), 3.14159265358979 * k.r * k.r * 2 * k.r, 1e-3 * k.r * k.r * k.r);
        // The tolerances grow with r, as the symbol does: for r = 150 the cylinder runs from x =
        // 100 to 400 and the arrow head ends at 550.
        expectExtents(e, {100, -k.r, -k.r}, {100 + 2 * k.r, k.r, k.r}, 1e-3 * k.r);
        EXPECT_EQ(parts[i]->colorIndex(), 9);
        // The arrow head in two parts: grey three quarters, blue one quarter, up to 3r.
        const double v1 = volumeOf(parts[i + 1].get(), &e);
        EXPECT_NEAR(e.maxPoint().x, 100 + 3 * k.r, 1e-3 * k.r);
        const double v2 = volumeOf(parts[i + 2].get());
        EXPECT_NEAR(v1, 3 * v2, 1e-3 * v1);
        EXPECT_EQ(parts[i + 1]->colorIndex(), 9);
        EXPECT_EQ(parts[i + 2]->colorIndex(), 5);
    }
}

TEST_F(VdiConnectionEntity, TransformsMoveNumericPositionsOnly)
{
    // The right factor acts first: the quarter turn takes (100, 0, 0) to (0, 100, 0), and the
    // shift then gives (10, 120, 30). The directions are turned but not shifted.
    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30)) *
                        AcGeMatrix3d::rotation(3.14159265358979 / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    const auto c = make();
    ASSERT_EQ(c->transformBy(move), Acad::eOk);
    const std::vector<std::wstring> moved = frameOf(*c);
    EXPECT_NEAR(std::stod(moved[0]), 10, 1e-9);
    EXPECT_NEAR(std::stod(moved[1]), 120, 1e-9);
    EXPECT_NEAR(std::stod(moved[2]), 30, 1e-9);
    EXPECT_NEAR(std::stod(moved[4]), 1, 1e-9);  // X onto Y
    EXPECT_NEAR(std::stod(moved[6]), -1, 1e-9); // Y onto -X
    AcGeMatrix3d ecs;
    c->getEcs(ecs);
    EXPECT_TRUE((ecs * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(10, 120, 30)));

    // A mirror changes nothing; a position by an expression stays where it is.
    const auto mirrored = make();
    // The mirror plane x = 50 would take the position from 100 to 0, so an unchanged frame cannot
    // be a coincidence. The call still reports eOk.
    ASSERT_EQ(mirrored->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(50, 0, 0), AcGeVector3d::kXAxis))),
              Acad::eOk);
    EXPECT_EQ(frameOf(*mirrored), frameOf(*make()));
    const auto byName = make();
    byName->setLocalCoordSystem(L"L1", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0");
    ASSERT_EQ(byName->transformBy(move), Acad::eOk);
    EXPECT_EQ(frameOf(*byName)[0], L"L1");
    // The turn would have made this entry 0. One expression in the position therefore holds back
    // the directions too, though they are plain numbers.
    EXPECT_EQ(frameOf(*byName)[3], L"1");
}

TEST_F(VdiConnectionEntity, RecordHasTwentySevenFields)
{
    const auto c = make();
    // The values are given in another order than the record writes them. 2*50 comes out as 100
    // even without evaluation, while 1,5 and 20.500 stay as entered.
    c->setObjValues(paramsOf({{L"Nr", L"3"}, {L"Fkt.", L"E"}, {L"Verw.", L"Vorlauf"}, {L"Form", L"LRUF"},
                              {L"ART", L"13T1"}, {L"DN/D", L"DA"}, {L"MinD", L"2*50"}, {L"MaxD", L"1,5"},
                              {L"Einsch", L"20.500"}, {L"", L"7"}, {L"", L"8"}, {L"H-Bez.", L"Stutzen"}}));
    // Four records before this one make the second field 5.
    EXPECT_EQ(recordOf(*c, 0, 4),
              L"970.01;5;3;E;Vorlauf;LRUF;13T1;DA;100;1,5;20.500;100;0;0;1;0;0;0;1;0;7;8;;;;;Stutzen;");
    // Evaluated, every value is a number in its shortest form.
    const std::wstring evaluated = recordOf(*c, 1);
    // The 38 characters end just before the MaxD field, and the next check starts after it, so the
    // evaluated form of 1,5 is left open. Empty dimensions become 0 when evaluated.
    EXPECT_EQ(evaluated.substr(0, 38), L"970.01;1;3;E;Vorlauf;LRUF;13T1;DA;100;") << evaluated;
    EXPECT_NE(evaluated.find(L";20.5;100;0;0;1;0;0;0;1;0;7;8;0;0;0;0;Stutzen;"), std::wstring::npos) << evaluated;
    std::wstring record = recordOf(*c);
    // Each field ends with a semicolon, the last one too, so 27 semicolons mean 27 fields.
    EXPECT_EQ(std::count(record.begin(), record.end(), L';'), 27);
}

TEST_F(VdiConnectionEntity, FilingKeepsFrameAndValues)
{
    auto* c = qenDbVdiAnschluss::create(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    c->setObjValues(paramsOf({{L"Form", L"LRUF"}, {L"", L"11"}, {L"", L"22"}, {L"MinD", L"DN_A"}}));
    // Taken before the entity goes into the drawing, from where on it is reached by its id. DN_A
    // is no number and has to come back as text.
    const Values values = listOf(*c);
    const std::vector<std::wstring> frame = frameOf(*c);
    const AcDbObjectId id = addToModelSpace(c);

    // Declared before the object pointer so that it is destroyed after it: the entity must be
    // closed before its database goes.
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    AcDbObjectPointer<qenDbVdiAnschluss> back(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(listOf(*back), values);
    EXPECT_EQ(frameOf(*back), frame);
    EXPECT_EQ(back->recordVersion(), 1);

    // Another version is refused.
    AcDbDwgMemoryFiler filer;
    // The qualified call writes the base class part only, so the 2 written next stands where the
    // entity reads its own version.
    ASSERT_EQ(back->AcDbEntity::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(2);
    filer.rewind();
    qenDbVdiAnschluss other;
    EXPECT_EQ(static_cast<int>(other.dwgInFields(&filer)), 301);

    // DXF files are refused; other DXF filers carry the head.
    AcDbDxfMemoryFiler fileIn(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(other.dxfInFields(&fileIn)), 52);
    EXPECT_STREQ(fileIn.errorMessage(), L"dxfNotSupported");
    AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(back->dxfOutFields(&fileOut)), 1);
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler, read.get());
    ASSERT_EQ(back->dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    EXPECT_EQ(other.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(other.recordVersion(), 1);
}

TEST_F(VdiConnectionEntity, ViewportSwitchHidesConnections)
{
    const AcDbObjectId id = addToModelSpace(make().release());
    // Opens the entity anew for each count and closes it on return. The window id has to be set
    // before drawing, as the switch is looked up by it.
    auto drawn = [&](std::int16_t window) {
        AcDbObjectPointer<qenDbVdiAnschluss> c(id, AcDb::kForRead);
        AcGiRecording recording;
        recording.view().windowId = window;
        recording.draw(c.object());
        return recording.primitives(AcGiRecordedPrimitive::kDraw).size();
    };
    // No variable is set yet, and the three parts of the symbol are drawn: a missing switch counts
    // as shown.
    EXPECT_EQ(drawn(1), 3u);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDI_VPORTCFG_ANS_1", 0, eVarSaveDwg), 0);
    EXPECT_EQ(drawn(1), 0u);
    // The number at the end of the variable's name picks the window, so window 2 is not affected.
    EXPECT_EQ(drawn(2), 3u);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDI_VPORTCFG_ANS_1", 1, eVarSaveDwg), 0);
    EXPECT_EQ(drawn(1), 3u);
}

}  // namespace

// Through the host's own slots: geometry, never planar, no rollover highlight, no logical flags.
TEST_F(VdiConnectionEntity, HostSlotsAnswerANonPlanarGeometryDrawable)
{
    const auto c = make();
    // The calls go through the base types, as the host makes them, so the answers come from what
    // the entity really overrides.
    const AcDbEntity& entity = *c;
    AcGePlane plane;
    // Starts with the opposite value, so kNonPlanar can only come from the call, which has to set
    // it even though it returns an error.
    AcDb::Planarity planarity = AcDb::kPlanar;
    EXPECT_FALSE(entity.isPlanar());
    EXPECT_EQ(entity.getPlane(plane, planarity), Acad::eNotApplicable);
    EXPECT_EQ(planarity, AcDb::kNonPlanar);
    AcGiDrawable& drawable = *c;
    EXPECT_FALSE(drawable.rolloverHit(0, 0, false));
    EXPECT_EQ(drawable.drawableType(), AcGiDrawable::kGeometry);
    EXPECT_EQ(drawable.viewportDrawLogicalFlags(nullptr), 0u);
}

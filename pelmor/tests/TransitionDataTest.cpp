// The transition catalogues: the seven record types' leaves, the eccentricity and gasket rules,
// the rotational-body profile, kinds, set groups and level counts, and the record's DWG versions.
#include "PelmorTestFixture.h"

#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <cfloat>

using namespace pelmortest;

namespace {

// "Reduzierung rawData V1" / "ExzReduzierung rawData V1": weight 2, length 80, DN/D/wall per side,
// no stubs or sockets, the eccentricity given.
std::wstring reducerLeaf(double dn1, double d1, double dn2, double d2, double eccentricity)
{
    // The name literal ends in a colon and the next one starts with a colon, so an empty field
    // stands between the name and the weight. Each side then takes seven fields: DN, D, wall 3 and
    // four zeros. std::to_wstring prints six decimals, so 114.3 goes in as 114.300000.
    return L"  R=ART:" + std::wstring(L":2:80:") + std::to_wstring(dn1) + L':' + std::to_wstring(d1) + L":3:0:0:0:0:" +
           std::to_wstring(dn2) + L':' + std::to_wstring(d2) + L":3:0:0:0:0:" + std::to_wstring(eccentricity) +
           L":A:E\n";
}

class TransitionDataTest : public PelmorTest {
protected:
    // The dictionary of the catalogue entered as its own set.
    AcDbObjectId dictOf(const wchar_t* type, const std::wstring& leaves, const std::wstring& header = L"")
    {
        std::vector<AcDbObjectId> ids;
        // The counter is raised before each entry, so two calls within a test enter the sets T1
        // and T2 rather than the same name twice.
        enterSet(db, (L"T" + std::to_wstring(++m_sets)).c_str(), {{type, catalogue(header, leaves)}}, &ids);
        // An empty list gives the null id. The tests check openStatus() after opening, so a
        // catalogue that built nothing shows up there and not as a crash here.
        return ids.empty() ? AcDbObjectId::kNull : ids[0];
    }

private:
    // googletest builds a new fixture object for each test, so the numbering starts again at T1 in
    // every one.
    int m_sets = 0;
};

}  // namespace

TEST_F(TransitionDataTest, ANameOfAnotherPartBuildsNothing)
{
    qenDbUebergangDataDict dict;
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(catalogue(L"", reducerLeaf(100, 114.3, 80, 88.9, 0)).c_str())));
    ASSERT_TRUE(node);
    // The node holds the same kind of reducer leaf that the other tests enter successfully, but
    // the part name passed with it belongs to none of the transition types. The call has to return
    // 0 and leave no record behind.
    EXPECT_EQ(dict.setFromNodes(nullptr, nullptr, node.get(), L"Kanal rawData", L""), 0);
    EXPECT_TRUE(dict.getRecordIds().empty());
    // A dictionary that took no data answers one level; two levels come with the kinds that have a
    // nominal diameter per side.
    EXPECT_EQ(dict.getLeveldataCount(), 1);
}

TEST_F(TransitionDataTest, KindsGroupsAndLevelsFollowTheRecordType)
{
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        TransitionKind kind;
        const wchar_t* group;
        int levels;
    };
    // Kind and group don't map one to one: both reducers share a group, and so do the plain and
    // the screw transition, while their kinds stay distinct. The gasket is the one case with a
    // single level, as it has one inner diameter for both sides.
    const Case cases[] = {
        {L"Reduzierung rawData V1", reducerLeaf(100, 114.3, 80, 88.9, 0), eReducer, L"Reduzierungen", 2},
        {L"ExzReduzierung rawData V1", reducerLeaf(100, 114.3, 80, 88.9, 0), eEccentricReducer, L"Reduzierungen", 2},
        {L"Uebergang rawData V1", L"  R=ART::1:60:50:60.3:0:0:40:48.3:0:0:A:E\n", eTransition, L"Schraubuebergaenge", 2},
        {L"Schraubuebergang rawData V1", L"  R=ART::1:60:50:60.3:70:20:40:48.3:55:18:A:E\n", eScrewTransition,
         L"Schraubuebergaenge", 2},
        {L"Flanschdichtung rawData V1", L"  R=ART::50:60:100:0.1:2:A:E\n", eFlangeGasket, L"Flanschdichtungen", 1},
    };
    for (const Case& c : cases) {
        // The wide name is narrowed character by character, which works because the type names are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.type, c.type + std::wcslen(c.type)));
        // The smart pointer closes the dictionary at the end of each pass, before the next set is
        // entered.
        AcDbObjectPointer<qenDbUebergangDataDict> dict(dictOf(c.type, c.leaf), AcDb::kForRead);
        ASSERT_EQ(dict.openStatus(), Acad::eOk);
        EXPECT_EQ(dict->kind(), c.kind);
        EXPECT_EQ(dict->getSetGroupName(), CString(c.group));
        EXPECT_EQ(dict->getLeveldataCount(), c.levels);
        EXPECT_EQ(dict->getRecordIds().size(), 1u);
    }
}

TEST_F(TransitionDataTest, TheEccentricityIsTheRadiusStepOnlyForEccentricReducers)
{
    struct Case {
        const wchar_t* type;
        double given, stored;
    };
    // A given 0 means the value is to be derived: (114.3 - 88.9) / 2 = 12.7. A given 9 is kept as
    // it is. The concentric reducer drops its 5 and stores 0, whatever the leaf says.
    for (const Case& c : {Case{L"ExzReduzierung rawData V1", 0.0, 12.7}, Case{L"ExzReduzierung rawData V1", 9.0, 9.0},
                          Case{L"Reduzierung rawData V1", 5.0, 0.0}}) {
        const AcDbObjectId dict = dictOf(c.type, reducerLeaf(100, 114.3, 80, 88.9, c.given));
        AcDbObjectPointer<qenDbUebergangDataDictRecord> record(recordAt(dict, 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        // The derived value comes from a subtraction of two rounded decimals, so it is compared
        // with a tolerance.
        EXPECT_NEAR(record->eccentricity, c.stored, 1e-9);
        // Levels count from 1, with the DN of the first side at 1 and that of the second at 2. The
        // connection descriptions below count from 0, so index 1 there is the second side's E.
        EXPECT_DOUBLE_EQ(record->getLevelValue(1), 100.0);
        EXPECT_DOUBLE_EQ(record->getLevelValue(2), 80.0);
        EXPECT_DOUBLE_EQ(record->outerDiameter2, 88.9);
        EXPECT_DOUBLE_EQ(record->length, 80.0);
        EXPECT_EQ(record->getAnsDesc(1), CString(L"E"));
    }
}

TEST_F(TransitionDataTest, AGasketLeafStoresItsInnerDiameterTwiceAndTheRingWidthAsWalls)
{
    // The gasket leaf has its own field order: inner diameter 50, outer diameter 60, ring diameter
    // 100, then 0.1 and the length 2. It fills both sides of the record from these single values,
    // so that the gasket can be read like any two-ended transition.
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(
        recordAt(dictOf(L"Flanschdichtung rawData V1", L"  R=G50::50:60:100:0.1:2:A:E\n"), 0), AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->getLevelValue(1), 50.0);
    EXPECT_DOUBLE_EQ(record->getLevelValue(2), 50.0);
    EXPECT_DOUBLE_EQ(record->outerDiameter1, 60.0);
    EXPECT_DOUBLE_EQ(record->outerDiameter2, 60.0);
    // The wall is half the difference of the two larger diameters: (100 - 60) / 2 = 20, the same
    // for both sides.
    EXPECT_DOUBLE_EQ(record->wallThickness1, 20.0);
    EXPECT_DOUBLE_EQ(record->wallThickness2, 20.0);
    EXPECT_DOUBLE_EQ(record->length, 2.0);
    EXPECT_DOUBLE_EQ(record->getRecordValue(), 0.1);
}

TEST_F(TransitionDataTest, TheScrewTransitionReadsTheSocketDiameterBeforeTheDepth)
{
    // Each side of this leaf reads DN, D, socket diameter, depth: 50, 60.3, 70, 20 and 40, 48.3,
    // 55, 18. All the numbers differ, so a swapped pair would show at once, for example as a
    // socket diameter of 20.
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(
        recordAt(dictOf(L"Schraubuebergang rawData V1", L"  R=S::1:60:50:60.3:70:20:40:48.3:55:18:A:E\n"), 0),
        AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->socketOuterDiameter1, 70.0);
    EXPECT_DOUBLE_EQ(record->insertionDepth1, 20.0);
    EXPECT_DOUBLE_EQ(record->socketOuterDiameter2, 55.0);
    EXPECT_DOUBLE_EQ(record->insertionDepth2, 18.0);
}

TEST_F(TransitionDataTest, AReducerTakesMissingSocketsFromTheSocketTables)
{
    // The table row reads DN 100, depth 45, outer diameter 130. The catalogue header names the
    // table by its ID, and the row is found by the nominal diameter 100, not by the outer diameter
    // 114.3.
    const std::wstring text =
        L"Root {\n Bauteile {\n  Rohre {\n   Muffen {\n    M {\n     ID=SockA\n     Items {\n      S=100:45:130\n     }\n    }\n   }\n  }\n }\n}\n";
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(CString(text.c_str())));
    ASSERT_TRUE(root);
    std::vector<AcDbObjectId> ids;
    // The leaf's own socket fields are zero, which counts as missing. The tree with the socket
    // tables goes in as the last argument and stays owned by this test.
    enterSet(db, L"SOCK", {{L"Reduzierung rawData V1", catalogue(L" MuffenA=SockA\n", reducerLeaf(100, 114.3, 80, 88.9, 0))}},
             &ids, root.get());
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->insertionDepth1, 45.0);
    EXPECT_DOUBLE_EQ(record->socketOuterDiameter1, 130.0);
    // The header names a table for side A alone, so side E keeps its zero depth.
    EXPECT_DOUBLE_EQ(record->insertionDepth2, 0.0);
}

TEST_F(TransitionDataTest, ARotationalBodyKeepsAFirstZeroPairAndSkipsTheLaterOnes)
{
    // Length 100; pairs (-10, 50), (0, 0), (30, 0), (0, -20), (40, 0), then zeros.
    std::wstring leaf = L"  R=ROT::1.5:100:100:80:-10:50:0:0:30:0:0:-20:40:0";
    // Five pairs are given above; seven more fill the leaf up to twelve, after which the two
    // descriptions follow.
    for (int i = 0; i < 7; ++i)
        leaf += L":0:0";
    leaf += L":A:E\n";
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(recordAt(dictOf(L"Reduzierung rotbody V1", leaf), 0),
                                                           AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    // A pair is dropped when both its numbers are zero. (30, 0), (0, -20) and (40, 0) have one
    // number each and stay, while the second pair (0, 0) goes together with the seven zero pairs
    // at the end.
    EXPECT_EQ(record->profile, (std::vector<double>{-10, 50, 30, 0, 0, -20, 40, 0}));
    // The pairs are steps, not positions. The first step starts 10 before the part, which gives a
    // depth of 10 at A.
    EXPECT_DOUBLE_EQ(record->insertionDepth1, 10.0);
    // The steps along the axis add up to -10 + 30 + 0 + 40 = 60, which is 40 short of the length
    // 100, so the depth at E is negative.
    EXPECT_DOUBLE_EQ(record->insertionDepth2, 60.0 - 100.0);
    EXPECT_DOUBLE_EQ(record->outerDiameter1, 100.0);
    EXPECT_DOUBLE_EQ(record->outerDiameter2, 80.0);
    EXPECT_EQ(record->getAnsDesc(0), CString(L"A"));
    EXPECT_EQ(record->getAnsDesc(1), CString(L"E"));

    // A first pair 0:0 is stored.
    std::wstring zeroFirst = L"  R=ROT::1.5:100:100:80:0:0:0:50";
    // Two pairs are given, so ten zero pairs make up the twelve.
    for (int i = 0; i < 10; ++i)
        zeroFirst += L":0:0";
    zeroFirst += L":A:E\n";
    AcDbObjectPointer<qenDbUebergangDataDictRecord> first(recordAt(dictOf(L"Uebergang rotbody V1", zeroFirst), 0),
                                                          AcDb::kForRead);
    ASSERT_EQ(first.openStatus(), Acad::eOk);
    // A zero step in first place says that the profile starts on the axis at the start point, so
    // it carries meaning and is kept. The zero pairs behind the last real step are filling and are
    // left out.
    EXPECT_EQ(first->profile, (std::vector<double>{0, 0, 0, 50}));
    EXPECT_DOUBLE_EQ(first->insertionDepth1, 0.0);
}

TEST_F(TransitionDataTest, AShortProfileLeafEndsAtItsLastPair)
{
    // Three pairs only, then the two descriptions: no pair of unset values, descriptions kept.
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(
        recordAt(dictOf(L"Reduzierung rotbody V1", L"  R=ROT::1:50:100:80:0:50:50:-10:0:-40:D1:D2\n"), 0),
        AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->profile, (std::vector<double>{0, 50, 50, -10, 0, -40}));
    // DBL_MAX would mean that the reader went on past the leaf's last pair and stored fields that
    // were never set.
    for (double value : record->profile)
        EXPECT_NE(value, DBL_MAX);
    // The steps give 0 + 50 + 0 = 50, exactly the length, so nothing protrudes at E.
    EXPECT_DOUBLE_EQ(record->insertionDepth2, 0.0);
    EXPECT_EQ(record->getAnsDesc(0), CString(L"D1"));
    EXPECT_EQ(record->getAnsDesc(1), CString(L"D2"));
}

namespace {

// A record stream of the version: the base record of an empty record, then the fields.
std::unique_ptr<AcDbDwgMemoryFiler> recordStream(int version)
{
    auto filer = std::make_unique<AcDbDwgMemoryFiler>(AcDb::kCopyFiler);
    qenDbUebergangDataDictRecord base;
    // The qualified name bypasses the virtual call and writes the base class's part alone; the
    // derived fields are then written by hand in the layout of the wanted version.
    base.qenPartsDataDictRecord::dwgOutFields(filer.get());
    filer->writeInt32(version);
    // Each of the eleven doubles holds its own position, so a value read into the wrong field
    // names the place it came from: outerDiameter1 must read 1 and socketOuterDiameter2 must read
    // 11.
    for (int i = 1; i <= 11; ++i)
        filer->writeDouble(i);
    // From version 2 the eccentricity stands between the eleven doubles and the two walls. A
    // reader that expected it in version 1 would take the wall 3.0 for it and shift all that
    // follows.
    if (version >= 2)
        filer->writeDouble(12.7);
    filer->writeDouble(3.0);
    filer->writeDouble(4.0);
    filer->writeString(std::wstring(L"C:\\B\\red.dwg"));
    filer->writeHardPointerId(AcDbHardPointerId());
    // Version 3 adds the profile at the end. The count is the number of doubles, not of pairs: 2
    // stands for the one pair (5, 6).
    if (version >= 3) {
        filer->writeInt16(2);
        filer->writeDouble(5.0);
        filer->writeDouble(6.0);
    }
    // Without this the reader would start at the end of what was just written.
    filer->rewind();
    return filer;
}

}  // namespace

TEST_F(TransitionDataTest, RecordVersionsOneToThreeRead)
{
    // The fourth pass uses the full version 3 layout under the number 4, so the version number is
    // what makes the record refuse it.
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        std::unique_ptr<AcDbDwgMemoryFiler> filer = recordStream(version);
        qenDbUebergangDataDictRecord record;
        const Acad::ErrorStatus es = record.dwgInFields(filer.get());
        if (version == 4) {
            EXPECT_EQ(es, Acad::eMakeMeProxy);
            continue;
        }
        ASSERT_EQ(es, Acad::eOk);
        EXPECT_DOUBLE_EQ(record.outerDiameter1, 1.0);
        EXPECT_DOUBLE_EQ(record.socketOuterDiameter2, 11.0);
        EXPECT_DOUBLE_EQ(record.eccentricity, version >= 2 ? 12.7 : 0.0);
        EXPECT_DOUBLE_EQ(record.wallThickness1, 3.0);
        EXPECT_DOUBLE_EQ(record.wallThickness2, 4.0);
        EXPECT_EQ(record.blockFilePath, CString(L"C:\\B\\red.dwg"));
        const std::vector<double> profile = version >= 3 ? std::vector<double>{5.0, 6.0} : std::vector<double>();
        EXPECT_EQ(record.profile, profile);
        // The record remembers the version it was read from rather than reporting the current one.
        EXPECT_EQ(record.ownVersion(), version);
    }
}

TEST_F(TransitionDataTest, TheRecordStreamOfVersionThreeFollowsItsLayout)
{
    qenDbUebergangDataDictRecord record;
    record.outerDiameter1 = 114.3;
    record.outerDiameter2 = 88.9;
    record.length = 80.0;
    record.eccentricity = 12.7;
    record.wallThickness2 = 3.2;
    record.blockFilePath = L"B.dwg";
    record.profile = {-10.0, 57.15, 90.0, -12.7};
    // The base part is written a second time into its own filer just to learn its length in bytes.
    // The full stream begins with the same bytes, so cutting off that many leaves the record's own
    // items.
    AcDbDwgMemoryFiler head(AcDb::kCopyFiler);
    record.qenPartsDataDictRecord::dwgOutFields(&head);
    AcDbDwgMemoryFiler all(AcDb::kCopyFiler);
    ASSERT_EQ(record.dwgOutFields(&all), Acad::eOk);
    ASSERT_GE(all.data().size(), head.data().size());
    AcDbDwgMemoryFiler items(AcDb::kCopyFiler);
    items.setData(std::vector<std::uint8_t>(all.data().begin() + static_cast<std::ptrdiff_t>(head.data().size()),
                                            all.data().end()));
    items.rewind();
    std::int32_t version = 0;
    ASSERT_EQ(items.readInt32(&version), Acad::eOk);
    EXPECT_EQ(version, 3);
    // Fourteen doubles in filing order: the eleven diameters and lengths, the eccentricity in
    // twelfth place, then the two walls. The unset first wall is filed as 0.
    const double expected[] = {114.3, 88.9, 80.0, 0, 0, 0, 0, 0, 0, 0, 0, 12.7, 0, 3.2};
    for (double value : expected) {
        // The start value is none of the expected ones, so a read that left it untouched could not
        // pass as a zero.
        double read = -1.0;
        ASSERT_EQ(items.readDouble(&read), Acad::eOk);
        EXPECT_DOUBLE_EQ(read, value);
    }
    std::wstring path;
    ASSERT_EQ(items.readString(path), Acad::eOk);
    EXPECT_EQ(path, L"B.dwg");
    AcDbHardPointerId block;
    ASSERT_EQ(items.readHardPointerId(&block), Acad::eOk);
    std::int16_t count = 0;
    ASSERT_EQ(items.readInt16(&count), Acad::eOk);
    ASSERT_EQ(count, 4);
    for (double value : record.profile) {
        double read = 0.0;
        ASSERT_EQ(items.readDouble(&read), Acad::eOk);
        EXPECT_DOUBLE_EQ(read, value);
    }
    // Nothing may follow the profile; a field added to the record without a new version would be
    // caught here.
    EXPECT_TRUE(items.atEnd());
}

TEST_F(TransitionDataTest, TheDictionaryFilesItsKindAndRefusesAnotherVersion)
{
    AcDbObjectPointer<qenDbUebergangDataDict> dict(dictOf(L"Schraubuebergang rawData V1",
                                                          L"  R=S::1:60:50:60.3:70:20:40:48.3:55:18:A:E\n"),
                                                   AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, db);
    ASSERT_EQ(dict->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbUebergangDataDict copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.kind(), eScrewTransition);
    // The own version is the last but one item: bumped to 2 it is refused.
    std::vector<std::uint8_t> bytes = filer.data();
    // These two items are written just to measure them. Taking their size off the end of the
    // stream gives the offset of the version number, without having to know the base dictionary's
    // layout.
    AcDbDwgMemoryFiler tail(AcDb::kCopyFiler, db);
    tail.writeInt32(1);
    tail.writeInt32(eScrewTransition);
    const std::size_t own = bytes.size() - tail.data().size();
    AcDbDwgMemoryFiler bumped(AcDb::kCopyFiler, db);
    bumped.writeInt32(2);
    // An int32 takes the same room whatever its value, so the version is overwritten in place and
    // the kind behind it keeps its position.
    std::copy(bumped.data().begin(), bumped.data().end(), bytes.begin() + static_cast<std::ptrdiff_t>(own));
    AcDbDwgMemoryFiler changed(AcDb::kCopyFiler, db);
    changed.setData(bytes);
    changed.rewind();
    qenDbUebergangDataDict refused;
    EXPECT_EQ(refused.dwgInFields(&changed), Acad::eMakeMeProxy);
}

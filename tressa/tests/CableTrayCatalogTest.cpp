// The cable-tray catalogues: both leaf layouts, the records' streams, the width and height
// lookups with their rounding, the short text and the section length a tray takes from its record.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/acutPrint.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

namespace {

// The one R line holds the leaf's fields in the order the first test reads back: article A1,
// number 2.5, section length 3000, smallest width 100, height 60, largest width 600, width step
// 50, divider 1, style 0, rung spacing 200 and rung width 20. Several tests below depend on these
// numbers, so changing one moves their expected widths and texts.
constexpr const wchar_t* kVariable =
    L"D {\n Gewicht=7.85\n Descr=desc\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";
// The L line carries what the leaves under it share: height 60, number 1.5, section length 3000
// and style 1. Each R line then adds only an article, a width and a text, so this kind has two
// levels where kVariable has one. The three widths lie 100 apart, which makes 250 an exact tie.
constexpr const wchar_t* kFixed = L"D {\n H60 {\n  L=60:1.5:0:3000:0:1:200:20\n  Items {\n   R=F100:100:T\n"
                                  L"   R=F200:200:T\n   R=F300:300:T\n  }\n }\n}\n";

// The protected record id of a part, set as the catalogue placement would.
struct PartAccess : qenDbCableTray {
    // A protected member may only be named through the derived class, but the pointer formed that
    // way has the type of the class that declares the member. It can therefore be applied to a
    // plain qenDbCableTray, and no PartAccess object is ever created.
    static void setRecord(qenDbCableTray& tray, const AcDbObjectId& id) { (tray.*(&PartAccess::setPartRecId))(id); }
};

}  // namespace

class CableTrayCatalog : public TressaTest {
protected:
    // A dictionary of the kind in the drawing's named objects under its kind, filled from the text;
    // closed.
    AcDbObjectId load(const wchar_t* kind, const wchar_t* text, const wchar_t* key = nullptr)
    {
        // The fatal ASSERT macros need a function returning void, so this helper reports with
        // EXPECT and tests for null by hand. A caller then gets the null id.
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(kind);
        EXPECT_NE(dict, nullptr) << "no factory for the kind";
        if (dict == nullptr)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        {
            // The dictionary enters the drawing before it is filled, so it already has an object
            // id and a database when the records are added. The inner block closes the named
            // objects dictionary again before the filling starts.
            AcDbDictionaryPointer named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
            // Setting an existing key would replace its entry. A test that loads the same kind
            // twice therefore passes its own key for the second dictionary.
            EXPECT_EQ(named->setAt(key != nullptr ? key : kind, dict, id), Acad::eOk);
        }
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text)));
        EXPECT_TRUE(node);
        if (node) {
            EXPECT_EQ(dict->setFromNodes(nullptr, nullptr, node.get(), kind, L"C:\\Daten\\Sets\\set.partsData"), 1);
        }
        // The new object is still open for write here, and the tests could not open it by its id
        // until it is closed.
        dict->close();
        return id;
    }

    static std::vector<AcDbObjectId> records(const AcDbObjectId& dictId)
    {
        // The pointer closes the dictionary on return and the ids are handed out as a copy. A
        // dictionary that does not open gives an empty vector, so callers index it with at() or
        // test the size first.
        AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
        return dict.openStatus() == Acad::eOk ? dict->getRecordIds() : std::vector<AcDbObjectId>{};
    }
};

// Follows a single leaf from its text to the record's members. The values differ from each other
// where possible, so a shifted field would show up in a neighbouring member.
TEST_F(CableTrayCatalog, AVariableLeafGivesItsRangeAndTheTail)
{
    const AcDbObjectId dictId = load(L"KabelKanalVariabel", kVariable);
    AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    // The height stands in the leaf itself here, so the text has no level above the leaf and the
    // count is 1.
    EXPECT_EQ(dict->getLeveldataCount(), 1);
    EXPECT_DOUBLE_EQ(dict->gewicht(), 7.85);
    EXPECT_EQ(dict->getSetGroupName(), L"KabelKanal");
    ASSERT_EQ(dict->getCount(), 1);
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> r(dict->getRecordIds()[0], AcDb::kForRead);
    ASSERT_EQ(r.openStatus(), Acad::eOk);
    EXPECT_FALSE(r->fix);
    EXPECT_EQ(r->getRecordText(), L"A1");
    EXPECT_DOUBLE_EQ(r->getNumericValue(), 2.5);
    EXPECT_DOUBLE_EQ(r->schusslaenge, 3000.0);
    EXPECT_DOUBLE_EQ(r->breiteMin, 100.0);
    EXPECT_DOUBLE_EQ(r->wertA, 60.0);
    EXPECT_DOUBLE_EQ(r->breiteMax, 600.0);
    EXPECT_DOUBLE_EQ(r->breiteSchritt, 50.0);
    EXPECT_EQ(r->mitTrennsteg, 1);
    EXPECT_EQ(r->style, 0);
    EXPECT_DOUBLE_EQ(r->sprossenAbstand, 200.0);
    EXPECT_DOUBLE_EQ(r->sprossenBreite, 20.0);
    // DBL_MAX marks a number that was never set, which keeps it apart from a real 0.
    EXPECT_EQ(r->zusatzwertFix, DBL_MAX) << "not a value of the variable kind";
}

// Covers two things: values from the L line and the R line meet in one record, and the number of
// levels comes back from a saved drawing for both kinds.
TEST_F(CableTrayCatalog, FixedLeavesGiveHeightWidthAndArticleAndTheLevelCountsSurviveASave)
{
    // Loaded only for the level count after the save, so its id is not kept.
    load(L"KabelKanalVariabel", kVariable);
    const AcDbObjectId fixedId = load(L"KabelKanalFix", kFixed);
    const std::vector<AcDbObjectId> ids = records(fixedId);
    ASSERT_EQ(ids.size(), 3u);
    {
        // The records keep the order of the text, so index 2 is F300. The block closes the record
        // before the drawing is saved.
        AcDbObjectPointer<qenDbCabletrayDataDictRecord> r(ids[2], AcDb::kForRead);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_TRUE(r->fix);
        EXPECT_DOUBLE_EQ(r->hoehe(), 60.0);
        EXPECT_DOUBLE_EQ(r->breite(), 300.0);
        EXPECT_EQ(r->style, 1);
        EXPECT_EQ(r->getRecordText(), L"F300");
        EXPECT_EQ(r->text, L"T");
        EXPECT_DOUBLE_EQ(r->getNumericValue(), 1.5);
        EXPECT_DOUBLE_EQ(r->schusslaenge, 3000.0);
    }
    // The database is declared before the dictionary pointer that opens an object in it. Locals
    // are destroyed in reverse order, so the dictionary closes before its database goes.
    std::unique_ptr<AcDbDatabase> read = saveAndRead("catalogues.dwg");
    AcDbDictionaryPointer named(read->namedObjectsDictionaryId(), AcDb::kForRead);
    // The pairs decay the two literals of different length to plain pointers. Without that the
    // list elements would have different types and the loop would not compile.
    for (auto [kind, levels] : {std::pair{L"KabelKanalVariabel", 1}, std::pair{L"KabelKanalFix", 2}}) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(named->getAt(kind, object, AcDb::kForRead), Acad::eOk) << kind;
        // Both kinds are filed as the same class, so the class alone cannot tell whether the count
        // should be 1 or 2.
        qenDbCabletrayDataDict* dict = qenDbCabletrayDataDict::cast(object);
        ASSERT_NE(dict, nullptr) << kind;
        EXPECT_EQ(dict->getLeveldataCount(), levels) << kind;
        object->close();
    }
}

// Reads the streams field by field, so the order and the width of each stored value are fixed and
// not merely that writing and reading agree. A change to the layout must go with a new version
// number, or drawings already saved would be misread.
TEST_F(CableTrayCatalog, RecordAndDictionaryStreamsAndOtherVersions)
{
    qenDbCabletrayDataDictRecord record;
    record.fix = true;
    record.zahlenwert = 1.5;
    record.schusslaenge = 3000.0;
    // Neither 0 nor 1 on purpose: the stream holds only a flag, so 7 comes back as 1.
    record.mitTrennsteg = 7;
    record.style = 2;
    record.sprossenAbstand = 200.0;
    record.sprossenBreite = 20.0;
    record.text = L"T";
    AcDbDwgMemoryFiler base(AcDb::kCopyFiler);
    // The qualified call bypasses the virtual override and writes the base class's part alone. Its
    // size is then the offset at which the record's own part begins in the full stream.
    static_cast<const qenPartsDataDictRecord&>(record).qenPartsDataDictRecord::dwgOutFields(&base);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(record.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    filer.seek(static_cast<std::int64_t>(base.data().size()), SEEK_SET);
    std::int32_t version = 0;
    bool flag = false;
    double d = 0.0;
    std::int8_t style = 0;
    std::wstring text;
    ASSERT_EQ(filer.readInt32(&version), Acad::eOk);
    EXPECT_EQ(version, 1);
    filer.readBool(&flag);
    EXPECT_TRUE(flag);
    // The number, one unset value and the section length come first, then six more unset values.
    // Those members were left alone above, so each is filed as DBL_MAX.
    const double doubles[] = {1.5, DBL_MAX, 3000.0, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    for (const double expected : doubles) {
        ASSERT_EQ(filer.readDouble(&d), Acad::eOk);
        EXPECT_EQ(d, expected);
    }
    filer.readBool(&flag);
    EXPECT_TRUE(flag) << "the divider as a flag";
    // The style takes a single signed byte in the stream although the member is wider, which is
    // why the last test of this fixture deals with values outside -128 to 127.
    ASSERT_EQ(filer.readInt8(&style), Acad::eOk);
    EXPECT_EQ(style, 2);
    filer.readDouble(&d);
    EXPECT_EQ(d, 200.0);
    filer.readDouble(&d);
    EXPECT_EQ(d, 20.0);
    ASSERT_EQ(filer.readString(text), Acad::eOk);
    EXPECT_EQ(text, L"T");
    // Nothing may follow the text. A field appended to the writer without a new version would fail
    // here.
    EXPECT_TRUE(filer.atEnd());

    // Reading a whole record starts with the base's part, so the filer goes back to the very
    // beginning and not to the offset used above.
    filer.rewind();
    qenDbCabletrayDataDictRecord back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.mitTrennsteg, 1) << "read back as 1 or 0";
    EXPECT_EQ(back.style, 2);
    EXPECT_EQ(back.text, L"T");

    // Version 2 of the own record is refused.
    AcDbDwgMemoryFiler other(AcDb::kCopyFiler);
    static_cast<const qenPartsDataDictRecord&>(record).qenPartsDataDictRecord::dwgOutFields(&other);
    // A valid base part followed by a foreign version number: the refusal has to come from the
    // record's own version, since the base reads without trouble.
    other.writeInt32(2);
    other.rewind();
    EXPECT_EQ(qenDbCabletrayDataDictRecord().dwgInFields(&other), Acad::eMakeMeProxy);

    qenDbCabletrayDataDict dict;
    AcDbDwgMemoryFiler dictBase(AcDb::kCopyFiler);
    static_cast<const qenPartsDataDict&>(dict).qenPartsDataDict::dwgOutFields(&dictBase);
    AcDbDwgMemoryFiler dictFiler(AcDb::kCopyFiler);
    ASSERT_EQ(dict.dwgOutFields(&dictFiler), Acad::eOk);
    dictFiler.rewind();
    // The size is taken while dictBase holds the base part only. The version 3 written to it
    // further down would move this offset by four bytes.
    dictFiler.seek(static_cast<std::int64_t>(dictBase.data().size()), SEEK_SET);
    dictFiler.readInt32(&version);
    EXPECT_EQ(version, 1);
    dictFiler.readDouble(&d);
    EXPECT_EQ(d, DBL_MAX) << "the weight";
    // The dictionary's own part is just the version and the weight.
    EXPECT_TRUE(dictFiler.atEnd());
    dictBase.writeInt32(3);
    dictBase.rewind();
    EXPECT_EQ(qenDbCabletrayDataDict().dwgInFields(&dictBase), Acad::eMakeMeProxy);
}

// The grid runs 100, 150, 200 up to 600. 275 lies between 250 and 300 and goes down to 250, 80 is
// lifted to the smallest width, and 620 drops to the largest.
TEST_F(CableTrayCatalog, WidthsRoundDownOnTheGridAndStayWithinTheRange)
{
    const AcDbObjectId dictId = load(L"KabelKanalVariabel", kVariable);
    const AcDbObjectId recordId = records(dictId).at(0);
    AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
    const struct {
        double w;
        double expected;
    } cases[] = {{275.0, 250.0}, {300.0, 300.0}, {80.0, 100.0}, {620.0, 600.0}, {630.0, 600.0}};
    for (const auto& c : cases) {
        // The id is passed by reference and can be changed by the lookup, so each case starts from
        // a fresh copy.
        AcDbObjectId id = recordId;
        EXPECT_EQ(dict->getClosestBreite(c.w, id), c.expected) << c.w;
        EXPECT_EQ(id, recordId) << c.w;
    }
    AcDbObjectId none;
    EXPECT_EQ(dict->getClosestBreite(630.0, none), 630.0) << "nothing offered, no record given";
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(dict->getAt(60.0, 400.0), recordId) << "the larger of the two is looked up";
    EXPECT_EQ(dict->find(60.0, 400.0), recordId);
    // 700 is beyond the largest width of 600. Unlike getClosestBreite, find does not pull the
    // value into the range but gives the null id.
    EXPECT_TRUE(dict->find(60.0, 700.0).isNull());
}

// With fixed leaves the widths on offer are 100, 200 and 300, and the nearest one wins instead of
// the next lower one.
TEST_F(CableTrayCatalog, FixedWidthsTakeTheFirstOfTwoNearestAndHeightsTheirRecord)
{
    const AcDbObjectId dictId = load(L"KabelKanalFix", kFixed);
    const std::vector<AcDbObjectId> ids = records(dictId);
    AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
    AcDbObjectId id;
    // 250 is 50 away from both 200 and 300. The earlier record keeps the tie, so the id must be
    // that of F200.
    EXPECT_EQ(dict->getClosestBreite(250.0, id), 200.0);
    EXPECT_EQ(id, ids.at(1));
    double breite = 0.0;
    AcDbObjectId heightId;
    // Only the height 60 exists, so 70 leads to it. The call also fills in the width and the id of
    // the first record of that height, here F100.
    EXPECT_EQ(dict->getClosestHoehe(70.0, breite, heightId), 60.0);
    EXPECT_EQ(heightId, ids.at(0));
    EXPECT_EQ(breite, 100.0);

    qenDbCabletrayDataDict empty;
    // Values that differ from a default, so an overwritten argument would be noticed. An empty
    // catalogue hands back the height asked for and leaves both references alone.
    breite = 5.0;
    AcDbObjectId kept = ids.at(2);
    EXPECT_EQ(empty.getClosestHoehe(70.0, breite, kept), 70.0);
    EXPECT_EQ(kept, ids.at(2));
    EXPECT_EQ(breite, 5.0);
}

// The eighth field, the step, is 0 here. The grid must not try to advance by it and consists of
// the two limits.
TEST_F(CableTrayCatalog, AVariableRecordWithoutStepOffersItsLimitsOnly)
{
    const AcDbObjectId dictId = load(L"KabelKanalVariabel",
                                     L"D {\n Items {\n  R=A2:1:3000:100:60:600:0:0:0:0:0:200:20\n }\n}\n");
    const AcDbObjectId recordId = records(dictId).at(0);
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(recordId, AcDb::kForRead);
    EXPECT_EQ(record->widthGrid(), (std::vector<double>{100.0, 600.0}));
    record.close();
    AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
    AcDbObjectId id = recordId;
    // 275 lies between the only two values and goes down to 100, although the range would contain
    // it.
    EXPECT_EQ(dict->getClosestBreite(275.0, id), 100.0);
    EXPECT_EQ(dict->getClosestBreite(600.0, id), 600.0);
}

// Without a format the text is the description, a line break and smallest width x height. With
// one, each tag is replaced and the characters between the tags stay, so "<ArtNr> <b>/<a>" becomes
// "A1 100/60".
TEST_F(CableTrayCatalog, ShortTextWithAndWithoutAFormat)
{
    AcDbObjectId recordId = records(load(L"KabelKanalVariabel", kVariable)).at(0);
    {
        AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(recordId, AcDb::kForWrite);
        EXPECT_EQ(record->getStlText(), L"desc\n100x60");
    }
    const std::wstring formatted =
        L"D {\n StlFormat=<ArtNr> <b>/<a>\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";
    // The separate key leaves the first dictionary in place under its kind.
    recordId = records(load(L"KabelKanalVariabel", formatted.c_str(), L"FORMATTED")).at(0);
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(recordId, AcDb::kForWrite);
    EXPECT_EQ(record->getStlText(), L"A1 100/60");
}

// Parameter 16 is the tray's own section length and -1 stands for none. An own value of 1500 wins
// over the record's 3000; with neither a value nor a record the answer is 0.
TEST_F(CableTrayCatalog, ATrayTakesTheSectionLengthOfItsRecordWhenItHasNone)
{
    const AcDbObjectId recordId = records(load(L"KabelKanalVariabel", kVariable)).at(0);
    auto tray = straightTray(1000.0);
    PartAccess::setRecord(*tray, recordId);
    tray->setParameterDouble(16, -1.0);
    EXPECT_DOUBLE_EQ(tray->getSchusslaenge(), 3000.0);
    tray->setParameterDouble(16, 1500.0);
    EXPECT_DOUBLE_EQ(tray->getSchusslaenge(), 1500.0);
    tray->setParameterDouble(16, -1.0);
    PartAccess::setRecord(*tray, AcDbObjectId::kNull);
    EXPECT_DOUBLE_EQ(tray->getSchusslaenge(), 0.0);
}

// Needs no drawing, so it runs without the fixture. roundOnGrid computes its result without
// building the list, and this test holds it to the result of a plain search through widthGrid.
TEST(CableTrayCatalogGrid, RoundingWithoutTheGridAgreesWithTheGridOnRandomTables)
{
    // The lookup's rounding on the list of grid values, for comparison.
    const auto onList = [](const std::vector<double>& list, double w) {
        // Both comparisons are strict, so a value exactly on the grid passes through the loop and
        // is found below. With 250, 300 and 350, a width of 310 gives 300 here, while 300 itself
        // is left to the search.
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i] < w && w < list[i + 1])
                return list[i];
        if (std::find(list.begin(), list.end(), w) != list.end())
            return w;
        return w < list.front() ? list.front() : list.back();
    };
    // The fixed seed repeats the same numbers on every run, so a failing table can be found again
    // by its index.
    std::mt19937 random(61);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    qenDbCabletrayDataDictRecord record;
    for (int table = 0; table < 200; ++table) {
        record.breiteMin = std::round(unit(random) * 500.0);
        // Every tenth table has no step, and of the others every third has a step in quarters.
        // Whole numbers and quarters are exact in binary, so the comparison below can demand
        // equality without a tolerance.
        record.breiteSchritt = table % 10 == 0 ? 0.0 : std::round(1.0 + unit(random) * 99.0) / (table % 3 == 0 ? 4.0 : 1.0);
        // The range need not be a multiple of the step, and it can even shrink to nothing when the
        // random part rounds to 0.
        record.breiteMax = record.breiteMin + std::round(unit(random) * 2000.0);
        const std::vector<double> grid = record.widthGrid();
        // The index below is taken modulo the size and onList reads the front and back, so an
        // empty grid has to end the test.
        ASSERT_FALSE(grid.empty());
        for (int probe = 0; probe < 50; ++probe) {
            // Every fifth probe hits a grid value exactly, which random numbers would hardly do.
            // The rest reach up to 100 beyond either limit.
            const double w = probe % 5 == 0 ? grid[static_cast<std::size_t>(probe) % grid.size()]
                                            : record.breiteMin - 100.0 + unit(random) * (record.breiteMax - record.breiteMin + 200.0);
            EXPECT_EQ(record.roundOnGrid(w), onList(grid, w)) << table << " " << w;
        }
    }
}

// Covers the limit on both ways in: the text of a catalogue and a member set directly before a
// save.
TEST_F(CableTrayCatalog, AStyleBeyondItsInt8IsRefusedOnReadAndOnSave)
{
    // Emptied first, so the message searched for below can only come from this load.
    qenacad::commandLine().clear();
    const AcDbObjectId dictId =
        load(L"KabelKanalVariabel", L"D {\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:200:200:20\n"
                                    L"  R=A2:2.5:3000:100:60:600:0:50:0:1:-128:200:20\n }\n}\n");
    const std::vector<AcDbObjectId> ids = records(dictId);
    // Skipping one record does not fail the whole load: the helper still expects 1 from
    // setFromNodes, and A2 with the lowest possible style of -128 is kept.
    ASSERT_EQ(ids.size(), 1u) << "the record whose style does not fit is skipped";
    EXPECT_NE(qenacad::commandLine().text().find(L"A1 skipped: style = 200"), std::wstring::npos);
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(ids[0], AcDb::kForWrite);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->style, -128);
    // The member itself accepts 200. Cut down to eight bits it would come back as -56, so the
    // writer has to refuse it.
    record->style = 200;
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
    EXPECT_EQ(record->dwgOutFields(&filer), Acad::eInvalidInput) << "never filed narrowed";
}

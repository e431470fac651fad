// Branch catalogues: flat and level layouts by variant, outer diameters from nominal sizes, angles
// from the variant name, level counts, DWG versions, the eccentric query and parts-list texts.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"
#include "dravik/catalog/qenDbHosenstueckDataDict.h"
#include "dravik/catalog/qenDbStutzenDataDict.h"

#include <halcore/qenUnits.h>

#include <cfloat>
#include <set>

namespace {

// Cuts each wide character down to one char, which is enough for the ASCII names printed in
// failure messages. The text must not be null, since it goes straight into a std::wstring.
std::string narrow(const wchar_t* text)
{
    const std::wstring w(text);
    return std::string(w.begin(), w.end());
}

// Collects the record ids while the dictionary is still open, then closes it and opens the first
// record for reading. The caller's dictionary pointer is finished after this call, so level
// counts, formats and handles have to be read beforehand.
template <class T>
AcDbObjectPointer<T> openFirst(qenPartsDataDict* dict)
{
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void.
    // An empty catalogue therefore goes on to a null id, and the caller sees it as an openStatus
    // other than eOk.
    EXPECT_FALSE(ids.empty());
    dict->close();
    return AcDbObjectPointer<T>(ids.empty() ? AcDbObjectId::kNull : ids[0], AcDb::kForRead);
}

// A leaf nested to four levels: "a", "b1", "b2" node leaves above the record leaf.
std::wstring ovalTree(const std::wstring& l1, const std::wstring& l4)
{
    // The values 300 and 250 of the middle levels are fixed here and come back in the tests as b1
    // and b2. Callers vary just the outermost values and the leaf, so their expectations depend on
    // these two numbers.
    return L"D {\n N1 {\n  A=" + l1 + L"\n  N2 {\n   B=300\n   N3 {\n    C=250\n    R {\n     L=" + l4 +
           L"\n    }\n   }\n  }\n }\n}\n";
}

}  // namespace

// Adds nothing to its base. It gives the tests below a suite name of their own.
class BranchCatalogTest : public DuctCatalogTest {};

TEST_F(BranchCatalogTest, RoundLeavesTakeNominalSizesForZeroDiametersAndAnglesFromTheVariant)
{
    {
        // Nominal sizes and real diameters alternate in the row: 200:0, 160:163, 125:0. A 0 is
        // replaced by the nominal size before it, giving 200 and 125, while the 163 is kept.
        auto r = openFirst<qenDbRundAbzweigDataDictRecord>(load(
            L"RundAbzweigStandardV2",
            L"D {\n Descr=T\n Items {\n  R=A1::200:0:160:163:125:0:0.6:9:1:2:3:1:500:220:180:60\n }\n}\n"));
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_EQ(r->d1, 200.0);
        EXPECT_EQ(r->durchmesser1, 200.0);
        EXPECT_EQ(r->durchmesser2, 163.0) << "a diameter read stays";
        EXPECT_EQ(r->durchmesser3, 125.0);
        EXPECT_EQ(r->materialDicke, 0.6);
        // The three connection types are 1, 2 and 3, so each value tells its position. Reading the
        // 9 in front of them as the first type would leave 2 here.
        EXPECT_EQ(r->anschlussTyp3, 3);
        EXPECT_EQ(r->exzentrisch, 1);
        EXPECT_EQ(r->laenge, 500.0);
        EXPECT_EQ(r->abzweigAbstand, 220.0);
        EXPECT_EQ(r->abzweigLaenge, 180.0);
        EXPECT_EQ(r->winkel, 60.0);
        EXPECT_EQ(r->getRecordText(), L"A1");
        EXPECT_EQ(r->getNumericValue(), 0.6);
        // The text is built from the nominal sizes: the middle number is 160, although
        // durchmesser2 is 163.
        EXPECT_EQ(r->getStlText(), L"T\n200/160/125");
    }
    struct Case {
        const wchar_t* variant;
        double winkel;
    };
    for (const Case& c : {Case{L"RundAbzweig90", 90}, Case{L"RundAbzweig45", 45}}) {
        // The same text is loaded under both names and holds no angle, so the 90 or 45 expected
        // below can come just from the variant name. The first size sits on level 1, the second on
        // level 2 and the third in the leaf.
        qenPartsDataDict* dict = load(c.variant, L"D {\n N1 {\n  A=200:0:0.7:1:1:2:0\n  N2 {\n   B=160:0\n   R {\n"
                                                 L"    L=A7:125:0:400:150:0:3:\n   }\n  }\n }\n}\n");
        // Level count and format are read before openFirst, which closes the dictionary.
        EXPECT_EQ(dict->getLeveldataCount(), 3);
        EXPECT_EQ(dict->getL1Format(), CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false));
        auto r = openFirst<qenDbRundAbzweigDataDictRecord>(dict);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_EQ(r->winkel, c.winkel);
        EXPECT_EQ(r->durchmesser1, 200.0);
        EXPECT_EQ(r->durchmesser2, 160.0);
        EXPECT_EQ(r->durchmesser3, 125.0);
        EXPECT_EQ(r->materialDicke, 0.7);
        // The types in the level text are 1:1:2, followed by the eccentric flag 0.
        EXPECT_EQ(r->anschlussTyp2, 1);
        EXPECT_EQ(r->laenge, 400.0);
        EXPECT_EQ(r->abzweigAbstand, 150.0);
        EXPECT_EQ(r->abzweigLaenge, 0.0) << "left to the creation of the fitting";
        EXPECT_EQ(r->getRecordText(), L"A7");
    }
}

TEST_F(BranchCatalogTest, OvalAndRectangularLayoutsFollowTheVariant)
{
    {
        // Version 3 has one value more than version 2: the 45 between the last size and the
        // thickness 0.8 is the quarter radius. The angle is the last value of both rows, 90 here
        // and 45 in the next.
        auto v3 = openFirst<qenDbOvalAbzweigDataDictRecord>(load(
            L"OvalAbzweigStandardV3", L"D {\n Items {\n  R=A1::200:500:400:300:45:0.8:0:1:1:2:0:600:250:150:90\n }\n}\n"));
        EXPECT_EQ(v3->viertelRadius, 45.0);
        EXPECT_EQ(v3->materialDicke, 0.8);
        EXPECT_EQ(v3->winkel, 90.0);
        EXPECT_EQ(v3->getNumericValue(), 0.8) << "the oval record answers its thickness as the others do";
        auto v2 = openFirst<qenDbOvalAbzweigDataDictRecord>(load(
            L"OvalAbzweigStandardV2", L"D {\n Items {\n  R=A1::200:500:400:300:0.8:0:1:1:2:0:600:250:150:45\n }\n}\n"));
        // The version 2 row goes from 300 straight to 0.8. Read with the version 3 layout, 0.8
        // would land in the quarter radius and each later value would move by one, so this check
        // and the thickness check guard the choice of layout.
        EXPECT_EQ(v2->viertelRadius, 0.0);
        EXPECT_EQ(v2->materialDicke, 0.8);
        EXPECT_EQ(v2->b3, 300.0);
        EXPECT_EQ(v2->winkel, 45.0);
    }
    struct Case {
        const wchar_t* variant;
        double winkel;
    };
    // The vertical variant has to give the same angle and sizes as the plain 90 degree one; the
    // three cases share one text and differ in name and angle.
    for (const Case& c : {Case{L"OvalAbzweig90", 90}, Case{L"OvalAbzweig90Vertikal", 90}, Case{L"OvalAbzweig45", 45}}) {
        qenPartsDataDict* dict = load(c.variant, ovalTree(L"200:0.9:1:2:3:1", L"A3:150:700:300:0:5:"));
        EXPECT_EQ(dict->getLeveldataCount(), 4);
        EXPECT_EQ(dict->subTypeString(), c.variant);
        auto r = openFirst<qenDbOvalAbzweigDataDictRecord>(dict);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_EQ(r->winkel, c.winkel);
        EXPECT_EQ(r->a, 200.0);
        // The 300 and 250 come from the fixed middle levels of ovalTree, the 150 below from the
        // leaf text.
        EXPECT_EQ(r->b1, 300.0);
        EXPECT_EQ(r->b2, 250.0);
        EXPECT_EQ(r->b3, 150.0);
        EXPECT_EQ(r->exzentrisch, 1);
        EXPECT_EQ(r->laenge, 700.0);
        EXPECT_EQ(r->getRecordText(), L"A3");
    }
    qenPartsDataDict* rect = load(L"KanalAbzweigStandard",
                                  L"D {\n Descr=T\n Items {\n  R=K1::200:500:400:300:0.7:0:4:4:1:0:600:250:100:90:150\n }\n}\n");
    // The row is flat, yet the count is 4. The number of levels is thus an answer of the
    // dictionary and not the nesting depth of the text.
    EXPECT_EQ(rect->getLeveldataCount(), 4);
    // The comparison is with a freshly constructed dictionary, so loading this variant must leave
    // the level 1 format as the constructor gives it.
    EXPECT_EQ(rect->getL1Format(), qenDbRechteckAbzweigDataDict().getL1Format()) << "the base formats stay";
    auto r = openFirst<qenDbRechteckAbzweigDataDictRecord>(rect);
    EXPECT_EQ(r->b1, 500.0);
    EXPECT_EQ(r->abzweigLaenge, 100.0);
    EXPECT_EQ(r->winkel, 90.0);
    // The radius is the last value of the row, after the angle. Swapping the two would give 90
    // here and 150 as the angle.
    EXPECT_EQ(r->radius, 150.0);
    EXPECT_EQ(r->getStlText(), L"T\n500/400/300x200");
}

TEST_F(BranchCatalogTest, StreamsAreTheirGoldenItemsAndOlderVersionsKeepWhatTheyLack)
{
    // Just a few fields of each record are set, to values that differ from their neighbours, so
    // that a field written in the wrong place changes the item text. For the round record 45 must
    // be the seventh double and 7 the eighth.
    qenDbRundAbzweigDataDictRecord rund;
    rund.durchmesser1 = 200;
    rund.winkel = 45;
    rund.abzweigLaenge = 7;
    rund.anschlussTyp3 = 4;
    rund.exzentrisch = 1;
    qenDbOvalAbzweigDataDictRecord oval;
    oval.viertelRadius = 50;
    oval.winkel = 90;
    oval.anschlussTyp1 = 2;
    qenDbRechteckAbzweigDataDictRecord rechteck;
    rechteck.materialDicke = 0.7;
    rechteck.radius = 150;
    // The expected text starts at the record's own version number; the fields of the base class
    // come earlier in the stream and are left out. Note that the rectangular radius, 150, follows
    // the Int16 values instead of standing with the other doubles.
    const std::pair<const qenPartsDataDictRecord*, std::string> golden[] = {
        {&rund, "I32:2 D:200 D:0 D:0 D:0 D:0 D:0 D:45 D:7 I16:0 I16:0 I16:4 I16:1"},
        {&oval, "I32:4 D:50 D:0 D:0 D:0 D:0 D:90 I16:2 I16:0 I16:0 I16:0"},
        {&rechteck, "I32:1 D:0.7 D:0 D:0 D:0 D:0 I16:0 I16:0 I16:0 I16:0 D:150"},
    };
    for (const auto& [record, items] : golden) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // The call goes through a base pointer, so the virtual override of each record writes the
        // stream.
        ASSERT_EQ(record->dwgOutFields(&filer), Acad::eOk);
        EXPECT_EQ(itemsFrom(filer, baseBytes<qenPartsDataDictRecord>(*record)), items);
    }

    // Oval version 2 holds no angle or quarter radius, version 3 the angle only; round 1 Int32s.
    for (int version : {2, 3}) {
        qenDbOvalAbzweigDataDictRecord source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // The qualified call writes the base part alone. A plain dwgOutFields would dispatch to
        // the oval record and add its current version and fields, leaving no room for the older
        // layout written by hand below.
        source.qenPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(version);
        // In stream order these are thickness, length, branch distance and branch length. The
        // current version puts the quarter radius in front of them and the angle behind them.
        for (double v : {0.8, 600.0, 250.0, 150.0})
            filer.writeDouble(v);
        // The angle of version 3 belongs after the four doubles and before the Int16 values; at
        // any other place the reader would take it for a different field.
        if (version == 3)
            filer.writeDouble(45.0);
        for (std::int16_t v : {1, 2, 3, 1})
            filer.writeInt16(v);
        // Back to the start, because dwgInFields reads the base part first and then the version
        // number.
        filer.rewind();
        qenDbOvalAbzweigDataDictRecord read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        // Reading has to use up exactly what the older version wrote. A reader that skipped a
        // field would leave items behind and fail here, even if the values checked below happened
        // to match.
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(read.winkel, version == 3 ? 45.0 : 0.0);
        EXPECT_EQ(read.viertelRadius, 0.0);
        EXPECT_EQ(read.abzweigLaenge, 150.0);
        EXPECT_EQ(read.exzentrisch, 1);
    }
    qenDbRundAbzweigDataDictRecord source;
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    source.qenPartsDataDictRecord::dwgOutFields(&filer);
    filer.writeInt32(1);
    // Eight doubles in the same order as version 2: three diameters, thickness, length, branch
    // distance, angle and branch length. The 90 is therefore the seventh value and the closing 0
    // the branch length.
    for (double v : {200.0, 160.0, 125.0, 0.6, 500.0, 200.0, 90.0, 0.0})
        filer.writeDouble(v);
    // Version 1 holds the three connection types and the eccentric flag as Int32, where version 2
    // writes Int16. The type of the loop variable matches the call to keep that difference
    // visible.
    for (std::int32_t v : {1, 2, 3, 0})
        filer.writeInt32(v);
    filer.rewind();
    qenDbRundAbzweigDataDictRecord read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(read.winkel, 90.0);
    EXPECT_EQ(read.anschlussTyp3, 3);

    // The round dictionary reads versions 1 and 2 and writes 2.
    for (std::int32_t version : {1, 2}) {
        qenDbRundAbzweigDataDict dict;
        AcDbDwgMemoryFiler in(AcDb::kCopyFiler);
        // A dictionary stream is just the base part followed by a version number, with no fields
        // of its own behind it.
        dict.qenPartsDataDict::dwgOutFields(&in);
        in.writeInt32(version);
        in.rewind();
        qenDbRundAbzweigDataDict back;
        EXPECT_EQ(back.dwgInFields(&in), Acad::eOk);
        // The dictionary keeps the version it has read: 1 stays 1 after loading and is not raised
        // to 2.
        EXPECT_EQ(back.ownVersion(), version);
    }
}

TEST_F(BranchCatalogTest, EccentricQueryAsksTheFirstRecord)
{
    struct Case {
        const wchar_t* flag;
        bool eccentric;
    };
    // The flag of the first record changes while the second record is always eccentric. With 0 the
    // answer must be false, which shows that the second record is not consulted, and with 2 it
    // must be false as well, so just the value 1 counts.
    for (const Case& c : {Case{L"1", true}, Case{L"0", false}, Case{L"2", false}}) {
        // The cast is unchecked and relies on this variant name creating a round branch
        // dictionary.
        auto* dict = static_cast<qenDbRundAbzweigDataDict*>(load(
            L"RundAbzweigStandardV2", std::wstring(L"D {\n Items {\n  R=A1::200:0:160:0:125:0:0.6:0:1:1:1:") + c.flag +
                                          L":500:220:180:60\n  R=A2::250:0:160:0:125:0:0.6:0:1:1:1:1:500:220:180:60\n }\n}\n"));
        EXPECT_EQ(dict->isExzentrisch(), c.eccentric) << narrow(c.flag);
        // The dictionary is not passed to openFirst here, so the test has to close it itself.
        dict->close();
    }
    // A dictionary without records has no first record to ask and answers false.
    qenDbOvalAbzweigDataDict empty;
    EXPECT_FALSE(empty.isExzentrisch());
    auto* rect = static_cast<qenDbRechteckAbzweigDataDict*>(
        load(L"KanalAbzweigStandard", L"D {\n Items {\n  R=K1::200:500:400:300:0.7:0:4:4:1:1:600:250:100:90:150\n }\n}\n"));
    EXPECT_TRUE(rect->isExzentrisch());
    rect->close();
}

// ---- double branches ----------------------------------------------------------------------------

TEST_F(BranchCatalogTest, DoubleBranchLevelsCopyTheSizesTheyLack)
{
    // Four levels: d2 0 takes d1 and d4 0 takes d3; the second branch length its first.
    qenPartsDataDict* four = load(L"RundDoppelabzweig90_2",
                                  L"D {\n N1 {\n  A=200:0:0.6:1:2:3:0\n  N2 {\n   B=0:0\n   N3 {\n"
                                  L"    C=160:0:125:0:500:200:90:0:0:\n    R {\n     L=A4:0:0:500:200:90:0:0:\n"
                                  L"    }\n   }\n  }\n }\n}\n");
    EXPECT_EQ(four->getLeveldataCount(), 4);
    auto r4 = openFirst<qenDbRundDoppelabzweigDataDictRecord>(four);
    ASSERT_EQ(r4.openStatus(), Acad::eOk);
    EXPECT_EQ(r4->d2, 200.0);
    EXPECT_EQ(r4->durchmesser2, 200.0);
    EXPECT_EQ(r4->d3, 160.0);
    // The leaf holds 0 and the result is the 160 of level 3. The 125 that also stands on level 3
    // must not turn up here.
    EXPECT_EQ(r4->d4, 160.0);
    EXPECT_EQ(r4->durchmesser4, 160.0);
    // The leaf gives the lengths 500, 200, 90 and a 0 for the second branch, which takes the 90.
    EXPECT_EQ(r4->abzweigLaenge2, 90.0);
    // Level 1 lists three types, 1:2:3, before the eccentric flag. The fourth comes out equal to
    // the third: 3 here, and 4 in the next catalogue with 1:2:4.
    EXPECT_EQ(r4->anschlussTyp4, 3);
    EXPECT_EQ(r4->winkel, 90.0);
    EXPECT_EQ(r4->getRecordText(), L"A4");

    // Three levels: both outlets of the level-3 size.
    qenPartsDataDict* three = load(L"RundDoppelabzweig45",
                                   L"D {\n Descr=T\n N1 {\n  A=250:252:0.6:1:2:4:0\n  N2 {\n   B=200:0\n   R {\n"
                                   L"    L=A3:160:0:500:200:80:0:\n   }\n  }\n }\n}\n");
    // The round dictionary answers 4 for this three-level text as well, whereas the oval
    // three-level variant below answers 3. Take the number from the dictionary and do not derive
    // it from the text.
    EXPECT_EQ(three->getLeveldataCount(), 4);
    auto r3 = openFirst<qenDbRundDoppelabzweigDataDictRecord>(three);
    ASSERT_EQ(r3.openStatus(), Acad::eOk);
    EXPECT_EQ(r3->d4, 160.0);
    EXPECT_EQ(r3->durchmesser3, 160.0);
    EXPECT_EQ(r3->durchmesser4, 160.0);
    EXPECT_EQ(r3->abzweigLaenge2, 80.0);
    EXPECT_EQ(r3->anschlussTyp4, 4);
    EXPECT_EQ(r3->winkel, 45.0);
    // The diameter read, 252, stays beside the nominal size 250, and the text below shows the 250.
    // The text also names the copied fourth size, so 160 appears twice.
    EXPECT_EQ(r3->durchmesser1, 252.0);
    EXPECT_EQ(r3->getStlText(), L"T\n250/200/160/160");

    // The oval three-level variant gives both outlets the width of level 3.
    qenPartsDataDict* oval = load(L"OvalDoppelabzweig90",
                                  L"D {\n N1 {\n  A=200:0.8:1:1:2:2:0\n  N2 {\n   B=500\n   R {\n"
                                  L"    L=O1:300:700:250:150:0:\n   }\n  }\n }\n}\n");
    // The handle is taken while the dictionary is still open, since openFirst closes it. It is
    // needed after saving to find the same dictionary in the drawing read back.
    const AcDbHandle ovalHandle = oval->objectId().handle();
    EXPECT_EQ(oval->getLeveldataCount(), 3);
    auto o3 = openFirst<qenDbOvalDoppelabzweigDataDictRecord>(oval);
    ASSERT_EQ(o3.openStatus(), Acad::eOk);
    // The 300 of the leaf fills all three of b2, b3 and b4; the 500 of level 2 goes into none of
    // them.
    EXPECT_EQ(o3->b2, 300.0);
    EXPECT_EQ(o3->b3, 300.0);
    EXPECT_EQ(o3->b4, 300.0);
    EXPECT_EQ(o3->abzweigLaenge2, 150.0);
    EXPECT_EQ(o3->winkel, 90.0);
    EXPECT_EQ(o3->anschlussTyp4, 2);
    o3.close();

    // Here the leaf has two sizes, 200:0, and the 0 takes the 200 before it. The second branch
    // length is likewise 0 and takes the 150.
    qenPartsDataDict* ovalFour = load(L"OvalDoppelabzweig90_2", ovalTree(L"200:0.8:1:1:2:2:0", L"O2:200:0:700:250:150:0:0:"));
    EXPECT_EQ(ovalFour->getLeveldataCount(), 4);
    auto o4 = openFirst<qenDbOvalDoppelabzweigDataDictRecord>(ovalFour);
    EXPECT_EQ(o4->b2, 250.0);
    EXPECT_EQ(o4->b3, 200.0);
    EXPECT_EQ(o4->b4, 200.0);
    EXPECT_EQ(o4->abzweigLaenge2, 150.0);

    // The flat row spells out all four sizes, with 250 as the last one before the thickness 0.8.
    // After the types and the flag come 600, 250, 150 and 90: length, branch distance, first
    // branch length and angle.
    qenPartsDataDict* flat = load(L"OvalDoppelabzweigStandardV2",
                                  L"D {\n Items {\n  R=A1::200:500:400:300:250:0.8:0:1:1:2:2:0:600:250:150:90\n }\n}\n");
    const AcDbHandle flatHandle = flat->objectId().handle();
    EXPECT_EQ(flat->getLeveldataCount(), 4);
    auto of = openFirst<qenDbOvalDoppelabzweigDataDictRecord>(flat);
    EXPECT_EQ(of->b4, 250.0);
    EXPECT_EQ(of->abzweigLaenge1, 150.0);
    EXPECT_EQ(of->abzweigLaenge2, 0.0) << "the flat layouts hold no second length";
    EXPECT_EQ(of->winkel, 90.0);
    EXPECT_EQ(of->getNumericValue(), 0.8);
    of.close();

    auto read = saveAndRead("doubles.dwg");
    // Handles survive saving while object ids belong to one open database, so each id is looked up
    // anew. The counts 3 and 4 have to come back differently for two oval double-branch
    // catalogues, which means the level count must be restored with each dictionary.
    for (auto [h, levels] : {std::pair{ovalHandle, 3}, std::pair{flatHandle, 4}}) {
        AcDbObjectId id;
        ASSERT_EQ(read->getAcDbObjectId(id, false, h), Acad::eOk);
        AcDbObjectPointer<qenPartsDataDict> back(id, AcDb::kForRead);
        ASSERT_EQ(back.openStatus(), Acad::eOk);
        EXPECT_EQ(back->getLeveldataCount(), levels);
        if (h == flatHandle) {
            auto again = openFirst<qenDbOvalDoppelabzweigDataDictRecord>(back.object());
            EXPECT_EQ(again->b4, 250.0);
            // The missing second length is still 0 after the round trip; reading does not fill it
            // from the first.
            EXPECT_EQ(again->abzweigLaenge2, 0.0);
            EXPECT_EQ(again->winkel, 90.0);
        }
    }
}

TEST_F(BranchCatalogTest, DoubleBranchAndYPieceStreamsAreTheirGoldenItems)
{
    // As with the single branches, the chosen values mark positions. The second branch length is
    // the last double of the round and oval streams, and the Y-pieces end after three types, with
    // no eccentric flag.
    qenDbRundDoppelabzweigDataDictRecord rund;
    rund.durchmesser4 = 160;
    rund.abzweigLaenge2 = 5;
    rund.anschlussTyp4 = 3;
    qenDbOvalDoppelabzweigDataDictRecord oval;
    oval.b4 = 250;
    oval.viertelRadius = 50;
    oval.winkel = 90;
    oval.abzweigLaenge2 = 5;
    oval.exzentrisch = 1;
    qenDbRechteckDoppelabzweigDataDictRecord rechteck;
    rechteck.b4 = 300;
    rechteck.radius = 100;
    rechteck.anschlussTyp4 = 4;
    qenDbRundHosenstueckDataDictRecord rundY;
    rundY.abzweigAbstand = 12;
    rundY.anschlussTyp3 = 2;
    qenDbOvalHosenstueckDataDictRecord ovalY;
    ovalY.viertelRadius = 50;
    ovalY.winkel = 45;
    qenDbRechteckHosenstueckDataDictRecord rechteckY;
    rechteckY.abzweigLaenge = 9;
    // The order differs between the families. The rectangular double branch writes its radius
    // before the Int16 values, unlike the single branch, and the oval Y-piece writes its angle
    // before the branch length, while the oval double branch writes it before the second length.
    const std::pair<const qenPartsDataDictRecord*, std::string> golden[] = {
        {&rund, "I32:2 D:0 D:0 D:0 D:160 D:0 D:0 D:0 D:0 D:0 D:5 I16:0 I16:0 I16:0 I16:3 I16:0"},
        {&oval, "I32:4 D:250 D:50 D:0 D:0 D:0 D:0 D:90 D:5 I16:0 I16:0 I16:0 I16:0 I16:1"},
        {&rechteck, "I32:1 D:300 D:0 D:0 D:0 D:0 D:0 D:100 I16:0 I16:0 I16:0 I16:4 I16:0"},
        {&rundY, "I32:2 D:0 D:0 D:0 D:0 D:0 D:12 D:0 D:0 I16:0 I16:0 I16:2"},
        {&ovalY, "I32:3 D:50 D:0 D:0 D:0 D:45 D:0 I16:0 I16:0 I16:0"},
        {&rechteckY, "I32:1 D:0 D:0 D:0 D:0 D:9 I16:0 I16:0 I16:0"},
    };
    for (const auto& [record, items] : golden) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(record->dwgOutFields(&filer), Acad::eOk);
        EXPECT_EQ(itemsFrom(filer, baseBytes<qenPartsDataDictRecord>(*record)), items) << narrow(record->isA()->name());
    }

    // Oval double branch version 2 and Y-piece version 2: no angle, no quarter radius.
    {
        qenDbOvalDoppelabzweigDataDictRecord source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        source.qenPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(2);
        // The first value is b4, then thickness, length, branch distance and both branch lengths.
        // The two lengths differ, 150 and 140, so that mixing them up would show.
        for (double v : {250.0, 0.8, 600.0, 250.0, 150.0, 140.0})
            filer.writeDouble(v);
        for (std::int16_t v : {1, 2, 3, 4, 0})
            filer.writeInt16(v);
        filer.rewind();
        qenDbOvalDoppelabzweigDataDictRecord read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(read.winkel, 0.0);
        EXPECT_EQ(read.viertelRadius, 0.0);
        EXPECT_EQ(read.abzweigLaenge2, 140.0);
        EXPECT_EQ(read.anschlussTyp4, 4);
    }
    {
        qenDbOvalHosenstueckDataDictRecord source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        source.qenPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(2);
        // This Y-piece stream does carry an angle: 45 stands between the branch distance 0 and the
        // branch length 150. What it lacks against version 3 is the leading quarter radius.
        for (double v : {0.8, 600.0, 0.0, 45.0, 150.0})
            filer.writeDouble(v);
        for (std::int16_t v : {1, 2, 3})
            filer.writeInt16(v);
        filer.rewind();
        qenDbOvalHosenstueckDataDictRecord read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(read.viertelRadius, 0.0);
        EXPECT_EQ(read.winkel, 45.0);
        AcDbDwgMemoryFiler out(AcDb::kCopyFiler);
        ASSERT_EQ(read.dwgOutFields(&out), Acad::eOk);
        // A record read from version 2 is written as version 3. The six characters compared
        // include the blank after the number, so a longer number beginning with 3 would not pass.
        EXPECT_EQ(itemsFrom(out, baseBytes<qenPartsDataDictRecord>(read)).substr(0, 6), "I32:3 ");
    }
    // The oval double-branch dictionary reads versions 1 to 3.
    for (std::int32_t version : {1, 2, 3}) {
        qenDbOvalDoppelabzweigDataDict dict;
        AcDbDwgMemoryFiler in(AcDb::kCopyFiler);
        // Again the base part alone, so that the version number can be chosen freely.
        dict.qenPartsDataDict::dwgOutFields(&in);
        in.writeInt32(version);
        in.rewind();
        qenDbOvalDoppelabzweigDataDict back;
        EXPECT_EQ(back.dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(back.ownVersion(), version);
    }
}

// ---- Y-pieces -----------------------------------------------------------------------------------

TEST_F(BranchCatalogTest, YPieceLayoutsLeaveTheBranchDistanceToTheCreation)
{
    // After the length 500 the row goes straight on to the branch length 180 and the angle 30.
    // Read with the layout of a branch, the 180 would end up as branch distance, which is why that
    // field must stay 0.
    auto flat = openFirst<qenDbRundHosenstueckDataDictRecord>(
        load(L"RundHosenstueckV2", L"D {\n Items {\n  R=Y1::200:0:160:0:125:127:0.6:0:1:2:3:500:180:30\n }\n}\n"));
    EXPECT_EQ(flat->abzweigAbstand, 0.0);
    EXPECT_EQ(flat->durchmesser1, 200.0);
    EXPECT_EQ(flat->durchmesser3, 127.0);
    EXPECT_EQ(flat->laenge, 500.0);
    EXPECT_EQ(flat->abzweigLaenge, 180.0);
    EXPECT_EQ(flat->winkel, 30.0);
    EXPECT_EQ(flat->getNumericValue(), 0.6);

    qenPartsDataDict* tree = load(L"RundHosenstueck45", L"D {\n N1 {\n  A=200:0:0.6:1:2:3\n  N2 {\n   B=160:0\n   R {\n"
                                                       L"    L=Y2:125:0:400:170:0:\n   }\n  }\n }\n}\n");
    EXPECT_EQ(tree->getLeveldataCount(), 3);
    auto round = openFirst<qenDbRundHosenstueckDataDictRecord>(tree);
    EXPECT_EQ(round->abzweigAbstand, 0.0);
    EXPECT_EQ(round->winkel, 45.0);
    EXPECT_EQ(round->durchmesser2, 160.0);
    EXPECT_EQ(round->durchmesser3, 125.0);
    // In the leaf the 170 directly follows the length 400 and is the branch length, as in the flat
    // row.
    EXPECT_EQ(round->abzweigLaenge, 170.0);

    qenPartsDataDict* ovalTreeDict = load(L"OvalHosenstueck45", ovalTree(L"200:0.9:1:2:3", L"Y3:150:700:300:0:"));
    EXPECT_EQ(ovalTreeDict->getLeveldataCount(), 4);
    auto oval = openFirst<qenDbOvalHosenstueckDataDictRecord>(ovalTreeDict);
    EXPECT_EQ(oval->winkel, 45.0);
    EXPECT_EQ(oval->abzweigAbstand, 0.0);
    EXPECT_EQ(oval->viertelRadius, 0.0);
    EXPECT_EQ(oval->b2, 250.0);
    EXPECT_EQ(oval->b3, 150.0);
    EXPECT_EQ(oval->abzweigLaenge, 300.0);

    auto v3 = openFirst<qenDbOvalHosenstueckDataDictRecord>(load(
        L"OvalHosenstueckStandardV3", L"D {\n Items {\n  R=Y4::200:500:300:300:40:0.8:0:1:1:1:600:20:250:30\n }\n}\n"));
    EXPECT_EQ(v3->viertelRadius, 40.0);
    // This flat oval layout does hold a branch distance, the 20 after the length 600, so the 0
    // expected in the cases above does not apply to all Y-piece variants.
    EXPECT_EQ(v3->abzweigAbstand, 20.0);
    EXPECT_EQ(v3->winkel, 30.0);

    qenPartsDataDict* rect = load(L"KanalHosenstueckStandard",
                                  L"D {\n Descr=T\n Items {\n  R=K1::200:500:250:250:0.7:0:1:1:1:600:0:300:30\n }\n}\n");
    EXPECT_EQ(rect->getLeveldataCount(), 4);
    auto r = openFirst<qenDbRechteckHosenstueckDataDictRecord>(rect);
    EXPECT_EQ(r->getStlText(), L"T\n500/250/250x200");
    EXPECT_EQ(r->abzweigLaenge, 300.0);
}

// ---- collars ------------------------------------------------------------------------------------

TEST_F(BranchCatalogTest, CollarAnglesComeFromTheVariantOrTheLeaf)
{
    struct Case {
        const wchar_t* variant;
        const wchar_t* data;
        double winkel;
    };
    // Three variants share this text, which holds no angle; RundBundkragen has no number in its
    // name and still has to give 90. The string must outlive the loop, because the cases keep just
    // its c_str pointer.
    const std::wstring roundTree = L"D {\n N1 {\n  A=400:0.6:2:7\n  R {\n   L=S1:160:0:100:0:\n  }\n }\n}\n";
    for (const Case& c : {Case{L"RundSattelstutzen45", roundTree.c_str(), 45}, Case{L"RundSattelstutzen90", roundTree.c_str(), 90},
                          Case{L"RundBundkragen", roundTree.c_str(), 90},
                          Case{L"RundSattelstutzenV2", L"D {\n Items {\n  R=S1::160:0:0.6:0:2:7:100:400:30\n }\n}\n", 30}}) {
        qenPartsDataDict* dict = load(c.variant, c.data);
        // Also 2 for the flat V2 row, which has no levels in its text.
        EXPECT_EQ(dict->getLeveldataCount(), 2);
        auto r = openFirst<qenDbRundStutzenDataDictRecord>(dict);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        // The V2 row ends in its own angle, 30, and that value is used instead of one from the
        // name.
        EXPECT_EQ(r->winkel, c.winkel) << narrow(c.variant);
        EXPECT_EQ(r->aufsatzDurchmesser, 400.0);
        EXPECT_EQ(r->dn, 160.0);
        EXPECT_EQ(r->durchmesser, 160.0) << "0 takes dn";
        EXPECT_EQ(r->anschlussTyp2, 2);
        EXPECT_EQ(r->zusatzWert, 7);
        EXPECT_EQ(r->laenge, 100.0);
        EXPECT_EQ(r->getNumericValue(), 0.6);
    }
    // The two 9 on level 2 are fillers that must not reach a field checked below.
    const std::wstring ovalLevels =
        L"D {\n N1 {\n  A=400:0.6:1\n  N2 {\n   H=200:9:9\n   R {\n    L=O1:300:120:0:\n   }\n  }\n }\n}\n";
    for (const Case& c : {Case{L"OvalSattelstutzen90", ovalLevels.c_str(), 90}, Case{L"OvalBundkragen", ovalLevels.c_str(), 90},
                          Case{L"OvalBundkragenV3", L"D {\n Items {\n  R=O1::200:300:50:0.6:0:1:120:400:60\n }\n}\n", 60},
                          Case{L"OvalSattelstutzenV2", L"D {\n Items {\n  R=O1::200:300:0.6:0:1:120:400:45\n }\n}\n", 45}}) {
        qenPartsDataDict* dict = load(c.variant, c.data);
        EXPECT_EQ(dict->getLeveldataCount(), 3);
        // Saddle and flanged collars, level and flat alike, are filed under one group name.
        EXPECT_EQ(dict->getSetGroupName(), L"OvalStutzen");
        auto r = openFirst<qenDbOvalStutzenDataDictRecord>(dict);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_EQ(r->winkel, c.winkel) << narrow(c.variant);
        EXPECT_EQ(r->a, 200.0);
        EXPECT_EQ(r->b, 300.0);
        EXPECT_EQ(r->materialDicke, 0.6);
        EXPECT_EQ(r->laenge, 120.0);
        EXPECT_EQ(r->aufsatzDurchmesser, 400.0);
        // The expected value is derived from the name: just the V3 row has the extra 50 before the
        // thickness, so the other three cases expect 0.
        EXPECT_EQ(r->viertelRadius, std::wstring(c.variant).find(L"V3") != std::wstring::npos ? 50.0 : 0.0);
    }
}

TEST_F(BranchCatalogTest, CollarTextsFilingAndTheRectangularGroup)
{
    // Round texts with and without the duct the collar is set on.
    for (auto [aufsatz, text] : {std::pair{L"0", L"T\n160"}, std::pair{L"400", L"T\n160 auf 400"}}) {
        auto r = openFirst<qenDbRundStutzenDataDictRecord>(load(
            L"RundBundkragenV2", std::wstring(L"D {\n Descr=T\n Items {\n  R=S1::160:0:0.6:0:2:7:100:") + aufsatz + L":90\n }\n}\n"));
        EXPECT_EQ(r->getStlText(), text);
    }

    // The rectangular collar: the group of the oval collars, the eleventh value dropped.
    qenPartsDataDict* rect =
        load(L"KanalStutzenStandard", L"D {\n Descr=T\n Items {\n  R=K1::200:300:0.7:0:4:150:500:90:77\n }\n}\n");
    EXPECT_EQ(rect->getSetGroupName(), L"OvalStutzen");
    EXPECT_EQ(rect->getLeveldataCount(), 3);
    const AcDbHandle handle = rect->objectId().handle();
    auto r = openFirst<qenDbRechteckStutzenDataDictRecord>(rect);
    EXPECT_EQ(r->aufsatzDurchmesser, 500.0);
    EXPECT_EQ(r->winkel, 90.0);
    EXPECT_EQ(r->getRecordValue(), 0.0);
    EXPECT_EQ(r->getStlText(), L"T\n300x200");
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(r->dwgOutFields(&filer), Acad::eOk);
    // The sizes 200 and 300 and the duct diameter 500 are not among these own items. They are
    // checked after saving below, where they must come back although this part of the stream lacks
    // them.
    EXPECT_EQ(itemsFrom(filer, baseBytes<qenPartsDataDictRecord>(*r)), "I32:1 D:0.7 D:90 D:150 I16:4") << "77 is not kept";
    r.close();
    auto read = saveAndRead("collars.dwg");
    AcDbObjectId id;
    ASSERT_EQ(read->getAcDbObjectId(id, false, handle), Acad::eOk);
    AcDbObjectPointer<qenPartsDataDict> back(id, AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->getLeveldataCount(), 3);
    auto again = openFirst<qenDbRechteckStutzenDataDictRecord>(back.object());
    EXPECT_EQ(again->a, 200.0);
    EXPECT_EQ(again->b, 300.0);
    EXPECT_EQ(again->aufsatzDurchmesser, 500.0);
    EXPECT_EQ(again->laenge, 150.0);
    EXPECT_EQ(again->anschlussTyp2, 4);

    // Golden round and oval streams; oval version 2 keeps no quarter radius and is written as 3.
    qenDbRundStutzenDataDictRecord rund;
    // The 162 has to be the first double and the 7 the last Int16.
    rund.durchmesser = 162;
    rund.zusatzWert = 7;
    AcDbDwgMemoryFiler roundOut(AcDb::kCopyFiler);
    ASSERT_EQ(rund.dwgOutFields(&roundOut), Acad::eOk);
    EXPECT_EQ(itemsFrom(roundOut, baseBytes<qenPartsDataDictRecord>(rund)), "I32:2 D:162 D:0 D:0 D:0 I16:0 I16:7");
    qenDbOvalStutzenDataDictRecord source;
    AcDbDwgMemoryFiler old(AcDb::kCopyFiler);
    source.qenPartsDataDictRecord::dwgOutFields(&old);
    old.writeInt32(2);
    // Thickness, angle and length, with the angle ahead of the length. Written again as version 3,
    // the same three follow a new leading 0 for the quarter radius.
    for (double v : {0.6, 90.0, 120.0})
        old.writeDouble(v);
    old.writeInt16(1);
    old.rewind();
    qenDbOvalStutzenDataDictRecord oval;
    ASSERT_EQ(oval.dwgInFields(&old), Acad::eOk);
    EXPECT_TRUE(old.atEnd());
    EXPECT_EQ(oval.viertelRadius, 0.0);
    EXPECT_EQ(oval.winkel, 90.0);
    AcDbDwgMemoryFiler ovalOut(AcDb::kCopyFiler);
    ASSERT_EQ(oval.dwgOutFields(&ovalOut), Acad::eOk);
    EXPECT_EQ(itemsFrom(ovalOut, baseBytes<qenPartsDataDictRecord>(oval)), "I32:3 D:0 D:0.6 D:90 D:120 I16:1");
}

// ---- the family rows together -------------------------------------------------------------------

TEST_F(BranchCatalogTest, NoTwoRowsShareADxfNameOrAVariantName)
{
    // The sets hold std::wstring, so names are compared by their text and not by pointer.
    // Dictionary and record names share one set, which also catches a record named like some
    // dictionary.
    std::set<std::wstring> dxfNames, variants;
    std::size_t names = 0;
    for (const qenDuctCatalogFamily& row : qenDuctCatalogFamily::all()) {
        EXPECT_TRUE(dxfNames.insert(row.dictDxfName).second) << narrow(row.dictDxfName);
        EXPECT_TRUE(dxfNames.insert(row.recordDxfName).second) << narrow(row.recordDxfName);
        for (const wchar_t* variant : row.variants) {
            // Counts each variant name, repeated or not, so the final comparison with the set size
            // fails as soon as one name occurs twice. The EXPECT on insert names the duplicate and
            // lets the loop go on to find further ones.
            ++names;
            EXPECT_TRUE(variants.insert(variant).second) << narrow(variant);
        }
    }
    EXPECT_EQ(variants.size(), names);
}

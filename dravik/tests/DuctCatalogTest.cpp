// Duct catalogue families: the family rows against the registered classes, loading from tree
// texts (levels, leaf layouts, block files), DWG versions of every class, the straight-duct
// lookups, parts-list texts and the frame-connector records.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/catalog/qenDuctGrid.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbMaterial.h>
#include <acad/acutPrint.h>
#include <acad/resbuf.h>
#include <halcore/qenUnits.h>
#include <vorimo/CMatManager.h>

#include <cfloat>
#include <fstream>
#include <functional>
#include <random>

namespace {

// Cuts each wide character down to one byte, which holds for plain ASCII only. The results go into
// failure messages and traces, never into a comparison.
std::string narrow(const CString& text)
{
    const std::wstring& w = text.str();
    return std::string(w.begin(), w.end());
}

void touch(const std::string& relative) { qentest::writeFile("drive/" + relative, "x"); }

// The record stays open for read until the returned pointer goes out of scope. Callers therefore
// hold it in a small block that ends before they close the dictionary.
template <class T>
AcDbObjectPointer<T> openRecord(const AcDbObjectId& id)
{
    return AcDbObjectPointer<T>(id, AcDb::kForRead);
}

}  // namespace

// ---- the family rows ----------------------------------------------------------------------------

TEST_F(DuctCatalogTest, EveryFamilyRowNamesItsRegisteredClassesAndItsVariantsMakeItsDictionary)
{
    for (const qenDuctCatalogFamily& row : qenDuctCatalogFamily::all()) {
        SCOPED_TRACE(narrow(row.dictClass));
        // The dictionary class and the record class of a row go through the same checks:
        // registered under the name, with the row's DXF name and the row's parent. The DXF name is
        // tested for null first because the string comparison needs a real string.
        for (auto [name, parent, dxf] : {std::tuple{row.dictClass, row.dictParent, row.dictDxfName},
                                         std::tuple{row.recordClass, row.recordParent, row.recordDxfName}}) {
            AcRxClass* cls = acrxFindAcRxClass(name);
            ASSERT_NE(cls, nullptr);
            ASSERT_NE(cls->dxfName(), nullptr);
            EXPECT_STREQ(cls->dxfName(), dxf);
            EXPECT_STREQ(cls->myParent()->name(), parent);
        }
        for (const wchar_t* variant : row.variants) {
            // The factory picks the class from the variant text alone, so each variant of a row
            // must come back as exactly that row's dictionary class. The objects never enter a
            // database, which is why a unique_ptr may delete them.
            std::unique_ptr<qenPartsDataDict> dict(qenPartsDataDictDecorator::createDict(variant));
            ASSERT_NE(dict, nullptr);
            EXPECT_STREQ(dict->isA()->name(), row.dictClass);
            EXPECT_EQ(dict->getSetGroupName(), row.group);
            EXPECT_EQ(dict->getLeveldataCount(), row.levels);
            EXPECT_EQ(dict->CurrentVersion(), row.dictVersion);
            std::unique_ptr<qenPartsDataDictRecord> record(dict->createRecord());
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->isA()->name(), row.recordClass);
            EXPECT_EQ(record->CurrentVersion(), row.recordVersion);
        }
    }
    std::unique_ptr<qenPartsDataDictRecord> frame(new qenDbRahmenverbinderDataDictRecord());
    EXPECT_EQ(frame->BirthVersion(), 2);
    std::unique_ptr<qenPartsDataDictRecord> duct(new qenDbKanalDataDictRecord());
    EXPECT_EQ(duct->BirthVersion(), 1);
}

TEST_F(DuctCatalogTest, RecordsStartWithTheirDefaultsAndSizeNamesAreTheLevelValues)
{
    qenDbKanalDataDictRecord kanal;
    EXPECT_FALSE(kanal.artikel);
    // DBL_MAX stands for a thickness that was not given, which keeps it apart from a real 0.
    EXPECT_EQ(kanal.materialDicke, DBL_MAX);
    EXPECT_EQ(kanal.typ, 0);
    EXPECT_EQ(kanal.ownVersion(), 0);
    // Levels count from 1 and share their storage with the named fields: writing level 1 shows up
    // in a, and writing b shows up in level 2.
    kanal.setLevelValue(1, 200.0);
    kanal.b = 300.0;
    EXPECT_EQ(kanal.a, 200.0);
    EXPECT_EQ(kanal.getLevelValue(2), 300.0);
    qenDbVerbinderDictRecord definition;
    EXPECT_EQ(definition.rahmenbreite, 20);
    EXPECT_EQ(definition.groesseMax, 800.0);
    EXPECT_EQ(definition.gewichtProMeter, 0.25);
    EXPECT_EQ(definition.farbe.colorIndex(), 7);
    EXPECT_EQ(definition.linienstaerke, 25);
    qenDbRahmenverbinderDataDictRecord frame;
    EXPECT_EQ(frame.rahmenbreite, 20);
    EXPECT_EQ(frame.zusatzArtikelAnzahl, 0);
    EXPECT_EQ(frame.getNumericValue(), 0.0);
}

// ---- loading ------------------------------------------------------------------------------------

TEST_F(DuctCatalogTest, RoundSleeveLeafGivesSizesLengthsAndTheBlockInTheBlockFolder)
{
    touch("Daten/3D/blk.dwg");
    // The leaf reads as DN 160, diameter 0, lengths 40 and 60, and the block name. A diameter of 0
    // is replaced by the DN, so both end up as 160.
    qenPartsDataDict* dict = load(L"RundMuffe", L"D {\n Items {\n  R1=160:0:40:60:blk\n }\n}\n");
    ASSERT_EQ(records(dict).size(), 1u);
    {
        auto record = openRecord<qenDbRundMuffenDataDictRecord>(records(dict)[0]);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_EQ(record->dn, 160.0);
        EXPECT_EQ(record->durchmesser, 160.0);
        EXPECT_EQ(record->laenge1, 40.0);
        EXPECT_EQ(record->laenge2, 60.0);
        EXPECT_EQ(record->getBlockFilePath(), L"C:\\Daten\\3D\\blk.dwg");
    }
    dict->close();

    // Emptied so that the exact comparison below sees only the message of the second load.
    qenacad::commandLine().clear();
    dict = load(L"RundMuffe", L"D {\n Items {\n  R1=160:0:40:60:missing\n }\n}\n");
    ASSERT_EQ(records(dict).size(), 1u) << "a missing block keeps the record";
    {
        auto record = openRecord<qenDbRundMuffenDataDictRecord>(records(dict)[0]);
        EXPECT_TRUE(record->getBlockFilePath().IsEmpty());
    }
    EXPECT_EQ(qenacad::commandLine().text(), L"File not found: C:\\Daten\\3D\\missing.dwg");
    dict->close();
}

TEST_F(DuctCatalogTest, BlockValuesGetTheirExtensionAndNeverLeaveTheBlockFolder)
{
    touch("Daten/3D/blk.dwg");
    touch("Daten/3D/blk.DWG.dwg");
    // This file and abs.dwg exist outside the block folder, so the values that point to them are
    // refused for their place and not because the file is absent.
    touch("Daten/x.dwg");
    touch("abs.dwg");
    struct Case {
        const wchar_t* value;
        const wchar_t* path;
        bool message;
    };
    // The extension is compared with case: "blk.dwg" is kept, while "blk.DWG" gets a second one
    // and becomes blk.DWG.dwg. An empty value means no block and passes silently. Relative values
    // that climb out, even after entering a subfolder, and rooted values give an empty path and a
    // message.
    for (const Case& c : {Case{L"blk", L"C:\\Daten\\3D\\blk.dwg", false}, Case{L"blk.dwg", L"C:\\Daten\\3D\\blk.dwg", false},
                          Case{L"blk.DWG", L"C:\\Daten\\3D\\blk.DWG.dwg", false}, Case{L"", L"", false},
                          Case{L"..\\x", L"", true}, Case{L"sub/../../x", L"", true}, Case{L"C:\\abs", L"", true},
                          Case{L"\\abs", L"", true}}) {
        qenacad::commandLine().clear();
        EXPECT_EQ(qenDuctDataDictRecord::blockFilePath(c.value, L"C:\\Daten\\3D\\"), c.path) << narrow(c.value);
        EXPECT_EQ(!qenacad::commandLine().text().empty(), c.message) << narrow(c.value);
    }
}

TEST_F(DuctCatalogTest, OvalSleeveTreeMakesOneRecordPerWidthLeafAndKeepsItsLevelCountWhenSaved)
{
    qenPartsDataDict* dict = load(L"OvalMuffe", L"D {\n H200 {\n  A=200\n  W {\n   W1=300:40:60\n   W2=400:41:61\n  }\n }\n"
                                                L" H250 {\n  A=250\n  W {\n   W1=500:1:2\n  }\n }\n}\n");
    const auto ids = records(dict);
    ASSERT_EQ(ids.size(), 3u);
    // Columns are height, width and the two lengths. The height comes from the A entry of the
    // branch and is shared by its leaves; width and lengths come from the leaf, so W1=300:40:60
    // under A=200 makes {200, 300, 40, 60}.
    const double expected[3][4] = {{200, 300, 40, 60}, {200, 400, 41, 61}, {250, 500, 1, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto record = openRecord<qenDbOvalMuffenDataDictRecord>(ids[i]);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_EQ(record->a, expected[i][0]);
        EXPECT_EQ(record->b, expected[i][1]);
        EXPECT_EQ(record->laenge1, expected[i][2]);
        EXPECT_EQ(record->laenge2, expected[i][3]);
    }
    EXPECT_EQ(dict->getLeveldataCount(), 2);
    // Object ids belong to the open database and mean nothing in the one read back, while handles
    // survive the save. Each dictionary's handle is therefore noted before it is closed.
    const AcDbHandle handle = dict->objectId().handle();
    dict->close();

    // A flat variant loads with one level and keeps two; both counts survive the drawing file.
    qenPartsDataDict* flat = load(L"OvalMuffeV3", L"D {\n Items {\n  R=A1::200:400:0:0.8:1:40:60\n }\n}\n");
    ASSERT_EQ(records(flat).size(), 1u);
    EXPECT_EQ(flat->getLeveldataCount(), 2);
    const AcDbHandle flatHandle = flat->objectId().handle();
    flat->close();
    qenPartsDataDict* kanal = load(L"RechteckKanalVariabel", L"D {\n Items {\n  R=x:1:2:3:4:5:6:7:8\n }\n}\n");
    EXPECT_EQ(kanal->getLeveldataCount(), 1);
    const AcDbHandle kanalHandle = kanal->objectId().handle();
    kanal->close();

    auto read = saveAndRead("catalog.dwg");
    // The second argument of the lookup is false, so an unknown handle fails instead of creating
    // an entry. The counts 2, 2 and 1 must come from the file, since nothing is loaded from tree
    // text here.
    for (auto [h, levels] : {std::pair{handle, 2}, std::pair{flatHandle, 2}, std::pair{kanalHandle, 1}}) {
        AcDbObjectId id;
        ASSERT_EQ(read->getAcDbObjectId(id, false, h), Acad::eOk);
        AcDbObjectPointer<qenPartsDataDict> back(id, AcDb::kForRead);
        ASSERT_EQ(back.openStatus(), Acad::eOk);
        EXPECT_EQ(back->getLeveldataCount(), levels);
    }
}

TEST_F(DuctCatalogTest, LeafLayoutsFollowTheVariantAndTheirRules)
{
    // Oval V2: the quarter radius comes after the section length; 0 becomes half the height.
    qenPartsDataDict* oval = load(L"OvalKanalStarrV2", L"D {\n Rauhigkeit=0.15:x\n Items {\n"
                                                       L"  R=O1:200:400:0.9:7:3:1250:0:1:2:1:Z\n }\n}\n");
    {
        auto r = openRecord<qenDbOvalrohrDataDictRecord>(records(oval)[0]);
        EXPECT_EQ(r->getRecordText(), L"O1");
        EXPECT_EQ(r->a, 200.0);
        EXPECT_EQ(r->b, 400.0);
        EXPECT_EQ(r->materialDicke, 0.9);
        EXPECT_EQ(r->getRecordValue(), 7.0);
        EXPECT_EQ(r->zusatzWert, 3.0);
        EXPECT_EQ(r->schussLaenge, 1250.0);
        EXPECT_EQ(r->viertelRadius, 100.0);
        EXPECT_EQ(r->wickelfalz, 1);
        EXPECT_EQ(r->anschlussTyp1, 2);
        EXPECT_EQ(r->anschlussTyp2, 1);
        EXPECT_EQ(r->zusatzText, L"Z");
    }
    // The header entry is "0.15:x"; only its first field is taken as the number.
    EXPECT_EQ(static_cast<qenDbOvalrohrDataDict*>(oval)->rauhigkeit, 0.15);
    // The label is fetched from the unit functions instead of being spelled out, so the
    // expectation follows whatever label they give for millimetres.
    const CString format = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    EXPECT_EQ(oval->getL1Format(), format);
    EXPECT_EQ(oval->getL2Format(), format);
    oval->close();

    // Round without V2: no connector kinds; a diameter of 0 becomes the DN.
    qenPartsDataDict* rund = load(L"RundRohrStarr", L"D {\n Items {\n  R=R1:250:0:0.6:1:2:3000:1:T\n }\n}\n");
    {
        auto r = openRecord<qenDbRundrohrDataDictRecord>(records(rund)[0]);
        EXPECT_EQ(r->dn, 250.0);
        EXPECT_EQ(r->durchmesser, 250.0);
        EXPECT_EQ(r->wickelfalz, 1);
        EXPECT_EQ(r->zusatzText, L"T");
        // For a duct record the numeric value is the material thickness, the 0.6 of the leaf.
        EXPECT_EQ(r->getNumericValue(), 0.6);
    }
    rund->close();

    // Rectangular: the kind follows the exact type text; other texts keep the defaults.
    qenPartsDataDict* fix = load(L"RechteckKanalFix", L"D {\n Gewicht=7.85\n Items {\n"
                                                      L"  R=K1::200:300:0.8:5:4:1:1500:2:Z\n }\n}\n");
    {
        auto r = openRecord<qenDbKanalDataDictRecord>(records(fix)[0]);
        EXPECT_TRUE(r->artikel);
        EXPECT_EQ(r->getRecordText(), L"K1");
        EXPECT_EQ(r->a, 200.0);
        EXPECT_EQ(r->b, 300.0);
        EXPECT_EQ(r->anschlussTyp1, 4);
        EXPECT_EQ(r->typ, 2);
        EXPECT_EQ(r->breiteMin, DBL_MAX);
    }
    EXPECT_EQ(static_cast<qenDbKanalDataDict*>(fix)->gewicht, 7.85);
    EXPECT_EQ(static_cast<qenDbKanalDataDict*>(fix)->rauhigkeit, DBL_MAX);
    EXPECT_EQ(fix->getLeveldataCount(), 2);
    fix->close();
    // The variable layout has no fixed size: thickness 0.7, section length 1250, then minimum
    // width and height, maximum width and height, and the two steps. The leading K9 is not kept as
    // the record text, and the kind is 4.
    qenPartsDataDict* variabel = load(L"RechteckKanalVariabel", L"D {\n Items {\n  R=K9:0.7:1250:100:150:500:600:50:25\n }\n}\n");
    {
        auto r = openRecord<qenDbKanalDataDictRecord>(records(variabel)[0]);
        EXPECT_FALSE(r->artikel);
        EXPECT_TRUE(r->getRecordText().IsEmpty());
        EXPECT_EQ(r->typ, 4);
        EXPECT_EQ(r->materialDicke, 0.7);
        EXPECT_EQ(r->hoeheMax, 600.0);
        EXPECT_EQ(r->hoeheSchritt, 25.0);
    }
    variabel->close();
}

// ---- DWG versions -------------------------------------------------------------------------------

namespace {

// Files a colour of index 7 and returns its items as text, so the expected lists below can embed
// whatever AcCmColor writes without spelling it out.
std::string colorItems()
{
    AcCmColor color;
    color.setColorIndex(7);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    color.dwgOut(&filer);
    // Derived only to reach the fixture's itemsFrom from a free function; it is never
    // instantiated.
    struct Reader : DuctCatalogTest {
        static std::string items(AcDbDwgMemoryFiler& f) { return itemsFrom(f, 0); }
    };
    return Reader::items(filer);
}

}  // namespace

TEST_F(DuctCatalogTest, CurrentStreamsOfEveryClassAreTheirGoldenItems)
{
    auto kanal = std::make_unique<qenDbKanalDataDictRecord>();
    kanal->artikel = true;
    kanal->materialDicke = 0.8;
    kanal->schussLaenge = 1500;
    kanal->breiteMin = 100;
    kanal->hoeheMin = 110;
    kanal->breiteMax = 500;
    kanal->hoeheMax = 400;
    kanal->breiteSchritt = 50;
    kanal->hoeheSchritt = 25;
    kanal->typ = 2;
    kanal->anschlussTyp1 = 4;
    kanal->anschlussTyp2 = 1;
    kanal->zusatzText = L"Z";
    auto oval = std::make_unique<qenDbOvalrohrDataDictRecord>();
    oval->viertelRadius = 100;
    oval->materialDicke = 0.9;
    oval->zusatzWert = 3;
    oval->schussLaenge = 1250;
    oval->wickelfalz = 1;
    oval->anschlussTyp2 = 2;
    auto rund = std::make_unique<qenDbRundrohrDataDictRecord>();
    rund->durchmesser = 252;
    rund->wickelfalz = 1;
    auto rundMuffe = std::make_unique<qenDbRundMuffenDataDictRecord>();
    rundMuffe->durchmesser = 160;
    rundMuffe->materialDicke = 0.5;
    rundMuffe->laenge1 = 40;
    rundMuffe->laenge2 = 60;
    auto ovalMuffe = std::make_unique<qenDbOvalMuffenDataDictRecord>();
    ovalMuffe->viertelRadius = 50;
    ovalMuffe->materialDicke = 0.5;
    ovalMuffe->laenge1 = 40;
    ovalMuffe->laenge2 = 60;
    auto rechteckMuffe = std::make_unique<qenDbRechteckMuffenDataDictRecord>();
    rechteckMuffe->materialDicke = 0.7;
    rechteckMuffe->laenge1 = 30;
    rechteckMuffe->laenge2 = 50;
    auto frame = std::make_unique<qenDbRahmenverbinderDataDictRecord>();
    frame->name = L"SB20";
    frame->schluessel = L"x";
    frame->zweiterWert = 3;
    frame->gewichtProMeter = 0.25;
    frame->farbe.setColorIndex(7);
    frame->linienstaerke = 35;
    frame->zusatzArtikelAnzahl = 1;
    frame->zusatzArtikel[0] = L"E1";
    frame->zusatzArtikelInt[0] = 4;
    frame->zusatzArtikelWert[0] = 1.5;
    auto definition = std::make_unique<qenDbVerbinderDictRecord>();
    const std::string color = colorItems();

    // The skip is the number of bytes the base class writes. Comparing from there leaves just the
    // items of the class itself, which begin with its own version.
    struct Case {
        const AcDbObject* object;
        std::size_t skip;
        std::string items;
    };
    // Order and type of each item are the stored format, so a change in a row means that existing
    // drawings read differently. The sizes are missing because the base record files them. Frame
    // records end with the article count and then a text, an integer and a double per article.
    const Case cases[] = {
        {kanal.get(), baseBytes<qenPartsDataDictRecord>(*kanal),
         "I32:4 B:1 D:0.8 D:1500 D:100 D:110 D:500 D:400 D:50 D:25 I16:2 I16:4 I16:1 S:Z"},
        {oval.get(), baseBytes<qenPartsDataDictRecord>(*oval), "I32:3 D:100 D:0.9 D:3 D:1250 I16:1 I16:0 I16:2 S:"},
        {rund.get(), baseBytes<qenPartsDataDictRecord>(*rund), "I32:3 D:252 D:0 D:0 D:0 I16:1 I16:0 I16:0 S:"},
        {rundMuffe.get(), baseBytes<qenPartsDataDictRecord>(*rundMuffe), "I32:1 D:160 D:40 D:60"},
        {ovalMuffe.get(), baseBytes<qenPartsDataDictRecord>(*ovalMuffe), "I32:3 D:50 D:40 D:60"},
        {rechteckMuffe.get(), baseBytes<qenPartsDataDictRecord>(*rechteckMuffe), "I32:1 D:0.7 D:30 D:50"},
        {frame.get(), baseBytes<qenPartsDataDictRecord>(*frame),
         "I32:2 S:SB20 S:x I16:20 I16:3 D:0.25 " + color + " I32:35 HP:null I32:1 S:E1 I32:4 D:1.5"},
        {definition.get(), baseBytes<qenLayerPartsBaseRecord>(*definition),
         "I32:1 I16:20 D:800 D:0.25 " + color + " I32:25 HP:null"},
    };
    for (const Case& c : cases) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(c.object->dwgOutFields(&filer), Acad::eOk);
        EXPECT_EQ(itemsFrom(filer, c.skip), c.items) << narrow(c.object->isA()->name());
    }
    // Round and oval sleeves keep no material thickness in the drawing.
    for (const qenDuctDataDictRecord* sleeve : {static_cast<qenDuctDataDictRecord*>(rundMuffe.get()),
                                                static_cast<qenDuctDataDictRecord*>(ovalMuffe.get())}) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(sleeve->dwgOutFields(&filer), Acad::eOk);
        // Writing leaves the filer at its end; reading has to start again at the first byte.
        filer.rewind();
        std::unique_ptr<qenPartsDataDictRecord> read(
            qenPartsDataDictRecord::cast(sleeve->isA()->create()));
        ASSERT_EQ(read->dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(read->getNumericValue(), 0.0) << narrow(sleeve->isA()->name());
    }

    auto kanalDict = std::make_unique<qenDbKanalDataDict>();
    kanalDict->rauhigkeit = 0.15;
    kanalDict->gewicht = 7.85;
    auto muffenDict = std::make_unique<qenDbOvalMuffenDataDict>();
    for (const Case& c : {Case{kanalDict.get(), baseBytes<qenPartsDataDict>(*kanalDict), "I32:1 D:0.15 D:7.85"},
                          Case{muffenDict.get(), baseBytes<qenPartsDataDict>(*muffenDict), "I32:1"}}) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(c.object->dwgOutFields(&filer), Acad::eOk);
        EXPECT_EQ(itemsFrom(filer, c.skip), c.items) << narrow(c.object->isA()->name());
    }
}

TEST_F(DuctCatalogTest, OlderAcceptedVersionsReadTheirOwnFieldsAndAreWrittenAsCurrent)
{
    using Write = std::function<void(AcDbDwgFiler*)>;
    using Check = std::function<void(AcDbObject*)>;
    // A row holds a maker for the class, the old version number, a writer for the fields that
    // followed that number, and a check of what the read made of them.
    struct Case {
        std::function<AcDbObject*()> make;
        int version;
        Write fields;
        Check check;
    };
    auto doubles = [](AcDbDwgFiler* f, std::initializer_list<double> values) {
        for (double v : values)
            f->writeDouble(v);
    };
    const Case cases[] = {
        {[] { return new qenDbKanalDataDictRecord(); }, 1,
         [&](AcDbDwgFiler* f) {
             // Version 1 has no kind field: the flag, eight doubles and the text are all there is.
             // The kind is derived on reading, and a false flag gives 4.
             f->writeBool(false);
             doubles(f, {0.8, 1500, 100, 100, 500, 500, 50, 50});
             f->writeString(std::wstring(L"t"));
         },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbKanalDataDictRecord*>(o);
             EXPECT_EQ(r->typ, 4) << "a variable record of version 1";
             EXPECT_EQ(r->breiteMax, 500.0);
             EXPECT_EQ(r->zusatzText, L"t");
         }},
        {[] { return new qenDbKanalDataDictRecord(); }, 3,
         [&](AcDbDwgFiler* f) {
             f->writeBool(true);
             doubles(f, {0.8, 1500, 1, 2, 3, 4, 5, 6});
             // Version 3 files the kind and both connector kinds as booleans, which become the
             // integers 1, 1 and 0.
             f->writeBool(true);
             f->writeBool(true);
             f->writeBool(false);
             f->writeString(std::wstring(L"u"));
         },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbKanalDataDictRecord*>(o);
             EXPECT_EQ(r->typ, 1);
             EXPECT_EQ(r->anschlussTyp1, 1);
             EXPECT_EQ(r->anschlussTyp2, 0);
             EXPECT_EQ(r->hoeheSchritt, 6.0);
         }},
        {[] { return new qenDbKanalDataDictRecord(); }, 2,
         [&](AcDbDwgFiler* f) {
             // The false flag outweighs the boolean filed after the doubles: the kind becomes 4
             // although that boolean is true.
             f->writeBool(false);
             doubles(f, {1, 2, 3, 4, 5, 6, 7, 8});
             f->writeBool(true);
             f->writeString(std::wstring(L"v"));
         },
         [](AcDbObject* o) { EXPECT_EQ(static_cast<qenDbKanalDataDictRecord*>(o)->typ, 4); }},
        {[] { return new qenDbOvalrohrDataDictRecord(); }, 1,
         [&](AcDbDwgFiler* f) {
             doubles(f, {100, 0.9, 3, 1250});
             // Version 1 of the oval duct files the seam as a 32-bit integer, version 2 as a
             // boolean. Reading one with the other's type would shift the text that follows.
             f->writeInt32(1);
             f->writeString(std::wstring(L"o"));
         },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbOvalrohrDataDictRecord*>(o);
             EXPECT_EQ(r->wickelfalz, 1);
             EXPECT_EQ(r->schussLaenge, 1250.0);
             EXPECT_EQ(r->zusatzText, L"o");
         }},
        {[] { return new qenDbOvalrohrDataDictRecord(); }, 2,
         [&](AcDbDwgFiler* f) {
             doubles(f, {100, 0.9, 3, 1250});
             f->writeBool(true);
             f->writeBool(true);
             f->writeBool(false);
             f->writeString(std::wstring(L"p"));
         },
         [](AcDbObject* o) { EXPECT_EQ(static_cast<qenDbOvalrohrDataDictRecord*>(o)->anschlussTyp1, 1); }},
        {[] { return new qenDbRundrohrDataDictRecord(); }, 1,
         [&](AcDbDwgFiler* f) {
             doubles(f, {252, 0.6, 0, 3000});
             f->writeBool(true);
             f->writeString(std::wstring(L"r"));
         },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbRundrohrDataDictRecord*>(o);
             EXPECT_EQ(r->durchmesser, 252.0);
             EXPECT_EQ(r->wickelfalz, 1);
         }},
        {[] { return new qenDbRundrohrDataDictRecord(); }, 2,
         [&](AcDbDwgFiler* f) {
             doubles(f, {252, 0.6, 0, 3000});
             // The three booleans are the seam and the two connector kinds in that order; only the
             // last is true, so it must arrive in anschlussTyp2.
             f->writeBool(false);
             f->writeBool(false);
             f->writeBool(true);
             f->writeString(std::wstring(L"s"));
         },
         [](AcDbObject* o) { EXPECT_EQ(static_cast<qenDbRundrohrDataDictRecord*>(o)->anschlussTyp2, 1); }},
        {[] { return new qenDbOvalMuffenDataDictRecord(); }, 1, [&](AcDbDwgFiler* f) { doubles(f, {200, 400, 40, 60}); },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbOvalMuffenDataDictRecord*>(o);
             // The base part carries 150 for this level, so 200 can only come from the version's
             // own fields, which are read later and win.
             EXPECT_EQ(r->a, 200.0) << "version 1 files the levels itself";
             EXPECT_EQ(r->b, 400.0);
             EXPECT_EQ(r->laenge2, 60.0);
         }},
        {[] { return new qenDbOvalMuffenDataDictRecord(); }, 2, [&](AcDbDwgFiler* f) { doubles(f, {40, 60}); },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbOvalMuffenDataDictRecord*>(o);
             EXPECT_EQ(r->a, 150.0) << "the levels of the base record";
             // Neither version 2 nor the base supplies a quarter radius, so the field stays at 0.
             EXPECT_EQ(r->viertelRadius, 0.0);
             EXPECT_EQ(r->laenge1, 40.0);
         }},
        {[] { return new qenDbRahmenverbinderDataDictRecord(); }, 1,
         [&](AcDbDwgFiler* f) {
             f->writeString(std::wstring(L"SB30"));
             f->writeString(std::wstring(L"k"));
             f->writeInt16(30);
             f->writeInt16(0);
             f->writeDouble(0.3);
             AcCmColor color;
             color.setColorIndex(3);
             color.dwgOut(f);
             f->writeInt32(25);
             f->writeHardPointerId(AcDbObjectId::kNull);
         },
         [](AcDbObject* o) {
             auto* r = static_cast<qenDbRahmenverbinderDataDictRecord*>(o);
             EXPECT_EQ(r->name, L"SB30");
             EXPECT_EQ(r->rahmenbreite, 30);
             EXPECT_EQ(r->farbe.colorIndex(), 3);
             EXPECT_EQ(r->zusatzArtikelAnzahl, 0);
             // Written again to see the upgrade: the version 1 stream had no article count, and
             // the new one must end with a count of 0.
             AcDbDwgMemoryFiler again(AcDb::kCopyFiler);
             ASSERT_EQ(r->dwgOutFields(&again), Acad::eOk);
             struct Reader : DuctCatalogTest {
                 static std::string items(AcDbDwgMemoryFiler& f, std::size_t s) { return itemsFrom(f, s); }
             };
             const std::string items = Reader::items(again, baseBytes<qenPartsDataDictRecord>(*r));
             EXPECT_EQ(items.substr(0, 6), "I32:2 ");
             EXPECT_EQ(items.substr(items.size() - 5), "I32:0") << "written as version 2 with no articles";
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AcDbObject> source(c.make());
        // Level 1 goes into the base part as 150, which makes it possible to tell a size filed by
        // the base from one filed by an old version itself.
        static_cast<qenPartsDataDictRecord*>(source.get())->setLevelValue(1, 150.0);
        SCOPED_TRACE(narrow(source->isA()->name()) + " version " + std::to_string(c.version));
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // The qualified call switches off virtual dispatch, so only the base part is written. The
        // old version number and its fields are then put where the class's own data begins, which
        // imitates a stream of that age.
        static_cast<qenPartsDataDictRecord*>(source.get())->qenPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(c.version);
        c.fields(&filer);
        filer.rewind();
        std::unique_ptr<AcDbObject> read(c.make());
        ASSERT_EQ(read->dwgInFields(&filer), Acad::eOk);
        // Every byte must be consumed; a field left over or read twice would put all later data of
        // a real drawing out of step.
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(static_cast<qenDuctDataDictRecord*>(read.get())->ownVersion(), c.version);
        c.check(read.get());
        AcDbDwgMemoryFiler out(AcDb::kCopyFiler);
        ASSERT_EQ(read->dwgOutFields(&out), Acad::eOk);
        // The record still reports the version it was read with, but it is written with the
        // current one. Six characters cover "I32:", one digit and the space, so the comparison
        // relies on single-digit versions.
        EXPECT_EQ(itemsFrom(out, baseBytes<qenPartsDataDictRecord>(*read)).substr(0, 6),
                  "I32:" + std::to_string(static_cast<qenDuctDataDictRecord*>(read.get())->CurrentVersion()) + " ");
    }
}

TEST_F(DuctCatalogTest, VersionZeroAndOneAboveTheCurrentAreRefusedByEveryClass)
{
    std::vector<std::function<AcDbObject*()>> makers;
    for (const qenDuctCatalogFamily& row : qenDuctCatalogFamily::all()) {
        makers.push_back(row.makeDict);
        makers.push_back(row.makeRecord);
    }
    // The connector definition record belongs to no family row and has to be added by hand.
    makers.push_back([] { return new qenDbVerbinderDictRecord(); });
    for (const auto& make : makers) {
        std::unique_ptr<AcDbObject> object(make());
        SCOPED_TRACE(narrow(object->isA()->name()));
        AcDbDwgMemoryFiler current(AcDb::kCopyFiler);
        ASSERT_EQ(object->dwgOutFields(&current), Acad::eOk);
        // The own version is the first Int32 after the base's bytes: find it by writing the base.
        std::size_t skip = 0;
        // The three kinds of class rest on different bases, and each base writes a different
        // number of bytes. Choosing the wrong one would read some other integer as the version.
        if (auto* dict = qenPartsDataDict::cast(object.get()))
            skip = baseBytes<qenPartsDataDict>(*dict);
        else if (auto* record = qenPartsDataDictRecord::cast(object.get()))
            skip = baseBytes<qenPartsDataDictRecord>(*record);
        else
            skip = baseBytes<qenLayerPartsBaseRecord>(*object);
        current.rewind();
        current.seek(static_cast<std::int64_t>(skip), SEEK_SET);
        std::int32_t version = 0;
        ASSERT_EQ(current.readInt32(&version), Acad::eOk);
        // These are the nearest values outside the accepted range on both sides: for a class at
        // version 4 they are 0 and 5.
        for (std::int32_t bad : {0, version + 1}) {
            AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
            // Only the base bytes are kept and the bad version is appended after them, with no
            // fields behind it. The refusal must therefore come from the version itself, before
            // any field is read.
            std::vector<std::uint8_t> bytes(current.data().begin(), current.data().begin() + static_cast<long>(skip));
            filer.setData(bytes);
            filer.seek(0, SEEK_END);
            filer.writeInt32(bad);
            filer.rewind();
            std::unique_ptr<AcDbObject> read(make());
            EXPECT_EQ(read->dwgInFields(&filer), Acad::eMakeMeProxy) << bad;
        }
    }
}

TEST_F(DuctCatalogTest, DxfHeadsFollowTheFilerKind)
{
    auto record = std::make_unique<qenDbRundMuffenDataDictRecord>();
    // A file filer is turned away in both directions: writing reports not implemented and leaves
    // no item behind, reading reports a bad sequence and sets the message.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(record->dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(file.itemCount(), 0);
    EXPECT_EQ(record->dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    // The last items of a copy: the class marker and the version; a bag filer has no version.
    auto lastItems = [&](AcDb::FilerType type, const AcDbObject& object) {
        AcDbDxfMemoryFiler filer(type);
        EXPECT_EQ(object.dxfOutFields(&filer), Acad::eOk);
        std::vector<std::pair<int, std::wstring>> items;
        resbuf* chain = filer.items();
        // Values are kept for groups 100 and 90 only; other items keep their code with an empty
        // text. That is enough because the tests compare just the last two entries.
        for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
            items.emplace_back(rb->restype, rb->restype == 100 ? std::wstring(rb->resval.rstring)
                                                                : rb->restype == 90 ? std::to_wstring(rb->resval.rlong)
                                                                                    : std::wstring());
        acutRelRb(chain);
        return items;
    };
    auto copy = lastItems(AcDb::kCopyFiler, *record);
    ASSERT_GE(copy.size(), 2u);
    EXPECT_EQ(copy[copy.size() - 2], (std::pair<int, std::wstring>{100, L"qenDbRundMuffenDataDictRecord"}));
    EXPECT_EQ(copy.back(), (std::pair<int, std::wstring>{90, L"1"}));
    auto bag = lastItems(AcDb::kBagFiler, *record);
    EXPECT_EQ(bag.back(), (std::pair<int, std::wstring>{100, L"qenDbRundMuffenDataDictRecord"}));
    auto dict = std::make_unique<qenDbKanalDataDict>();
    auto dictItems = lastItems(AcDb::kCopyFiler, *dict);
    EXPECT_EQ(dictItems[dictItems.size() - 2], (std::pair<int, std::wstring>{100, L"qenDbKanalDataDict"}));

    // Reading: without a group 90 after the marker the current version is assumed; above it 301.
    for (auto [withVersion, version, status] : {std::tuple{false, 0, Acad::eOk}, std::tuple{true, 2, Acad::eMakeMeProxy}}) {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        record->dxfOutFields(&filer);
        resbuf* chain = filer.items();
        // Drop the version item, or replace its value.
        resbuf* last = chain;
        resbuf* beforeLast = nullptr;
        // Walks to the last item, the version, and remembers the one before it, since a singly
        // linked chain can only be cut from there.
        while (last->rbnext != nullptr) {
            beforeLast = last;
            last = last->rbnext;
        }
        if (withVersion) {
            last->resval.rlong = version;
        } else {
            // The link is cut before the item is released. Otherwise the chain would still point
            // at freed memory, and releasing the whole chain further down would free the item
            // twice.
            beforeLast->rbnext = nullptr;
            acutRelRb(last);
        }
        filer.setItems(chain);
        acutRelRb(chain);
        auto read = std::make_unique<qenDbRundMuffenDataDictRecord>();
        EXPECT_EQ(read->dxfInFields(&filer), status);
        if (status == Acad::eOk) {
            EXPECT_EQ(read->ownVersion(), 1);
        }
    }
}

// ---- straight-duct lookups ----------------------------------------------------------------------

TEST_F(DuctCatalogTest, VariableGridRoundsUpAndClampsToItsEnds)
{
    auto* dict = static_cast<qenDbKanalDataDict*>(
        load(L"RechteckKanalVariabel", L"D {\n Items {\n  R=x:0.8:1500:100:100:500:500:50:50\n }\n}\n"));
    const AcDbObjectId grid = records(dict)[0];
    struct Case {
        double request;
        double result;
        bool id;
    };
    // The grid runs from 100 to 500 in steps of 50 and reaches half a step, 25, beyond both ends.
    // So 80 and 510 are clamped to 100 and 500, while 70 and 600 lie outside 75 to 525 and come
    // back unchanged with a null id. Inside, a request goes up to the next step: 120 gives 150.
    for (const Case& c : {Case{120, 150, true}, Case{100, 100, true}, Case{80, 100, true}, Case{70, 70, false},
                          Case{510, 500, true}, Case{600, 600, false}, Case{499, 500, true}}) {
        AcDbObjectId id;
        EXPECT_EQ(dict->getClosestBreite(c.request, id), c.result) << c.request;
        EXPECT_EQ(id, c.id ? grid : AcDbObjectId::kNull) << c.request;
        AcDbObjectId height;
        EXPECT_EQ(dict->getClosestHoehe(c.request, height), c.result) << c.request;
    }
    EXPECT_EQ(dict->getAt(300, 400), grid);
    EXPECT_EQ(dict->getAt(600, 400), AcDbObjectId::kNull) << "the height 600 is looked up";
    EXPECT_EQ(dict->getAt(400, 600), AcDbObjectId::kNull) << "the width 600 is looked up";
    EXPECT_EQ(dict->find(200, 500), grid);
    EXPECT_EQ(dict->find(200, 600), AcDbObjectId::kNull);
    dict->close();

    // A record whose step is not above 0 has no grid and is never the candidate.
    dict = static_cast<qenDbKanalDataDict*>(load(L"RechteckKanalVariabel", L"D {\n Items {\n"
                                                                           L"  R=x:0.8:1500:100:100:500:500:0:-5\n }\n}\n"));
    AcDbObjectId id;
    EXPECT_EQ(dict->getClosestBreite(120, id), 120.0);
    EXPECT_EQ(dict->getClosestHoehe(120, id), 120.0);
    EXPECT_TRUE(id.isNull());
    dict->close();
}

TEST_F(DuctCatalogTest, GridAnswersAgreeWithWalkingTheAppendedLists)
{
    // The plain walk over the lists as the records give them.
    auto walk = [](const std::vector<std::array<double, 3>>& records, double e, double& result) {
        std::vector<double> r;
        bool covered = false;
        for (const auto& [min, max, step] : records) {
            if (!(step > 0) || !(min - step / 2 <= e && e <= max + step / 2))
                continue;
            covered = true;
            // Each value is computed from the minimum and k instead of by repeated addition, so
            // rounding errors do not pile up. This matters because the two results are later
            // compared for exact equality.
            for (long long k = 0; min + static_cast<double>(k) * step <= max; ++k)
                r.push_back(min + static_cast<double>(k) * step);
        }
        if (!covered || r.empty())
            return false;
        result = e < r[0] ? r[0] : e;
        // The values stay in record order and are not sorted, and the first matching pair wins.
        // With 100, 200 from one record and 50, 150 from the next, a request of 120 gives 200
        // although 150 is nearer.
        for (std::size_t i = 0; i + 1 < r.size(); ++i)
            if (r[i] < e && e <= r[i + 1]) {
                result = r[i + 1];
                break;
            }
        // Runs last and overrides the pair found above. In the list 100, 200, 50, 150 a request of
        // 180 first finds 200, but it exceeds the final value 150 and ends there.
        if (e > r.back() && r.back() > 0)
            result = r.back();
        return true;
    };
    // A fixed seed makes the tables repeat from run to run, so the table number and request in a
    // failure message can be found again.
    std::mt19937 random(39);
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_real_distribution<double> value(-50.0, 900.0);
    std::uniform_int_distribution<int> steps(-1, 60);
    for (int table = 0; table < 400; ++table) {
        std::vector<std::array<double, 3>> records;
        for (int i = count(random); i > 0; --i) {
            const double a = std::round(value(random));
            const double b = std::round(value(random));
            // Every seventh table has its maximums 1 below the minimums. Such a record can still
            // cover a request through its half step yet yields no values. Steps of -1 and 0 also
            // occur, and every third table halves its steps to get fractions.
            records.push_back({std::min(a, b), table % 7 == 0 ? std::min(a, b) - 1 : std::max(a, b),
                               static_cast<double>(steps(random)) * (table % 3 == 0 ? 0.5 : 1.0)});
        }
        for (int q = 0; q < 20; ++q) {
            // Every fourth request is a whole number, which gives exact hits on grid values a real
            // chance; random fractions would almost never test the equal case.
            const double e = q % 4 == 0 ? std::round(value(random)) : value(random);
            qenDuctGrid grid;
            // The grid is given the request together with each record, so one object serves a
            // single request and a new one is made for each.
            for (const auto& [min, max, step] : records)
                grid.add(min, max, step, e);
            double fast = 0.0, slow = 0.0;
            const bool a = grid.snap(e, fast);
            const bool b = walk(records, e, slow);
            ASSERT_EQ(a, b) << table << " " << e;
            if (a) {
                ASSERT_EQ(fast, slow) << table << " " << e;
            }
        }
    }
}

TEST_F(DuctCatalogTest, ArticleLookupsTakeTheFirstOfEquallyNearSizes)
{
    auto* dict = static_cast<qenDbKanalDataDict*>(load(L"RechteckKanalFix", L"D {\n Items {\n"
                                                                            L"  R1=K1::200:300:0.8:5:0:0:1500:1:\n"
                                                                            L"  R2=K2::200:400:0.8:5:0:0:1500:1:\n }\n}\n"));
    const auto ids = records(dict);
    ASSERT_EQ(ids.size(), 2u);
    AcDbObjectId id;
    // 350 is 50 away from both widths, and the earlier record wins. Articles have no range limit,
    // so even a height of 10 finds its nearest size, 200.
    EXPECT_EQ(dict->getClosestBreite(350, id), 300.0);
    EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(dict->getClosestBreite(390, id), 400.0);
    EXPECT_EQ(id, ids[1]);
    EXPECT_EQ(dict->getClosestHoehe(10, id), 200.0);
    EXPECT_EQ(dict->find(200, 400), ids[1]);
    EXPECT_EQ(dict->find(200, 401), AcDbObjectId::kNull);
    EXPECT_EQ(dict->find(DBL_MAX, 400), ids[1]) << "the largest double is any height, as in the level lookup";
    EXPECT_EQ(dict->getAt(200, 400), ids[1]);
    dict->close();

    auto* rund = static_cast<qenDbRundrohrDataDict*>(load(L"RundRohrStarrV2", L"D {\n Items {\n"
                                                                              L"  R1=A:100:102:0.5:0:0:0:0:0:0:\n"
                                                                              L"  R2=B:200:203:0.5:0:0:0:0:0:0:\n }\n}\n"));
    EXPECT_EQ(rund->getDnFromDurchmesser(203), 200.0);
    // 203 is a listed diameter and leads back to DN 200. For 204 there is no entry, and the
    // request itself is returned.
    EXPECT_EQ(rund->getDnFromDurchmesser(204), 204.0);
    EXPECT_EQ(rund->getDurchmesserFromDn(100), 102.0);
    AcDbObjectId dnId;
    EXPECT_EQ(rund->getClosestDN(150, dnId), 100.0) << "first of equally near";
    EXPECT_EQ(dnId, records(rund)[0]);
    rund->close();

    auto* oval = static_cast<qenDbOvalrohrDataDict*>(load(L"OvalKanalStarrV3", L"D {\n Items {\n"
                                                                               L"  R1=A:200:400:0:0:0:0:0:0:0:0:\n }\n}\n"));
    double other = 0.0;
    AcDbObjectId ovalId;
    // The lookup by width also hands out the height of the article found: 380 leads to 400 with a
    // height of 200.
    EXPECT_EQ(oval->getClosestBreite(380, other, ovalId), 400.0);
    EXPECT_EQ(other, 200.0);
    // Oval sizes are compared with a small tolerance: a difference of 0.0005 still matches, one of
    // 0.002 no longer does.
    EXPECT_EQ(oval->find(200.0005, 400), records(oval)[0]);
    EXPECT_EQ(oval->find(DBL_MAX, 400), records(oval)[0]);
    EXPECT_EQ(oval->find(200.002, 400), AcDbObjectId::kNull);
    oval->close();
}

// ---- parts-list texts ---------------------------------------------------------------------------

TEST_F(DuctCatalogTest, PartsListTextsFillTheirPlaceholders)
{
    // Article A1 has a short and a long text, A2 only a long one, so the <ARTICLE> rows below can
    // show that the long text steps in when the short one is empty. The code AC ties the file to
    // the HstKzl entry of the dictionaries.
    const std::string mmd = qentest::writeFile("acme.mmd", "QENMMD\t1\nCODE\tAC\nART\tA1\tKurz A1\tGanz A1\nART\tA2\t\tGanz A2\n").string();
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(CString(std::wstring(mmd.begin(), mmd.end()).c_str()), false), L"AC");
    struct Case {
        const wchar_t* variant;
        const wchar_t* format;
        const wchar_t* leaf;
        const wchar_t* text;
    };
    // An empty format gives the description, a line break and the size. The leaf 300:500 sets a =
    // 300 and b = 500, so "<b>x<a>" reads 500x300. Placeholders may repeat and differ in case, but
    // without angle brackets ARTNR is plain text. For round sleeves <d> is the diameter 162, not
    // the DN 160.
    for (const Case& c : {
             Case{L"KanalMuffe", L"", L"A1::300:500:0.7:0:30:50", L"T\n500x300"},
             Case{L"KanalMuffe", L"<ARTNR>/<ArtNr>/<ARTNR> <b>x<a>", L"A1::300:500:0.7:0:30:50", L"A1/A1/A1 500x300"},
             Case{L"KanalMuffe", L"Von <MANU>", L"A1::300:500:0.7:0:30:50", L"Von Acme"},
             Case{L"KanalMuffe", L"ARTNR a b", L"A1::300:500:0.7:0:30:50", L"ARTNR a b"},
             Case{L"KanalMuffe", L"<ARTICLE>", L"A1::300:500:0.7:0:30:50", L"Kurz A1"},
             Case{L"KanalMuffe", L"<ARTICLE>", L"A2::300:500:0.7:0:30:50", L"Ganz A2"},
             Case{L"RundMuffeV2", L"", L"A1::160:0:0.5:0:40:60", L"T\n160"},
             Case{L"RundMuffeV2", L"d=<d>", L"A1::160:162:0.5:0:40:60", L"d=162"},
             Case{L"Profilrahmen", L"", L"A1::SB20:x:800:20:0:0.25:7:0.25:", L"T\n20"},
         }) {
        qenPartsDataDict* dict = load(c.variant, std::wstring(L"D {\n Descr=T\n HstKzl=AC\n HstName=Acme\n StlFormat=") +
                                                     c.format + L"\n Items {\n  R=" + c.leaf + L"\n }\n}\n");
        const AcDbObjectId id = records(dict)[0];
        // The text needs the description and format held by the dictionary, so the dictionary is
        // closed before the record is asked for it.
        dict->close();
        AcDbObjectPointer<qenPartsDataDictRecord> record(id, AcDb::kForRead);
        EXPECT_EQ(record->getStlText(), c.text) << narrow(c.format);
    }
    // Without its dictionary a record answers its default text with an empty description.
    qenDbRechteckMuffenDataDictRecord loose;
    loose.a = 300;
    loose.b = 500;
    EXPECT_EQ(loose.getStlText(), L"\n500x300");
}

// ---- frame-connector records --------------------------------------------------------------------

TEST_F(DuctCatalogTest, FrameConnectorLeavesGiveNamesColoursMaterialsAndAdditionalArticles)
{
    {
        AcDbDictionary* materials = nullptr;
        // The material has to be in the drawing before the load, because leaves refer to materials
        // by name. After setAt the database owns it, so it is closed and not deleted.
        ASSERT_EQ(db->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
        auto* material = new AcDbMaterial();
        material->setName(L"Zink");
        AcDbObjectId materialId;
        ASSERT_EQ(materials->setAt(L"Zink", material, materialId), Acad::eOk);
        material->close();
        materials->close();
    }
    // After the article text come name, key, largest size, frame width, second value, weight,
    // colour, line weight and material, then groups of three for the additional articles. A colour
    // is either three components or a single index, and a line weight of 0.50 is stored as 50.
    qenPartsDataDict* dict = load(L"Profilrahmen", L"D {\n Items {\n"
                                                   L"  R1=F1::frei:-:800:20:2:0.25:255,0,0:0.50:Zink:E1:2:1.5:E2:3:2.5\n"
                                                   L"  R2=F2::SB30:+:10000:30:0:0.3:3:0.25:Blei:E1:1:1::9:9:E3:1:1\n"
                                                   L"  R3=F3::SB40:k:20000:40:0:0.3:3:0.25::A:1:1:B:2:2:C:3:3:D:4:4\n }\n}\n");
    const auto ids = records(dict);
    ASSERT_EQ(ids.size(), 3u);
    {
        auto r = openRecord<qenDbRahmenverbinderDataDictRecord>(ids[0]);
        EXPECT_EQ(r->name, L"ohne Rahmenverbinder") << "the key '-' names the entry";
        EXPECT_EQ(r->groesseMax, 800.0);
        EXPECT_EQ(r->rahmenbreite, 20);
        EXPECT_EQ(r->zweiterWert, 2);
        EXPECT_TRUE(r->farbe.isByColor());
        EXPECT_EQ(r->farbe.red(), 255);
        EXPECT_EQ(r->linienstaerke, 50);
        EXPECT_FALSE(r->materialId.isNull());
        EXPECT_EQ(r->zusatzArtikelAnzahl, 2);
        CString artikel;
        int anzahl = 0;
        double wert = 0.0;
        EXPECT_TRUE(r->getZusatzArtikel(1, artikel, anzahl, wert));
        EXPECT_EQ(artikel, L"E2");
        EXPECT_EQ(anzahl, 3);
        EXPECT_EQ(wert, 2.5);
        // Two articles are filled, so index 2 is the first one past the end, 3 lies beyond the
        // three places a record has, and -1 is below them.
        for (int index : {2, 3, -1})
            EXPECT_FALSE(r->getZusatzArtikel(index, artikel, anzahl, wert)) << index;
        EXPECT_EQ(artikel, L"E2") << "outputs unchanged";
    }
    {
        auto r = openRecord<qenDbRahmenverbinderDataDictRecord>(ids[1]);
        EXPECT_EQ(r->name, L"automatische Zuweisung");
        EXPECT_EQ(r->farbe.colorIndex(), 3);
        EXPECT_TRUE(r->materialId.isNull()) << "a material the drawing lacks";
        // The group after E1 has an empty article text and stops the reading, so E3 behind it is
        // lost although it is complete.
        EXPECT_EQ(r->zusatzArtikelAnzahl, 1) << "an empty article ends the list";
    }
    {
        auto r = openRecord<qenDbRahmenverbinderDataDictRecord>(ids[2]);
        EXPECT_EQ(r->zusatzArtikelAnzahl, 3) << "a fourth article is not read";
    }
    double below = -1, reached = -1;
    auto* frames = static_cast<qenDbRahmenverbinderDataDict*>(dict);
    // The sizes are 800, 10000 and 20000. A size of 900 takes the first connector that reaches it,
    // with 800 as the limit below and 10000 as its own. Nothing reaches 30000, so the id is null
    // and the reached size 0. Starting both outputs at -1 shows that they are written.
    EXPECT_EQ(frames->selectRahmenverbinderBySize(900, below, reached), ids[1]);
    EXPECT_EQ(below, 800.0);
    EXPECT_EQ(reached, 10000.0);
    EXPECT_EQ(frames->selectRahmenverbinderBySize(30000, below, reached), AcDbObjectId::kNull);
    EXPECT_EQ(reached, 0.0);
    dict->close();
}

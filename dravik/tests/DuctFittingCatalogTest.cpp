// Catalogues of the two-ended fittings: double sleeves, bends, end caps, offsets and transitions.
// Leaf layouts by variant, the "0 becomes" rules, DWG streams (current and older versions),
// parts-list texts, the bend accessors and the transition dictionaries' queries.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbBogenDataDict.h"
#include "dravik/catalog/qenDbDeckelDataDict.h"
#include "dravik/catalog/qenDbDoppelmuffenDataDict.h"
#include "dravik/catalog/qenDbEtageDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"

#include <halcore/qenUnits.h>

#include <functional>

namespace {

std::string narrow(const CString& text)
{
    const std::wstring& w = text.str();
    return std::string(w.begin(), w.end());
}

template <class T>
AcDbObjectPointer<T> openRecord(const AcDbObjectId& id)
{
    return AcDbObjectPointer<T>(id, AcDb::kForRead);
}

void touch(const std::string& relative) { qentest::writeFile("drive/" + relative, "x"); }

std::wstring flatData(const std::wstring& leaf)
{
    return L"D {\n Descr=T\n Items {\n  R=" + leaf + L"\n }\n}\n";
}

}  // namespace

class DuctFittingCatalogTest : public DuctCatalogTest {
protected:
    // The first record of a flat dictionary of the variant loaded from one leaf; the dictionary
    // is closed.
    template <class R>
    AcDbObjectPointer<R> first(const wchar_t* variant, const std::wstring& leaf)
    {
        qenPartsDataDict* dict = load(variant, flatData(leaf));
        const auto ids = records(dict);
        dict->close();
        EXPECT_EQ(ids.size(), 1u);
        return openRecord<R>(ids.empty() ? AcDbObjectId::kNull : ids[0]);
    }

    // The record's own items after the base's bytes.
    static std::string ownItems(const qenDuctDataDictRecord& record)
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        EXPECT_EQ(record.dwgOutFields(&filer), Acad::eOk);
        return itemsFrom(filer, baseBytes<qenPartsDataDictRecord>(record));
    }

    // A record of the class read from the base's bytes, the version and the given items.
    template <class R>
    std::unique_ptr<R> readVersion(int version, const std::function<void(AcDbDwgFiler*)>& fields)
    {
        R source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        source.qenPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(version);
        fields(&filer);
        filer.rewind();
        auto read = std::make_unique<R>();
        EXPECT_EQ(read->dwgInFields(&filer), Acad::eOk);
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(read->ownVersion(), version);
        return read;
    }

    static void doubles(AcDbDwgFiler* f, std::initializer_list<double> values)
    {
        for (double v : values)
            f->writeDouble(v);
    }
};

// ---- double sleeves -----------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, DoubleSleeveEndKindsOfEmptyValuesFollowTheVariant)
{
    struct Case {
        const wchar_t* variant;
        const wchar_t* leaf;
        int end1, end2;
    };
    for (const Case& c : {Case{L"RundDoppelnippel", L"A1:200:0:0.5:40:60:::", 2, 2},
                          Case{L"RundDoppelmuffe", L"A1:200:0:0.5:40:60:::", 1, 1},
                          Case{L"RundDoppelmuffe", L"A1:200:0:0.5:40:60:2:::", 2, 1},
                          Case{L"RundDoppelmuffeV2", L"A1::200:0:0.5:0:::40:60", 0, 0},
                          Case{L"RundDoppelnippelV2", L"A1::200:0:0.5:0:1:2:40:60", 1, 2}}) {
        SCOPED_TRACE(narrow(c.variant));
        auto r = first<qenDbRundDoppelmuffenDataDictRecord>(c.variant, c.leaf);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_EQ(r->anschlussTyp1, c.end1);
        EXPECT_EQ(r->anschlussTyp2, c.end2);
        EXPECT_EQ(r->dn, 200.0);
        EXPECT_EQ(r->durchmesser, 200.0) << "an outer diameter of 0 is the DN";
        EXPECT_EQ(r->laenge1, 40.0);
        EXPECT_EQ(r->laenge2, 60.0);
        EXPECT_EQ(r->getNumericValue(), 0.5);
        EXPECT_EQ(r->getStlText(), L"T\n200");
    }
    // Oval tree: a level-1 leaf with only the height keeps the spigot defaults.
    qenPartsDataDict* oval = load(L"OvalDoppelmuffe", L"D {\n H200 {\n  A=200\n  W {\n   W1=A1:300:0.5:40:60\n  }\n }\n"
                                                      L" H250 {\n  A=250:1:\n  W {\n   W1=A2:500:0.6:1:2\n  }\n }\n}\n");
    const auto ids = records(oval);
    EXPECT_EQ(oval->getLeveldataCount(), 2);
    oval->close();
    ASSERT_EQ(ids.size(), 2u);
    auto a = openRecord<qenDbOvalDoppelmuffenDataDictRecord>(ids[0]);
    EXPECT_EQ(a->a, 200.0);
    EXPECT_EQ(a->b, 300.0);
    EXPECT_EQ(a->getRecordText(), L"A1");
    EXPECT_EQ(a->materialDicke, 0.5);
    EXPECT_EQ(a->anschlussTyp1, 2);
    EXPECT_EQ(a->anschlussTyp2, 2);
    auto b = openRecord<qenDbOvalDoppelmuffenDataDictRecord>(ids[1]);
    EXPECT_EQ(b->anschlussTyp1, 1);
    EXPECT_EQ(b->anschlussTyp2, 2);
    // Flat oval V3: the quarter radius comes after the width.
    auto v3 = first<qenDbOvalDoppelmuffenDataDictRecord>(L"OvalDoppelnippelV3", L"A1::200:400:80:0.7:0:1:1:30:35");
    EXPECT_EQ(v3->viertelRadius, 80.0);
    EXPECT_EQ(v3->materialDicke, 0.7);
    EXPECT_EQ(v3->laenge2, 35.0);
    EXPECT_EQ(v3->getStlText(), L"T\n400x200");
}

TEST_F(DuctFittingCatalogTest, OvalDoubleSleeveOfVersionOneReadsWidthThenHeightAndIsWrittenAsVersionThree)
{
    auto r = readVersion<qenDbOvalDoppelmuffenDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {400, 200, 0.5, 40, 60});
        f->writeInt16(1);
        f->writeInt16(2);
    });
    EXPECT_EQ(r->b, 400.0);
    EXPECT_EQ(r->a, 200.0);
    EXPECT_EQ(r->getLevelValue(2), 400.0);
    EXPECT_EQ(r->anschlussTyp1, 1);
    EXPECT_EQ(r->anschlussTyp2, 2);
    EXPECT_EQ(ownItems(*r), "I32:3 D:0 D:0.5 D:40 D:60 I16:1 I16:2");
}

// ---- bends --------------------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, BendAccessorsGiveInnerRadiusAndExtensionsAnsweringShortOnesAsZero)
{
    qenDbOvalBogenDataDictRecord oval;
    oval.b = 400;
    oval.radius = 300;
    oval.winkel = 90;
    oval.schenkelEingang = 350;
    oval.schenkelAusgang = 300.5;
    EXPECT_DOUBLE_EQ(oval.getInnenradius(), 100.0);
    EXPECT_NEAR(oval.getAnlaengungEingang(), 50.0, 1e-9);
    EXPECT_EQ(oval.getAnlaengungAusgang(), 0.0);
    struct Case {
        double winkel, radius, schenkel, expected;
    };
    for (const Case& c : {Case{90, 200, 200.5, 0.0}, Case{45, 200, 100, 100 - std::tan(M_PI / 8) * 200},
                          Case{90, 200, 201, 1.0}}) {
        qenDbRundBogenDataDictRecord rund;
        rund.durchmesser = 250;
        rund.winkel = c.winkel;
        rund.radius = c.radius;
        rund.schenkelEingang = c.schenkel;
        rund.schenkelAusgang = c.schenkel;
        EXPECT_NEAR(rund.getAnlaengungEingang(), c.expected, 1e-9) << c.winkel << " " << c.schenkel;
        EXPECT_NEAR(rund.getAnlaengungAusgang(), c.expected, 1e-9);
        EXPECT_DOUBLE_EQ(rund.getInnenradius(), c.radius - 125);
    }
    EXPECT_NEAR(100 - std::tan(M_PI / 8) * 200, 17.16, 0.005);
}

TEST_F(DuctFittingCatalogTest, BendLeavesTextsAndLevelFormats)
{
    // Rectangular: b2 0 becomes b and the text has one width; a second width gives the "auf" form.
    auto same = first<qenDbRechteckBogenDataDictRecord>(L"KanalBogenStandard", L"A1::200:400:0:0.8:3:1:2:90:100:50:60:2");
    EXPECT_EQ(same->b2, 400.0);
    EXPECT_EQ(same->winkel, 90.0);
    EXPECT_EQ(same->innenRadius, 100.0);
    EXPECT_EQ(same->anlaengungEingang, 50.0);
    EXPECT_EQ(same->anlaengungAusgang, 60.0);
    EXPECT_EQ(same->segmente, 2);
    EXPECT_EQ(same->anschlussTyp2, 2);
    EXPECT_EQ(same->getRecordValue(), 3.0);
    EXPECT_EQ(same->getStlText(), L"T\n400x200, 90 Grad");
    auto other = first<qenDbRechteckBogenDataDictRecord>(L"KanalBogenKnie", L"A1::200:400:300:0.8:0:1:2:45:100:50:60:2");
    EXPECT_EQ(other->getStlText(), L"T\n400x200 auf 300x200, 45 Grad");

    // Round V2: 0 diameter becomes dn, 0 outlet leg the inlet leg.
    auto v2 = first<qenDbRundBogenDataDictRecord>(L"RundBogenGlattV2", L"A1::200:0:0.5:0:1:1:90:200:250:0:3");
    EXPECT_EQ(v2->durchmesser, 200.0);
    EXPECT_EQ(v2->schenkelAusgang, 250.0);
    EXPECT_EQ(v2->segmente, 3);
    EXPECT_EQ(v2->getStlText(), L"T\n200, 90 Grad");

    // Round tree: dn node, angle leaves.
    qenPartsDataDict* rund = load(L"RundBogenSegment",
                                  L"D {\n D200 {\n  A=200:0:0.6:1:2\n  W {\n   W1=A1:45:200:150:0:4:9:\n  }\n }\n}\n");
    EXPECT_EQ(rund->getLeveldataCount(), 2);
    const CString mm = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    EXPECT_EQ(rund->getL1Format(), mm);
    EXPECT_EQ(rund->getL2Format(), mm);
    EXPECT_EQ(rund->getL3Format(), CString(L"%.20g") + qenUnits::getUnitLabel(eUnitDegree, false, false));
    const auto ids = records(rund);
    rund->close();
    ASSERT_EQ(ids.size(), 1u);
    auto tree = openRecord<qenDbRundBogenDataDictRecord>(ids[0]);
    EXPECT_EQ(tree->dn, 200.0);
    EXPECT_EQ(tree->durchmesser, 200.0);
    EXPECT_EQ(tree->winkel, 45.0);
    EXPECT_EQ(tree->schenkelAusgang, 150.0);
    EXPECT_EQ(tree->segmente, 4);
    EXPECT_EQ(tree->getRecordValue(), 9.0);

    // Oval three-level tree and the V3 layout.
    qenPartsDataDict* oval = load(L"OvalBogenGlatt", L"D {\n Descr=T\n H200 {\n  A=200:0.7:1:2\n  B400 {\n   B=400\n"
                                                     L"   W {\n    W1=A1:90:300:350:0:1:5:\n   }\n  }\n }\n}\n");
    EXPECT_EQ(oval->getLeveldataCount(), 3);
    EXPECT_EQ(oval->getL3Format(), CString(L"%.20g") + qenUnits::getUnitLabel(eUnitDegree, false, false));
    const auto ovalIds = records(oval);
    oval->close();
    ASSERT_EQ(ovalIds.size(), 1u);
    auto o = openRecord<qenDbOvalBogenDataDictRecord>(ovalIds[0]);
    EXPECT_EQ(o->a, 200.0);
    EXPECT_EQ(o->b, 400.0);
    EXPECT_EQ(o->winkel, 90.0);
    EXPECT_EQ(o->materialDicke, 0.7);
    EXPECT_EQ(o->schenkelAusgang, 350.0);
    EXPECT_EQ(o->getStlText(), L"T\n400x200, 90 Grad");
    auto v3 = first<qenDbOvalBogenDataDictRecord>(L"OvalBogenKnieV3", L"A1::200:400:90:0.7:0:1:2:90:300:350:360:0");
    EXPECT_EQ(v3->viertelRadius, 90.0);
    EXPECT_EQ(v3->schenkelAusgang, 360.0);
}

TEST_F(DuctFittingCatalogTest, RectangularBendOfVersionOneTakesTheSecondWidthAndIsWrittenWithoutIt)
{
    auto r = readVersion<qenDbRechteckBogenDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {300, 0.8, 50, 60});
        f->writeInt16(1);
        f->writeInt16(2);
        f->writeInt16(3);
        f->writeDouble(100);
    });
    EXPECT_EQ(r->b2, 300.0);
    EXPECT_EQ(r->innenRadius, 100.0);
    EXPECT_EQ(r->segmente, 3);
    EXPECT_EQ(ownItems(*r), "I32:2 D:0.8 D:50 D:60 I16:1 I16:2 I16:3 D:100");
}

// ---- end caps -----------------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, EndCapProfilesCountFromTheDuctFlange)
{
    EXPECT_EQ(qenDbRechteckDeckelDataDictRecord().profil, 13);
    EXPECT_EQ(qenDbRundDeckelDataDictRecord().profil, 14);
    EXPECT_EQ(qenDbOvalDeckelDataDictRecord().profil, 15);
    EXPECT_EQ(qenDbOvalDeckelDataDictRecord().getNumericValue(), 0.0);

    auto rect = first<qenDbRechteckDeckelDataDictRecord>(L"KanalDeckelRohr", L"A1::200:400:7:0:1:0:50");
    EXPECT_EQ(rect->profil, 13);
    EXPECT_EQ(rect->zusatzWert, 7.0);
    EXPECT_EQ(rect->laenge, 50.0);
    EXPECT_EQ(rect->anschlussTyp1, 1);
    EXPECT_EQ(rect->getStlText(), L"T\n400x200");

    auto rund = first<qenDbRundDeckelDataDictRecord>(L"RundDeckelFormstueckV2", L"A1::200:0:0:0:2:1:40:400");
    EXPECT_EQ(rund->durchmesser, 200.0);
    EXPECT_EQ(rund->profil, 14);
    EXPECT_EQ(rund->onDurchmesser, 400.0);
    EXPECT_EQ(rund->getStlText(), L"T\n200");

    auto v3 = first<qenDbOvalDeckelDataDictRecord>(L"OvalDeckelRohrV3", L"A1::200:400:90:0:0:2:2:40:0");
    EXPECT_EQ(v3->viertelRadius, 90.0);
    EXPECT_EQ(v3->profil, 15);
    EXPECT_EQ(v3->onDurchmesser, 0.0);
    auto v2 = first<qenDbOvalDeckelDataDictRecord>(L"OvalDeckelRohrV2", L"A1::200:400:0:0:2:2:40:600");
    EXPECT_EQ(v2->viertelRadius, 0.0);
    EXPECT_EQ(v2->laenge, 40.0);
    EXPECT_EQ(v2->onDurchmesser, 600.0);

    auto old = readVersion<qenDbOvalDeckelDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {40, 3});
        f->writeInt16(1);
        f->writeInt16(14);
    });
    EXPECT_EQ(old->profil, 14);
    EXPECT_EQ(ownItems(*old), "I32:2 D:0 D:40 D:3 I16:1 I16:14");
}

// ---- offsets ------------------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, OffsetLeavesTextsAndLevelCounts)
{
    touch("Daten/3D/E1.dwg");
    qenPartsDataDict* dict = load(L"KanalEtageStandard", flatData(L"A1:E1:200:400:0:1:12:1:1:600:50"));
    EXPECT_EQ(dict->getLeveldataCount(), 4);
    const AcDbObjectId id = records(dict)[0];
    dict->close();
    {
        auto r = openRecord<qenDbRechteckEtageDataDictRecord>(id);
        EXPECT_EQ(r->a, 200.0);
        EXPECT_EQ(r->b1, 400.0);
        EXPECT_EQ(r->b2, 400.0);
        EXPECT_EQ(r->materialDicke, 1.0);
        EXPECT_EQ(r->getRecordValue(), 12.0);
        EXPECT_EQ(r->anschlussTyp1, 1);
        EXPECT_EQ(r->anschlussTyp2, 1);
        EXPECT_EQ(r->laenge, 600.0);
        EXPECT_EQ(r->versatz, 50.0);
        EXPECT_FALSE(r->getBlockFilePath().IsEmpty());
        EXPECT_EQ(r->getStlText(), L"T\n400x200, l=600, e=50");
    }
    {
        AcDbObjectPointer<qenDbRechteckEtageDataDictRecord> w(id, AcDb::kForWrite);
        w->b2 = 300;
    }
    EXPECT_EQ(openRecord<qenDbRechteckEtageDataDictRecord>(id)->getStlText(), L"T\n400x200 - 300x200, l=600, e=50");

    auto v2 = first<qenDbRundEtageDataDictRecord>(L"RundEtageStandardV2", L"A1::200:0:0.6:0:1:2:500:80");
    EXPECT_EQ(v2->durchmesser, 200.0);
    EXPECT_EQ(v2->versatz, 80.0);
    EXPECT_EQ(v2->getNumericValue(), 0.6) << "the material thickness, not the diameter";
    EXPECT_EQ(v2->getStlText(), L"T\n200, l=500, e=80");
    touch("Daten/3D/BL.dwg");
    auto bogen = first<qenDbRundEtageDataDictRecord>(L"RundEtagenBogen", L"A1:250:252:0.6:500:80:1:2:4:BL");
    EXPECT_EQ(bogen->dn, 250.0);
    EXPECT_EQ(bogen->durchmesser, 252.0);
    EXPECT_EQ(bogen->anschlussTyp2, 2);
    EXPECT_EQ(bogen->getRecordValue(), 4.0);
    EXPECT_FALSE(bogen->getBlockFilePath().IsEmpty());

    auto v3 = first<qenDbOvalEtageDataDictRecord>(L"OvalEtageStandardV3", L"A1::200:400:90:0.7:0:1:1:500:80");
    EXPECT_EQ(v3->viertelRadius, 90.0);
    EXPECT_EQ(v3->materialDicke, 0.7);
    auto ov2 = first<qenDbOvalEtageDataDictRecord>(L"OvalEtageStandardV2", L"A1::200:400:0.7:0:1:1:500:80");
    EXPECT_EQ(ov2->viertelRadius, 0.0);
    EXPECT_EQ(ov2->materialDicke, 0.7);
    EXPECT_EQ(ov2->versatz, 80.0);

    struct Count {
        const wchar_t* variant;
        std::wstring data;
        int levels;
    };
    for (const Count& c :
         {Count{L"RundEtagenBogen", flatData(L"A1:250"), 1}, Count{L"OvalEtageStandardV2", flatData(L"A1::200:400"), 2},
          Count{L"OvalEtagenBogen", L"D {\n H200 {\n  A=200:0.7:1:1\n  W {\n   W1=A1:400:500:80:0:\n  }\n }\n}\n", 2},
          Count{L"KanalEtageStandard", flatData(L"A1::200:400"), 4}}) {
        qenPartsDataDict* d = load(c.variant, c.data);
        EXPECT_EQ(d->getLeveldataCount(), c.levels) << narrow(c.variant);
        EXPECT_EQ(records(d).size(), 1u) << narrow(c.variant);
        d->close();
    }
}

// ---- transitions --------------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, TransitionLeavesAndTexts)
{
    auto rund = first<qenDbRundUebergangDataDictRecord>(L"RundReduzierungStandardV2", L"A1::250:0:200:0:0.6:0:1:2:1:300");
    EXPECT_EQ(rund->durchmesser1, 250.0);
    EXPECT_EQ(rund->durchmesser2, 200.0);
    EXPECT_EQ(rund->exzentrisch, 1);
    EXPECT_EQ(rund->getStlText(), L"T\n250/200, l=300");
    auto kept = first<qenDbRundUebergangDataDictRecord>(L"RundReduzierungStandardV2", L"A1::250:252:200:202:0.6:0:1:2:0:300");
    EXPECT_EQ(kept->durchmesser1, 252.0);
    EXPECT_EQ(kept->durchmesser2, 202.0);

    auto rect = first<qenDbRechteckUebergangDataDictRecord>(L"KanalReduzierungKonzentrisch",
                                                            L"A1::300:500:200:250:0.8:0:1:2:400:1:0:1:30:40");
    EXPECT_EQ(rect->laenge, 400.0);
    EXPECT_EQ(rect->exzentrisch, 1);
    EXPECT_EQ(rect->ausgangOval, 1);
    EXPECT_EQ(rect->versatzHoehe, 40.0);
    EXPECT_EQ(rect->getStlText(), L"T\n500x300/250x200, l=400");
    auto round = first<qenDbRechteckUebergangDataDictRecord>(L"KanalReduzierungExzentrisch",
                                                             L"A1::300:500:200:250:0.8:0:1:2:400:0:1:0:0:0");
    EXPECT_EQ(round->getStlText(), L"T\n500x300/250, l=400");

    auto v3 = first<qenDbOvalUebergangDataDictRecord>(L"OvalReduzierungStandardV3", L"A1::300:500:200:250:90:0.8:0:1:2:400:0:1");
    EXPECT_EQ(v3->viertelRadius, 90.0);
    EXPECT_EQ(v3->materialDicke, 0.8);
    EXPECT_EQ(v3->ausgangRund, 1);
    auto v2 = first<qenDbOvalUebergangDataDictRecord>(L"OvalReduzierungStandardV2", L"A1::300:500:200:250:0.8:0:1:2:400:0:1");
    EXPECT_EQ(v2->viertelRadius, 0.0);
    EXPECT_EQ(v2->materialDicke, 0.8);
    EXPECT_EQ(v2->laenge, 400.0);
    EXPECT_EQ(v2->getStlText(), L"T\n500x300/250x200, l=400");

    // Level layouts and the level counts after loading.
    qenPartsDataDict* r2 = load(L"RundReduzierungExzentrisch",
                                L"D {\n D250 {\n  A=250:0:0.6:1:2:1\n  W {\n   W1=A1:200:0:300:0:\n  }\n }\n}\n");
    EXPECT_EQ(r2->getLeveldataCount(), 2);
    const auto r2Ids = records(r2);
    r2->close();
    ASSERT_EQ(r2Ids.size(), 1u);
    auto level = openRecord<qenDbRundUebergangDataDictRecord>(r2Ids[0]);
    EXPECT_EQ(level->d2, 200.0);
    EXPECT_EQ(level->durchmesser1, 250.0);
    EXPECT_EQ(level->durchmesser2, 200.0);
    EXPECT_EQ(level->laenge, 300.0);
    qenPartsDataDict* o4 = load(L"OvalReduzierungRund",
                                L"D {\n H300 {\n  A=300:0.8:1:2:0\n  B500 {\n   B=500:x\n   C200 {\n"
                                L"    C=200:y\n    W {\n     W1=A1:250:400:0:\n    }\n   }\n  }\n }\n}\n");
    EXPECT_EQ(o4->getLeveldataCount(), 4);
    const CString mm = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    EXPECT_EQ(o4->getL3Format(), mm);
    const auto o4Ids = records(o4);
    o4->close();
    ASSERT_EQ(o4Ids.size(), 1u);
    auto o = openRecord<qenDbOvalUebergangDataDictRecord>(o4Ids[0]);
    EXPECT_EQ(o->a1, 300.0);
    EXPECT_EQ(o->b1, 500.0);
    EXPECT_EQ(o->a2, 200.0);
    EXPECT_EQ(o->b2, 250.0);
    EXPECT_EQ(o->laenge, 400.0);
    EXPECT_EQ(o->ausgangRund, 0);
    qenPartsDataDict* k = load(L"KanalReduzierungKonzentrisch", flatData(L"A1::300:500:200:250"));
    EXPECT_EQ(k->getLeveldataCount(), 4);
    k->close();
}

TEST_F(DuctFittingCatalogTest, TransitionDictionariesAnswerFromTheirFirstRecord)
{
    struct Case {
        const wchar_t* variant;
        const wchar_t* leaf;
        bool exzentrisch;
    };
    for (const Case& c : {Case{L"RundReduzierungStandardV2", L"A1::250:0:200:0:0.6:0:1:2:1:300", true},
                          Case{L"RundReduzierungStandardV2", L"A1::250:0:200:0:0.6:0:1:2:2:300", false},
                          Case{L"RundReduzierungStandardV2", L"A1::250:0:200:0:0.6:0:1:2::300", false},
                          Case{L"OvalReduzierungStandardV2", L"A1::300:500:200:250:0.8:0:1:2:400:1:0", true}}) {
        qenPartsDataDict* dict = load(c.variant, flatData(c.leaf));
        if (auto* r = qenDbRundUebergangDataDict::cast(dict)) {
            EXPECT_EQ(r->isExzentrisch(), c.exzentrisch) << narrow(c.leaf);
        } else {
            EXPECT_EQ(qenDbOvalUebergangDataDict::cast(dict)->isExzentrisch(), c.exzentrisch);
        }
        dict->close();
    }
    qenPartsDataDict* rect = load(L"KanalReduzierungExzentrisch",
                                  flatData(L"A1::300:500:200:250:0.8:0:1:2:400:1:1:0:0:0"));
    auto* k = qenDbRechteckUebergangDataDict::cast(rect);
    EXPECT_TRUE(k->isExzentrisch());
    EXPECT_TRUE(k->isAusgangRund());
    EXPECT_FALSE(k->isAusgangOval());
    rect->close();
    qenPartsDataDict* empty = load(L"KanalReduzierungExzentrisch", L"D {\n Items {\n }\n}\n");
    EXPECT_FALSE(qenDbRechteckUebergangDataDict::cast(empty)->isExzentrisch());
    EXPECT_FALSE(qenDbRechteckUebergangDataDict::cast(empty)->isAusgangRund());
    empty->close();
}

// ---- DWG streams --------------------------------------------------------------------------------

TEST_F(DuctFittingCatalogTest, CurrentStreamsAreTheirGoldenItems)
{
    qenDbRundDoppelmuffenDataDictRecord dm;
    dm.durchmesser = 200;
    dm.laenge1 = 40;
    qenDbRechteckDoppelmuffenDataDictRecord rdm;
    rdm.materialDicke = 0.7;
    qenDbOvalBogenDataDictRecord ob;
    ob.viertelRadius = 90;
    ob.radius = 300;
    ob.segmente = 3;
    qenDbRundBogenDataDictRecord rb;
    rb.durchmesser = 200;
    rb.schenkelAusgang = 5;
    qenDbRechteckDeckelDataDictRecord rd;
    rd.laenge = 50;
    qenDbRundDeckelDataDictRecord kd;
    kd.durchmesser = 200;
    qenDbRundEtageDataDictRecord re;
    re.versatz = 80;
    re.anschlussTyp2 = 2;
    qenDbOvalEtageDataDictRecord oe;
    oe.viertelRadius = 90;
    qenDbRechteckEtageDataDictRecord ke;
    ke.laenge = 600;
    qenDbRundUebergangDataDictRecord ru;
    ru.exzentrisch = 1;
    qenDbOvalUebergangDataDictRecord ou;
    ou.ausgangRund = 1;
    qenDbRechteckUebergangDataDictRecord ku;
    ku.ausgangOval = 1;
    ku.versatzHoehe = 40;
    const std::pair<const qenDuctDataDictRecord*, const char*> cases[] = {
        {&dm, "I32:1 D:200 D:0 D:40 D:0 I16:1 I16:1"},
        {&rdm, "I32:1 D:0.7 D:0 D:0 I16:2 I16:2"},
        {&ob, "I32:3 D:90 D:0 D:300 D:0 D:0 I16:0 I16:0 I16:3"},
        {&rb, "I32:2 D:200 D:0 D:0 D:0 D:5 I16:0 I16:0 I16:0"},
        {&rd, "I32:1 D:50 D:0 I16:0 I16:13"},
        {&kd, "I32:1 D:200 D:0 D:0 I16:0 I16:14"},
        {&re, "I32:2 D:0 D:0 D:0 D:80 I16:0 I16:2"},
        {&oe, "I32:3 D:90 D:0 D:0 D:0 I16:0 I16:0"},
        {&ke, "I32:1 D:0 D:600 I16:0 I16:0"},
        {&ru, "I32:2 D:0 D:0 D:0 D:0 I16:0 I16:0 I16:1"},
        {&ou, "I32:4 D:0 D:0 D:0 I16:0 I16:0 I16:0 I16:1"},
        {&ku, "I32:2 D:0 D:0 I16:0 I16:0 I16:0 I16:0 I16:1 D:0 D:40"},
    };
    for (const auto& [record, items] : cases)
        EXPECT_EQ(ownItems(*record), items) << narrow(record->isA()->name());
}

TEST_F(DuctFittingCatalogTest, OlderVersionsReadTheirIntegersAndAreWrittenAsCurrent)
{
    auto ru = readVersion<qenDbRundUebergangDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {250, 200, 0.6, 300});
        f->writeInt32(1);
        f->writeInt32(2);
        f->writeInt32(1);
    });
    EXPECT_EQ(ru->anschlussTyp1, 1);
    EXPECT_EQ(ru->anschlussTyp2, 2);
    EXPECT_EQ(ru->exzentrisch, 1);
    EXPECT_EQ(ownItems(*ru), "I32:2 D:250 D:200 D:0.6 D:300 I16:1 I16:2 I16:1");
    auto ou = readVersion<qenDbOvalUebergangDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {0.8, 400});
        f->writeInt32(2);
        f->writeInt32(1);
        f->writeInt32(1);
    });
    EXPECT_EQ(ou->ausgangRund, 0);
    EXPECT_EQ(ownItems(*ou), "I32:4 D:0 D:0.8 D:400 I16:2 I16:1 I16:1 I16:0");
    auto ku = readVersion<qenDbRechteckUebergangDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {0.8, 400});
        for (int v : {1, 2, 1, 0, 1})
            f->writeInt16(static_cast<std::int16_t>(v));
    });
    EXPECT_EQ(ku->ausgangOval, 1);
    EXPECT_EQ(ku->versatzBreite, 0.0);
    EXPECT_EQ(ku->versatzHoehe, 0.0);
    auto oe = readVersion<qenDbOvalEtageDataDictRecord>(2, [](AcDbDwgFiler* f) {
        doubles(f, {0.7, 500, 80});
        f->writeInt16(1);
        f->writeInt16(2);
    });
    EXPECT_EQ(ownItems(*oe), "I32:3 D:0 D:0.7 D:500 D:80 I16:1 I16:2");
    auto ob = readVersion<qenDbOvalBogenDataDictRecord>(1, [](AcDbDwgFiler* f) {
        doubles(f, {0.7, 300, 350, 360});
        f->writeInt32(1);
        f->writeInt32(2);
        f->writeInt32(3);
    });
    EXPECT_EQ(ob->segmente, 3);
    EXPECT_EQ(ownItems(*ob), "I32:3 D:0 D:0.7 D:300 D:350 D:360 I16:1 I16:2 I16:3");
}

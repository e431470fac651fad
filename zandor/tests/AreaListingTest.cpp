// The list lines of the areas and their transformation.
#include "ZandorTestFixture.h"

#include "corvex/annotation/QenDesc.h"

#include <acad/AcGeMatrix3d.h>
#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/acutPrint.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <win/Module.h>
#include <qentest/RunPath.h>

using namespace zandortest;

class AreaListingTest : public ZandorTest {
protected:
    void SetUp() override
    {
        ZandorTest::SetUp();
        // Numbers print through the user-interface module (the fake formats "real<units>:<value>").
        ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
        ASSERT_NE(ui, nullptr);
        CorvexUiWrapper::unregister();
    }
    void TearDown() override
    {
        // Unregistered before the library is freed, so that the wrapper holds nothing from a
        // module that is already unloaded.
        CorvexUiWrapper::unregister();
        if (ui != nullptr)
            FreeLibrary(ui);
        ZandorTest::TearDown();
    }

    template <class Area>
    std::wstring listing(const Area& area)
    {
        // The captured text adds up over calls, so it is emptied first; a search for a missing
        // label would otherwise find the line of an earlier listing.
        qenacad::commandLine().clear();
        QenDesc desc;
        area.summaryInfo(&desc);
        return qenacad::commandLine().text();
    }

    HMODULE ui = nullptr;
};

TEST_F(AreaListingTest, PipeAreaListsItsDataAndModuleOnlyWithBothSizes)
{
    qenDbPipeArea area;
    area.setKontur(rectangle(0, 0, 2000, 1000));
    CNode node(L"Daten");
    node.AddLeaf(new CLeaf(L"SysInfo", L"Noppen:x:PE-Xa"));
    area.setDataNode(&node);
    std::wstring text = listing(area);
    // 2000 by 1000 mm are 2 m², printed with two decimals, which the module writes as real2:2.00.
    EXPECT_NE(text.find(L"\n        Fläche (m²)         : real2:2.00"), std::wstring::npos) << text;
    for (const wchar_t* label : {L"System", L"Rohr", L"Länge Heizkreis (m)", L"Verlege-Abstand (cm)", L"Fläche (m²)",
                                 L"Höhenlage (m)", L"Estrich-Höhe (mm)", L"Dämmungs-Höhe (mm)",
                                 L"Höhe Rohr im Estrich (mm)", L"Rohrdurchmesser (mm)", L"Rohrrauhigkeit (mm)"})
        EXPECT_NE(text.find(label), std::wstring::npos) << label;
    EXPECT_NE(text.find(L"mäanderförmig"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"Länge Modul (mm)"), std::wstring::npos);
    area.setLaengeModul(1200.0);
    // One module size alone prints neither line; the second size brings them in. The nub panel
    // sizes of the insulation below follow the same rule.
    EXPECT_EQ(listing(area).find(L"Länge Modul (mm)"), std::wstring::npos);
    area.setBreiteModul(600.0);
    EXPECT_NE(listing(area).find(L"Breite Modul (mm)"), std::wstring::npos);
    // With an undefined laying pattern its line is left out rather than printed empty.
    area.setVerlegeMuster(eVerlegeMusterUndef);
    EXPECT_EQ(listing(area).find(L"Verlegung"), std::wstring::npos);
}

TEST_F(AreaListingTest, InsulationAreaListsItsProductOnlyWithAName)
{
    qenDbIsoArea area;
    area.setKontur(rectangle(0, 0, 2000, 1000));
    std::wstring text = listing(area);
    EXPECT_NE(text.find(L"Fläche (m²)"), std::wstring::npos);
    // Without a product name the whole insulation section is missing, heights included.
    EXPECT_EQ(text.find(L"Dämmung"), std::wstring::npos);
    area.setIsoName(L"EPS 035");
    area.setElementLaenge(1000.0);
    text = listing(area);
    EXPECT_NE(text.find(L"EPS 035"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Dämmungs-Höhe (mm)"), std::wstring::npos);
    EXPECT_EQ(text.find(L"Länge Noppenplatte (mm)"), std::wstring::npos);
    area.setElementBreite(500.0);
    EXPECT_NE(listing(area).find(L"Breite Noppenplatte (mm)"), std::wstring::npos);
}

TEST_F(AreaListingTest, TransformationMovesPointsConnectionsJointsAndStart)
{
    AcGeMatrix3d move;
    move.setToTranslation(AcGeVector3d(100, 200, 0));

    qenDbPipeArea pipe;
    pipe.setKontur(rectangle(0, 0, 1000, 1000));
    pipe.setRohrPunkte(0, points({{10, 10, 0}}));
    // Places connection 0 on the side from contour point 0 to point 1, 300 from its start, so at
    // (300, 0). The move by (100, 200) takes it to (400, 200).
    pipe.setAnschlussDesc(0, 0, 1, 300.0);
    ASSERT_EQ(pipe.transformBy(move), Acad::eOk);
    EXPECT_EQ(pipe.getRohrPunkt(0, 0), AcGePoint3d(110, 210, 0));
    EXPECT_TRUE(pipe.getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(400, 200, 0)));
    EXPECT_EQ(pipe.getFlMp().getKonturPoints()[0], AcGePoint3d(100, 200, 0));

    qenDbIsoArea iso;
    iso.setKontur(rectangle(0, 0, 1000, 1000));
    qenTrennFuge joint;
    joint.setStMp(qenStreckeMitPunkten(points({{0, 500, 0}, {1000, 500, 0}})));
    iso.addTrennFuge(joint);
    iso.setVerlegeStart(AcGePoint3d(10, 10, 0));
    ASSERT_EQ(iso.transformBy(move), Acad::eOk);
    EXPECT_EQ(iso.getVerlegeStart(), AcGePoint3d(110, 210, 0));
    // The joint's end (1000, 500) moves to (1100, 700); joints are stored apart from the contour
    // and have to be moved with it.
    EXPECT_EQ(iso.getTrennFugen()[0].getStMp().getStreckenPoints()[1], AcGePoint3d(1100, 700, 0));

    // An unset start stays unset: it follows the first contour point.
    qenDbIsoArea unset;
    unset.setKontur(rectangle(0, 0, 1000, 1000));
    ASSERT_EQ(unset.transformBy(move), Acad::eOk);
    // With no start set, the first contour point answers, here (0, 0) moved to (100, 200).
    EXPECT_EQ(unset.getVerlegeStart(), AcGePoint3d(100, 200, 0));
}

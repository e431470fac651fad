// Changing the layer key: the checks that ask before the key grows, and moving model-space
// objects to the layers of the new key.
#include "LayerNamingFixture.h"

#include "corvex/project/qenLayerMaskChange.h"

#include <acad/AcDbBlockTableRecord.h>

namespace {

using namespace FrameworkHelpers;

// Adds readers for what the key checks leave behind: the key stored in the drawing and the
// messages recorded by the UI service. Tests queue their answers with pushAnswer before the call
// that may ask.
class LayerMaskChangeTest : public LayerNamingTest {
protected:
    static CString storedMask()
    {
        // Read with eVarSaveDwg, so a change that reached just the configuration store would not
        // pass as a change of the drawing.
        CString mask;
        GetQeNtarVarsPtr()->get(L"CRVX_LAYERMASKE", mask, eVarSaveDwg);
        return mask;
    }
    static std::size_t shown() { return ui().messages().size(); }
    // The empty check is needed because back() on an empty container is undefined.
    static std::wstring lastCaption() { return ui().messages().empty() ? L"" : ui().messages().back().caption; }
    static std::wstring lastText() { return ui().messages().empty() ? L"" : ui().messages().back().text; }
};

// The same key as LayerNamingTest::SetUp stores, so finding it after a refusal shows that the key
// was left alone.
constexpr const wchar_t* kKey = L"<<GG>>_<<KKKK>>_<<MM>>";
constexpr const wchar_t* kWithStorey = L"<<EEE>>_<<GG>>_<<KKKK>>_<<MM>>";

}  // namespace

TEST_F(LayerMaskChangeTest, WithoutLayerKeyLayersTheChecksExtendTheKeyWithoutAsking)
{
    EXPECT_TRUE(CheckLayerMask(L'E'));
    EXPECT_EQ(storedMask(), kWithStorey);
    // The E check above has already changed the stored key, so the P check needs a fresh start.
    setLayerMask(kKey);
    // A key without <<AA>> gets <<AA>> and <<PP>> together, placed between trade and component.
    EXPECT_TRUE(CheckLayerMask(L'P'));
    EXPECT_EQ(storedMask(), L"<<GG>>_<<AA>>_<<PP>>_<<KKKK>>_<<MM>>");
    // A key with a plant gets the plan type alone; present parts and other letters pass.
    setLayerMask(L"<<AA>>_<<KK>>");
    EXPECT_TRUE(CheckLayerMask(L'P'));
    EXPECT_EQ(storedMask(), L"<<AA>>_<<PP>>_<<KK>>");
    // G and M are missing from this key, yet they pass without being added.
    for (const wchar_t letter : {L'P', L'G', L'M', L'A', L'X'})
        EXPECT_TRUE(CheckLayerMask(letter));
    EXPECT_EQ(storedMask(), L"<<AA>>_<<PP>>_<<KK>>");

    // Widths: G is never widened, E and M are.
    setLayerMask(kKey);
    EXPECT_FALSE(CheckLayerMaskLength(L'G', 4));
    // K already has four places, so asking for four succeeds without a change, while M below grows
    // from two to three.
    EXPECT_TRUE(CheckLayerMaskLength(L'K', 4));
    EXPECT_TRUE(CheckLayerMaskLength(L'M', 3));
    EXPECT_EQ(storedMask(), L"<<GG>>_<<KKKK>>_<<MMM>>");
    EXPECT_EQ(shown(), 0u) << "nothing was asked";
}

TEST_F(LayerMaskChangeTest, TheChecksAskWhenLayersExist)
{
    // This name fits the key with RL in the component place. The layer alone, with no object on
    // it, is enough to turn the silent change of the previous test into a question.
    makeLayer(L"L__RL___VL");
    // Declined: false, the key unchanged.
    ui().pushAnswer(IDNO);
    EXPECT_FALSE(CheckLayerMask(L'E'));
    EXPECT_EQ(storedMask(), kKey);
    EXPECT_NE(lastText().find(L"kein Kürzel für Geschosse"), std::wstring::npos);

    ui().pushAnswer(IDYES);
    EXPECT_TRUE(CheckLayerMask(L'E'));
    EXPECT_EQ(storedMask(), kWithStorey);

    // The storey part is present by now but three wide, so asking for four brings the question
    // about a key that is too short.
    ui().pushAnswer(IDYES);
    EXPECT_TRUE(CheckLayerMaskLength(L'E', 4));
    EXPECT_EQ(storedMask(), L"<<EEEE>>_<<GG>>_<<KKKK>>_<<MM>>");
    EXPECT_EQ(lastText(),
              L"Der aktuelle Layerschlüssel für Geschosse ist zu kurz.\nSoll der Layerschlüssel jetzt angepasst "
              L"werden?\n\nDiese Einstellung kann auch manuell in der Konfiguration vorgenommen werden.");
    ui().pushAnswer(IDNO);
    EXPECT_FALSE(CheckLayerMaskLength(L'M', 3));
    EXPECT_EQ(storedMask(), L"<<EEEE>>_<<GG>>_<<KKKK>>_<<MM>>");
    // Four answers were queued, one for each check, and an empty queue shows that all were used.
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

TEST_F(LayerMaskChangeTest, LayerManagementIsSwitchedOnOnRequest)
{
    setLayerManagement(false);
    // With layer management off, the first question is about switching it on. A No ends the check
    // with the key unchanged.
    ui().pushAnswer(IDNO);
    EXPECT_FALSE(CheckLayerMask(L'E'));
    EXPECT_FALSE(IsLayerMgrActive());
    EXPECT_NE(lastText().find(L"setzt die Layerverwaltung voraus"), std::wstring::npos);
    EXPECT_EQ(storedMask(), kKey);

    ui().pushAnswer(IDYES);
    EXPECT_TRUE(CheckLayerMgrActive());
    EXPECT_TRUE(IsLayerMgrActive());
    // Counted after the Yes, so that the second call, for which no answer is queued, can be shown
    // to ask nothing.
    const std::size_t asked = shown();
    EXPECT_TRUE(CheckLayerMgrActive());
    EXPECT_EQ(shown(), asked) << "on already: not asked again";
}

TEST_F(LayerMaskChangeTest, ChangingTheKeyMovesModelSpaceObjects)
{
    // The old names carry no storey, so the new part must come from the active record, here EG.
    const AcDbObjectId storey = addRow(qenGeschossManager::instance(), L"00", L"EG");
    ASSERT_TRUE(qenGeschossManager::instance()->setActSelection(storey, db));
    const AcDbObjectId onFlow = lineOn(L"L__RL___VL");
    const AcDbObjectId noMedium = lineOn(L"H__RL");
    const AcDbObjectId onZero = lineOn(L"0");
    const AcDbObjectId misfit = lineOn(L"X_");

    // With true as the third argument the objects move without a question. Parts are filled up
    // with underscores to their width, so "EG_", "L_", "RL__" and "VL" joined by "_" give
    // EG__L__RL___VL.
    EXPECT_TRUE(ChangeLayerMask(kWithStorey, eVarSaveDwg, true));
    EXPECT_EQ(storedMask(), kWithStorey);
    EXPECT_EQ(layerOf(onFlow), L"EG__L__RL___VL");
    EXPECT_EQ(layerOf(noMedium), L"EG__H__RL___VL") << "a part absent from the old name takes the active record";
    EXPECT_EQ(layerOf(onZero), L"0");
    EXPECT_EQ(layerOf(misfit), L"X_") << "no component: does not fit";
    // lineOn made the old layer in colour 7. The 3 comes from medium VL, so the new layer is set
    // up from the records and not copied from the old one.
    EXPECT_EQ(propsOf(layerId(L"EG__L__RL___VL")).color, indexColor(3));
    EXPECT_EQ(shown(), 0u);

    // Answering No stores the key and moves nothing.
    ui().pushAnswer(IDNO);
    // False does not tell whether the key was stored: here it was, whereas a failed store also
    // returns false.
    EXPECT_FALSE(ChangeLayerMask(kKey, eVarSaveDwg, false));
    EXPECT_EQ(storedMask(), kKey);
    EXPECT_EQ(layerOf(onFlow), L"EG__L__RL___VL");
    EXPECT_NE(lastText().find(L"Der Layerschlüssel wurde geändert."), std::wstring::npos);

    // Back again with Yes.
    setLayerMask(kWithStorey);
    // The No above left kKey stored while the line stayed on its EG layer. The key is set back
    // first so that it fits that name again.
    ui().pushAnswer(IDYES);
    EXPECT_TRUE(ChangeLayerMask(kKey, eVarSaveDwg, false));
    EXPECT_EQ(layerOf(onFlow), L"L__RL___VL");
}

TEST_F(LayerMaskChangeTest, AKeyThatCannotBeStoredMovesNothing)
{
    const AcDbObjectId onFlow = lineOn(L"L__RL___VL");
    // The configuration store has no layer key to overwrite.
    EXPECT_FALSE(ChangeLayerMask(kWithStorey, eVarSaveCfg, true));
    EXPECT_EQ(layerOf(onFlow), L"L__RL___VL");
    AcDbObjectIdArray made;
    // The leading * also matches longer names with the same ending, such as EG__L__RL___VL, so a
    // single hit means that just the old layer exists.
    qenLayerUtil::getAllMatchingLayers(made, L"*L__RL___VL");
    EXPECT_EQ(made.length(), 1) << "no layer of the new key was made";
    EXPECT_EQ(storedMask(), kKey);
}

TEST_F(LayerMaskChangeTest, ObjectsFollowTheKeyWhateverTheLayerManagement)
{
    const AcDbObjectId onFlow = lineOn(L"L__RL___VL");
    setLayerManagement(false);
    // The parts change places and separator: "VL", "L_" and "RL__" joined by "-", with the fill at
    // the end dropped, give VL-L_-RL.
    EXPECT_TRUE(ChangeLayerMask(L"<<MM>>-<<GG>>-<<KKKK>>", eVarSaveDwg, true));
    EXPECT_EQ(layerOf(onFlow), L"VL-L_-RL") << "not the current layer";
}

TEST_F(LayerMaskChangeTest, AnIncompatibleKeyAsksOnceAndCanBeToldNotToAskAgain)
{
    const AcDbObjectId onFlow = lineOn(L"L__RL___VL");

    // Only other widths: nothing changes, nothing is asked.
    ChangeNonCompatibleLayerMask(L"<<GGG>>_<<KKKK>>_<<MMM>>");
    // Widths 3, 4, 3 in place of 2, 4, 2 with the same parts count as compatible, and the wider
    // key is not stored.
    EXPECT_EQ(storedMask(), kKey);
    EXPECT_EQ(shown(), 0u);

    // A missing part: the dialog. "Nein" with the box ticked keeps the key and stops asking.
    ui().pushAnswer(1);
    // The dialog takes two answers: first the index of the choice, 1 for "Nein", then the box, 1
    // for ticked.
    ui().pushAnswer(1);
    ChangeNonCompatibleLayerMask(kWithStorey);
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(lastCaption(), L"Layerschlüssel anpassen");
    EXPECT_EQ(lastText(), L"Soll der Layerschlüssel angepasst werden?\n[0] Ja - Vorhandene Objekte werden "
                          L"angepasst.\n[1] Nein\n[ ] Für dieses Dokument nicht mehr nachfragen.");
    EXPECT_EQ(storedMask(), kKey);
    EXPECT_EQ(layerOf(onFlow), L"L__RL___VL");
    EXPECT_EQ(GetQeNtarVarsPtr()->getInt(L"CRVX_LAYERMASKE_DONTASK", eVarSaveDwg, 0), 1);
    // A "Ja" that must stay unused. If the dialog opened, it would take this answer and the
    // pending count below would drop.
    ui().pushAnswer(0);
    ChangeNonCompatibleLayerMask(kWithStorey);
    EXPECT_EQ(shown(), 1u) << "not asked again";
    EXPECT_EQ(ui().pendingAnswers(), 1u);
    EXPECT_EQ(storedMask(), kKey);
}

TEST_F(LayerMaskChangeTest, AnIncompatibleKeyChangesTheKeyAndTheObjectsOnYes)
{
    const AcDbObjectId onFlow = lineOn(L"L__RL___VL");
    // "Nein" without the box: asked again next time.
    ui().pushAnswer(1);
    ui().pushAnswer(0);
    // This key drops the trade instead of adding a part, which is incompatible as well.
    ChangeNonCompatibleLayerMask(L"<<KKKK>>_<<MM>>");
    EXPECT_EQ(GetQeNtarVarsPtr()->getInt(L"CRVX_LAYERMASKE_DONTASK", eVarSaveDwg, 0), 0);
    ui().pushAnswer(0);
    ui().pushAnswer(0);
    ChangeNonCompatibleLayerMask(L"<<KKKK>>_<<MM>>");
    EXPECT_EQ(shown(), 2u);
    EXPECT_EQ(storedMask(), L"<<KKKK>>_<<MM>>");
    // "RL__" and "VL" joined by "_"; the trade L is gone from the name.
    EXPECT_EQ(layerOf(onFlow), L"RL___VL");
}

// No layer was made that fits the old key, so there is nothing to adapt and the key is replaced
// without the dialog.
TEST_F(LayerMaskChangeTest, WithoutLayerKeyLayersAnIncompatibleKeyIsStored)
{
    ChangeNonCompatibleLayerMask(kWithStorey);
    EXPECT_EQ(storedMask(), kWithStorey);
    EXPECT_EQ(shown(), 0u);
}


// Based on LayerPartTest, because LayerNamingTest::SetUp would already have switched layer
// management on. The messages are therefore cleared by hand, before and after.
TEST_F(LayerPartTest, SwitchingLayerManagementOnCreatesTheMissingVariable)
{
    qenwin::UiService::instance().clear();
    ASSERT_FALSE(IsLayerMgrActive());
    qenwin::UiService::instance().pushAnswer(IDYES);
    EXPECT_TRUE(CheckLayerMgrActive());
    EXPECT_TRUE(IsLayerMgrActive()) << "a drawing without the variable gets it, not a reported success";
    qenwin::UiService::instance().clear();
}

TEST_F(LayerPartTest, AKeyFromTheConfigurationIsStoredInTheDrawing)
{
    qenwin::UiService::instance().clear();
    setLayerManagement(true);
    // The key is put in the configuration alone. The check must start from it and write the
    // extended key to the drawing, which the read with eVarSaveDwg then proves.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", CString(L"<<GG>>_<<KK>>"), eVarSaveCfg), 0);
    EXPECT_TRUE(CheckLayerMask(L'E'));
    CString mask;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"CRVX_LAYERMASKE", mask, eVarSaveDwg));
    EXPECT_EQ(mask, L"<<EEE>>_<<GG>>_<<KK>>");
    EXPECT_TRUE(IsLayerPartInLayerMask(eGeschoss));
}

// Texts of cable-tray parts: the short text, the listing's entries, the attribute definitions
// with the twelve heights, and the material choices.
#include "TressaTestFixture.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDictionary.h>
#include <acad/acutPrint.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <win/Module.h>

#include <algorithm>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// Checks the texts a cable tray produces: its short text, the lines it prints for a listing, its
// attribute definitions and the choices offered for its material. Trays come from the base
// fixture's builders. Where a test needs catalogue data, the fixture first writes a parts set with
// one record into the drawing's dictionary, and the tray then reads its text back through the
// record or the set. The listing test reads the shared command-line text, so that text has to be
// cleared before each part is printed.
struct PartAccess : qenDbCableTray {
    // Naming the member through the derived struct satisfies the access rule for protected
    // members. The pointer still belongs to the base class, so it can be applied to a plain tray
    // that is no PartAccess.
    static void setRecord(qenDbCableTray& tray, const AcDbObjectId& id) { (tray.*(&PartAccess::setPartRecId))(id); }
};

// Keeps order and duplicates, which the comparison of consecutive heights depends on.
std::vector<std::wstring> keysOf(const std::vector<qenCadAttDef>& definitions)
{
    std::vector<std::wstring> keys;
    for (const qenCadAttDef& d : definitions)
        keys.emplace_back(d.m_key.GetString());
    return keys;
}

// Returns the first match as a pointer into the caller's vector, valid only while that vector is
// alive and unchanged; nullptr means the key is absent.
const qenCadAttDef* find(const std::vector<qenCadAttDef>& definitions, const wchar_t* key)
{
    for (const qenCadAttDef& d : definitions)
        if (d.m_key == key)
            return &d;
    return nullptr;
}

}  // namespace

class CableTrayTexts : public TressaTest {
protected:
    // A variable catalogue with the description in a parts set of the drawing; its one record.
    AcDbObjectId catalogRecord(const wchar_t* setName, const wchar_t* descr, const wchar_t* shown = nullptr)
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        // Once entered, the set belongs to the drawing and stays open for write, so it is filled
        // below and closed rather than deleted.
        EXPECT_EQ(root->setAt(setName, set, setId), Acad::eOk);
        root->close();
        if (shown != nullptr)
            set->setComboSelText(shown);
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
        set->appendDict(dict, dict->getSetGroupName());
        const std::wstring text = std::wstring(L"D {\n ID=KV\n Descr=") + descr +
                                  L"\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";
        // The parsed tree is owned here and freed on return, after the dictionary has been filled
        // from it.
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
        dict->setFromNodes(nullptr, nullptr, node.get(), L"KabelKanalVariabel", L"");
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        // Both objects are closed before the id is handed out, so that later reads through the
        // tray can open them.
        dict->close();
        set->close();
        // A null id tells the caller that the text yielded no record.
        return ids.empty() ? AcDbObjectId::kNull : ids.front();
    }
};

TEST_F(CableTrayTexts, ShortTextsBySizeDescriptionCoverAndArticle)
{
    auto tray = straightTray(2000.0, 300.0, 60.0);
    const CString name = tray->bauteilTypString(eKabelKanal);
    // The third size comes first in the text: 300 and 60 give 60x300.
    EXPECT_EQ(tray->generateKurztext(), name + L" 60x300");
    EXPECT_EQ(tray->getKurztext(), name + L" 60x300") << "stored";
    tray->setHasDeckel(true);
    EXPECT_EQ(tray->generateKurztext(), name + L" 60x300 mit Deckel");

    auto tee = straightTray(600.0, 300.0, 60.0);
    tee->setBauteilTyp(eTStueck);
    // The bracketed text comes from the record's Descr, not from the name of the set.
    PartAccess::setRecord(*tee, catalogRecord(L"ELEKTROKANAL_A", L"Serie A"));
    EXPECT_EQ(tee->generateKurztext(), tee->bauteilTypString(eTStueck) + L" 60x300 (Serie A)");
}

TEST_F(CableTrayTexts, TheListingNamesTheDimensionsOfTheType)
{
    const std::initializer_list<const wchar_t*> teeLabels = {L"l", L"a", L"b", L"d", L"e", L"h", L"m", L"n", L"r1", L"r2"};
    // Listing lines of the labels among everything printed.
    auto count = [&](const std::wstring& printed) {
        int n = 0;
        for (const wchar_t* label : teeLabels) {
            std::wstring prefix = L"\n        " + std::wstring(label);
            // A line break and eight blanks make 9 characters, and the label is padded to 20, so
            // the prefix is 29 long before the colon. The padding keeps a short label such as "l"
            // from matching a longer one that starts alike.
            prefix.resize(9 + 20, L' ');
            prefix += L": ";
            for (std::size_t at = printed.find(prefix); at != std::wstring::npos; at = printed.find(prefix, at + 1))
                ++n;
        }
        return n;
    };
    // Numbers and points are written through the interface module.
    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    ASSERT_NE(ui, nullptr);
    CorvexUiWrapper::unregister();
    QenDesc desc;
    auto tee = straightTray(600.0, 300.0, 60.0);
    tee->setBauteilTyp(eTStueck);
    // Printed text accumulates, so it is emptied to count this part's lines alone.
    qenacad::commandLine().clear();
    tee->summaryInfo(&desc);
    EXPECT_EQ(count(qenacad::commandLine().text()), 10);
    EXPECT_NE(qenacad::commandLine().text().find(L"QENDBCABLETRAY"), std::wstring::npos) << "the class's name first";
    auto cross = straightTray(600.0, 300.0, 60.0);
    cross->setBauteilTyp(eKreuzung);
    qenacad::commandLine().clear();
    cross->summaryInfo(&desc);
    EXPECT_EQ(count(qenacad::commandLine().text()), 0);
    // Finding these two lines shows that the count of 0 above does not come from an empty listing.
    EXPECT_NE(qenacad::commandLine().text().find(L"Gesamtgewicht kg"), std::wstring::npos);
    EXPECT_NE(qenacad::commandLine().text().find(L"Position Ausgang"), std::wstring::npos);
    // Unregistering comes before the module is freed, so the wrapper does not stay registered with
    // unloaded code.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
}

TEST_F(CableTrayTexts, AttributeDefinitionsWithTheTwelveHeights)
{
    auto level = tray(AcGePoint3d(0.0, 0.0, 2500.0), AcGePoint3d(2000.0, 0.0, 2500.0), 300.0, 60.0);
    std::vector<qenCadAttDef> definitions;
    EXPECT_EQ(level->getCadAttDefs(definitions), 1);
    const std::vector<std::wstring> keys = keysOf(definitions);
    const std::vector<std::wstring> heights = {
        L"QEN_3D_HEIGHT_DESC_AXIS_RELATIVE:MI_REL",       L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_RELATIVE:UK_REL",
        L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_RELATIVE:OK_REL", L"QEN_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS",
        L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_ABSOLUT:UK_ABS", L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_ABSOLUT:OK_ABS",
        L"QEN_3D_HEIGHT_DESC_AXIS_TO_UEFF:MI_OKFB",       L"QEN_3D_HEIGHT_DESC_AXIS_TO_BEC:MI_UKD",
        L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_TO_BEC:OK_UKD",   L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_BEC:UK_UKD",
        L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_UEFF:UK_OKFB", L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_TO_UEFF:OK_OKFB"};
    const auto first = std::find(keys.begin(), keys.end(), heights.front());
    ASSERT_NE(first, keys.end());
    // Compares twelve consecutive keys from the first height on; other definitions may stand
    // before or after the block.
    EXPECT_TRUE(std::equal(heights.begin(), heights.end(), first)) << "the twelve heights in order";
    // Heights are written in metres with ten decimals: an axis at 2500 gives 2.5.
    EXPECT_EQ(find(definitions, L"QEN_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS")->m_value, L"2.5000000000");
    // The upper edge lies half the height above the axis: 2500 + 60 / 2 = 2530.
    EXPECT_EQ(find(definitions, L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_ABSOLUT:OK_ABS")->m_value, L"2.5300000000");
    EXPECT_EQ(find(definitions, L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_ABSOLUT:UK_ABS")->m_unit, 1001);
    // Unlike the heights, the length stays in millimetres.
    EXPECT_EQ(find(definitions, L"QEN_3D_TOTAL_LENGTH:LAENGE")->m_value, L"2000.0000000000");
    EXPECT_EQ(find(definitions, L"QEN_3D_DIM_A:DIM_A")->m_unit, 1004);
    EXPECT_EQ(find(definitions, L"QEN_3D_DIM_G:DIM_G"), nullptr);
    EXPECT_EQ(find(definitions, L"QEN_3D_ANGLE:WINKEL"), nullptr) << "no angle on a straight tray";
    int withOptions = 0;
    for (const qenCadAttDef& d : definitions)
        withOptions += d.m_hasOptions ? 1 : 0;
    // Together with the next check this proves that the material is the sole definition with
    // options.
    EXPECT_EQ(withOptions, 1);
    EXPECT_TRUE(find(definitions, L"QEN_3D_MATERIAL:MATERIAL")->m_hasOptions);

    auto sloped = tray(AcGePoint3d(0.0, 0.0, 2500.0), AcGePoint3d(2000.0, 0.0, 2800.0), 300.0, 60.0);
    std::vector<qenCadAttDef> slopedDefinitions;
    sloped->getCadAttDefs(slopedDefinitions);
    // The ends at 2500 and 2800 are joined by a slash, with two decimals instead of ten.
    EXPECT_EQ(find(slopedDefinitions, L"QEN_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS")->m_value, L"2.50/2.80");
    EXPECT_NE(find(slopedDefinitions, L"QEN_3D_HEIGHT_DESC_AXIS_RELATIVE:MI_REL")->m_value.Find(L'/'), -1)
        << "start and end joined";
    // Find returns -1 when there is no slash: this height keeps a single value even on a slope.
    EXPECT_EQ(find(slopedDefinitions, L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_RELATIVE:OK_REL")->m_value.Find(L'/'), -1);
}

TEST_F(CableTrayTexts, MaterialChoicesAreTheTradesPartsSets)
{
    catalogRecord(L"ELEKTROKANAL_A", L"A", L"Rinne A");
    // The name contains the list's own separators and a line break, to show how they are replaced
    // in the result.
    catalogRecord(L"ELEKTROKANAL_B", L"B", L"Rinne <B>|C\r\nbreit");
    auto made = straightTray(1000.0);
    // The drawing takes over the tray, which is then reached by its id.
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
    const CString choices = tray->getPossibleAttributeValues(L"QEN_3D_MATERIAL", id);
    // Sets of the drawing alone have no manufacturer: one group.
    const CString expected = L"<<" + qenPartsSetsManager::getHashedName(L"Rinne A") + L"|Rinne A><" +
                             qenPartsSetsManager::getHashedName(L"Rinne B|C breit") + L"|Rinne B/C breit>>";
    // Angle brackets are dropped and the line break becomes one blank, both in the hashed name and
    // in the shown one. The bar survives in the hashed name but is shown as a slash, since a bar
    // separates the two fields.
    EXPECT_EQ(choices, expected);
    EXPECT_EQ(tray->getPossibleAttributeValues(L"QEN_3D_WEIGHT", id), L"");
    // The material key gives nothing either when the id is null.
    EXPECT_EQ(tray->getPossibleAttributeValues(L"QEN_3D_MATERIAL", AcDbObjectId::kNull), L"");
}

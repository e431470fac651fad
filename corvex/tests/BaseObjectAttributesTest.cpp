// The base entity's attribute definitions, its list summary and its position numbers.
#include "BaseObjectTestFixture.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"

#include <acad/acutPrint.h>
#include <mfc/Format.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Stores test entities in the database, opens them again by id and compares their attribute
// definitions and printed summary with complete expected values. The helpers open, ask and close,
// so a test holds an entity open only where it calls it directly. Since whole lists are compared,
// the order of the definitions and the absence of extra ones are checked as well. The summary is
// taken from the host's command line, a shared buffer that has to be cleared before each capture.
constexpr const wchar_t* kPosNrA = L"QEN_POSITION_NUMBER_A:QEN_ITEM_NUMBER1:POSNR";
constexpr const wchar_t* kPosNrB = L"QEN_POSITION_NUMBER_B:QEN_ITEM_NUMBER2:POSNR2";
constexpr const wchar_t* kPosNrC = L"QEN_POSITION_NUMBER_C:QEN_ITEM_NUMBER3:POSNR3";

// The class's DXF name right-aligned in 20 characters after eight blanks.
const std::wstring kHeader = L"\n" + std::wstring(11, L' ') + L"BASEOBJTESTENTITY\n";

using KeyValues = std::vector<std::pair<std::wstring, std::wstring>>;

// Keeps the order of the definitions but drops everything except key and value, so unit, type and
// flags need checks of their own.
KeyValues keyValues(const std::vector<qenCadAttDef>& definitions)
{
    KeyValues result;
    for (const qenCadAttDef& d : definitions)
        result.emplace_back(d.m_key.str(), d.m_value.str());
    return result;
}

class BaseObjectAttributesTest : public BaseObjectTest {
protected:
    // The command line text outlives the fixture; left uncleared, it would still be there when the
    // next test starts.
    void TearDown() override
    {
        qenacad::commandLine().clear();
        BaseObjectTest::TearDown();
    }

    // The definitions of the entity of id.
    std::vector<qenCadAttDef> definitionsOf(AcDbObjectId id)
    {
        std::vector<qenCadAttDef> definitions;
        BaseObjTestEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        // A function that returns a value cannot use ASSERT, and EXPECT carries on after a
        // failure, so the null pointer has to be caught here.
        if (entity == nullptr)
            return definitions;
        EXPECT_EQ(entity->getCadAttDefs(definitions), 1);
        // The entity must not stay open for read, or a later attempt to open it for write would be
        // refused.
        entity->close();
        return definitions;
    }

    // Numbers the entity in the scope with the main number.
    void number(AcDbObjectId id, const wchar_t* scope, int mainNumber)
    {
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(scope), AcDb::kForWrite);
        // A failed ASSERT leaves only this helper; the calling test goes on and then fails on the
        // missing number.
        ASSERT_NE(manager, nullptr);
        manager->numberThisEnt(id, mainNumber, 0);
        // Closed before returning, so that the scope is free when the entity looks up its number.
        manager->close();
    }

    // The summary of the entity of id as printed.
    std::wstring summaryOf(AcDbObjectId id)
    {
        BaseObjTestEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        if (entity == nullptr)
            return {};
        // Cleared directly before the call, so the returned text holds this summary and nothing
        // printed earlier.
        qenacad::commandLine().clear();
        QenDesc desc;
        entity->summaryInfo(&desc);
        entity->close();
        return qenacad::commandLine().text();
    }

    // Builds a summary line as expected: the label is left-aligned in 20 characters, so
    // "Hersteller" with its 10 letters is followed by 10 blanks before the colon.
    static std::wstring line(const wchar_t* label, const wchar_t* text)
    {
        return qenmfc::format(L"\n        %-20s: %s", label, text);
    }

    // The texts differ from those of the catalogue and the component data, so an expected value
    // shows which source it came from. The entity is not in a database yet; the tests pass it to
    // addEntity.
    BaseObjTestEntity* entityWithTexts()
    {
        auto* entity = new BaseObjTestEntity();
        entity->setHerstellerName(L"Own maker");
        entity->setArtikelNummer(L"A-1");
        entity->setKurztext(L"Short");
        return entity;
    }
};

}  // namespace

TEST_F(BaseObjectAttributesTest, WithoutDataThereAreExactlySixDefinitions)
{
    const AcDbObjectId id = addEntity(entityWithTexts());
    const std::vector<qenCadAttDef> definitions = definitionsOf(id);
    // The three position keys are present even for an entity without a number, with an empty
    // value.
    EXPECT_EQ(keyValues(definitions), (KeyValues{{L"QEN_MANUFACTURER:MANU:HERSTELLER", L"Own maker"},
                                                 {L"QEN_ARTICLE_NUMBER:ARTNR:ARTIKELNR", L"A-1"},
                                                 {L"QEN_SHORT_DESCRIPTION:S-DESCR:KURZTEXT", L"Short"},
                                                 {kPosNrA, L""},
                                                 {kPosNrB, L""},
                                                 {kPosNrC, L""}}));
    for (const qenCadAttDef& d : definitions) {
        // Names the definition in the failure message, as the checks in the loop are the same for
        // each one.
        SCOPED_TRACE(d.m_key.GetString());
        EXPECT_EQ(d.m_unit, qenCadAttDef::kUnitText);
        EXPECT_FALSE(d.isReadOnly());
        EXPECT_FALSE(d.editHasImpact());
        EXPECT_EQ(d.m_type, eQenCadAttBuiltIn);
        EXPECT_TRUE(d.m_savedValue.IsEmpty());
    }

    // The list is appended to, never cleared.
    std::vector<qenCadAttDef> more(1, qenCadAttDef(eQenCadAttData));
    BaseObjTestEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    entity->getCadAttDefs(more);
    entity->close();
    // The one definition already in the vector plus the six of the entity.
    EXPECT_EQ(more.size(), 7u);
}

TEST_F(BaseObjectAttributesTest, ComponentDataAndConnectionDescriptionsAddDefinitions)
{
    auto* record = new TestPartsDataRecord();
    // Slot n becomes connector n + 1: slots 0, 1 and 3 give connectors 1, 2 and 4. Slot 2 is left
    // unset and must not produce an empty definition for connector 3.
    record->setAnsDesc(0, L"Flange DN 100");
    record->setAnsDesc(1, L"Flange DN 80");
    record->setAnsDesc(3, L"Thread");
    const BaseObjCatalogue catalogue = addCatalogue(L"HST_SET1", record);
    BaseObjTestEntity* entity = entityWithTexts();
    // The connection descriptions are reached through this record id, whereas the texts and the
    // weight come from the component data set below.
    entity->setPartRecId(catalogue.record);
    // Once component data is present its values take the place of the entity's own: "Data maker"
    // is expected, not "Own maker".
    entity->m_data = std::make_unique<qenBauteildaten>();
    const double quantity = 1.0;
    // Has a third decimal on purpose: the definition shows two, so 12.345 is expected as 12.35.
    const double weight = 12.345;
    entity->m_data->setHeadData(1, 2, 3, L"Data maker");
    entity->m_data->setMainData(L"MMD", L"ART-9", quantity, L"Stk", quantity, L"Stk", weight);
    entity->m_data->setTextData(L"Short data", L"Long data", L"Position", L"DN 100");
    const AcDbObjectId id = addEntity(entity);

    const std::vector<qenCadAttDef> definitions = definitionsOf(id);
    EXPECT_EQ(keyValues(definitions), (KeyValues{{L"QEN_MANUFACTURER:MANU:HERSTELLER", L"Data maker"},
                                                 {L"QEN_ARTICLE_NUMBER:ARTNR:ARTIKELNR", L"ART-9"},
                                                 {L"QEN_SHORT_DESCRIPTION:S-DESCR:KURZTEXT", L"Short data"},
                                                 {L"QEN_LONG_DESCRIPTION:L-DESCR", L"Long data"},
                                                 {L"QEN_DIMENSIONS_DESCRIPTION:DIM_DESCR", L"DN 100"},
                                                 {L"QEN_ITEM_NUMBER_DESCRIPTION:IN_DESCR", L"Position"},
                                                 {L"QEN_3D_WEIGHT", L"12.35"},
                                                 {L"QEN_CONNECTOR1_DESCRIPTION:1-DESC", L"Flange DN 100"},
                                                 {L"QEN_CONNECTOR2_DESCRIPTION:2-DESC", L"Flange DN 80"},
                                                 {L"QEN_CONNECTOR4_DESCRIPTION:4-DESC", L"Thread"},
                                                 {kPosNrA, L""},
                                                 {kPosNrB, L""},
                                                 {kPosNrC, L""}}));
    // Index 6 is the weight in the list above; a definition added before it would shift this
    // index.
    EXPECT_EQ(definitions[6].m_unit, 4001);
}

TEST_F(BaseObjectAttributesTest, ScopesWithDigitsOneAndThreeFillAAndCAndLeaveBEmpty)
{
    const AcDbObjectId id = addEntity(entityWithTexts());
    const AcDbObjectId other = addEntity(entityWithTexts());
    // The last digit of the scope chooses the key: 1 belongs to A, 2 to B and 3 to C.
    number(id, L"qenDbDuctPosNr1", 12);
    number(id, L"qenDbDuctPosNr3", 7);
    number(other, L"qenDbDuctPosNr2", 5);  // another entity's number in scope B
    number(id, L"qenDbDuctPosNr5", 9);     // a scope digit without a definition

    const KeyValues all = keyValues(definitionsOf(id));
    // Skips manufacturer, article number and short description, which come first, and keeps the
    // position numbers.
    const KeyValues numbers(all.begin() + 3, all.end());
    // The filled definitions come first and the empty ones after them, which puts B behind C. The
    // main number is padded to three digits, so 12 becomes 012 and 7 becomes 007.
    EXPECT_EQ(numbers, (KeyValues{{kPosNrA, L"Pos.012"}, {kPosNrC, L"Pos.007"}, {kPosNrB, L""}}));
}

TEST_F(BaseObjectAttributesTest, ThePositionNumberComesFromTheScopeOfTheSuffix)
{
    const AcDbObjectId id = addEntity(entityWithTexts());
    number(id, L"qenDbDuctPosNr1", 3);
    BaseObjTestEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    // Only scope 1 was numbered, so the same entity has to answer with an empty text for scope 2.
    EXPECT_EQ(entity->getPositionsNummerFor(L"qenDbDuctPosNr1"), L"Pos.003");
    EXPECT_EQ(entity->getPositionsNummerFor(L"qenDbDuctPosNr2"), L"");
    entity->close();
    EXPECT_EQ(qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr2"), false), nullptr)
        << "asking creates no scope";
}

TEST_F(BaseObjectAttributesTest, TheSummaryPrefersTheCatalogueOverTheEntitysOwnTexts)
{
    const BaseObjCatalogue catalogue = addCatalogue(L"HST_SET1");
    BaseObjTestEntity* entity = entityWithTexts();
    entity->setPartRecId(catalogue.record);
    const AcDbObjectId id = addEntity(entity);
    number(id, L"", 4);

    // Maker and article number are the catalogue's, not "Own maker" and "A-1", and the entity's
    // short text does not appear at all.
    const std::wstring expected = kHeader + line(L"Bauteil-Typ", L"Test component") +
                                  line(L"Hersteller", L"Hst") + line(L"Artikel-Nr.", L"ART-100") + L"\n" +
                                  line(L"Positions-Nummer", L"Pos.004");
    EXPECT_EQ(summaryOf(id), expected);
}

TEST_F(BaseObjectAttributesTest, WithoutCatalogueTheSummaryShowsTheEntitysNonEmptyTexts)
{
    BaseObjTestEntity* entity = entityWithTexts();
    // An empty text must drop its whole line; the expected summary goes straight from the maker to
    // the short text.
    entity->setArtikelNummer(L"");
    const AcDbObjectId id = addEntity(entity);
    const std::wstring expected = kHeader + line(L"Bauteil-Typ", L"Test component") +
                                  line(L"Hersteller", L"Own maker") + line(L"Kurztext", L"Short");
    EXPECT_EQ(summaryOf(id), expected);

    // The host's list prints the summary after its own lines.
    qenacad::commandLine().clear();
    BaseObjTestEntity* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
    open->list();
    open->close();
    const std::wstring listed = qenacad::commandLine().text();
    // Stops before the subtraction below, which is unsigned: with a shorter text it would wrap
    // round and substr would throw.
    ASSERT_GE(listed.size(), expected.size());
    EXPECT_EQ(listed.substr(listed.size() - expected.size()), expected);
    // Strictly longer, which shows that the host printed lines of its own before the summary.
    EXPECT_GT(listed.size(), expected.size());
}

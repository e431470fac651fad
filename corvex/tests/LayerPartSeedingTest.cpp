// Layer-part records made by program: new rows with their fields, existing rows untouched.
#include "LayerNamingFixture.h"

#include "corvex/project/qenLayerPartSeeding.h"

#include <acad/AcDbFaultInjection.h>

namespace {

using LayerPartSeedingTest = LayerNamingTest;
using namespace FrameworkHelpers;

// Opens the row of that key for reading; the caller closes it.
template <class Record>
Record* openRow(qenBaseLayerPartManager* manager, const wchar_t* key, AcDbDatabase* db)
{
    Record* record = nullptr;
    // A key without a row gives a null id, which acdbOpenObject refuses, as it does a record of
    // another class than Record. Callers therefore get null and must test for it before use.
    if (acdbOpenObject(record, manager->getAtDictkuerzel(key, db), AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return record;
}

}  // namespace

// Relies on rows the fixture has already made and offers different values under their keys; the
// stored values must survive.
TEST_F(LayerPartSeedingTest, AnExistingKeyKeepsItsRecord)
{
    appendGewerk(L"Andere", L"L", L"ZZ", L"Gruppe", db);
    appendKomponente(L"Andere", L"ROHR", L"ZZ", 1, AcDb::kLnWt100, db);
    appendMedium(L"Andere", L"VL", L"ZZ", 1, AcDb::kLnWt100, L"CONTINUOUS", L"H;L", db);
    EXPECT_EQ(qenGewerkeManager::instance()->getLayerkuerzel(lighting), L"L");
    auto* trade = openRow<qenGewerkRecord>(qenGewerkeManager::instance(), L"L", db);
    ASSERT_NE(trade, nullptr);
    // The call above also offered the command group Gruppe, and a newly seeded trade would be
    // locked; neither may reach the existing row.
    EXPECT_FALSE(trade->isCmdGrpActive(L"Gruppe"));
    EXPECT_EQ(trade->getLockFlag(), 0);
    trade->close();
    EXPECT_EQ(qenKomponentenManager::instance()->getLayerkuerzel(pipe), L"RL");
    auto* medium = openRow<qenMediumRecord>(qenMedienManager::instance(), L"VL", db);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->getLayerkuerzel(), L"VL");
    EXPECT_EQ(medium->linetypeName(), L"DASHED");
    medium->close();
    // Still the two trades that were there at the start: a duplicate row for L would make the
    // count 3.
    EXPECT_EQ(qenGewerkeManager::instance()->getCount(db), 2);
}

TEST_F(LayerPartSeedingTest, ATradeIsLockedWithItsCommandGroup)
{
    appendGewerk(L"Sanitär", L"S", L"SA", L"Sanitaer", db);
    auto* trade = openRow<qenGewerkRecord>(qenGewerkeManager::instance(), L"S", db);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->getBezeichnung(), L"Sanitär");
    EXPECT_EQ(trade->getLayerkuerzel(), L"SA");
    EXPECT_TRUE(trade->isCmdGrpActive(L"Sanitaer"));
    EXPECT_EQ(trade->getLockFlag(), 1);
    // Closed before removeRec, so that the refusal comes from the lock and not from a reader still
    // holding the record open.
    trade->close();
    EXPECT_FALSE(qenGewerkeManager::instance()->removeRec(L"S", db));
}

TEST_F(LayerPartSeedingTest, ComponentsMediaAndPlanTypesTakeTheirFields)
{
    appendKomponente(L"Kanal", L"KANAL", L"KA", 4, AcDb::kLnWt025, db);
    auto* component = openRow<qenKomponenteRecord>(qenKomponentenManager::instance(), L"KANAL", db);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getBezeichnung(), L"Kanal");
    EXPECT_EQ(component->color(), indexColor(4));
    EXPECT_EQ(component->lineWeight(), AcDb::kLnWt025);
    component->close();

    // A document that cannot be locked gets no component.
    qenacad::failDocumentLocks(Acad::eLockViolation, 1, doc);
    // The arguments follow the pattern of KANAL above, which was stored, so the missing row is due
    // to the failed lock.
    appendKomponente(L"Stutzen", L"STUTZEN", L"ST", 4, AcDb::kLnWt025, db);
    EXPECT_TRUE(qenKomponentenManager::instance()->getAtDictkuerzel(L"STUTZEN", db).isNull());

    appendMedium(L"Abluft", L"AB", L"AB", 6, AcDb::kLnWt018, L"DASHED", db);
    auto* medium = openRow<qenMediumRecord>(qenMedienManager::instance(), L"AB", db);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->color(), indexColor(6));
    EXPECT_EQ(medium->lineWeight(), AcDb::kLnWt018);
    EXPECT_EQ(medium->linetypeName(), L"DASHED");
    medium->close();

    // Three different line weights make a swap visible: the arguments land at index 0, 1 and 2 in
    // the order given.
    appendPlanart(L"Montage", L"MO", L"MO", 2.5, AcDb::kLnWt013, AcDb::kLnWt025, AcDb::kLnWt050, db);
    auto* planType = openRow<qenPlanartRecord>(qenPlanartenManager::instance(), L"MO", db);
    ASSERT_NE(planType, nullptr);
    EXPECT_EQ(planType->getLockFlag(), 1);
    EXPECT_DOUBLE_EQ(planType->factor(), 2.5);
    EXPECT_EQ(planType->lineWeight(0), AcDb::kLnWt013);
    EXPECT_EQ(planType->lineWeight(1), AcDb::kLnWt025);
    EXPECT_EQ(planType->lineWeight(2), AcDb::kLnWt050);
    planType->close();
}

TEST_F(LayerPartSeedingTest, ANewMediumIsActiveInTheListedTradesOnly)
{
    // S must exist before the medium is appended: it is the trade outside the list H;L, in which
    // the medium has to end up inactive.
    addRow(qenGewerkeManager::instance(), L"S", L"S");
    appendMedium(L"Kaltwasser", L"KW", L"KW", 3, AcDb::kLnWtByLayer, L"CONTINUOUS", L"H;L", db);
    // The element type of the list is deduced from the first entry, which is why that one spells
    // out std::pair.
    for (const auto& [key, active] : {std::pair{L"H", true}, {L"L", true}, {L"S", false}}) {
        auto* trade = openRow<qenGewerkRecord>(qenGewerkeManager::instance(), key, db);
        ASSERT_NE(trade, nullptr);
        EXPECT_EQ(trade->isMediumActive(L"KW"), active) << CString(key).GetString();
        trade->close();
    }

    // A null list changes no trade.
    appendMedium(L"Warmwasser", L"WW", L"WW", 1, AcDb::kLnWtByLayer, L"CONTINUOUS", nullptr, db);
    auto* trade = openRow<qenGewerkRecord>(qenGewerkeManager::instance(), L"S", db);
    ASSERT_NE(trade, nullptr);
    // WW came without a list and is active in S, while KW, listed for H and L, is still inactive
    // there.
    EXPECT_TRUE(trade->isMediumActive(L"WW"));
    EXPECT_FALSE(trade->isMediumActive(L"KW"));
    trade->close();
}

TEST_F(LayerPartSeedingTest, AMediumThatCouldNotBeAddedChangesNoTrade)
{
    // S is the trade that would reveal a mistake: with the list H;L, a stored KW is deactivated in
    // it.
    addRow(qenGewerkeManager::instance(), L"S", L"S");
    // The injected error hits the insertion of the new record; the reset below ends the injection
    // before anything is read back.
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
    appendMedium(L"Kaltwasser", L"KW", L"KW", 3, AcDb::kLnWtByLayer, L"CONTINUOUS", L"H;L", db);
    AcDbFaultInjection::reset();
    // Had KW been stored after all, a trade naming it would be correct and the check below would
    // prove nothing.
    ASSERT_TRUE(qenMedienManager::instance()->getAtDictkuerzel(L"KW", db).isNull());
    auto* trade = openRow<qenGewerkRecord>(qenGewerkeManager::instance(), L"S", db);
    ASSERT_NE(trade, nullptr);
    // Joined into one string so that a failure prints the keys found.
    CString deactivated;
    for (const CString& key : trade->getDeActivatedMedia())
        deactivated += key + L";";
    trade->close();
    EXPECT_STREQ(deactivated, L"") << "no trade names a medium the table lacks";
}

// The record managers: running numbers from the drawings, filing without replacing, the search by
// name under a parent, counting, iterating and removing.
#include "WexloTestFixture.h"

#include "wexlo/records/WexloGeschossRecord.h"
#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"

#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbHostApplicationServices.h>

#include <memory>

namespace {

// A room that tells when it is deleted.
class WatchedRoom : public WexloRaumRecord {
public:
    explicit WatchedRoom(bool& deleted) : m_deleted(deleted) {}
    // The flag lives outside the room because the tests read it after the room is gone; the bool
    // passed in must therefore outlive the room.
    ~WatchedRoom() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// The record filed under the key, null when there is none.
AcDbObjectId entryOf(WexloBaseManager& manager, AcDbDatabase* db, const wchar_t* key)
{
    // getDict hands over an open dictionary, so it has to be closed here; left open, it would
    // block the next open for write. A key that is not found leaves the id null, which is how
    // callers recognise a missing entry.
    AcDbDictionary* dict = manager.getDict(db, AcDb::kForRead);
    AcDbObjectId id;
    if (dict != nullptr) {
        dict->getAt(key, id);
        dict->close();
    }
    return id;
}

bool hasDictionary(AcDbDatabase* db, const wchar_t* name)
{
    // Looks straight into the named-object dictionary, because asking a manager would itself
    // create the dictionary whose absence is being checked.
    AcDbDictionaryPointer nod(db->namedObjectsDictionaryId(), AcDb::kForRead);
    return nod->has(name);
}

}  // namespace

class ManagerTest : public WexloTest {
protected:
    // Rooms numbered as given, filed straight into the room dictionary of the drawing, so that no
    // manager has seen them: under their numbers as keys, or else under "N" and the number.
    void addRooms(AcDbDatabase* into, std::initializer_list<const wchar_t*> numbers, bool numberKeys = false)
    {
        AcDbDictionaryPointer nod(into->namedObjectsDictionaryId(), AcDb::kForWrite);
        AcDbObjectId dictId;
        if (nod->getAt(L"QEN_GE_RAEUME", dictId) != Acad::eOk) {
            auto* dict = new AcDbDictionary();
            ASSERT_EQ(nod->setAt(L"QEN_GE_RAEUME", dict, dictId), Acad::eOk);
            // The new dictionary must be closed before it is opened again for write just below;
            // the branch is skipped when an earlier call has already made it.
            dict->close();
        }
        AcDbDictionaryPointer rooms(dictId, AcDb::kForWrite);
        for (const wchar_t* number : numbers) {
            auto* room = new WexloRaumRecord();
            room->setNumber(number);
            AcDbObjectId id;
            // The entry count keeps the keys distinct even for equal or empty numbers: a first
            // call files under N0, N1 and so on, and a second call after five rooms goes on at N5.
            // The letter keeps the plain numeric keys free for the managers.
            const std::wstring key = numberKeys ? std::wstring(number) : L"N" + std::to_wstring(rooms->numEntries());
            ASSERT_EQ(rooms->setAt(key.c_str(), room, id), Acad::eOk);
            room->close();
        }
    }

    // The message names no database, so the drawing that gets counted is the working one; tests
    // with two drawings switch documents before calling this.
    static void loadDrawing() { acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr); }
};

TEST_F(ManagerTest, EveryManagerFilesInItsOwnDictionary)
{
    const std::vector<std::pair<WexloBaseManager*, const wchar_t*>> managers = {
        {WexloProjektManager::instance(), L"QEN_GE_PROJEKTE"},
        {WexloGebaeudeManager::instance(), L"QEN_GE_GEBAEUDE"},
        {WexloBauabschnittManager::instance(), L"QEN_GE_BAUABSCHNITTE"},
        {WexloGeschossManager::instance(), L"QEN_GE_GESCHOSSE"},
        {WexloWohnungManager::instance(), L"QEN_GE_WOHNUNGEN"},
        {WexloRaumManager::instance(), L"QEN_GE_RAEUME"},
        {WexloRaumbauteilManager::instance(), L"QEN_GE_RAUMBAUTEILE"},
        {WexloSubbauteilManager::instance(), L"QEN_GE_SUBRAUMBAUTEILE"}};
    for (const auto& [manager, name] : managers) {
        EXPECT_EQ(manager->dictName(), name);
        // The managers are shared instances, so this 0 holds only while no count from an earlier
        // test is left in them. Filing one record takes key 0 and moves the counter to 1.
        EXPECT_EQ(manager->laufnummer(), 0);
        file<WexloBaseRecord>(manager, name);
        EXPECT_EQ(manager->getCount(db), 1) << name;
        EXPECT_FALSE(entryOf(*manager, db, L"0").isNull()) << name;
        EXPECT_EQ(manager->laufnummer(), 1);
    }
}

TEST_F(ManagerTest, LoadedRoomNumbersRaiseTheCounterAndTheNextRecordTakesTheFreeNumber)
{
    addRooms(db, {L"7", L"12"});
    loadDrawing();
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // The counter becomes the highest number found, 12, and not one more. Key 12 is still free
    // because the room numbered 12 lies under N1, so the next record takes it and the counter
    // moves on to 13.
    EXPECT_EQ(rooms->laufnummer(), 12);
    const AcDbObjectId id = file<WexloRaumRecord>(rooms, L"R");
    EXPECT_EQ(entryOf(*rooms, db, L"12"), id);
    EXPECT_EQ(rooms->laufnummer(), 13);
    EXPECT_EQ(rooms->getCount(db), 3);
}

TEST_F(ManagerTest, NumbersThatDoNotStartWithADigitCountZero)
{
    // The first three numbers give 0 and -3 cannot raise the counter. The leading blank of the
    // fourth is skipped, so it counts as 5 and decides the result.
    addRooms(db, {L"A17", L"x", L"", L" 5", L"-3"});
    WexloRaumManager::instance()->updateLaufnummer();
    EXPECT_EQ(WexloRaumManager::instance()->laufnummer(), 5);

    // A number too large for 32 bits is held at the largest value instead of wrapping round to a
    // negative or small one.
    addRooms(db, {L"99999999999"});
    WexloRaumManager::instance()->updateLaufnummer();
    EXPECT_EQ(WexloRaumManager::instance()->laufnummer(), INT32_MAX);
}

TEST_F(ManagerTest, TheCounterNeverDecreasesAcrossDrawings)
{
    addRooms(db, {L"30"});
    loadDrawing();
    EXPECT_EQ(WexloRaumManager::instance()->laufnummer(), 30);

    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcDbDatabase* second = acDocManager->curDocument()->database();
    // Loading reads the working database, so the new document must have become the working one;
    // otherwise the first drawing would be counted again and the 30 below would prove nothing.
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), second);
    addRooms(second, {L"4"});
    loadDrawing();
    // The counter belongs to the manager and not to the drawing: the maximum of the old 30 and the
    // 4 found here stays 30.
    EXPECT_EQ(WexloRaumManager::instance()->laufnummer(), 30);
    // The second drawing's next room is 30, though it holds only room 4.
    const AcDbObjectId id = file<WexloRaumRecord>(WexloRaumManager::instance(), L"R", {}, nullptr, second);
    EXPECT_EQ(entryOf(*WexloRaumManager::instance(), second, L"30"), id);
}

TEST_F(ManagerTest, LoadingUpdatesSevenManagersAndLeavesDrawingsWithoutTheirDictionaries)
{
    // The sub-component manager is updated only when it is made.
    WexloSubbauteilManager* sub = WexloSubbauteilManager::instance();
    {
        auto* record = new WexloRaumbauteilRecord();
        record->setNumber(L"50");
        sub->appendRec(record, db);
    }
    // Appending does not look at the record's number: the 50 is ignored, key 0 is used and the
    // counter goes to 1. Only an update from the drawing would bring in the 50, which makes it a
    // telltale for the check at the end.
    EXPECT_EQ(sub->laufnummer(), 1);
    const std::initializer_list<WexloBaseManager*> seven = {
        WexloProjektManager::instance(), WexloGebaeudeManager::instance(), WexloBauabschnittManager::instance(),
        WexloGeschossManager::instance(), WexloWohnungManager::instance(), WexloRaumManager::instance(),
        WexloRaumbauteilManager::instance()};
    for (WexloBaseManager* manager : seven) {
        auto* record = new WexloBaseRecord();
        record->setNumber(L"50");
        manager->appendRec(record, db);
    }
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcDbDatabase* second = acDocManager->curDocument()->database();
    loadDrawing();
    // Updating must not create what it does not find, unlike counting, which leaves an empty
    // dictionary behind.
    EXPECT_FALSE(hasDictionary(second, L"QEN_GE_RAEUME"));

    // The records numbered 50 are in the first drawing, so it has to be the working one again
    // before the second load; otherwise the seven counters would not reach 50.
    acDocManager->activateDocument(acDocManager->documents().front().get());
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), db);
    loadDrawing();
    for (WexloBaseManager* manager : seven)
        EXPECT_EQ(manager->laufnummer(), 50) << std::wstring(manager->dictName().GetString());
    EXPECT_EQ(sub->laufnummer(), 1);
}

TEST_F(ManagerTest, AppendingNeverReplacesAnEntry)
{
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // No load follows, so the counter still stands at 0 and the search for a free key starts among
    // the taken ones.
    addRooms(db, {L"0", L"1", L"3"}, true);
    const AcDbObjectId first = entryOf(*rooms, db, L"0");
    const AcDbObjectId id = file<WexloRaumRecord>(rooms, L"R");
    // Keys 0 and 1 are taken, so the record lands on 2 and the counter becomes 3. The next append
    // finds 3 taken, uses 4 and leaves the counter at 5.
    EXPECT_EQ(entryOf(*rooms, db, L"2"), id);
    EXPECT_EQ(entryOf(*rooms, db, L"0"), first);
    EXPECT_FALSE(first.isErased());
    EXPECT_EQ(rooms->laufnummer(), 3);
    const AcDbObjectId next = file<WexloRaumRecord>(rooms, L"S");
    EXPECT_EQ(entryOf(*rooms, db, L"4"), next);
    EXPECT_EQ(rooms->laufnummer(), 5);
    EXPECT_EQ(rooms->getCount(db), 5);
}

TEST_F(ManagerTest, AppendingAddsTheRecordToItsParentAndClosesIt)
{
    const AcDbObjectId storey = file<WexloGeschossRecord>(WexloGeschossManager::instance(), L"EG");
    auto* room = new WexloRaumRecord();
    room->setParentId(storey);
    const AcDbObjectId id = WexloRaumManager::instance()->appendRec(room, db);
    // Opening for write succeeds only if appendRec has closed the record; the storey, opened next,
    // must likewise have been released after the child was added.
    AcDbObjectPointer<WexloRaumRecord> opened(id, AcDb::kForWrite);
    EXPECT_EQ(opened.openStatus(), Acad::eOk);
    AcDbObjectPointer<WexloGeschossRecord> parent(storey, AcDb::kForRead);
    AcDbObjectIdArray children;
    ASSERT_EQ(parent->getChildIds(children), 1);
    EXPECT_EQ(children[0], id);
}

TEST_F(ManagerTest, AFailedAppendDeletesTheRecordAndLeavesTheCounter)
{
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // One room is filed first so that an unchanged counter (1) can be told from one that was reset
    // to 0.
    file<WexloRaumRecord>(rooms, L"R");
    ASSERT_EQ(rooms->laufnummer(), 1);

    bool deleted = false;
    AcDbFaultInjection::failOpen(db->namedObjectsDictionaryId(), Acad::eWasOpenForWrite);
    // appendRec takes over the record whatever the outcome. After a null answer the caller must
    // neither use nor delete it.
    EXPECT_TRUE(rooms->appendRec(new WatchedRoom(deleted), db).isNull());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(rooms->laufnummer(), 1);

    // The flag is still true from the case before; without this reset the next check would pass
    // even if the room were leaked.
    deleted = false;
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse);
    EXPECT_TRUE(rooms->appendRec(new WatchedRoom(deleted), db).isNull());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(rooms->laufnummer(), 1);
    EXPECT_EQ(rooms->getCount(db), 1);

    // A parent that does not open: the room is neither filed nor the parent's child.
    const AcDbObjectId storey = file<WexloGeschossRecord>(WexloGeschossManager::instance(), L"EG");
    deleted = false;
    auto* orphan = new WatchedRoom(deleted);
    orphan->setParentId(storey);
    AcDbFaultInjection::failOpen(storey, Acad::eWasOpenForRead);
    EXPECT_TRUE(rooms->appendRec(orphan, db).isNull());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(rooms->laufnummer(), 1);
    EXPECT_EQ(rooms->getCount(db), 1);
    {
        // The storey opens normally here, since the injected failure was used up by the append.
        // Its empty child list shows that a failed append leaves no link to a deleted room.
        AcDbObjectPointer<WexloGeschossRecord> parent(storey, AcDb::kForRead);
        AcDbObjectIdArray children;
        EXPECT_EQ(parent->getChildIds(children), 0);
    }

    deleted = false;
    // The record is deleted even when there is no database to file it in; a null record simply
    // answers the null id.
    EXPECT_TRUE(rooms->appendRec(new WatchedRoom(deleted), nullptr).isNull());
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(rooms->appendRec(nullptr, db).isNull());
    // Faults are global to the process, so they are cleared before other tests run.
    AcDbFaultInjection::reset();
}

TEST_F(ManagerTest, FindingByNameIgnoresCaseAndNeedsTheParent)
{
    WexloGeschossManager* storeys = WexloGeschossManager::instance();
    const AcDbObjectId p1 = file<WexloProjektRecord>(WexloProjektManager::instance(), L"P1");
    const AcDbObjectId p2 = file<WexloProjektRecord>(WexloProjektManager::instance(), L"P2");
    const AcDbObjectId eg = file<WexloGeschossRecord>(storeys, L"Erdgeschoss", p1);
    const AcDbObjectId og = file<WexloGeschossRecord>(storeys, L"Obergeschoss", p2);
    EXPECT_EQ(storeys->findRecAtName(L"ERDGESCHOSS", p1, db), eg);
    EXPECT_EQ(storeys->findRecAtName(L"erdgeschoss", p1, db), eg);
    EXPECT_TRUE(storeys->findRecAtName(L"Erdgeschoss", p2, db).isNull());
    // A null parent is no wildcard: it matches records filed without a parent, as the projects at
    // the end of this test are. The name must match as a whole too, so "Erd" does not find
    // "Erdgeschoss".
    EXPECT_TRUE(storeys->findRecAtName(L"Erdgeschoss", AcDbObjectId::kNull, db).isNull());
    EXPECT_EQ(storeys->findRecAtName(L"OBERgeschoss", p2, db), og);
    EXPECT_TRUE(storeys->findRecAtName(L"Erd", p1, db).isNull());
    EXPECT_EQ(WexloProjektManager::instance()->findRecAtName(L"p2", AcDbObjectId::kNull, db), p2);
}

TEST_F(ManagerTest, FindingSearchesTheDatabaseItIsGiven)
{
    AcDbDatabase other(true, false);
    // If the side database were the working one, a search that ignored its argument could still
    // find the right room.
    ASSERT_NE(acdbHostApplicationServices()->workingDatabase(), &other);
    WexloRaumManager* rooms = WexloRaumManager::instance();
    const AcDbObjectId there = file<WexloRaumRecord>(rooms, L"Bad", {}, nullptr, &other);
    const AcDbObjectId here = file<WexloRaumRecord>(rooms, L"Bad");
    EXPECT_EQ(rooms->findRecAtName(L"bad", AcDbObjectId::kNull, &other), there);
    EXPECT_EQ(rooms->findRecAtName(L"bad", AcDbObjectId::kNull, db), here);
    EXPECT_TRUE(rooms->findRecAtName(L"bad", AcDbObjectId::kNull, nullptr).isNull());
}

TEST_F(ManagerTest, CountingWithoutDictionaryAnswersZeroAndLeavesAnEmptyOne)
{
    WexloWohnungManager* flats = WexloWohnungManager::instance();
    // Checked without the manager, as getCount itself makes the dictionary. The second count then
    // finds the empty one and answers 0 again.
    ASSERT_FALSE(hasDictionary(db, L"QEN_GE_WOHNUNGEN"));
    EXPECT_EQ(flats->getCount(db), 0);
    EXPECT_TRUE(hasDictionary(db, L"QEN_GE_WOHNUNGEN"));
    EXPECT_EQ(flats->getCount(db), 0);
    EXPECT_EQ(flats->getCount(nullptr), 0);
    EXPECT_EQ(flats->getDict(nullptr, AcDb::kForRead), nullptr);

    // The named-object dictionary is held by another reader: it cannot be upgraded.
    AcDbDictionaryPointer held(db->namedObjectsDictionaryId(), AcDb::kForRead);
    // The building manager is used because its dictionary does not exist yet: getDict has to add
    // it, which needs the named-object dictionary for write. The reader must stay open until the
    // count below, which answers 0 for the null dictionary.
    EXPECT_EQ(WexloGebaeudeManager::instance()->getDict(db, AcDb::kForRead), nullptr);
    EXPECT_EQ(WexloGebaeudeManager::instance()->getCount(db), 0);
}

TEST_F(ManagerTest, IteratingAndRemovingEveryRecord)
{
    WexloRaumManager* rooms = WexloRaumManager::instance();
    std::vector<AcDbObjectId> ids;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        ids.push_back(file<WexloRaumRecord>(rooms, name));
    {
        // The caller owns the iterator, and the inner block ends its life before any record is
        // removed.
        const std::unique_ptr<AcDbDictionaryIterator> it(rooms->newIterator(0, db));
        ASSERT_NE(it, nullptr);
        std::vector<AcDbObjectId> iterated;
        for (; !it->done(); it->next())
            iterated.push_back(it->objectId());
        EXPECT_EQ(iterated, ids);
    }
    EXPECT_EQ(rooms->newIterator(0, nullptr), nullptr);

    // A record that does not open for write keeps its entry.
    AcDbFaultInjection::failOpen(ids[1], Acad::eWasOpenForRead);
    rooms->removeAll(db);
    EXPECT_TRUE(ids[0].isErased());
    EXPECT_FALSE(ids[1].isErased());
    EXPECT_TRUE(ids[2].isErased());
    EXPECT_EQ(rooms->getCount(db), 1);
    rooms->removeAll(db);
    EXPECT_TRUE(ids[1].isErased());
    EXPECT_EQ(rooms->getCount(db), 0);
    AcDbFaultInjection::reset();
}

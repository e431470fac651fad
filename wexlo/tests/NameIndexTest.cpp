// The search by name through the managers' index: after every kind of change the answers are the
// literal walk's (the first record of the dictionary in key order with that name and parent).
#include "WexloTestFixture.h"

#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"

#include <acad/AcDbObjectPointer.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The walk the index stands for.
AcDbObjectId literalFind(WexloBaseManager& manager, const CString& name, AcDbObjectId parentId, AcDbDatabase* db)
{
    // The iterator belongs to the caller, so the unique_ptr releases it on every return; a manager
    // that hands out none counts as one without a matching record.
    const std::unique_ptr<AcDbDictionaryIterator> it(manager.newIterator(0, db));
    if (it == nullptr)
        return AcDbObjectId::kNull;
    // Leaving at the first hit makes the key order decide between records of the same name and
    // parent. A record that does not open for reading is passed over, and the case of the name
    // does not count.
    for (; !it->done(); it->next()) {
        AcDbObjectPointer<WexloBaseRecord> record(it->objectId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk && record->getParentId() == parentId &&
            record->getName().CompareNoCase(name) == 0)
            return it->objectId();
    }
    return AcDbObjectId::kNull;
}

// The name is set on the opened record itself, past the manager, so the index gets no word of it
// through a manager call made here.
void rename(AcDbObjectId id, const wchar_t* name)
{
    AcDbObjectPointer<WexloBaseRecord> record(id, AcDb::kForWrite);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    record->setName(name);
}

}  // namespace

class NameIndexTest : public WexloTest {
protected:
    // Asks eight names under three parents, 24 searches for each step, and compares every answer
    // with the walk over the same drawing. The names include other cases of a filed name, an empty
    // one and one with a trailing blank, which must not match "bad". The step's label tells which
    // change broke an answer.
    void expectLiteralAnswers(const char* step)
    {
        WexloRaumManager* rooms = WexloRaumManager::instance();
        for (const wchar_t* name : {L"Bad", L"BAD", L"küche", L"Flur", L"Flur 2", L"Diele", L"", L"bad "})
            for (const AcDbObjectId parent : {AcDbObjectId::kNull, m_p1, m_p2})
                EXPECT_EQ(rooms->findRecAtName(name, parent, db), literalFind(*rooms, name, parent, db))
                    << step << ": " << CStringA(name).GetString();
    }

    AcDbObjectId m_p1, m_p2;
};

TEST_F(NameIndexTest, AnswersAsTheWalkAfterEveryChange)
{
    // The projects come first because the rooms and the searches need their ids as parents.
    m_p1 = file<WexloProjektRecord>(WexloProjektManager::instance(), L"P1");
    m_p2 = file<WexloProjektRecord>(WexloProjektManager::instance(), L"P2");
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // Holds the ids in filing order, so that the changes below can pick a room by its place. The
    // place modulo 3 also gives the parent: ids[0] and ids[3] go under the first project, ids[1]
    // and ids[4] under the second, ids[2] and ids[5] under none.
    std::vector<AcDbObjectId> ids;
    // Twelve rooms and more, so that the keys "10", "11" come before "2" in the dictionary.
    for (const wchar_t* name : {L"Bad", L"bad", L"Küche", L"Flur", L"BAD", L"Flur", L"Diele", L"Bad", L"Flur 2",
                                L"KÜCHE", L"Diele", L"bad", L""})
        ids.push_back(file<WexloRaumRecord>(rooms, name, ids.size() % 3 == 0 ? m_p1 : ids.size() % 3 == 1 ? m_p2
                                                                                                      : AcDbObjectId::kNull));
    expectLiteralAnswers("filed");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"renamed", [&] { rename(ids[0], L"Diele"); }},
        {"renamed to a name asked", [&] { rename(ids[11], L"Flur"); }},
        {"erased", [&] {
             // This is the only "Flur" under the first project, so that search must now come back
             // empty.
             AcDbObjectPointer<WexloBaseRecord> record(ids[3], AcDb::kForWrite);
             record->erase();
         }},
        {"filed", [&] { ids.push_back(file<WexloRaumRecord>(rooms, L"bad", m_p1)); }},
        {"moved", [&] {
             // Only the parent changes, not the name: an index that watched names alone would
             // still place the room under the second project.
             AcDbObjectPointer<WexloBaseRecord> record(ids[4], AcDb::kForWrite);
             record->setParentId(m_p1);
         }},
        {"all removed", [&] { rooms->removeAll(db); }},
        {"filed again", [&] { ids.push_back(file<WexloRaumRecord>(rooms, L"Flur 2", m_p2)); }},
    };
    // The changes build on each other in one drawing, so their order matters: the ids used by
    // place must still be there, which ends with the removal of all rooms.
    for (const auto& [step, change] : changes) {
        change();
        expectLiteralAnswers(step);
    }
}

// A record that does not open during a search is not left out of the next one.
TEST_F(NameIndexTest, ARecordOpenForWriteIsFoundOnceClosed)
{
    WexloRaumManager* rooms = WexloRaumManager::instance();
    const AcDbObjectId first = file<WexloRaumRecord>(rooms, L"Bad");
    const AcDbObjectId second = file<WexloRaumRecord>(rooms, L"Flur");
    {
        // The write lock lasts to the end of the block and keeps a search from opening the second
        // room for reading.
        AcDbObjectPointer<WexloBaseRecord> open(second, AcDb::kForWrite);
        EXPECT_EQ(rooms->findRecAtName(L"bad", AcDbObjectId::kNull, db), first);
        EXPECT_TRUE(rooms->findRecAtName(L"flur", AcDbObjectId::kNull, db).isNull());
    }
    // Nothing in the room has changed since the failed search, only its lock is gone, so the miss
    // must not have been remembered as an answer.
    EXPECT_EQ(rooms->findRecAtName(L"flur", AcDbObjectId::kNull, db), second);
    EXPECT_EQ(rooms->findRecAtName(L"BAD", AcDbObjectId::kNull, db), first);
}

// Drawings one after another (a new one may take the address of one that went).
TEST_F(NameIndexTest, ADrawingThatGoesTakesItsAnswersAlong)
{
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // The name filed alternates between "Bad", "Diele" and "Bad", so an answer kept from the round
    // before would be wrong for both names asked.
    for (int round = 0; round < 3; ++round) {
        // The drawing is destroyed at the end of each round, before the next one is made.
        auto other = std::make_unique<AcDbDatabase>(true, false);
        const AcDbObjectId id = file<WexloRaumRecord>(rooms, round == 1 ? L"Diele" : L"Bad", {}, nullptr, other.get());
        EXPECT_EQ(rooms->findRecAtName(L"bad", AcDbObjectId::kNull, other.get()), round == 1 ? AcDbObjectId::kNull : id);
        EXPECT_EQ(rooms->findRecAtName(L"diele", AcDbObjectId::kNull, other.get()), round == 1 ? id : AcDbObjectId::kNull);
    }
}

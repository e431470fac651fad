// Position-number managers: the scopes of a drawing, formatted numbers, the reactor that frees
// the number of an erased entity, and the manager's DWG record.
#include "ProjectDataFixture.h"

#include <acad/acutPrint.h>
#include <mfc/CStringList.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

using AnnotationNumberManagerTest = ProjectDataTest;

TEST_F(AnnotationNumberManagerTest, GetInstanceForCreatesTheScopeOnlyWhenAsked)
{
    // Without the create flag a missing scope answers null, and the next check makes sure that
    // asking left no dictionary entry behind.
    EXPECT_EQ(qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), false), nullptr);
    EXPECT_TRUE(namedEntry(L"QEN_NUMBER_MANAGER_qenDbDuctPosNr1").isNull());
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), true);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId id = manager->objectId();
    EXPECT_EQ(manager->getScope(), L"qenDbDuctPosNr1");
    // Prefix and main format are the defaults of a new manager; together they give texts such as
    // "Pos.012".
    EXPECT_EQ(manager->getPrefix(), L"Pos.");
    EXPECT_EQ(manager->getMainNrFormat(), L"%.3i");
    // Closed before the next call, because an object still open for write cannot be opened a
    // second time.
    manager->close();
    EXPECT_EQ(namedEntry(L"QEN_NUMBER_MANAGER_qenDbDuctPosNr1"), id);
    manager = qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    // The same id as before: an existing scope is opened again and not replaced by a new manager.
    EXPECT_EQ(manager->objectId(), id);
    manager->close();
    // Even with the create flag a null database answers null.
    EXPECT_EQ(qenDbNumberManager::getInstanceFor(nullptr, CString(L"x"), true), nullptr);
}

TEST_F(AnnotationNumberManagerTest, FormattedNumbers)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId a = addLine(), b = addLine(), c = addLine();
    EXPECT_EQ(manager->getFormattedNumber(a), L"") << "no number yet";
    // This form answers the main number, 12. What is stored is main * 100 + sub, here 1200; the
    // forms that keep an existing number answer that whole value instead.
    EXPECT_EQ(manager->numberThisEnt(a, 12, 0), 12);
    manager->numberThisEnt(b, 12, 3);
    manager->numberThisEnt(c, 7, 2);
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.012");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012.3");
    EXPECT_EQ(manager->getFormattedNumber(c), L"Pos.007.2");
    int mainNumber = 0, subNumber = 0;
    // Answers 1 when the entity has a number and 0 when it has none, as after removeEnt below.
    EXPECT_EQ(manager->getNumbers(b, mainNumber, subNumber), 1);
    EXPECT_EQ(mainNumber, 12);
    EXPECT_EQ(subNumber, 3);

    // The letter formats count from a: sub-number 3 becomes "c". The separator belongs to the
    // format, so the dot has to be given with it.
    manager->setSubNrFormat(qenDbNumberManager::eSubNrLowerCase, L".%c");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012.c");
    manager->setSubNrFormat(qenDbNumberManager::eSubNrUpperCase, L"-%c");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012-C");
    // A type the formatting does not know drops the sub-number, although the format string itself
    // would print one.
    manager->setSubNrFormat(static_cast<qenDbNumberManager::enSubNrFormatType>(5), L".%i");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012");
    manager->setMainNrFormat(L"%i");
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.12");

    // Renumbering keeps one entry.
    manager->numberThisEnt(a, 13, 0);
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.13");
    manager->removeEnt(a);
    EXPECT_EQ(manager->getNumbers(a, mainNumber, subNumber), 0);
    manager->close();
}

TEST_F(AnnotationNumberManagerTest, HasNumbersListsTheScopesThatNumberTheEntity)
{
    const AcDbObjectId line = addLine(), other = addLine();
    for (const wchar_t* scope : {L"qenDbDuctPosNrA", L"qenDbDuctPosNrB", L"Elektro"}) {
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(scope), AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        // The scope ending in B is created but left without an entry, so hasNumbers must pass it
        // over while findInstanceFor still finds it.
        if (std::wstring(scope) != L"qenDbDuctPosNrB")
            manager->numberThisEnt(line, 1, 0);
        manager->close();
    }
    CStringList scopes;
    // The pattern is matched against the scope, not against the dictionary name with its
    // QEN_NUMBER_MANAGER_ prefix.
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"qenDbDuctPosNr*", line, scopes), 1);
    ASSERT_EQ(scopes.GetCount(), 1);
    EXPECT_EQ(scopes.GetHead(), L"qenDbDuctPosNrA");
    CStringList all;
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"*", line, all), 2) << "reactor entries are no managers";
    CStringList none;
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"*", other, none), 0);

    qenDbNumberManager* found = nullptr;
    CString scope;
    // The last argument counts the matching scopes from 0: index 0 is the one ending in A, index 1
    // the one ending in B. A scope counts even if it numbers nothing.
    ASSERT_TRUE(qenDbNumberManager::findInstanceFor(found, scope, db, L"qenDbDuctPosNr*", AcDb::kForRead, 1));
    EXPECT_EQ(scope, L"qenDbDuctPosNrB");
    found->close();
    // Index 2 is past the last match. The pointer still holds the manager closed above, so it has
    // to be set to null and not left as it was.
    EXPECT_FALSE(qenDbNumberManager::findInstanceFor(found, scope, db, L"qenDbDuctPosNr*", AcDb::kForRead, 2));
    EXPECT_EQ(found, nullptr);
}

TEST_F(AnnotationNumberManagerTest, ErasingAnEntityFreesItsNumberThroughTheReactor)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId line = addLine();
    // Numbering the line also attaches the reactor of the scope to it, which is what the check on
    // the opened entity shows.
    manager->numberThisEnt(line, 5, 0);
    // Closed before the line is erased, so that the manager is free to be changed through the
    // reactor.
    manager->close();
    const AcDbObjectId reactorId = namedEntry(L"QEN_NUMBER_MANAGER_REACTOR_S");
    ASSERT_FALSE(reactorId.isNull());

    AcDbObject* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, line, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(entity->hasPersistentReactor(reactorId));
    ASSERT_EQ(entity->erase(), Acad::eOk);
    entity->close();

    manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForRead);
    ASSERT_NE(manager, nullptr);
    // The id of the erased line can still be asked for; its entry is gone, so the text is empty.
    EXPECT_EQ(manager->getFormattedNumber(line), L"");
    manager->close();
}

TEST_F(AnnotationNumberManagerTest, ManagerSurvivesSavingAndReading)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    // Noted while the manager is open, as the id is needed to find its counterpart in the drawing
    // that is read.
    const AcDbObjectId managerId = manager->objectId();
    const AcDbObjectId a = addLine(), b = addLine();
    manager->numberThisEnt(a, 7, 2);
    manager->numberThisEnt(b, 8, 0);
    // Sub-number 2 as an upper-case letter after a slash gives "Pos.007/B" below, so type and
    // format string both have to survive the file.
    manager->setSubNrFormat(qenDbNumberManager::eSubNrUpperCase, L"/%c");
    manager->setNumberIncrement(10, 2);
    manager->close();

    auto read = saveAndRead();
    ASSERT_EQ(acdbOpenObject(manager, sameObjectIn(read.get(), managerId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(manager->fileVersion(), 3);
    EXPECT_EQ(manager->getScope(), L"S");
    // The entries must point to the lines of the drawing that was read, so their ids are mapped as
    // well.
    EXPECT_EQ(manager->getFormattedNumber(sameObjectIn(read.get(), a)), L"Pos.007/B");
    EXPECT_EQ(manager->getFormattedNumber(sameObjectIn(read.get(), b)), L"Pos.008");
    manager->close();

    qenDbNumberManagerReactor* reactor = nullptr;
    EXPECT_EQ(acdbOpenObject(reactor, namedEntry(L"QEN_NUMBER_MANAGER_REACTOR_S", read.get()), AcDb::kForRead),
              Acad::eOk);
    // EXPECT carries on after a failed open, so the pointer is checked before it is closed.
    if (reactor != nullptr)
        reactor->close();
}

TEST_F(AnnotationNumberManagerTest, Version1RecordsAreReadAndUnknownVersionsGive301)
{
    const AcDbObjectId line = addLine();
    // Builds the old record field by field. The order of the writes is the layout that the reader
    // expects, so none of them may be moved.
    HandMadeRecord record;
    AcDbDwgFiler& f = record.filer;
    f.writeInt32(1);
    f.writeString(std::wstring(L"Alt"));
    f.writeInt32(1);
    f.writeInt32(1);
    // Prefix, suffix and main format, in that order: "Nr." and "!" enclose the number in the text
    // checked below.
    f.writeString(std::wstring(L"Nr."));
    f.writeString(std::wstring(L"!"));
    f.writeString(std::wstring(L"%i"));
    f.writeInt32(2);
    f.writeString(std::wstring(L".%i"));
    // Two pairs of id and value follow. The pair with the null id counts here although the reader
    // drops it, and its value still has to be read to reach the next pair.
    f.writeInt32(2);
    f.writeSoftPointerId(AcDbObjectId::kNull);  // skipped
    f.writeInt32(100);
    f.writeSoftPointerId(line);
    f.writeInt32(304);
    qenDbNumberManager manager;
    ASSERT_EQ(manager.dwgInFields(record.forReading()), Acad::eOk);
    EXPECT_EQ(manager.fileVersion(), 1);
    // 304 is split into main number 304 / 100 = 3 and sub-number 304 % 100 = 4, and "%i" adds no
    // zeros.
    EXPECT_EQ(manager.getFormattedNumber(line), L"Nr.3.4!");

    // One below the oldest record read above and one above the version 3 that saving writes.
    for (std::int32_t version : {0, 4}) {
        HandMadeRecord bad;
        bad.filer.writeInt32(version);
        qenDbNumberManager refused;
        // With this status AutoCAD keeps an object as a proxy instead of reading it wrongly.
        EXPECT_EQ(refused.dwgInFields(bad.forReading()), Acad::eMakeMeProxy) << version;
    }
    EXPECT_STREQ(qenDbNumberManager::desc()->dxfName(), L"QENDBNUMBERMANAGER");
    EXPECT_STREQ(qenDbNumberManagerReactor::desc()->dxfName(), L"QENDBNUMBERMANAGERREACTOR");
}

// A manager of scope "N" numbering fresh lines with the given values.
class NextFreeNumberTest : public ProjectDataTest {
protected:
    void TearDown() override
    {
        // The tests leave the manager open for write, so it is closed here before the base class
        // takes down the drawing. A test that closes it itself has to set the pointer to null.
        if (manager != nullptr)
            manager->close();
        ProjectDataTest::TearDown();
    }
    // Each value is main * 100 + sub: 302 stands for main number 3 with sub-number 2. Each gets a
    // line of its own, so ids[i] is the line of the i-th value.
    void use(std::initializer_list<int> values)
    {
        manager = qenDbNumberManager::getInstanceFor(db, CString(L"N"), AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        for (int value : values) {
            ids.push_back(addLine());
            manager->numberThisEnt(ids.back(), value / 100, value % 100);
        }
    }
    // Null until use() has run; then it stays open for write for the rest of the test.
    qenDbNumberManager* manager = nullptr;
    std::vector<AcDbObjectId> ids;
};

TEST_F(NextFreeNumberTest, NextFreeMainNumber)
{
    use({100, 200, 500, 302});
    // True fills gaps: 100 and 200 are used, 300 is not, so the answer is 3.
    EXPECT_EQ(manager->getNextFreeNumber(true, 1), 3) << "302 has a sub-number: 3 stays free";
    // Without filling, a used start leads past the largest main number, 5 + 1 = 6. In the next
    // check the start 4 is itself free and is answered, although 5 is in use.
    EXPECT_EQ(manager->getNextFreeNumber(false, 1), 6);
    EXPECT_EQ(manager->getNextFreeNumber(false, 4), 4);
    EXPECT_EQ(manager->getNextFreeNumber(true, 0), 3) << "start 0 is the main increment";
    manager->setNumberIncrement(2, 1);
    EXPECT_EQ(manager->getNextFreeNumber(true, 0), 4) << "start 2 is used, 4 is free";
    // The start 1 is used, so the increment goes on top of the largest main number: 5 + 2 = 7.
    EXPECT_EQ(manager->getNextFreeNumber(false, 1), 7);
    manager->setNumberIncrement(0, 1);
    // A step of 0 would test the same number for ever; the search still gets from 1 to the free 3.
    EXPECT_EQ(manager->getNextFreeNumber(true, 1), 3) << "an increment of 0 still ends";
}

TEST_F(NextFreeNumberTest, NoValueUsedAnswersTheStart)
{
    // Creates the manager but numbers nothing.
    use({});
    EXPECT_EQ(manager->getNextFreeNumber(false, 9), 9);
    // A negative start is treated like 0: the search begins at the main increment, which is 1
    // here.
    EXPECT_EQ(manager->getNextFreeNumber(true, -3), 1);
    EXPECT_EQ(manager->getNextFreeSubNumber(7, true), 1);
}

TEST_F(NextFreeNumberTest, NextFreeSubNumber)
{
    use({701, 702, 705, 800, 600});
    // Main number 7 uses 1, 2 and 5, so the first gap is 3; without filling the answer is 5 + 1 =
    // 6.
    EXPECT_EQ(manager->getNextFreeSubNumber(7, true), 3);
    EXPECT_EQ(manager->getNextFreeSubNumber(7, false), 6);
    EXPECT_EQ(manager->getNextFreeSubNumber(8, true), 1) << "only the main number itself";
    EXPECT_EQ(manager->getNextFreeSubNumber(9, true), 1) << "no value of that main number";
    manager->setNumberIncrement(1, 5);
    // The increment is added to the largest sub-number, 5 + 5 = 10. A main number without entries
    // starts at the increment itself, hence 5 for main number 9.
    EXPECT_EQ(manager->getNextFreeSubNumber(7, false), 10);
    EXPECT_EQ(manager->getNextFreeSubNumber(9, false), 5);
}

TEST_F(NextFreeNumberTest, AGapBeforeTheLowestSubNumberIsNotFound)
{
    use({700, 703});
    // 700 has no sub-number, so the lowest one is 3. The search goes up from there and answers 4,
    // although 1 and 2 are unused.
    EXPECT_EQ(manager->getNextFreeSubNumber(7, true), 4);
}

TEST_F(NextFreeNumberTest, NumberThisEntForms)
{
    use({100, 200, 500});
    const AcDbObjectId fresh = addLine();
    // Keep existing answers the stored value, whole.
    manager->numberThisEnt(ids[1], 2, 4);
    EXPECT_EQ(manager->numberThisEnt(ids[1], true, true, false, 1), 204);
    EXPECT_EQ(manager->getFormattedNumber(ids[1]), L"Pos.002.4");
    // Not kept: a main number, then a sub-number of 5.
    EXPECT_EQ(manager->numberThisEnt(fresh, false, true, false, 1), 2) << "204 frees main number 2";
    EXPECT_EQ(manager->getFormattedNumber(fresh), L"Pos.002");
    // With the sub-number flag the last argument is the main number to number under, not a start.
    // The line gets 501 and the call answers the main number 5.
    EXPECT_EQ(manager->numberThisEnt(fresh, false, true, true, 5), 5);
    EXPECT_EQ(manager->getFormattedNumber(fresh), L"Pos.005.1");
    // Keeping answers the stored value 501, not the main number alone.
    EXPECT_EQ(manager->numberThisEnt(fresh, true, false, false, 1), 501) << "kept";

    // Fill gaps moves the entity numbered 5 to the free 2; without it, it keeps 500.
    EXPECT_EQ(manager->numberThisEnt(ids[2], false, 1), 500);
    // The fresh line moved from 200 to 501, so 2 is the lowest free main number again.
    EXPECT_EQ(manager->numberThisEnt(ids[2], true, 1), 2);
    EXPECT_EQ(manager->getFormattedNumber(ids[2]), L"Pos.002");
    // A value below the candidate stays.
    EXPECT_EQ(manager->numberThisEnt(ids[0], true, 1), 100);
    const AcDbObjectId other = addLine();
    EXPECT_EQ(manager->numberThisEnt(other, false, 1), 6) << "5 is no longer the largest: 501 is";
    AcDbObjectIdArray numbered;
    // Put in beforehand to show that the array is emptied first: otherwise this id would be at the
    // front and the length would be 6.
    numbered.append(other);
    // The 1 is a success flag and not the count, which is 5: the three lines of use(), fresh and
    // other.
    EXPECT_EQ(manager->getNumberedEnts(numbered), 1);
    ASSERT_EQ(numbered.length(), 5);
    EXPECT_EQ(numbered[0], ids[0]);
    EXPECT_EQ(numbered[3], fresh);
    EXPECT_EQ(numbered[4], other);
}

TEST_F(NextFreeNumberTest, FillGapsMovesFiveToTheFreeThree)
{
    use({100, 200, 500});
    // 1 and 2 are taken and 3 is free, so 500 becomes 300.
    EXPECT_EQ(manager->numberThisEnt(ids[2], true, 1), 3);
    int mainNumber = 0, subNumber = 0;
    manager->getNumbers(ids[2], mainNumber, subNumber);
    EXPECT_EQ(mainNumber, 3);
    // The largest main number is 3 now; had 500 remained next to the new value, the answer would
    // be 6.
    EXPECT_EQ(manager->getNextFreeNumber(false, 1), 4) << "500 was released";
}

// Sub-numbers end at 99: past it the value would be the next main number's ("Pos.008").
TEST_F(AnnotationNumberManagerTest, SubNumbersNeverReachTheNextMainNumber)
{
    // With increment 10 the sub-numbers run 10, 20 up to 90; 100 would be past the end, so the
    // tenth and eleventh part fill the gaps 1 and 2. With increment 1 the parts use up 1 to 99 and
    // the hundredth gets none.
    struct Case {
        int increment;
        int parts;
        std::vector<int> lastSubs;  // of the last parts, 0 = none given
    } cases[] = {{10, 11, {90, 1, 2}}, {1, 100, {98, 99, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment);
        CString scope;
        // A scope for each increment, so the second case does not start with the numbers of the
        // first.
        scope.Format(L"S%d", c.increment);
        qenDbNumberManager* m = qenDbNumberManager::getInstanceFor(db, scope, AcDb::kForWrite);
        ASSERT_NE(m, nullptr);
        std::vector<AcDbObjectId> lines{addLine(), addLine()};
        m->numberThisEnt(lines[0], 7, 0);
        // 800 is the value that main number 7 would reach with sub-number 100, so a sub-number
        // running over would show up as a duplicate text.
        m->numberThisEnt(lines[1], 8, 0);
        m->setNumberIncrement(1, c.increment);
        // Emptied for each case, so that a message found below belongs to it.
        qenacad::commandLine().clear();
        std::vector<int> subs;
        for (int k = 0; k < c.parts; ++k) {
            lines.push_back(addLine());
            m->numberThisEnt(lines.back(), false, false, true, 7);
            // Set to 0 for each part, so a part without a number cannot be checked against the
            // numbers of the one before.
            int mainNumber = 0, subNumber = 0;
            subs.push_back(m->getNumbers(lines.back(), mainNumber, subNumber) == 1 ? subNumber : 0);
            if (subNumber != 0) {
                EXPECT_EQ(mainNumber, 7) << k;
            }
        }
        EXPECT_EQ(std::vector<int>(subs.end() - 3, subs.end()), c.lastSubs);
        std::set<CString> texts;
        int given = 0;
        for (const AcDbObjectId& id : lines) {
            const CString text = m->getFormattedNumber(id);
            // A line that got no number gives an empty text and is left out, so it cannot pass for
            // a duplicate.
            if (!text.IsEmpty()) {
                ++given;
                texts.insert(text);
            }
        }
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(given)) << "no number given twice";
        // Both cases reach it: as the first number with increment 1, and as the first gap after 90
        // with increment 10.
        EXPECT_EQ(texts.count(L"Pos.007.1"), 1u);
        // The message and the special answer are expected just in the case whose last part got no
        // number. In the other case the next gap after 1 and 2 is 3.
        const bool full = c.lastSubs.back() == 0;
        EXPECT_EQ(qenacad::commandLine().text().find(L"Die Hauptnummer 7 hat keine freie Unternummer mehr.") !=
                      std::wstring::npos,
                  full);
        EXPECT_EQ(m->getNextFreeSubNumber(7, true), full ? qenDbNumberManager::kNoFreeSubNumber : c.lastSubs.back() + 1);
        m->close();
    }
}

TEST_F(NextFreeNumberTest, DictNamesContainThePattern)
{
    use({100});
    manager->close();
    // Already closed, so TearDown must not close it again.
    manager = nullptr;
    // Creates the scope and closes it at once. It numbers nothing, so it has no reactor entry,
    // which the counts below rely on.
    qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr2"), AcDb::kForRead)->close();
    CStringList names;
    names.AddTail(CString(L"kept"));
    // The pattern is a plain part of the name, without the "*" that hasNumbers takes. One name
    // matches; the 2 is the length of the list, which still has the entry put in before.
    EXPECT_EQ(qenDbNumberManager::getDictNamesFor(L"qenDbDuctPosNr", names), 2);
    EXPECT_EQ(names.GetTail(), L"QEN_NUMBER_MANAGER_qenDbDuctPosNr2");
    CStringList all;
    EXPECT_EQ(qenDbNumberManager::getDictNamesFor(L"", all), 3) << "N, its reactor, qenDbDuctPosNr2";
}

}  // namespace

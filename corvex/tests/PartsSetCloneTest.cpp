// Parts sets cloned into another drawing: the destination's "PARTS_SETS_DICT", the
// duplicate-record rules, xref bind, and the contexts that keep the host's clone.
#include "ProjectDataFixture.h"

#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>
#include <qentest/TestEnv.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The tests work between two drawings, db of the base fixture and target. makeSet builds a set in
// either, cloneInto copies it across, mapped tells which object the mapping gives for it, and
// setsOf lists the entries of a drawing so that states before and after can be compared.
class PartsSetCloneTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        ProjectDataTest::SetUp();
        // A drawing with the default contents that belongs to no document, so it has no
        // "PARTS_SETS_DICT" until something makes one.
        target = std::make_unique<AcDbDatabase>(true, true);
    }
    void TearDown() override
    {
        // Runs first, so that a failure planted by a test that ended early cannot reach the next
        // test.
        AcDbFaultInjection::reset();
        // Xref databases hang on db, so they are unloaded while it still exists.
        acdbUnloadXrefs(db);
        target.reset();
        ProjectDataTest::TearDown();
    }

    // A set entered in the database's "PARTS_SETS_DICT" under name, with a group "Rohre" of one
    // dictionary "R-1" holding two records, the dictionary chosen last; answers the set's id.
    AcDbObjectId makeSet(AcDbDatabase* in, const wchar_t* name, const wchar_t* displayName = L"Rohre A")
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(in, AcDb::kForWrite);
        EXPECT_NE(root, nullptr);
        // EXPECT_NE reports but does not stop, so the null pointer has to be caught here.
        if (root == nullptr)
            return AcDbObjectId::kNull;
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        // setAt makes the set part of the database and leaves it open for write, so it can be
        // filled below after the root is closed.
        EXPECT_EQ(root->setAt(name, set, setId), Acad::eOk);
        root->close();
        set->setComboSelText(displayName);
        auto* dict = new TestPartsDataDict();
        dict->setIdentity(L"R-1", L"RohrGlatt");
        // appendDict gives the dictionary its id and leaves it open, so the records can be added
        // before it is closed. The id is kept for the last-used choice.
        const AcDbObjectId dictId = set->appendDict(dict, L"Rohre");
        appendRecord(dict, 100.0, 1.0);
        appendRecord(dict, 125.0, 1.0);
        dict->close();
        set->setLruDictFor(L"Rohre", dictId);
        set->close();
        return setId;
    }

    // Wblock-clones the ids into the destination's named-objects dictionary.
    static Acad::ErrorStatus cloneInto(AcDbDatabase* to, AcDbObjectId id, AcDbIdMapping& map,
                                       AcDb::DuplicateRecordCloning rule)
    {
        AcDbObjectIdArray ids;
        ids.append(id);
        // The owner passed is the named-objects dictionary in every call. That a set still ends in
        // "PARTS_SETS_DICT" is the work of its own wblock clone.
        return to->wblockCloneObjects(ids, to->namedObjectsDictionaryId(), map, rule);
    }

    static AcDbObjectId mapped(const AcDbIdMapping& map, AcDbObjectId key)
    {
        // Only the key counts for the lookup; compute fills in the value. A source that is not in
        // the mapping gives the null id.
        AcDbIdPair pair(key, AcDbObjectId::kNull, false);
        return map.compute(pair) ? pair.value() : AcDbObjectId::kNull;
    }

    // The entries of the database's "PARTS_SETS_DICT" by name.
    static std::map<std::wstring, AcDbObjectId> setsOf(AcDbDatabase* in)
    {
        std::map<std::wstring, AcDbObjectId> sets;
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(in, AcDb::kForRead);
        if (root == nullptr)
            return sets;
        // The iterator belongs to the caller, so it is held in a unique_ptr.
        std::unique_ptr<AcDbDictionaryIterator> it(root->newIterator());
        for (; !it->done(); it->next())
            sets.emplace(it->name(), it->objectId());
        root->close();
        return sets;
    }

    // Released in TearDown before the base fixture clears up, not left to the destructor.
    std::unique_ptr<AcDbDatabase> target;
};

TEST_F(PartsSetCloneTest, WblockMakesTheDestinationDictionaryAndClonesDictionariesAndRecords)
{
    const AcDbObjectId setId = makeSet(db, L"LUEFTUNGROHR_A");
    ASSERT_TRUE(namedEntry(L"PARTS_SETS_DICT", target.get()).isNull());

    AcDbIdMapping map;
    ASSERT_EQ(cloneInto(target.get(), setId, map, AcDb::kDrcIgnore), Acad::eOk);
    // The mapping came without a context, so wblockCloneObjects has set this one. The bind test
    // below shows that a context set beforehand stays.
    EXPECT_EQ(map.deepCloneContext(), AcDb::kDcWblkObjects);
    const auto sets = setsOf(target.get());
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets.count(L"LUEFTUNGROHR_A"), 1u);
    const AcDbObjectId copyId = sets.at(L"LUEFTUNGROHR_A");
    EXPECT_EQ(mapped(map, setId), copyId);
    EXPECT_TRUE(namedEntry(L"LUEFTUNGROHR_A", target.get()).isNull()) << "not entered in the named-objects dictionary";

    qenPartsSet* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(copy, copyId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(copy->ownerId(), namedEntry(L"PARTS_SETS_DICT", target.get()));
    EXPECT_EQ(copy->getComboSelText(), L"Rohre A");
    ASSERT_EQ(copy->groups().size(), 1u);
    ASSERT_EQ(copy->groups()[0].dictIds.size(), 1u);
    // The group list, the last-used choice and the lookup by ID must all lead to this copy. An id
    // not translated would still point into the source drawing.
    const AcDbObjectId dictCopy = copy->groups()[0].dictIds[0];
    EXPECT_EQ(dictCopy.database(), target.get());
    EXPECT_EQ(copy->getLruDictFor(L"Rohre"), dictCopy);
    EXPECT_EQ(copy->getDataDictId(L"R-1"), dictCopy);
    copy->close();

    TestPartsDataDict* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, dictCopy, AcDb::kForRead), Acad::eOk);
    // Ownership is rebuilt level by level in the destination: the dictionary belongs to the copied
    // set, and each record to the copied dictionary.
    EXPECT_EQ(dict->ownerId(), copyId);
    const std::vector<AcDbObjectId> records = dict->getRecordIds();
    dict->close();
    ASSERT_EQ(records.size(), 2u);
    for (const AcDbObjectId& id : records) {
        EXPECT_EQ(id.database(), target.get());
        qenPartsDataDictRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(record->ownerId(), dictCopy);
        record->close();
    }

    // The source set is left as it was.
    qenPartsSet* source = nullptr;
    ASSERT_EQ(acdbOpenObject(source, setId, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(source->groups().size(), 1u);
    // Translating the ids must change the copy alone; the source keeps its dictionary in db.
    EXPECT_EQ(source->groups()[0].dictIds[0].database(), db);
    source->close();

    // Cloned already in this mapping: not again.
    ASSERT_EQ(cloneInto(target.get(), setId, map, AcDb::kDrcMangleName), Acad::eOk);
    // The mangle rule would have entered a second set under a new name had the set been cloned
    // again, so the count of one shows that the mapping was asked first.
    EXPECT_EQ(setsOf(target.get()).size(), 1u);
}

TEST_F(PartsSetCloneTest, DuplicateRecordRulesNameTheEntry)
{
    // The target starts with the plain name and its first mangled form both taken, so that each
    // rule meets a clash.
    const AcDbObjectId held = makeSet(target.get(), L"ROHR_A", L"held");
    makeSet(target.get(), L"$0$ROHR_A", L"held mangled");

    // Mangling ROHR_A finds $0$ROHR_A taken and goes on to $1$ROHR_A. Unmangling drops the prefix,
    // so $4$ROHR_U becomes ROHR_U, while $0$ROHR_A becomes ROHR_A, which exists, and so maps to
    // the held set without a clone.
    const struct Case {
        const wchar_t* sourceName;
        AcDb::DuplicateRecordCloning rule;
        const wchar_t* entry;  // the entry the source maps to; "*" an anonymous one
        bool cloned;
    } cases[] = {
        {L"ROHR_A", AcDb::kDrcIgnore, L"ROHR_A", false},
        {L"ROHR_N", AcDb::kDrcIgnore, L"ROHR_N", true},
        {L"ROHR_A", AcDb::kDrcMangleName, L"$1$ROHR_A", true},
        {L"ROHR_M", AcDb::kDrcMangleName, L"$0$ROHR_M", true},
        {L"$4$ROHR_U", AcDb::kDrcUnmangleName, L"ROHR_U", true},
        {L"$0$ROHR_A", AcDb::kDrcUnmangleName, L"ROHR_A", false},
        {L"ROHR_V", AcDb::kDrcUnmangleName, L"ROHR_V", true},
        {L"ROHR_R", AcDb::kDrcReplace, L"ROHR_R", true},
        {L"ROHR_S", AcDb::kDrcNotApplicable, L"ROHR_S", true},
        {L"*", AcDb::kDrcIgnore, L"*", true},
        // Not bound from an external reference of the current drawing: no xref name to give.
        {L"ROHR_X", AcDb::kDrcXrefMangleName, L"*", true},
    };
    // All cases share the target, and its entries pile up from case to case. A new case needs a
    // source name whose result does not depend on those added before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.sourceName) + L" -> " + c.entry);
        // A new source drawing for each case, as the names are tried one at a time.
        AcDbDatabase source(true, true);
        const AcDbObjectId setId = makeSet(&source, c.sourceName);
        const auto before = setsOf(target.get());
        AcDbIdMapping map;
        ASSERT_EQ(cloneInto(target.get(), setId, map, c.rule), Acad::eOk);
        const auto after = setsOf(target.get());
        EXPECT_EQ(after.size(), before.size() + (c.cloned ? 1 : 0));
        const AcDbObjectId to = mapped(map, setId);
        // A source that is not cloned must still be mapped, to the entry that was kept.
        ASSERT_FALSE(to.isNull());
        std::wstring name;
        // Looks up the name by id, since the mapping gives only the id.
        for (const auto& [key, id] : after)
            if (id == to)
                name = key;
        // The host makes up the rest of an anonymous name, so just its first two characters are
        // compared.
        if (std::wstring(c.entry) == L"*") {
            EXPECT_EQ(name.substr(0, 2), L"*A");
        } else {
            EXPECT_EQ(name, c.entry);
        }
        // Without a clone the source maps to the entry that was there before, with its id
        // unchanged.
        if (!c.cloned) {
            EXPECT_EQ(to, after.at(c.entry));
            EXPECT_EQ(before.at(c.entry), to);
        }
    }
    // After all the rules the plain name still leads to the first set, so no case replaced it.
    EXPECT_EQ(setsOf(target.get()).at(L"ROHR_A"), held);
}

TEST_F(PartsSetCloneTest, XrefBindGivesTheXrefsNameAndInsertKeepsTheName)
{
    const std::wstring file = qentest::testPath("Grundriss.dwg").wstring();
    {
        // Saved and destroyed before the attach, so the set is read back from the file.
        AcDbDatabase xref(true, true);
        makeSet(&xref, L"ROHR_A");
        ASSERT_EQ(xref.saveAs(file.c_str()), Acad::eOk);
    }
    // The host has a set of the same name, so the bind has to find another name and the insert
    // meets a clash.
    makeSet(db, L"ROHR_A", L"host");
    AcDbObjectId block;
    ASSERT_EQ(acdbAttachXref(db, file.c_str(), L"GRUNDRISS", block), Acad::eOk);
    ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    AcDbDatabase* bound = acdbLoadedXrefDatabase(block);
    ASSERT_NE(bound, nullptr);
    const AcDbObjectId xrefSet = qenPartsSetsManager::findPartsSet(L"ROHR_A", bound);
    ASSERT_FALSE(xrefSet.isNull());

    AcDbIdMapping bind;
    // Bind and insert are told apart by the context, so it is set before the call, and
    // wblockCloneObjects must not overwrite it.
    bind.setDeepCloneContext(AcDb::kDcXrefBind);
    ASSERT_EQ(cloneInto(db, xrefSet, bind, AcDb::kDrcXrefMangleName), Acad::eOk);
    EXPECT_EQ(bind.deepCloneContext(), AcDb::kDcXrefBind);
    // The name is made of the xref block's name, $0$ and the entry's name in the xref.
    const AcDbObjectId boundSet = qenPartsSetsManager::findPartsSet(L"GRUNDRISS$0$ROHR_A", db);
    ASSERT_FALSE(boundSet.isNull());
    EXPECT_EQ(mapped(bind, xrefSet), boundSet);
    qenPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, boundSet, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(set->groups().size(), 1u);
    EXPECT_EQ(set->groups()[0].dictIds[0].database(), db);
    set->close();

    // Insert-bind under the ignore rule keeps the host's set of that name.
    const AcDbObjectId hostSet = qenPartsSetsManager::findPartsSet(L"ROHR_A", db);
    // A new mapping is needed: the one used for the bind already maps the xref's set, which would
    // then not be looked at again.
    AcDbIdMapping insert;
    insert.setDeepCloneContext(AcDb::kDcXrefInsert);
    ASSERT_EQ(cloneInto(db, xrefSet, insert, AcDb::kDrcIgnore), Acad::eOk);
    EXPECT_EQ(mapped(insert, xrefSet), hostSet);
    // The host's own set and the bound one; the insert added nothing.
    EXPECT_EQ(setsOf(db).size(), 2u);
}

TEST_F(PartsSetCloneTest, AnEntryThatCannotBeSetLeavesNoClone)
{
    const AcDbObjectId setId = makeSet(db, L"ROHR_F");
    // The destination's "PARTS_SETS_DICT" exists, so the one planted failure meets the set.
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(target.get(), AcDb::kForRead);
    // The target is new, so getting the root has also made it. This must come before the failure
    // is planted, or the failure would be used up on the root's own entry.
    ASSERT_NE(root, nullptr);
    root->close();
    AcDbObjectIdArray ids;
    ids.append(setId);
    AcDbIdMapping map;
    const auto sets = setsOf(target.get());
    // The next setAt fails once with this error.
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
    AcDbObject* clone = nullptr;
    AcDbObject* source = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(source, setId, AcDb::kForRead), Acad::eOk);
    // wblockClone is called directly here, so the destination, context and rule that
    // wblockCloneObjects would otherwise provide are set by hand.
    map.setDestDb(target.get());
    map.setDeepCloneContext(AcDb::kDcWblkObjects);
    map.setDuplicateRecordCloning(AcDb::kDrcIgnore);
    EXPECT_EQ(source->wblockClone(nullptr, clone, map, true), Acad::eHandleInUse);
    source->close();
    EXPECT_EQ(clone, nullptr);
    // A mapping entry left behind would point later id translation at an object that does not
    // exist.
    EXPECT_TRUE(mapped(map, setId).isNull());
    EXPECT_EQ(setsOf(target.get()), sets);
    EXPECT_EQ(map.size(), 0u) << "no dictionary or record was cloned either";
}

TEST_F(PartsSetCloneTest, OtherContextsAndSetsOutsideTheDictionaryUseTheHostsClone)
{
    // A deep clone within the drawing goes where the host puts it.
    const AcDbObjectId setId = makeSet(db, L"ROHR_D");
    AcDbObjectIdArray ids;
    ids.append(setId);
    AcDbIdMapping copy;
    const AcDbObjectId root = namedEntry(L"PARTS_SETS_DICT");
    // The context is not a wblock, so the set's own rules for names and the destination dictionary
    // do not apply.
    ASSERT_EQ(db->deepCloneObjects(ids, root, copy), Acad::eOk);
    const AcDbObjectId copied = mapped(copy, setId);
    ASSERT_FALSE(copied.isNull());
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, copied, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(object->ownerId(), root);
    object->close();

    // A set that is no entry of a named dictionary is wblocked into the owner given.
    auto* loose = new qenPartsSet();
    // Adds the set to the drawing without a dictionary entry, so there is no name to enter it
    // under in the destination.
    const AcDbObjectId looseId = addObject(loose);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(target->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    const int before = nod->numEntries();
    nod->close();
    AcDbIdMapping map;
    ASSERT_EQ(cloneInto(target.get(), looseId, map, AcDb::kDrcIgnore), Acad::eOk);
    const AcDbObjectId looseCopy = mapped(map, looseId);
    ASSERT_FALSE(looseCopy.isNull());
    ASSERT_EQ(acdbOpenAcDbObject(object, looseCopy, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(object->ownerId(), target->namedObjectsDictionaryId());
    object->close();
    ASSERT_EQ(target->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    // The set is the one new entry. A "PARTS_SETS_DICT" made on the way would have added another.
    EXPECT_EQ(nod->numEntries(), before + 1);
    nod->close();
    EXPECT_TRUE(namedEntry(L"PARTS_SETS_DICT", target.get()).isNull());
}

}  // namespace

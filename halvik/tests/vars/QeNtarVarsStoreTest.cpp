/*
 * Runs the variable store behind vars against drawings, objects and the two configuration stores
 * and checks both what the calls return and what they leave behind. A table seeds the places, runs
 * one get, set, make or make_set and compares all four places afterwards. The tests after it cover
 * typed getters, buffers, failing locks and opens, work without a database, record layouts,
 * containers and a save with reload. In the results, make and make_set give 2 for a new entry, 1
 * for one that was there and 0 for failure, while get and set give a bool.
 */
#include "QeNtarVarsFixture.h"

#include <cfloat>
#include <climits>
#include <functional>
#include <filesystem>

#include <dlfcn.h>
#include <qentest/RunPath.h>

namespace {

using Store = CQeNtarVarsMgr::EVarSaveType;
constexpr Store kS0 = CQeNtarVarsMgr::eCfgStore;
constexpr Store kS1 = CQeNtarVarsMgr::eCfgStoreAlt;

// Bits, so that one case can seed several places: kDwg | kCfg0 is 3 and fills the drawing and
// store 0. The enum is unscoped because the combined value goes into the unsigned preset field
// without a cast.
enum Where : unsigned { kNone = 0, kDwg = 1, kCfg0 = 2, kCfg1 = 4, kObj = 8 };
enum class Op { Get, Set, Make, MakeSet };

// What the four places hold under one name; an empty optional stands for no integer there. The
// comparison goes member by member, so a case also fails when a place that should have stayed
// untouched has changed.
struct State {
    std::optional<int> dwg, cfg0, cfg1, obj;
    bool operator==(const State&) const = default;
};

// Must stay above the printer for State. Argument-dependent lookup for a std::optional searches
// namespace std, so the printer below finds this overload just because it is already declared.
std::ostream& operator<<(std::ostream& os, const std::optional<int>& v)
{
    return v ? os << *v : os << "-";
}

std::ostream& operator<<(std::ostream& os, const State& s)
{
    return os << "{dwg " << s.dwg << ", cfg0 " << s.cfg0 << ", cfg1 " << s.cfg1 << ", obj " << s.obj << "}";
}

// Preset values: drawing 10, store 0 20, store 1 30, object 40. Get reads into the value;
// set, make and make_set write 99.
struct Case {
    const char* label;
    VarSaveType type;
    Op op;
    unsigned preset;
    // get and set are recorded here as 1 or 0, so that the same column can hold the 0, 1 or 2 of
    // make and make_set.
    int result;
    std::optional<int> got;  // Get: the value read
    // Expected content in the order dwg, cfg0, cfg1, obj. For example {99, 20, {}, {}} means that
    // the drawing was changed to 99, store 0 kept its 20 and the other two hold nothing.
    State after;
};

// A save type that get, set and make are all expected to refuse without touching a store.
const VarSaveType kOther = static_cast<VarSaveType>(7);

// With dwgOrCfg the drawing is tried first, then store 0, then store 1, and the first hit wins.
// With dwgAndCfg reading looks at the drawing alone, but writing goes to the drawing and store 0.
// A failed set of that type can therefore leave a trace: with just the drawing seeded it returns
// 0, yet the drawing holds 99. make of that type takes over a value already in store 0, so 20
// there gives 20 in the drawing and not 99. make and make_set refuse dwgOrCfg.
const Case kCases[] = {
    // get
    {"get dwg", eVarSaveDwg, Op::Get, kDwg | kCfg0, 1, 10, {10, 20, {}, {}}},
    {"get dwg, only in cfg", eVarSaveDwg, Op::Get, kCfg0, 0, {}, {{}, 20, {}, {}}},
    {"get cfg", eVarSaveCfg, Op::Get, kDwg | kCfg0 | kCfg1, 1, 20, {10, 20, 30, {}}},
    {"get cfg missing", eVarSaveCfg, Op::Get, kCfg1, 0, {}, {{}, {}, 30, {}}},
    {"get dwgOrCfg from dwg", eVarSaveDwgOrCfg, Op::Get, kDwg | kCfg0, 1, 10, {10, 20, {}, {}}},
    {"get dwgOrCfg from cfg0", eVarSaveDwgOrCfg, Op::Get, kCfg0 | kCfg1, 1, 20, {{}, 20, 30, {}}},
    {"get dwgOrCfg from cfg1", eVarSaveDwgOrCfg, Op::Get, kCfg1, 1, 30, {{}, {}, 30, {}}},
    {"get cfgAlt", eVarSaveCfgAlt, Op::Get, kCfg0 | kCfg1, 1, 30, {{}, 20, 30, {}}},
    {"get object", eVarSaveObject, Op::Get, kDwg | kObj, 1, 40, {10, {}, {}, 40}},
    {"get object missing", eVarSaveObject, Op::Get, kDwg, 0, {}, {10, {}, {}, {}}},
    {"get dwgAndCfg, only in cfg", eVarSaveDwgAndCfg, Op::Get, kCfg0, 0, {}, {{}, 20, {}, {}}},
    {"get dwgAndCfg", eVarSaveDwgAndCfg, Op::Get, kDwg | kCfg0, 1, 10, {10, 20, {}, {}}},
    {"get other type", kOther, Op::Get, kDwg | kCfg0 | kObj, 0, {}, {10, 20, {}, 40}},
    // set never creates
    {"set dwg", eVarSaveDwg, Op::Set, kDwg | kCfg0, 1, {}, {99, 20, {}, {}}},
    {"set dwg missing", eVarSaveDwg, Op::Set, kCfg0, 0, {}, {{}, 20, {}, {}}},
    {"set cfg", eVarSaveCfg, Op::Set, kCfg0, 1, {}, {{}, 99, {}, {}}},
    {"set cfg missing", eVarSaveCfg, Op::Set, kNone, 0, {}, {}},
    {"set dwgOrCfg to dwg", eVarSaveDwgOrCfg, Op::Set, kDwg | kCfg0, 1, {}, {99, 20, {}, {}}},
    {"set dwgOrCfg to cfg0", eVarSaveDwgOrCfg, Op::Set, kCfg0 | kCfg1, 1, {}, {{}, 99, 30, {}}},
    {"set dwgOrCfg to cfg1", eVarSaveDwgOrCfg, Op::Set, kCfg1, 1, {}, {{}, {}, 99, {}}},
    {"set dwgOrCfg missing", eVarSaveDwgOrCfg, Op::Set, kNone, 0, {}, {}},
    {"set cfgAlt", eVarSaveCfgAlt, Op::Set, kCfg1, 1, {}, {{}, {}, 99, {}}},
    {"set object", eVarSaveObject, Op::Set, kObj, 1, {}, {{}, {}, {}, 99}},
    {"set object missing", eVarSaveObject, Op::Set, kDwg, 0, {}, {10, {}, {}, {}}},
    {"set dwgAndCfg", eVarSaveDwgAndCfg, Op::Set, kDwg | kCfg0, 1, {}, {99, 99, {}, {}}},
    {"set dwgAndCfg, not in cfg", eVarSaveDwgAndCfg, Op::Set, kDwg, 0, {}, {99, {}, {}, {}}},
    {"set other type", kOther, Op::Set, kDwg | kObj, 0, {}, {10, {}, {}, 40}},
    // make creates, or keeps what exists
    {"make dwg", eVarSaveDwg, Op::Make, kNone, 2, {}, {99, {}, {}, {}}},
    {"make dwg existing", eVarSaveDwg, Op::Make, kDwg, 1, {}, {10, {}, {}, {}}},
    {"make cfg", eVarSaveCfg, Op::Make, kNone, 2, {}, {{}, 99, {}, {}}},
    {"make cfg existing", eVarSaveCfg, Op::Make, kCfg0, 1, {}, {{}, 20, {}, {}}},
    {"make dwgOrCfg", eVarSaveDwgOrCfg, Op::Make, kNone, 0, {}, {}},
    {"make cfgAlt", eVarSaveCfgAlt, Op::Make, kNone, 2, {}, {{}, {}, 99, {}}},
    {"make object", eVarSaveObject, Op::Make, kNone, 2, {}, {{}, {}, {}, 99}},
    {"make object existing", eVarSaveObject, Op::Make, kObj, 1, {}, {{}, {}, {}, 40}},
    {"make dwgAndCfg", eVarSaveDwgAndCfg, Op::Make, kNone, 2, {}, {99, 99, {}, {}}},
    {"make dwgAndCfg seeded by cfg", eVarSaveDwgAndCfg, Op::Make, kCfg0, 2, {}, {20, 20, {}, {}}},
    {"make dwgAndCfg existing", eVarSaveDwgAndCfg, Op::Make, kDwg | kCfg0, 1, {}, {10, 20, {}, {}}},
    {"make other type", kOther, Op::Make, kNone, 0, {}, {}},
    // make_set
    {"make_set dwg existing", eVarSaveDwg, Op::MakeSet, kDwg, 1, {}, {99, {}, {}, {}}},
    {"make_set dwg missing", eVarSaveDwg, Op::MakeSet, kNone, 2, {}, {99, {}, {}, {}}},
    {"make_set cfg existing", eVarSaveCfg, Op::MakeSet, kCfg0, 1, {}, {{}, 99, {}, {}}},
    {"make_set object existing", eVarSaveObject, Op::MakeSet, kObj, 1, {}, {{}, {}, {}, 99}},
    {"make_set dwgOrCfg", eVarSaveDwgOrCfg, Op::MakeSet, kDwg, 0, {}, {10, {}, {}, {}}},
    {"make_set dwgAndCfg existing", eVarSaveDwgAndCfg, Op::MakeSet, kDwg | kCfg0, 1, {}, {99, 99, {}, {}}},
};

}  // namespace

TEST_F(QeNtarVarsTest, EverySaveTypeByOperation)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        // The name is built from the label and the line object is new, so entries left by earlier
        // cases cannot help or disturb this one. Labels must stay unique, also when case is
        // ignored.
        const CString name = CString(L"V_") + CString(c.label);
        const AcDbObjectId obj = addLine();
        if (c.preset & kDwg) {
            // The 2 proves that the preset was created now. A 1 would mean that the name was
            // already taken, for example by a second case with the same label. The ASSERT then
            // ends the whole test, not just this case.
            ASSERT_EQ(vars->make(name, 10, eVarSaveDwg), 2);
        }
        if (c.preset & kCfg0) {
            // cfg() takes the store as an argument, so each of the two can be seeded without going
            // through the save types under test.
            ASSERT_EQ(cfg()->make(name, 20, kS0), 2);
        }
        if (c.preset & kCfg1) {
            ASSERT_EQ(cfg()->make(name, 30, kS1), 2);
        }
        if (c.preset & kObj) {
            ASSERT_EQ(vars->make(name, 40, eVarSaveObject, obj), 2);
        }
        // The object store needs an object to work on, the drawing and configuration types get a
        // null id. kOther gets the real object too, so that its refusal cannot be put down to a
        // missing id.
        const AcDbObjectId id = c.type == eVarSaveObject || c.type == kOther ? obj : AcDbObjectId::kNull;
        // -1 is none of the results in the table, so it cannot be mistaken for an answer of the
        // store.
        int result = -1;
        int value = -1;
        switch (c.op) {
        case Op::Get:
            result = vars->get(name, value, c.type, id) ? 1 : 0;
            // When the read should fail the case has no value, and what the call leaves in the
            // variable is not checked.
            if (c.got) {
                EXPECT_EQ(value, *c.got);
            }
            break;
        case Op::Set: result = vars->set(name, 99, c.type, id) ? 1 : 0; break;
        case Op::Make: result = vars->make(name, 99, c.type, id); break;
        case Op::MakeSet: result = vars->make_set(name, 99, c.type, id); break;
        }
        EXPECT_EQ(result, c.result);
        // Read back after a get as well: there the expected state equals the preset, which shows
        // that reading changed no value.
        const State after{drawingInt(name), cfgInt(name, kS0), cfgInt(name, kS1), objectInt(obj, name)};
        EXPECT_EQ(after, c.after);
    }
}

// The typed getters hand back the caller's default when the variable is missing or holds another
// kind. A caller cannot tell that from a stored value that happens to equal the default.
TEST_F(QeNtarVarsTest, TypedGettersAndDefaults)
{
    // The extreme values come back like any other default; they are not taken as a sign that no
    // default was given.
    EXPECT_EQ(vars->getInt(L"missing", eVarSaveDwg, INT_MAX), INT_MAX);
    EXPECT_EQ(vars->getInt(L"missing", eVarSaveDwg, 7), 7);
    EXPECT_EQ(vars->getDouble(L"missing", eVarSaveDwg, DBL_MAX), DBL_MAX);
    // A null default is allowed and gives an empty string.
    EXPECT_EQ(vars->getString(L"missing", eVarSaveDwg, nullptr), CString());
    EXPECT_EQ(vars->getString(L"missing", eVarSaveDwg, L"def"), CString(L"def"));
    EXPECT_TRUE(vars->getBool(L"missing", eVarSaveDwg, true));

    ASSERT_EQ(vars->make(L"I", 12, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"D", 2.5, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"S", CString(L"text"), eVarSaveDwg), 2);
    ASSERT_EQ(vars->makeBool(L"B", false, eVarSaveDwg), 2);
    // 1 and not 2, because B was made as false in the line before and now just changes its value.
    EXPECT_EQ(vars->makeSetBool(L"B", true, eVarSaveDwg), 1);
    EXPECT_EQ(vars->getInt(L"I", eVarSaveDwg, 0), 12);
    EXPECT_EQ(vars->getDouble(L"D", eVarSaveDwg, 0.0), 2.5);
    EXPECT_EQ(vars->getString(L"S", eVarSaveDwg, nullptr), CString(L"text"));
    EXPECT_TRUE(vars->getBool(L"B", eVarSaveDwg, false));
    // true is stored as the integer 1, so the integer reader sees it as well.
    EXPECT_EQ(drawingInt(L"B"), 1);

    // Another kind under the same name counts as not found.
    EXPECT_EQ(vars->getInt(L"S", eVarSaveDwg, -1), -1);
    EXPECT_EQ(vars->getDouble(L"I", eVarSaveDwg, -1.0), -1.0);
    // set overwrites the record whatever it held.
    EXPECT_TRUE(vars->set(L"S", 5, eVarSaveDwg));
    // The text is gone once the integer has been written, so the string getter now falls back to
    // its default.
    EXPECT_EQ(vars->getString(L"S", eVarSaveDwg, L"none"), CString(L"none"));
    EXPECT_EQ(drawingInt(L"S"), 5);
    // Names compare ignoring case.
    EXPECT_EQ(vars->getInt(L"i", eVarSaveDwg, 0), 12);
}

// The buffer form takes the size in characters, terminator included. Text that does not fit is cut
// and the call still returns true, so the result alone does not tell a caller about lost
// characters.
TEST_F(QeNtarVarsTest, ReadingIntoABuffer)
{
    ASSERT_EQ(vars->make(L"S", CString(L"sechs6"), eVarSaveDwg), 2);
    wchar_t buffer[8];
    // Filled with a marker, so that a write past the given size shows up.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_TRUE(vars->get(L"S", buffer, 4, eVarSaveDwg));
    // Size 4 has room for three characters and the terminator, so sechs6 is cut to sec. Index 4 is
    // the first element outside that size and must keep its marker.
    EXPECT_STREQ(buffer, L"sec");
    EXPECT_EQ(buffer[4], L'#');
    EXPECT_FALSE(vars->get(L"missing", buffer, 8, eVarSaveDwg));
    // A missing variable empties the buffer, so text from an earlier read does not remain in it.
    EXPECT_STREQ(buffer, L"");
    buffer[0] = L'#';
    // Size 0 has no room even for a terminator: the call succeeds but leaves the buffer alone.
    EXPECT_TRUE(vars->get(L"S", buffer, 0, eVarSaveDwg));
    EXPECT_EQ(buffer[0], L'#');
}

// Puts a dictionary under a variable's name to show how the calls treat an entry of a foreign
// class: get and set refuse it, while a typed make replaces it.
TEST_F(QeNtarVarsTest, EntryThatIsNoXrecord)
{
    vars->getInt(L"any", eVarSaveDwg, 0);  // makes the variables dictionary
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, varsDictId(), AcDb::kForWrite), Acad::eOk);
    auto* other = new AcDbDictionary;
    AcDbObjectId otherId;
    // From here on the database owns the new dictionary, so it is closed and not deleted.
    ASSERT_EQ(dict->setAt(L"V", other, otherId), Acad::eOk);
    // Both objects are open for write. They have to be closed before the store can open them again
    // in the calls below.
    other->close();
    dict->close();

    int value = 0;
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveDwg));
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveDwgOrCfg));  // no fallback
    EXPECT_FALSE(vars->set(L"V", 3, eVarSaveDwg));
    // Typed make replaces it.
    EXPECT_EQ(vars->make(L"V", 4, eVarSaveDwg), 1);
    EXPECT_EQ(drawingInt(L"V"), 4);
    // The replaced object is erased, not just taken out of the dictionary, so its old id opens
    // with eWasErased.
    AcDbObject* old = nullptr;
    EXPECT_EQ(acdbOpenObject(old, otherId, AcDb::kForRead), Acad::eWasErased);
    // A container make keeps any existing entry.
    QeNtarTestContainer c;
    // The entry is by now the integer record made above. It counts as existing although it holds
    // no container.
    EXPECT_EQ(vars->make(L"V", c, eVarSaveDwg), 1);
}

// Lets one document lock fail per call and then checks which places changed. V is in the drawing
// as 10 and in store 0 as 20, so a fallback to the configuration shows in the result.
TEST_F(QeNtarVarsTest, DocumentLockFailure)
{
    ASSERT_EQ(vars->make(L"V", 10, eVarSaveDwg), 2);
    ASSERT_EQ(cfg()->make(L"V", 20, kS0), 2);
    const AcDbObjectId obj = addLine();
    ASSERT_EQ(vars->make(L"O", 40, eVarSaveObject, obj), 2);
    int value = 0;
    struct Step {
        const char* label;
        // Kept as a function because the failure has to be armed before the call runs.
        std::function<bool()> call;
        bool expected;
    };
    const Step steps[] = {
        {"get dwg", [&] { return vars->get(L"V", value, eVarSaveDwg); }, false},
        // The lock's status is never key-not-found: no configuration fallback with a database.
        {"get dwgOrCfg", [&] { return vars->get(L"V", value, eVarSaveDwgOrCfg); }, false},
        {"set dwg", [&] { return vars->set(L"V", 11, eVarSaveDwg); }, false},
        // set with dwgOrCfg falls back on any failure.
        {"set dwgOrCfg", [&] { return vars->set(L"V", 21, eVarSaveDwgOrCfg); }, true},
        {"make dwg", [&] { return vars->make(L"W", 1, eVarSaveDwg) != 0; }, false},
        {"get object", [&] { return vars->get(L"O", value, eVarSaveObject, obj); }, false},
        {"listVars", [&] {
             CStringList list;
             return vars->listVars(L"*", 0, list);
         }, false},
    };
    for (const Step& s : steps) {
        // Arming and clearing surround each step, so a failure that a step did not use up cannot
        // reach the next step or the checks after the loop.
        qenacad::failDocumentLocks(Acad::eLockViolation, 1);
        EXPECT_EQ(s.call(), s.expected) << s.label;
        qenacad::clearDocumentLockFailures();
    }
    EXPECT_EQ(drawingInt(L"V"), 10);
    // The 21 comes from the dwgOrCfg step: its lock on the drawing failed, so the value replaced
    // the 20 in store 0 while the drawing kept its 10.
    EXPECT_EQ(cfgInt(L"V", kS0), 21);
    EXPECT_EQ(drawingInt(L"W"), std::nullopt);

    // reset of an object with a failed lock: success, nothing erased.
    qenacad::failDocumentLocks(Acad::eLockViolation, 1);
    EXPECT_TRUE(vars->reset(obj));
    EXPECT_EQ(objectInt(obj, L"O"), 40);
    // reset of the drawing with a failed lock keeps the drawing's variables.
    qenacad::failDocumentLocks(Acad::eLockViolation, 1);
    EXPECT_TRUE(vars->reset(false));
    EXPECT_EQ(drawingInt(L"V"), 10);
    // The configuration part of the reset still ran. After a call that reported success the
    // drawing has its 10 and store 0 has nothing.
    EXPECT_EQ(cfgInt(L"V", kS0), std::nullopt);
}

// When setAt fails with eHandleInUse the store tries once more. One injected failure is survived
// and gives 2, two in a row use up both attempts and give 0.
TEST_F(QeNtarVarsTest, HandleInUseIsRetriedOnce)
{
    // Both dictionaries have to exist before a fault is armed. Otherwise the setAt that inserts a
    // dictionary would use up the failure meant for the entry.
    vars->getInt(L"any", eVarSaveDwg, 0);  // the variables dictionary exists
    const AcDbObjectId obj = addLine();
    vars->make(L"first", 1, eVarSaveObject, obj);  // and the object's
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
    EXPECT_EQ(vars->make(L"A", 1, eVarSaveDwg), 2);
    EXPECT_EQ(drawingInt(L"A"), 1);
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
    EXPECT_EQ(vars->make(L"B", 2, eVarSaveObject, obj), 2);
    EXPECT_EQ(objectInt(obj, L"B"), 2);
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 2);
    EXPECT_EQ(vars->make(L"C", 3, eVarSaveDwg), 0);
    EXPECT_EQ(drawingInt(L"C"), std::nullopt);
    // Another status is not retried. Just one failure is armed, so a second attempt would have
    // succeeded and make would not return 0.
    AcDbFaultInjection::failSetAt(Acad::eInvalidKey, 1);
    EXPECT_EQ(vars->make(L"D", 3, eVarSaveDwg), 0);
    // The fault is used up and the failed call left no entry, so the same name counts as new.
    EXPECT_EQ(vars->make(L"D", 3, eVarSaveDwg), 2);
}

// An entry that exists but cannot be opened is a failure and not a missing variable, so it leads
// neither to the fallback nor to a new record.
TEST_F(QeNtarVarsTest, FailedOpenOfTheEntry)
{
    ASSERT_EQ(vars->make(L"V", 10, eVarSaveDwg), 2);
    ASSERT_EQ(cfg()->make(L"V", 20, kS0), 2);
    // The fault is bound to this id, so opening the dictionary still works and just the entry
    // itself fails.
    const AcDbObjectId entry = entryOf(varsDictId(), L"V");
    int value = 0;
    AcDbFaultInjection::failOpen(entry, Acad::eWasOpenForWrite, 1);
    // Store 0 holds 20 under the same name. A fallback would have returned true.
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveDwgOrCfg));
    AcDbFaultInjection::failOpen(entry, Acad::eWasOpenForWrite, 1);
    EXPECT_EQ(vars->make(L"V", 1, eVarSaveDwg), 0);
    // With the faults used up the drawing is read again. The 10 shows that the failed make did not
    // overwrite it.
    EXPECT_TRUE(vars->get(L"V", value, eVarSaveDwgOrCfg));
    EXPECT_EQ(value, 10);
}

// With no database, get and set of the drawing type go to the configuration, while make and
// dwgAndCfg fail. A successful get of a drawing variable is therefore no proof that a drawing is
// open.
TEST_F(QeNtarVarsTest, WithoutAnyDatabase)
{
    closeAllDocuments();
    ASSERT_EQ(GetQeNtarVarsPtr()->GetDatabase(), nullptr);
    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(vars->openDict(dict, AcDb::kForRead), Acad::eNotApplicable);
    ASSERT_EQ(cfg()->make(L"V", 20, kS0), 2);
    // V is in store 0 alone and W in store 1 alone, so the reads below show that both stores are
    // searched.
    ASSERT_EQ(cfg()->make(L"W", 30, kS1), 2);
    int value = 0;
    // The drawing store falls back on the configuration.
    EXPECT_TRUE(vars->get(L"V", value, eVarSaveDwg));
    EXPECT_EQ(value, 20);
    EXPECT_TRUE(vars->get(L"W", value, eVarSaveDwgOrCfg));
    EXPECT_EQ(value, 30);
    // Store 0 does hold V, but dwgAndCfg does not take the fallback.
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveDwgAndCfg));
    EXPECT_TRUE(vars->set(L"W", 31, eVarSaveDwg));
    // The value is changed where it was found, in store 1, and not put into store 0.
    EXPECT_EQ(cfgInt(L"W", kS1), 31);
    EXPECT_EQ(vars->make(L"X", 1, eVarSaveDwg), 0);
    EXPECT_TRUE(vars->reset(false));
}

// Pins the stored form: integers under 90, doubles under 140, text under 300 in segments of at
// most 127 characters, and containers with their version under 90 ahead of their own data.
// Drawings keep these records, so a changed layout also concerns files saved before.
TEST_F(QeNtarVarsTest, RecordLayouts)
{
    ASSERT_EQ(vars->make(L"I", -7, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"D", 0.25, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"S127", CString(L'a', 127), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"S128", CString(L'b', 128), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"S300", CString(L'c', 300), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Empty", CString(), eVarSaveDwg), 2);
    QeNtarTestContainer c(3, 42, L"seven");
    ASSERT_EQ(vars->make(L"C", c, eVarSaveDwg), 2);
    QeNtarTestContainer nothing(5);
    // The container adds no data of its own, yet its version is still written: the record is the
    // single element 90 with 5.
    nothing.writeNothing = true;
    ASSERT_EQ(vars->make(L"N", nothing, eVarSaveDwg), 2);

    // Turns a record into pairs of group code and value. The values are copied into strings
    // because the chain is held by a local wrapper.
    const auto layout = [&](const wchar_t* name) {
        RESBUFCLASS chain(chainOf(entryOf(varsDictId(), name)));
        std::vector<std::pair<short, std::wstring>> out;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
            std::wstring v;
            // Every code other than 90 and 140 is read as text here. A record with another numeric
            // code needs its own case, or a number would be used as a string pointer.
            switch (rb->restype) {
            case 90: v = std::to_wstring(rb->resval.rlong); break;
            // std::to_wstring prints six decimals, hence 0.250000 for the stored 0.25.
            case 140: v = std::to_wstring(rb->resval.rreal); break;
            default: v = std::to_wstring(std::wcslen(rb->resval.rstring)); break;  // text length
            }
            out.emplace_back(rb->restype, v);
        }
        return out;
    };
    using L = std::vector<std::pair<short, std::wstring>>;
    EXPECT_EQ(layout(L"I"), (L{{90, L"-7"}}));
    EXPECT_EQ(layout(L"D"), (L{{140, L"0.250000"}}));
    EXPECT_EQ(layout(L"S127"), (L{{300, L"127"}}));
    // 128 is the shortest length that needs a second segment, 127 + 1. The 300 characters below
    // become 127 + 127 + 46.
    EXPECT_EQ(layout(L"S128"), (L{{300, L"127"}, {300, L"1"}}));
    EXPECT_EQ(layout(L"S300"), (L{{300, L"127"}, {300, L"127"}, {300, L"46"}}));
    // An empty text still gets one element.
    EXPECT_EQ(layout(L"Empty"), (L{{300, L"0"}}));
    EXPECT_EQ(layout(L"C"), (L{{90, L"3"}, {90, L"42"}, {1, L"5"}}));
    EXPECT_EQ(layout(L"N"), (L{{90, L"5"}}));
    EXPECT_EQ(vars->getString(L"S300", eVarSaveDwg, nullptr), CString(L'c', 300));
}

// A text can also lie in one element that is longer than 127 characters. The reader must take each
// element at its full length and not rely on the limit that make keeps.
TEST_F(QeNtarVarsTest, LongSingleSegmentStringsReadWhole)
{
    vars->getInt(L"any", eVarSaveDwg, 0);
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, varsDictId(), AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbXrecord;
    const std::wstring text(400, L'q');
    // The constructor keeps the 400 characters in one element. Add would split them under code
    // 300, and the test would then check the usual layout.
    RESBUFCLASS chain(300, text.c_str());
    record->setFromRbChain(chain);
    AcDbObjectId id;
    ASSERT_EQ(dict->setAt(L"OLD", record, id), Acad::eOk);
    record->close();
    dict->close();
    EXPECT_EQ(vars->getString(L"OLD", eVarSaveDwg, nullptr), CString(text.c_str()));
}

// Containers can live in the drawing and on objects but not in the configuration, so the save
// types that involve the configuration report failure for them.
TEST_F(QeNtarVarsTest, Containers)
{
    QeNtarTestContainer c(3, 42, L"seven");
    QeNtarTestContainer read(9);
    EXPECT_FALSE(vars->get(L"C", read, eVarSaveDwg));
    EXPECT_FALSE(vars->set(L"C", c, eVarSaveDwg));  // set does not create in the drawing
    EXPECT_EQ(vars->make(L"C", c, eVarSaveDwgOrCfg), 0);
    EXPECT_EQ(vars->make(L"C", c, eVarSaveCfg), 0);
    ASSERT_EQ(vars->make(L"C", c, eVarSaveDwg), 2);
    ASSERT_TRUE(vars->get(L"C", read, eVarSaveDwg));
    // Two versions are kept apart: reading takes 3 from the record as the stored version, while
    // the 9 given to the constructor stays the current one.
    EXPECT_EQ(read.storedVersion(), 3);
    EXPECT_EQ(read.currentVersion(), 9);
    EXPECT_EQ(read.number, 42);
    EXPECT_EQ(read.text, CString(L"seven"));
    // Refused although the drawing holds C: for containers dwgOrCfg does not even read the
    // drawing.
    EXPECT_FALSE(vars->get(L"C", read, eVarSaveDwgOrCfg));

    c.number = 43;
    // Drawing written, the configuration takes no containers.
    EXPECT_FALSE(vars->set(L"C", c, eVarSaveDwgAndCfg));
    ASSERT_TRUE(vars->get(L"C", read, eVarSaveDwg));
    // The false above does not mean that nothing happened, the 43 had already reached the drawing.
    EXPECT_EQ(read.number, 43);
    EXPECT_EQ(vars->make_set(L"C", QeNtarTestContainer(4, 44, L"x"), eVarSaveDwg), 1);
    ASSERT_TRUE(vars->get(L"C", read, eVarSaveDwg));
    EXPECT_EQ(read.storedVersion(), 4);

    // Object form of set creates the record.
    const AcDbObjectId obj = addLine();
    EXPECT_TRUE(vars->set(L"OC", c, eVarSaveObject, obj));
    ASSERT_TRUE(vars->get(L"OC", read, eVarSaveObject, obj));
    EXPECT_EQ(read.number, 43);
    EXPECT_FALSE(vars->set(L"OI", 5, eVarSaveObject, obj));  // typed forms do not
}

TEST_F(QeNtarVarsTest, ContainerVersionIsRead16Bit)
{
    QeNtarTestContainer c(70000, 1, L"a");
    ASSERT_EQ(vars->make(L"C", c, eVarSaveDwg), 2);
    // The full 70000 is in the record, so the upper bits are lost on reading and not on writing.
    EXPECT_EQ(drawingInt(L"C"), 70000);
    QeNtarTestContainer read;
    ASSERT_TRUE(vars->get(L"C", read, eVarSaveDwg));
    // 70000 - 65536 = 4464. A version that needs more than 16 bits does not come back as it was
    // written.
    EXPECT_EQ(read.storedVersion(), 4464);
}

// Asking for a missing variable creates the drawing's variables dictionary, but no entry in it.
// Other tests here use such a read to have the dictionary in place early.
TEST_F(QeNtarVarsTest, DrawingStoreDictionaries)
{
    EXPECT_TRUE(varsDictId().isNull());
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), -1);
    ASSERT_FALSE(varsDictId().isNull());
    EXPECT_EQ(entryCount(varsDictId()), 0);
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(vars->openDict(dict, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(dict->objectId(), varsDictId());
    // openDict returns the dictionary open, and closing it is up to the caller.
    dict->close();
}

// On an object, reading creates nothing as long as there is no extension dictionary. If there is
// one, reading adds the variables dictionary to it, and make adds whatever is absent.
TEST_F(QeNtarVarsTest, ObjectStoreDictionaries)
{
    const AcDbObjectId obj = addLine();
    int value = 0;
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveObject, obj));
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, obj, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(o->extensionDictionary().isNull());  // reading creates nothing
    o->close();

    EXPECT_EQ(vars->make(L"V", 5, eVarSaveObject, obj), 2);
    ASSERT_EQ(acdbOpenObject(o, obj, AcDb::kForRead), Acad::eOk);
    const AcDbObjectId xdict = o->extensionDictionary();
    o->close();
    ASSERT_FALSE(xdict.isNull());
    // Entries of a hard owner are protected from purging. Both levels need it, because the
    // variables dictionary is itself an entry of the extension dictionary.
    EXPECT_TRUE(hardOwning(xdict));
    const AcDbObjectId varsDict = objectVarsDictId(obj);
    ASSERT_FALSE(varsDict.isNull());
    EXPECT_TRUE(hardOwning(varsDict));

    // An extension dictionary without the variables dictionary gets one on reading.
    const AcDbObjectId other = addLine();
    ASSERT_EQ(acdbOpenObject(o, other, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(o->createExtensionDictionary(), Acad::eOk);
    o->close();
    EXPECT_FALSE(vars->get(L"V", value, eVarSaveObject, other));
    EXPECT_FALSE(objectVarsDictId(other).isNull());

    // The object forms with an open object.
    ASSERT_EQ(acdbOpenObject(o, obj, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(vars->get(L"V", value, o));
    EXPECT_EQ(value, 5);
    // The object is open for read, yet set works: the value is in a record of its own, and the
    // object itself is not modified.
    EXPECT_TRUE(vars->set(L"V", 6, o));
    EXPECT_EQ(vars->make(L"W", CString(L"w"), o), 2);
    o->close();
    EXPECT_EQ(objectInt(obj, L"V"), 6);

    EXPECT_TRUE(vars->reset(obj));
    EXPECT_EQ(objectInt(obj, L"V"), std::nullopt);
    // 2 shows that reset removed the entry and that the object can take variables again.
    EXPECT_EQ(vars->make(L"V", 7, eVarSaveObject, obj), 2);
}

// Saves values of each kind to a file, reads the file into a second database and looks them up
// there through a store bound to that database.
TEST_F(QeNtarVarsTest, EveryKindSurvivesSavingAndReading)
{
    const AcDbObjectId obj = addLine();
    ASSERT_EQ(vars->make(L"I", 123456, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"D", -0.125, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"S", CString(L'z', 300), eVarSaveDwg), 2);
    ASSERT_EQ(vars->makeBool(L"B", true, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"C", QeNtarTestContainer(2, 77, L"cont"), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"OI", 9, eVarSaveObject, obj), 2);
    ASSERT_EQ(vars->make(L"OC", QeNtarTestContainer(1, 5, L"obj"), eVarSaveObject, obj), 2);
    AcDbHandle handle;
    {
        AcDbObject* o = nullptr;
        ASSERT_EQ(acdbOpenObject(o, obj, AcDb::kForRead), Acad::eOk);
        // Object ids are not kept in a file, but handles are. The handle is what finds the same
        // line in the copy.
        o->getAcDbHandle(handle);
        o->close();
    }
    const std::wstring path = (qentest::testDir() / "vars.dwg").wstring();
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);

    // Built without default content, as readDwgFile requires, and without a tie to a document.
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDwgFile(path.c_str()), Acad::eOk);
    // Declared after the database it points to, so it is destroyed first.
    QENTARVARS store(&copy);
    EXPECT_EQ(store.GetDatabase(), &copy);
    EXPECT_EQ(store.getInt(L"I", eVarSaveDwg, 0), 123456);
    EXPECT_EQ(store.getDouble(L"D", eVarSaveDwg, 0), -0.125);
    EXPECT_EQ(store.getString(L"S", eVarSaveDwg, nullptr), CString(L'z', 300));
    EXPECT_TRUE(store.getBool(L"B", eVarSaveDwg, false));
    QeNtarTestContainer c;
    ASSERT_TRUE(store.get(L"C", c, eVarSaveDwg));
    EXPECT_EQ(c.storedVersion(), 2);
    EXPECT_EQ(c.number, 77);
    EXPECT_EQ(c.text, CString(L"cont"));
    AcDbObjectId copiedObj;
    // The false forbids creating an entry for an unknown handle, so a lost line makes the call
    // fail.
    ASSERT_EQ(copy.getAcDbObjectId(copiedObj, false, handle), Acad::eOk);
    int value = 0;
    EXPECT_TRUE(store.get(L"OI", value, eVarSaveObject, copiedObj));
    EXPECT_EQ(value, 9);
    ASSERT_TRUE(store.get(L"OC", c, eVarSaveObject, copiedObj));
    EXPECT_EQ(c.text, CString(L"obj"));
}

TEST(QeNtarVarsLibraryEntry, ProcessWideStoreLivesFromAttachToDetach)
{
    // The linked module's store, unbound.
    ASSERT_NE(GetQeNtarVarsPtr(), nullptr);

    // A copy of the module file has its own, made when it is loaded.
    const std::filesystem::path copy = qentest::testPath("HalvikVars_2k25x64.dbx");
    // The loader recognises a file it has already loaded and would hand back the same module. A
    // copy counts as a separate one with its own global state.
    std::filesystem::copy_file(QEN_HALVIK_MODULE, copy);
    void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using GetFn = QENTARVARS* (*)();
    // dlsym needs the mangled name, in which 16 is the length of the function's name and v stands
    // for no parameters. Renaming the function or giving it parameters makes this lookup return
    // null.
    auto get = reinterpret_cast<GetFn>(dlsym(module, "_Z16GetQeNtarVarsPtrv"));
    ASSERT_NE(get, nullptr);
    QENTARVARS* own = get();
    EXPECT_NE(own, nullptr);
    EXPECT_NE(own, GetQeNtarVarsPtr());
    // The pointer belongs to the module's store and must not be used after this.
    dlclose(module);
}

// Insulation thickness tables, kinds copied from a drawing file, and kinds wblock-cloned into
// another drawing.
#include "LayerPartTestSupport.h"

#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"
#include "corvex/project/qenIsoThicknessManager.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <qentest/TestEnv.h>

#include <memory>

namespace {

using InsulationThicknessTest = LayerPartTest;

// Five tables, of which three survive reading: Kaputt has three heads but only two values, and
// Ohne Werte has no Values leaf at all. Leer is kept, since no heads match no values. The values
// may be plain numbers or formulas in DN.
const char* const kTables = "Tabellen {\n"
                            "    Tabelle {\n"
                            "        Name=Typ A/B\n"
                            "        Header=20:50:100\n"
                            "        Values=10:DN/10+20:40\n"
                            "    }\n"
                            "    Tabelle {\n"
                            "        Name=Kaputt\n"
                            "        Header=20:50:100\n"
                            "        Values=10:20\n"
                            "    }\n"
                            "    Tabelle {\n"
                            "        Name=Ohne Werte\n"
                            "        Header=20\n"
                            "    }\n"
                            "    Tabelle {\n"
                            "        Name=Leer\n"
                            "        Header=\n"
                            "        Values=\n"
                            "    }\n"
                            "    Tabelle {\n"
                            "        Name=Dämmung 100%\n"
                            "        Header=100\n"
                            "        Values=DN\n"
                            "    }\n"
                            "}\n";

// Sizes are looked up against the heads 20:50:100. A size equal to a head stays in that head's
// column, 51 moves on to the column of 100, and 250 lies past the last head and takes the last
// column.
TEST_F(InsulationThicknessTest, TheColumnIsTheFirstWhoseHeadIsAtLeastTheSize)
{
    qenIsoThicknessManager* manager = qenIsoThicknessManager::instance();
    const CString path(qentest::writeFile("dicken.txt", kTables).wstring().c_str());
    ASSERT_TRUE(manager->readFromFile(path));
    const CStringList* names = nullptr;
    manager->getThicknessTypes(names);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->GetCount(), 3);  // three heads with two values, and a table without values, are skipped
    EXPECT_EQ(names->GetHead(), L"Typ A/B");
    EXPECT_EQ(names->GetTail(), L"Dämmung 100%");

    // At size 50 the formula DN/10+20 gives 5+20 = 25. DN is the size asked for and not the head
    // of its column: 12.345 under the head 100 gives 12.35, which also shows the rounding to two
    // decimals. A table answers to its alternate name as well, but case counts, so "typ a/b" finds
    // nothing.
    struct Case {
        const wchar_t* name;
        double size;
        int result;
        double thickness;
    } const cases[] = {
        {L"Typ A/B", 15, 1, 10},  {L"Typ A/B", 20, 1, 10},     {L"Typ A/B", 50, 1, 25},
        {L"Typ A/B", 51, 1, 40},  {L"Typ A/B", 250, 1, 40},    {L"Typ-A-B", 50, 1, 25},
        {L"typ a/b", 50, 0, -1},  {L"Kaputt", 50, 0, -1},      {L"Leer", 50, 0, -1},
        {L"Dämmung 100%", 12.345, 1, 12.35}, {L"Dämmung-100%", 80, 1, 80},
    };
    // The thickness is set back to -1 in each pass. The rows with result 0 thus prove that a
    // failed lookup leaves the caller's variable alone, and no value of an earlier row can slip
    // through.
    for (const Case& c : cases) {
        double thickness = -1;
        EXPECT_EQ(manager->calcThicknessFor(c.name, c.size, thickness), c.result) << CStringA(c.name).GetString();
        EXPECT_DOUBLE_EQ(thickness, c.thickness) << CStringA(c.name).GetString() << " " << c.size;
    }
    // "DN/10+20" at DN 100 in the middle column.
    double thickness = 0;
    // The three columns give 1, 100/10+20 = 30 and 3, so a lookup that is off by one column in
    // either direction shows up.
    ASSERT_TRUE(manager->readFromFile(CString(qentest::writeFile("dn.txt", "R {\n T {\n  Name=X\n  Header=50:100:200\n"
                                                                            "  Values=1:DN/10+20:3\n }\n}\n")
                                                      .wstring()
                                                      .c_str())));
    EXPECT_EQ(manager->calcThicknessFor(L"X", 100, thickness), 1);
    EXPECT_DOUBLE_EQ(thickness, 30);
    // A file that gives no tree keeps the tables.
    EXPECT_FALSE(manager->readFromFile(CString(qentest::writeFile("bad.txt", "not a tree {\n").wstring().c_str())));
    // A path that does not exist is refused like the broken tree above, and the tables read before
    // stay in place.
    EXPECT_FALSE(manager->readFromFile(L"C:\\missing.txt"));
    manager->getThicknessTypes(names);
    // One name is left: the second file replaced the tables of the first instead of adding to
    // them, and neither failed read emptied the list.
    ASSERT_EQ(names->GetCount(), 1);
    EXPECT_EQ(names->GetHead(), L"X");
}

TEST_F(InsulationThicknessTest, AlternateNamesKeepLettersDigitsAndTheListedCharacters)
{
    // Space, slash and dot each turn into one hyphen, so the length of the name does not change.
    EXPECT_EQ(qenIsoThicknessManager::alternateName(L"Typ A/B"), L"Typ-A-B");
    // Umlauts and the sharp s count as letters; comma and percent sign are among the characters
    // that stay.
    EXPECT_EQ(qenIsoThicknessManager::alternateName(L"äöüß,% x.y"), L"äöüß,%-x-y");
}

// Builds kinds in any database, the test drawing or a side drawing. The helpers close what they
// open before they return, because a later open for write fails while another opener still holds
// the object. The tests tell kinds of the same key apart by their lambda.
class InsulationCopyTest : public LayerPartTest {
protected:
    // A kind with a material and a linetype in the database.
    static AcDbObjectId makeKind(AcDbDatabase* in, const wchar_t* key, const wchar_t* material, double lambda)
    {
        const AcDbObjectId id = qenIsoManager::instance()->createNewIsoDictRec(in, key);
        EXPECT_FALSE(id.isNull());
        AcDbDictionary* materials = nullptr;
        EXPECT_EQ(in->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId materialId;
        // The entry is made only if the drawing lacks it, so kinds naming the same material share
        // one object.
        if (materials->getAt(material, materialId) != Acad::eOk) {
            auto* m = new AcDbMaterial();
            m->setName(material);
            EXPECT_EQ(materials->setAt(material, m, materialId), Acad::eOk);
            // After setAt the database owns the material, so it is closed here and never deleted.
            m->close();
        }
        materials->close();
        AcDbLinetypeTable* linetypes = nullptr;
        EXPECT_EQ(in->getLinetypeTable(linetypes, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId linetypeId;
        // The linetype has the same name for each kind. The second kind made in a side drawing
        // finds the record the first one added.
        if (linetypes->getAt(L"ISOLINIE", linetypeId) != Acad::eOk) {
            auto* lt = new AcDbLinetypeTableRecord();
            lt->setName(L"ISOLINIE");
            EXPECT_EQ(linetypes->add(linetypeId, lt), Acad::eOk);
            lt->close();
        }
        linetypes->close();
        qenIsoDictRec* kind = nullptr;
        EXPECT_EQ(acdbOpenObject(kind, id, AcDb::kForWrite), Acad::eOk);
        // The ids must belong to the same database as the kind, which holds because both were
        // looked up or added in it above.
        kind->setMaterialId(materialId);
        kind->setLinetypeId(linetypeId);
        kind->setLambda(lambda);
        kind->close();
        return id;
    }
    static double lambdaOf(AcDbObjectId id)
    {
        qenIsoDictRec* kind = nullptr;
        // A kind that cannot be opened, a null id included, gives -1. No test uses a negative
        // lambda, so a failed lookup ends as a plain mismatch.
        if (acdbOpenObject(kind, id, AcDb::kForRead) != Acad::eOk)
            return -1;
        const double lambda = kind->lambda();
        kind->close();
        return lambda;
    }
    // A side drawing saved under the name.
    static CString saveDrawing(AcDbDatabase& side, const char* name)
    {
        const CString path(qentest::testPath(name).wstring().c_str());
        EXPECT_EQ(side.saveAs(path), Acad::eOk);
        return path;
    }
};

TEST_F(InsulationCopyTest, KindsOfAFileReplaceThoseOfTheSameKeyWithTheirMaterials)
{
    // The side drawing lives only inside the lambda. It is destroyed before the load starts, so
    // the kinds can come from nowhere but the saved file.
    const CString path = [] {
        AcDbDatabase side(true, true);
        makeKind(&side, L"ISO", L"Mineralwolle", 0.035);
        makeKind(&side, L"NEU", L"Kautschuk", 0.04);
        return saveDrawing(side, "kinds.dwg");
    }();
    qenIsoManager* manager = qenIsoManager::instance();
    // The drawing's own ISO has 0.05 and the file's has 0.035, so the value read after loading
    // tells which of the two won.
    makeKind(db, L"ISO", L"Mineralwolle", 0.05);
    // The id is taken before loading, to compare it afterwards with the material the loaded kind
    // points to.
    AcDbObjectId ownMaterial;
    {
        AcDbDictionary* materials = nullptr;
        ASSERT_EQ(db->getMaterialDictionary(materials, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(materials->getAt(L"Mineralwolle", ownMaterial), Acad::eOk);
        materials->close();
    }
    ASSERT_TRUE(manager->loadIsoDictFromFile(path, db));

    // Both kinds are looked up by key after the load, so the test does not rely on a replaced kind
    // keeping its object id.
    const AcDbObjectId iso = manager->findIsoDictRec(L"ISO", db);
    const AcDbObjectId neu = manager->findIsoDictRec(L"NEU", db);
    EXPECT_DOUBLE_EQ(lambdaOf(iso), 0.035);
    EXPECT_DOUBLE_EQ(lambdaOf(neu), 0.04);
    for (const AcDbObjectId& id : {iso, neu}) {
        qenIsoDictRec* kind = nullptr;
        ASSERT_EQ(acdbOpenObject(kind, id, AcDb::kForRead), Acad::eOk);
        // The copied references must have been translated into this drawing. An id still belonging
        // to the file's database would be useless once that database is gone.
        EXPECT_EQ(kind->materialId().database(), db);
        EXPECT_EQ(kind->linetypeId().database(), db);
        const AcDbObjectId material = kind->materialId();
        kind->close();
        AcDbMaterial* m = nullptr;
        ASSERT_EQ(acdbOpenObject(m, material, AcDb::kForRead), Acad::eOk);
        if (id == iso) {
            EXPECT_EQ(material, ownMaterial);  // the drawing's material of that name is kept
        } else {
            // The drawing had no such material before, so it had to come along with the kind.
            EXPECT_STREQ(m->name(), L"Kautschuk");
        }
        m->close();
    }
}

TEST_F(InsulationCopyTest, AFileWithoutKindsCopiesNothingAndANonDrawingFails)
{
    const CString empty = [] {
        AcDbDatabase side(true, true);
        return saveDrawing(side, "empty.dwg");
    }();
    qenIsoManager* manager = qenIsoManager::instance();
    makeKind(db, L"ISO", L"Mineralwolle", 0.05);
    // A drawing without kinds is a success with nothing to do, and the ISO already present keeps
    // its 0.05.
    EXPECT_TRUE(manager->loadIsoDictFromFile(empty, db));
    EXPECT_DOUBLE_EQ(lambdaOf(manager->findIsoDictRec(L"ISO", db)), 0.05);
    // This file exists but is no drawing, the next path does not exist; both must give false.
    const CString text(qentest::writeFile("kinds.txt", "no drawing").wstring().c_str());
    EXPECT_FALSE(manager->loadIsoDictFromFile(text, db));
    EXPECT_FALSE(manager->loadIsoDictFromFile(L"C:\\missing.dwg", db));
}

TEST_F(InsulationCopyTest, WblockCloneGoesIntoTheDestinationsDictionaryByTheRule)
{
    const AcDbObjectId kind = makeKind(db, L"ISO", L"Mineralwolle", 0.035);
    AcDbDatabase target(true, true);
    const AcDbObjectId taken = makeKind(&target, L"ISO", L"Mineralwolle", 0.05);
    // Clones the kind into the target under the given rule and returns the id it was mapped to, or
    // null if the map has no pair for it. The named-objects dictionary is passed as owner, though
    // the clone has to end up among the target's kinds.
    const auto cloneWith = [&](AcDb::DuplicateRecordCloning rule) {
        AcDbObjectIdArray ids;
        ids.append(kind);
        AcDbIdMapping map;
        EXPECT_EQ(target.wblockCloneObjects(ids, target.namedObjectsDictionaryId(), map, rule), Acad::eOk);
        AcDbIdPair pair(kind, AcDbObjectId::kNull, false);
        return map.compute(pair) ? pair.value() : AcDbObjectId::kNull;
    };
    // Ignore maps to the kind the destination has.
    EXPECT_EQ(cloneWith(AcDb::kDrcIgnore), taken);
    EXPECT_DOUBLE_EQ(lambdaOf(taken), 0.05);
    // Mangling makes a name of its own.
    const AcDbObjectId mangled = cloneWith(AcDb::kDrcMangleName);
    ASSERT_FALSE(mangled.isNull());
    EXPECT_NE(mangled, taken);
    // The key ISO was taken in the target, so the clone is entered as $0$ISO and keeps its own
    // lambda of 0.035.
    EXPECT_EQ(qenIsoManager::instance()->getIsoStrId(mangled, &target), L"$0$ISO");
    EXPECT_DOUBLE_EQ(lambdaOf(mangled), 0.035);
    EXPECT_TRUE(namedEntry(L"$0$ISO", &target).isNull()) << "not entered in the named-objects dictionary";
}

}  // namespace

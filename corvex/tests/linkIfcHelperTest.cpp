// Linking the imported drawing: the external reference on the "@IFC" layer scaled by the
// drawing unit, detaching, and the storey table taken from the linked drawing.
#include "LayerPartTestSupport.h"

#include "corvex/ifcimport/linkIfcHelper.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbXrefGraph.h>

namespace {

// Fixture with helpers that read back what an import left in the drawing: storey names, report
// texts and block references.
class LinkIfcHelperTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        // The report classes must be registered before reportTexts() can open records by their
        // type.
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        LayerPartTest::SetUp();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, but this still runs, so an injected failure
        // cannot leak into the next test.
        AcDbFaultInjection::reset();
        LayerPartTest::TearDown();
    }

    qenGeschossManager* storeys = qenGeschossManager::instance();

    // The number padded to two digits serves as both abbreviation and dictionary key: 0 gives "00"
    // and 1 gives "01". Storeys with the same number in two drawings therefore have equal keys.
    static AcDbObjectId addStorey(AcDbDatabase* to, int number, const wchar_t* name, int height)
    {
        auto* storey = new qenGeschossRecord();
        CString key;
        key.Format(L"%.2d", number);
        storey->setLayerkuerzel(key);
        storey->setBezeichnung(name);
        storey->setHoehe(height);
        return qenGeschossManager::instance()->appendRec(key, storey, number, to);
    }

    // Keeps the order of getRecordIds(), so comparing with a list checks the order of the storeys
    // as well as their names.
    std::vector<CString> storeyNames(AcDbDatabase* of)
    {
        std::vector<CString> names;
        for (const AcDbObjectId& id : storeys->getRecordIds(of))
            names.push_back(storeys->getBezeichnung(id));
        return names;
    }

    // A drawing without a report dictionary gives an empty list, the same as one without reports.
    std::vector<CString> reportTexts()
    {
        std::vector<CString> texts;
        QenReportDict* reports = QenReportDict::getInstance(db, AcDb::kForRead);
        if (reports == nullptr)
            return texts;
        for (const AcDbObjectId& id : reports->reportIds()) {
            QenReportRecord* r = nullptr;
            if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk) {
                texts.push_back(r->text());
                r->close();
            }
        }
        reports->close();
        return texts;
    }

    // Opening with a typed pointer fails for entities of another class, so only block references
    // are collected. Each object opened here is closed again before the ids are returned.
    std::vector<AcDbObjectId> modelSpaceReferences()
    {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
        table->close();
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbBlockReference* r = nullptr;
            if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk) {
                ids.push_back(id);
                r->close();
            }
        }
        space->close();
        return ids;
    }
};

}  // namespace

TEST_F(LinkIfcHelperTest, TheReferenceIsScaledByTheDrawingUnitAndGoesOnTheIfcLayer)
{
    // With nothing attached there is nothing to detach, which is reported as false.
    EXPECT_FALSE(linkIfcHelper::detachAllXRefs(db));
    setLayerManagement(true);
    setLayerMask(L"<<GG>>_<<KKKK>>_<<MM>>");
    addRow(qenGewerkeManager::instance(), L"A", L"AR");
    addRow(qenMedienManager::instance(), L"$OHNE$", L"OM");
    addRow(qenKomponentenManager::instance(), L"@IFC", L"@IFC");
    // The first pass leaves the drawing unit untouched and expects a scale of 1.0; the second sets
    // 0.001 and expects that as the scale. The order matters, since the variable stays set. Each
    // pass links a file of its own name, because the block is named after the file and a name can
    // be attached only once.
    for (const double unit : {0.0, 0.001}) {
        if (unit > 0.0) {
            ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwg), 0);
        }
        const auto [blockId, text] =
            linkIfcHelper::linkDWGFromImportedIfcFile(db, CFilePath(unit > 0.0 ? L"C:\\Projekt\\Haus.dwg" : L"C:\\Projekt\\Alt.dwg"));
        ASSERT_FALSE(blockId.isNull());
        EXPECT_EQ(text, L"Die IFC-Datei wurde erfolgreich verkn\u00fcpft.");
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(block->isFromExternalReference());
        std::wstring blockName;
        block->getName(blockName);
        EXPECT_EQ(blockName, unit > 0.0 ? L"Haus" : L"Alt");
        AcDbObjectIdArray refs;
        block->getBlockReferenceIds(refs);
        block->close();
        ASSERT_EQ(refs.length(), 1);
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, refs[0], AcDb::kForRead), Acad::eOk);
        const double expected = unit > 0.0 ? unit : 1.0;
        EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, expected);
        EXPECT_DOUBLE_EQ(ref->scaleFactors().sz, expected);
        // The expected layer name is composed from the ids of the three rows added above, so the
        // check follows the same naming rules as the rest of the program; the literal check after
        // it pins the result.
        const AcDbObjectId trade = qenGewerkeManager::instance()->getAtDictkuerzel(L"A", db);
        const AcDbObjectId medium = qenMedienManager::instance()->getAtDictkuerzel(L"$OHNE$", db);
        const AcDbObjectId component = qenKomponentenManager::instance()->getAtDictkuerzel(L"@IFC", db);
        EXPECT_EQ(CString(ref->layer()), qenFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &component,
                                                                          &medium, true, false, db));
        EXPECT_EQ(CStringA(ref->layer()), "IFC");  // a special component key names its own layer
        ref->close();
    }
    // A second attach of the same name fails.
    const auto again = linkIfcHelper::linkDWGFromImportedIfcFile(db, CFilePath(L"C:\\Anders\\Haus.dwg"));
    // The folder differs, but the block name would again be "Haus". The failure shows as a null id
    // together with a message.
    EXPECT_TRUE(again.first.isNull());
    EXPECT_EQ(again.second, L"Could not attach XRef.");

    // One reference for each pass of the loop; the failed attach added none.
    ASSERT_EQ(modelSpaceReferences().size(), 2u);
    EXPECT_TRUE(linkIfcHelper::detachAllXRefs(db));
    EXPECT_TRUE(modelSpaceReferences().empty());
    AcDbXrefGraph graph;
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    // The one node left is the host drawing itself.
    EXPECT_EQ(graph.numNodes(), 1);
    EXPECT_FALSE(linkIfcHelper::detachAllXRefs(db));
}

TEST_F(LinkIfcHelperTest, StoreysOfTheLinkedDrawingReplaceTheTable)
{
    // The old storey has the same key, "00", as the first linked one, so the test also covers a
    // clash of keys.
    addStorey(db, 0, L"Alt", 2500);
    AcDbDatabase linked(true, true);
    addStorey(&linked, 0, L"KG", -2800);
    addStorey(&linked, 1, L"EG", 3000);
    {
        QENTARVARS linkedVars(&linked);
        ASSERT_GT(linkedVars.make_set(L"ERDGESCHOSSHOEHE", 120.0, eVarSaveDwg), 0);
    }
    // The host starts with 0.0, so the 120.0 read later can only come from the linked drawing.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ERDGESCHOSSHOEHE", 0.0, eVarSaveDwg), 0);

    // With 0 as the second argument the import writes no report; the same import with 1 further
    // down does.
    linkIfcHelper::importStoreysFromLink(&linked, 0);
    EXPECT_EQ(storeyNames(db), (std::vector<CString>{L"KG", L"EG"}));
    double ground = 0.0;
    EXPECT_TRUE(GetQeNtarVarsPtr()->get(L"ERDGESCHOSSHOEHE", ground, eVarSaveDwg));
    EXPECT_DOUBLE_EQ(ground, 120.0);
    int imported = 0;
    EXPECT_TRUE(GetQeNtarVarsPtr()->get(L"StoreyTableIsImported", imported, eVarSaveDwg));
    EXPECT_EQ(imported, 1);
    EXPECT_TRUE(reportTexts().empty());
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    // The name must not remain in the dictionary once the import is done.
    EXPECT_FALSE(nod->has(L"QEN_GESCHOSSE_DICT_REPLACED"));
    nod->close();

    // Importing again over a table that was already replaced must give the same two storeys, not
    // four.
    linkIfcHelper::importStoreysFromLink(&linked, 1);
    EXPECT_EQ(storeyNames(db), (std::vector<CString>{L"KG", L"EG"}));
    EXPECT_EQ(reportTexts(), (std::vector<CString>{L"Die Geschossdaten wurden aus der IFC-Datei \u00fcbernommen."}));
}

TEST_F(LinkIfcHelperTest, AFailedCopyKeepsTheOldTable)
{
    addStorey(db, 0, L"Alt", 2500);
    const CString failure = L"Die Geschosstabelle konnte nicht aus der verlinkten Datei \u00fcbernommen werden.";

    // A linked drawing without storeys.
    AcDbDatabase empty(true, true);
    // An empty source counts as a failure: the old table stays and the report says so.
    linkIfcHelper::importStoreysFromLink(&empty, 1);
    EXPECT_EQ(storeyNames(db), (std::vector<CString>{L"Alt"}));
    EXPECT_EQ(reportTexts(), (std::vector<CString>{failure}));

    // A storey that cannot be copied half way through.
    AcDbDatabase linked(true, true);
    addStorey(&linked, 0, L"KG", -2800);
    const AcDbObjectId second = addStorey(&linked, 1, L"EG", 3000);
    // Only the second storey fails to open, so the first can already be copied when the error
    // strikes. The copy function is called directly here to check its return value.
    AcDbFaultInjection::failOpen(second, Acad::eWasOpenForWrite, 100);
    EXPECT_FALSE(linkIfcHelper::copyStoreyDictionary(&linked, db, storeys));
    AcDbFaultInjection::reset();
    EXPECT_EQ(storeyNames(db), (std::vector<CString>{L"Alt"}));
    // No half table is left behind in the named-object dictionary.
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    int dictionaries = 0;
    std::unique_ptr<AcDbDictionaryIterator> it(nod->newIterator());
    // Entries whose names start with "*A" are counted as remains of an unfinished copy.
    for (; !it->done(); it->next())
        dictionaries += CString(it->name()).Left(2) == L"*A" ? 1 : 0;
    nod->close();
    EXPECT_EQ(dictionaries, 0);
}

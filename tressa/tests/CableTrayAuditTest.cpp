// The cable-tray audit: parameters against the ends, bends without angle, the older offset form,
// a missing catalogue record reported, and recovered from the saved set name and key.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDictionary.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

namespace {

// ID=KV is the key the last test expects back from storedPartDictStrId and in the message
// "material (ELEKTROKANAL_A/KV)", so text and expectations must change together.
constexpr const wchar_t* kCatalog =
    L"D {\n ID=KV\n Gewicht=7.85\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";

// Reaches setPartRecId for the tests. Taking the member's address through the derived class
// satisfies C++ access rules even for a protected member, and the resulting pointer can be applied
// to a plain qenDbCableTray. No PartAccess object is made and nothing is cast.
struct PartAccess : qenDbCableTray {
    static void setRecord(qenDbCableTray& tray, const AcDbObjectId& id) { (tray.*(&PartAccess::setPartRecId))(id); }
};

}  // namespace

class CableTrayAudit : public TressaTest {
protected:
    // The catalogue "KV" in the parts set "ELEKTROKANAL_A" of the drawing; its one record.
    AcDbObjectId catalogRecord()
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(root->setAt(L"ELEKTROKANAL_A", set, setId), Acad::eOk);
        root->close();
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
        // The set already hangs in the drawing and the dictionary goes into the set before the
        // nodes are read, so the record ids collected below belong to db.
        set->appendDict(dict, dict->getSetGroupName());
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(kCatalog)));
        dict->setFromNodes(nullptr, nullptr, node.get(), L"KabelKanalVariabel", L"");
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        dict->close();
        set->close();
        // A null id means the text gave no record; a test would then go on with a part that has no
        // material.
        return ids.empty() ? AcDbObjectId::kNull : ids.front();
    }

    // The part in model space, audited open for write when fixing; the status.
    Acad::ErrorStatus auditOf(std::unique_ptr<qenDbCableTray> made, AcDbAuditInfo& info, AcDbObjectId& id)
    {
        // The id is handed out before the audit, so the caller can reopen the part whatever the
        // audit returns. The part itself passes to the drawing here.
        id = addToModelSpace(made.release());
        AcDbObjectPointer<qenDbCableTray> tray(id, info.fixErrors() ? AcDb::kForWrite : AcDb::kForRead);
        EXPECT_EQ(tray.openStatus(), Acad::eOk);
        // The audit runs while the pointer still holds the part; the part is closed on return,
        // which lets callers open it again for read.
        return tray.openStatus() == Acad::eOk ? tray->audit(&info) : Acad::eNotOpenForRead;
    }
};

TEST_F(CableTrayAudit, ParametersFollowTheEndsAndUnrepairablePartsGo)
{
    // With a valid record the missing-material error stays out of the counts, leaving just the
    // fault each case plants.
    const AcDbObjectId record = catalogRecord();
    for (bool fix : {false, true}) {
        auto tray = straightTray(2000.0, 300.0, 60.0);
        PartAccess::setRecord(*tray, record);
        // Only the parameter is zeroed; the ends keep their width of 300, and that is the value
        // the repair must bring back. Without fixing, the error is counted once and the 0 stays.
        tray->setParameterDouble(2, 0.0);
        AcDbAuditInfo info(fix, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(tray), info, id), fix ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed);
        EXPECT_EQ(info.numErrors(), 1);
        EXPECT_EQ(info.numFixes(), fix ? 1 : 0);
        AcDbObjectPointer<qenDbCableTray> read(id, AcDb::kForRead);
        EXPECT_EQ(read->getParameterDouble(2), fix ? 300.0 : 0.0);
    }

    // A bend of half a degree is erased when fixing.
    auto bend = straightTray(2000.0);
    PartAccess::setRecord(*bend, record);
    bend->setBauteilTyp(eBogen);
    bend->setParameterDouble(15, 0.5);
    AcDbAuditInfo info(true, db);
    AcDbObjectId id;
    EXPECT_EQ(auditOf(std::move(bend), info, id), Acad::eFixedAllErrors);
    // The third argument allows erased objects to be opened. Without it the open would fail for
    // the very state this case wants to see.
    AcDbObjectPointer<qenDbCableTray> gone(id, AcDb::kForRead, true);
    ASSERT_EQ(gone.openStatus(), Acad::eOk);
    EXPECT_TRUE(gone->isErased());
}

TEST_F(CableTrayAudit, AnOffsetInTheOlderFormIsTurned)
{
    auto offset = straightTray(1000.0, 200.0, 60.0);
    PartAccess::setRecord(*offset, catalogRecord());
    offset->setBauteilTyp(eEtage);
    offset->setParameterDouble(5, 0.0);
    offset->setParameterDouble(6, 50.0);
    // Both axes are copied before the audit, because the part is moved away and its ends are
    // turned by the repair.
    const AcGeVector3d x0 = offset->getKanalAnschluss(0)->getXVec();
    const AcGeVector3d y0 = offset->getKanalAnschluss(0)->getYVec();
    AcDbAuditInfo info(true, db);
    AcDbObjectId id;
    EXPECT_EQ(auditOf(std::move(offset), info, id), Acad::eFixedAllErrors);
    AcDbObjectPointer<qenDbCableTray> read(id, AcDb::kForRead);
    for (int i = 0; i < 2; ++i) {
        // The section was made 200 wide and 60 high, so after the quarter turn width and height
        // have changed places at both ends.
        EXPECT_EQ(read->getKanalAnschluss(i)->getBreite(), 60.0);
        EXPECT_EQ(read->getKanalAnschluss(i)->getHoehe(), 200.0);
    }
    // The axes turn with the section: the old Y direction becomes X, with opposite signs at the
    // two ends, and the old X direction becomes Y at end 1.
    EXPECT_TRUE(read->getKanalAnschluss(0)->getXVec().isEqualTo(-y0));
    EXPECT_TRUE(read->getKanalAnschluss(1)->getXVec().isEqualTo(y0));
    EXPECT_TRUE(read->getKanalAnschluss(1)->getYVec().isEqualTo(x0));
    // The offset of 50 moves from parameter 6 to parameter 5, so its direction in space is kept
    // although the frames have turned.
    EXPECT_EQ(read->getParameterDouble(5), 50.0);
    EXPECT_EQ(read->getParameterDouble(6), 0.0);
}

TEST_F(CableTrayAudit, AMissingRecordIsReportedOrRecoveredFromTheSavedNames)
{
    // Without saved names: reported, not recoverable.
    for (auto [fix, tail] : {std::pair{false, L"material is missing "}, std::pair{true, L"material is missing  -> NOT recoverable"}}) {
        auto tray = straightTray(2000.0, 300.0, 60.0);
        // Read now because the tray is moved into auditOf below. The message prints the point
        // without decimals.
        const AcGePoint3d m = tray->getMittelpunkt();
        CString expected;
        expected.Format(L"%s at position %.f,%.f,%.f: %s", tray->bauteilTypString(eKabelKanal).GetString(), m.x, m.y,
                        m.z, tail);
        AcDbAuditInfo info(fix, db);
        AcDbObjectId id;
        // Fixing changes the wording but not the result: this part has no set name and key to
        // search by, so the error remains and no fix is counted.
        EXPECT_EQ(auditOf(std::move(tray), info, id), Acad::eLeftErrorsUnfixed);
        ASSERT_EQ(info.numMessages(), 1);
        EXPECT_EQ(std::wstring(info.message(0)), std::wstring(expected.GetString()));
        EXPECT_EQ(info.numErrors(), 1);
        EXPECT_EQ(info.numFixes(), 0);
    }

    // What else was found is counted beside the missing record.
    auto twoFaults = straightTray(2000.0, 300.0, 60.0);
    // No record is set either, so the zero width and the missing material make the two errors
    // expected below.
    twoFaults->setParameterDouble(2, 0.0);
    AcDbAuditInfo both(false, db);
    AcDbObjectId twoId;
    EXPECT_EQ(auditOf(std::move(twoFaults), both, twoId), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(both.numErrors(), 2);

    // A part saved with its record keeps the set name and key; with the record lost it finds it
    // again in its own drawing.
    const AcDbObjectId record = catalogRecord();
    auto tray = straightTray(2000.0, 300.0, 60.0);
    PartAccess::setRecord(*tray, record);
    addToModelSpace(tray.release());
    // Declared before the pointers that open objects in it, so those are destroyed, and their
    // objects closed, before the database goes.
    std::unique_ptr<AcDbDatabase> read = saveAndRead("audit.dwg");
    AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, read.get(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(space->newIterator(it), Acad::eOk);
    // The loop ends with the last id. The tray with the record was appended after the recordless
    // ones audited above, so it is the one found.
    AcDbObjectId trayId;
    for (; !it->done(); it->step())
        it->getEntityId(trayId);
    delete it;
    space.close();
    AcDbObjectPointer<qenDbCableTray> lost(trayId, AcDb::kForWrite);
    ASSERT_EQ(lost.openStatus(), Acad::eOk);
    EXPECT_EQ(lost->storedPartsSetName(), L"ELEKTROKANAL_A");
    EXPECT_EQ(lost->storedPartDictStrId(), L"KV");
    // Only the record id is cleared; the set name and key checked above stay and are what the
    // recovery searches with.
    PartAccess::setRecord(*lost.object(), AcDbObjectId::kNull);
    AcDbAuditInfo check(false, read.get());
    // The checking pass names the set and key but must not restore the id, so that the repairing
    // pass starts from the same loss.
    EXPECT_EQ(lost->audit(&check), Acad::eLeftErrorsUnfixed);
    EXPECT_NE(std::wstring(check.message(0)).find(L"material (ELEKTROKANAL_A/KV) is missing "), std::wstring::npos);
    AcDbAuditInfo repair(true, read.get());
    EXPECT_EQ(lost->audit(&repair), Acad::eFixedAllErrors);
    EXPECT_NE(std::wstring(repair.message(0)).find(L"missing material recovered"), std::wstring::npos);
    EXPECT_FALSE(lost->getPartRecId().isNull());
    // The same set and key also exist in db, so a non-null id alone would not show that the right
    // drawing was searched.
    EXPECT_EQ(lost->getPartRecId().database(), read.get()) << "the record of the part's own drawing";
}

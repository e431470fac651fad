#pragma once
// A building-services entity class as the trade modules derive one, and a document with the
// parts-data classes registered and helpers that build a parts set with one dictionary and one
// record and that add entities to model space.
#include "ProjectDataFixture.h"

#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>

#include <memory>

// Exposes the protected protocol; hands out a copy of the component data it was given.
class BaseObjTestEntity : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(BaseObjTestEntity);
    using qenDbBaseObject::getCadAttDefs;
    using qenDbBaseObject::setPartRecId;

    CString getName() const override { return m_name; }
    qenBauteildaten* getBauteilDaten(enBtDataGetBits) const override
    {
        return m_data ? new qenBauteildaten(*m_data) : nullptr;
    }

    CString m_name = L"Test component";
    std::unique_ptr<qenBauteildaten> m_data;
};

// The ids of one catalogue: parts set, dictionary and record.
struct BaseObjCatalogue {
    AcDbObjectId set;
    AcDbObjectId dict;
    AcDbObjectId record;
};

class BaseObjectTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        ProjectDataTest::SetUp();
        if (HasFatalFailure())
            return;
        qenDbBaseObject::rxInit();
        BaseObjTestEntity::rxInit();
        acrxBuildClassHierarchy();
    }

    // A parts set named setName with a two-level dictionary (manufacturer "Hst") holding one
    // record (levels 100 and 2, the given article text and connection descriptions).
    BaseObjCatalogue addCatalogue(const wchar_t* setName, qenPartsDataDictRecord* record = nullptr,
                                  AcDbDatabase* into = nullptr)
    {
        AcDbDatabase* target = into ? into : db;
        BaseObjCatalogue ids;
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(target, AcDb::kForWrite);
        EXPECT_NE(root, nullptr);
        if (root == nullptr)
            return ids;
        auto* set = new qenPartsSet();
        EXPECT_EQ(root->setAt(setName, set, ids.set), Acad::eOk);
        root->close();
        auto* dict = new TestPartsDataDict();
        dict->setIdentity(L"DICT1", L"SUB");
        dict->setTexts(L"Family", L"Hst", L"Group", L"");
        ids.dict = set->appendDict(dict, L"Valves");
        set->close();
        if (record == nullptr)
            record = new TestPartsDataRecord();
        record->setLevelValue(1, 100.0);
        record->setLevelValue(2, 2.0);
        record->setRecordText(L"ART-100");
        ids.record = dict->appendRec(record);
        record->close();
        dict->close();
        return ids;
    }

    // The entity appended to model space of the database and closed.
    AcDbObjectId addEntity(AcDbEntity* entity, AcDbDatabase* into = nullptr)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ((into ? into : db)->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
};

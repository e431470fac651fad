#pragma once
// A fresh document with its working database and the parts-data, parts-set, report and
// number-manager classes registered; a small parts-data family with two levels as the trade
// modules derive one; helpers to save and read the drawing and to hand-make records.
#include "corvex/annotation/QenPosNr.h"
#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/annotation/qenDbNumberManagerReactor.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A family with two levels, as a trade module derives one.
class TestPartsDataDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(TestPartsDataDict);
    TestPartsDataDict() { m_levelCount = 2; }

    void setIdentity(const CString& strId, const CString& subType)
    {
        assertWriteEnabled();
        m_strId = strId;
        m_subType = subType;
    }
    void setTexts(const CString& name, const CString& hstName, const CString& group1, const CString& ltext)
    {
        assertWriteEnabled();
        m_name = name;
        m_hstName = hstName;
        m_group1 = group1;
        m_ltextFormat = ltext;
    }
    void setPressures(double minPn, double maxPn, int dataCategory)
    {
        assertWriteEnabled();
        m_minPn = minPn;
        m_maxPn = maxPn;
        m_dataCategory = dataCategory;
    }
    void setL1Format(const CString& format)
    {
        assertWriteEnabled();
        m_levelFormats[0] = format;
    }
};

class TestPartsDataRecord : public qenPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(TestPartsDataRecord);
};

// Files only the host object's own fields: the part of a record before a class's own fields.
class ProjectBaseFields : public AcDbObject {
public:
    ProjectBaseFields() = default;
};

// A hand-made DWG record: the host object's fields, then what the test writes.
struct HandMadeRecord {
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
    HandMadeRecord()
    {
        ProjectBaseFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
    }
    AcDbDwgFiler* forReading()
    {
        filer.rewind();
        return &filer;
    }
};

class ProjectDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qenPartsDataDict::rxInit();
        qenPartsDataDictRecord::rxInit();
        TestPartsDataDict::rxInit();
        TestPartsDataRecord::rxInit();
        qenPartsSet::rxInit();
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        qenDbNumberManager::rxInit();
        qenDbNumberManagerReactor::rxInit();
        QenPosNr::rxInit();
        acrxBuildClassHierarchy();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        doc = acDocManager->curDocument();
        ASSERT_NE(doc, nullptr);
        db = doc->database();
    }

    void TearDown() override
    {
        while (AcApDocument* d = acDocManager->curDocument()) {
            while (d->myLockMode() != AcAp::kNotLocked)
                acDocManager->unlockDocument(d);
            ASSERT_EQ(acDocManager->closeDocument(d), Acad::eOk);
        }
    }

    // A new object of the drawing (not owned by anything), closed.
    AcDbObjectId addObject(AcDbObject* object, AcDbDatabase* into = nullptr)
    {
        AcDbObjectId id;
        EXPECT_EQ((into ? into : db)->addAcDbObject(id, object), Acad::eOk);
        object->close();
        return id;
    }

    // A line in model space, closed.
    AcDbObjectId addLine()
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        table->close();
        AcDbObjectId id;
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        space->close();
        return id;
    }

    // A record with the given levels appended to the open dictionary; answers its id.
    static AcDbObjectId appendRecord(qenPartsDataDict* dict, double l1, double l2)
    {
        auto* record = new TestPartsDataRecord();
        record->setLevelValue(1, l1);
        record->setLevelValue(2, l2);
        const AcDbObjectId id = dict->appendRec(record);
        EXPECT_FALSE(id.isNull());
        record->close();
        return id;
    }

    // The id of the entry under key in the named objects dictionary (null when missing).
    AcDbObjectId namedEntry(const wchar_t* key, AcDbDatabase* of = nullptr)
    {
        AcDbDictionary* nod = nullptr;
        if ((of ? of : db)->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        if (nod->getAt(key, id) != Acad::eOk)
            id.setNull();
        nod->close();
        return id;
    }

    // The drawing saved to a file and read into a new database.
    std::unique_ptr<AcDbDatabase> saveAndRead(const char* fileName = "drawing.dwg")
    {
        const std::wstring path = qentest::testPath(fileName).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // The object of the same handle in a database read from a file.
    static AcDbObjectId sameObjectIn(AcDbDatabase* other, AcDbObjectId id)
    {
        AcDbObjectId found;
        if (other->getAcDbObjectId(found, false, id.handle()) != Acad::eOk)
            found.setNull();
        return found;
    }

    AcApDocument* doc = nullptr;
    AcDbDatabase* db = nullptr;
};

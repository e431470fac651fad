#pragma once
// A fresh document with its working database and the parts-data, parts-set, report and
// number-manager classes registered; a small parts-data family with two levels as the trade
// modules derive one; helpers to save and read the drawing and to hand-make records.
#include "CorvexTestDocument.h"

#include "corvex/annotation/QenPosNr.h"
#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/annotation/qenDbNumberManagerReactor.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>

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
    void setLevelCount(int count)
    {
        assertWriteEnabled();
        m_levelCount = count;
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

// A hand-made DWG record: the host object's fields, then what the test writes.
struct HandMadeRecord {
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
    HandMadeRecord()
    {
        HostObjectFields base;
        EXPECT_EQ(base.dwgOutFields(&filer), Acad::eOk);
    }
    AcDbDwgFiler* forReading()
    {
        filer.rewind();
        return &filer;
    }
};

class ProjectDataTest : public CorvexDocumentTest {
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
        CorvexDocumentTest::SetUp();
    }

    // A line in model space, closed.
    AcDbObjectId addLine() { return addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))); }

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
};

/*
 * Prepares the state that the record classes and managers need around a test document. SetUp
 * registers the classes and resets the static settings of qenLayerKey before the base fixture
 * runs; TearDown resets those settings and the managers' cached selections before the base fixture
 * cleans up, so nothing leaks into the next test. Rows pass through a manager: it makes the
 * record, the test fills it, and appendRec stores it in the fixture's database. A derived fixture
 * that overrides SetUp or TearDown must still call these.
 */
#pragma once
// A fresh document with its working database for the project-structure tests: the record classes
// registered, helpers to add rows to the tables, to set drawing variables and to save and read
// the drawing back.
#include "CorvexTestDocument.h"

#include "corvex/project/qenAnlageRecord.h"
#include "corvex/project/qenDisciplineRecord.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/project/qenPlanartRecord.h"
#include "halvik/QENTARVARS.h"

inline AcCmColor indexColor(int index)
{
    AcCmColor color;
    color.setColorIndex(static_cast<std::int16_t>(index));
    return color;
}

inline AcCmColor trueColor(int r, int g, int b)
{
    AcCmColor color;
    // The casts keep the low eight bits, so components must lie in 0 to 255; 256 would become 0.
    color.setRGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    return color;
}

class LayerPartTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        // The base record comes first because the derived classes refer to it as their parent when
        // they are registered.
        qenLayerPartsBaseRecord::rxInit();
        qenAnlageRecord::rxInit();
        qenDisciplineRecord::rxInit();
        qenGeschossRecord::rxInit();
        qenGewerkRecord::rxInit();
        qenKomponenteRecord::rxInit();
        qenMediumRecord::rxInit();
        qenPlanartRecord::rxInit();
        qenIsoDictRec::rxInit();
        qenLayerKey::setIgnoreStoreyInLayerName(false);
        qenLayerKey::setLinetypeFile(CString());
        CorvexDocumentTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure must be
        // queried here before going on with a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetQeNtarVarsPtr(), nullptr);
    }

    void TearDown() override
    {
        qenLayerKey::setIgnoreStoreyInLayerName(false);
        qenLayerKey::setLinetypeFile(CString());
        // A selection cached for this test's drawing must not answer for the next one.
        for (int part = 0; part < FrameworkHelpers::kLayerPartCount; ++part)
            FrameworkHelpers::GetLayerPartMgr(part)->resetCachedActSelection();
        CorvexDocumentTest::TearDown();
    }

    // A new row of the manager's kind under dictKey with that layer key; fill may change it
    // first (it is not yet in the database).
    template <class Record = qenLayerPartsBaseRecord, class Fill>
    AcDbObjectId addRow(qenBaseLayerPartManager* manager, const wchar_t* dictKey, const wchar_t* layerKey, Fill fill)
    {
        qenLayerPartsBaseRecord* record = manager->newRecord();
        record->setLayerkuerzel(layerKey);
        // The cast is unchecked: Record must be the class that this manager's newRecord makes, or
        // a base of it.
        fill(*static_cast<Record*>(record));
        return manager->appendRec(dictKey, record, db, false);
    }
    AcDbObjectId addRow(qenBaseLayerPartManager* manager, const wchar_t* dictKey, const wchar_t* layerKey)
    {
        return addRow(manager, dictKey, layerKey, [](qenLayerPartsBaseRecord&) {});
    }

    static void setVar(const wchar_t* name, const CString& value)
    {
        // A failing ASSERT leaves setVar but not the calling test, which runs on without the new
        // value.
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(name, value, eVarSaveDwg), 0) << CString(name).GetString();
    }
    static void setLayerMask(const wchar_t* mask) { setVar(L"CRVX_LAYERMASKE", mask); }
    static void setLayerManagement(bool on)
    {
        ASSERT_GT(GetQeNtarVarsPtr()->makeSetBool(L"LAYERVERWALTUNG", on, eVarSaveDwg), 0);
    }

    AcDbObjectId layerId(const wchar_t* name, AcDbDatabase* of = nullptr) const
    {
        AcDbLayerTable* table = nullptr;
        if ((of != nullptr ? of : db)->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        // An unknown layer gives a null id, the same answer as a layer table that cannot be
        // opened.
        if (table->getAt(name, id) != Acad::eOk)
            id.setNull();
        table->close();
        return id;
    }
};

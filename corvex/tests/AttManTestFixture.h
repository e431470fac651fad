#pragma once
// The attribute manager fixture: layer management on, the layer key "<<GG>>_<<KKKK>>_<<MM>>",
// trades L ("LU", "Lüftung") and H ("HZ", "Heizung"), components ZEICHNEN ("ZEIC") and ROHR
// ("ROHR"), media VL ("VL", "Vorlauf") and RL ("RL", "Rücklauf"); helpers to add lines on a
// layer and to store node data on an object.
#include "LayerPartTestSupport.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbViewport.h>
#include <halcore/CTimeTracker.h>

#include <initializer_list>
#include <string>


// A text as gtest shows it in failure messages.
inline std::wstring w(const CString& text) { return std::wstring(text.GetString()); }

class AttManTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        if (HasFatalFailure())
            return;
        setLayerManagement(true);
        setLayerMask(L"<<GG>>_<<KKKK>>_<<MM>>");
        ventilation = row(qenGewerkeManager::instance(), L"L", L"LU", L"Lüftung");
        heating = row(qenGewerkeManager::instance(), L"H", L"HZ", L"Heizung");
        drawn = row(qenKomponentenManager::instance(), L"ZEICHNEN", L"ZEIC", L"Zeichnen");
        pipe = row(qenKomponentenManager::instance(), L"ROHR", L"ROHR", L"Rohr");
        supply = row(qenMedienManager::instance(), L"VL", L"VL", L"Vorlauf");
        back = row(qenMedienManager::instance(), L"RL", L"RL", L"Rücklauf");
        CTimeTracker::Reset();
    }

    AcDbObjectId row(qenBaseLayerPartManager* manager, const wchar_t* dictKey, const wchar_t* layerKey,
                     const wchar_t* designation)
    {
        return addRow(manager, dictKey, layerKey,
                      [designation](qenLayerPartsBaseRecord& r) { r.setBezeichnung(designation); });
    }

    // A line in model space on that layer (created when missing).
    AcDbObjectId lineOn(const wchar_t* layer)
    {
        qenLayerUtil::getLayerId(layer, db, 7);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        EXPECT_EQ(line->setLayer(layer), Acad::eOk);
        return addToModelSpace(line);
    }

    // A new empty block definition of that name.
    AcDbObjectId addBlock(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }

    // A viewport of the layout, closed.
    AcDbObjectId addPaperViewport(AcDbViewport* viewport)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(table->getAt(ACDB_PAPER_SPACE, paper, AcDb::kForWrite), Acad::eOk);
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(paper->appendAcDbEntity(id, viewport), Acad::eOk);
        viewport->close();
        paper->close();
        return id;
    }

    // The model-space viewport record "*Active".
    AcDbObjectId activeViewportRecord()
    {
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(db->getViewportTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId active;
        if (table != nullptr) {
            EXPECT_EQ(table->getAt(L"*Active", active), Acad::eOk);
            table->close();
        }
        return active;
    }

    // The tree "<root> { =<leaf> ... }" as the object's variable of the root's name.
    static void storeTree(const AcDbObjectId& id, const wchar_t* root, std::initializer_list<const wchar_t*> leaves)
    {
        CString text = CString(root) + L" {\n";
        for (const wchar_t* leaf : leaves)
            text += CString(L"    =") + leaf + L"\n";
        text += L"}\n";
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(root, text, eVarSaveObject, id), 0);
    }

    // The object's variable of that name; empty when missing.
    static CString storedTree(const AcDbObjectId& id, const wchar_t* name)
    {
        CString text;
        GetQeNtarVarsPtr()->get(name, text, eVarSaveObject, id);
        return text;
    }

    // How many maps were built since the fixture started.
    static int builds() { return CTimeTracker::GetCount(L"nodeData"); }

    static const qenCadAttDef* find(const qenCadAttDefMap& map, const wchar_t* key)
    {
        auto found = map.find(key);
        return found != map.end() ? &found->second : nullptr;
    }

    AcDbObjectId ventilation, heating, drawn, pipe, supply, back;
};

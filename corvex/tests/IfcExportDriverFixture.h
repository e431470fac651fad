#pragma once
// Exports of whole drawings: layer parts for the key "<<E>>_<<G>>_<<KKKK>>_<<MM>>" (trades H
// "Heizung" and L "Lüftung", components ROHR and DURCHBR (layer key DURC), media VL and RL,
// storeys E "Erdgeschoss" and O "Obergeschoss"), both trades selected, classified pipe parts,
// joints and an export into a file of the test through the save dialog's script.
#include "IfcMakerFixture.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadAttTables.h"
#include "corvex/project/qenGeschossManager.h"

#include <acad/AcDbObjectPointer.h>
#include <halcore/CNode.h>
#include <mfc/CFileDialog.h>
#include <win/Module.h>
#include <qentest/RunPath.h>

class IfcExportDriverTest : public IfcMakerTest {
protected:
    void SetUp() override
    {
        IfcMakerTest::SetUp();
        if (HasFatalFailure())
            return;
        qenCadAttTables::resetClassification();
        qenmfc::clearFileDialogs();
        // The outside classification module gives every entity its class as its type.
        ::setenv("QEN_GARVOLD_TABLE", qentest::testPath("garvold.tree").c_str(), 1);
        ASSERT_NE(LoadLibraryW(CString(GARVOLD_MODULE)), nullptr);
        setLayerManagement(true);
        setLayerMask(L"<<E>>_<<G>>_<<KKKK>>_<<MM>>");
        named(qenGewerkeManager::instance(), L"H", L"H", L"Heizung");
        named(qenGewerkeManager::instance(), L"L", L"L", L"L\u00FCftung");
        named(qenKomponentenManager::instance(), L"ROHR", L"ROHR", L"Rohr");
        named(qenKomponentenManager::instance(), L"DURCHBR", L"DURC", L"Durchbruch");
        named(qenMedienManager::instance(), L"VL", L"VL", L"Vorlauf");
        named(qenMedienManager::instance(), L"RL", L"RL", L"R\u00FCcklauf");
        storey(L"EG", L"E", 0, L"Erdgeschoss");
        storey(L"OG", L"O", 1, L"Obergeschoss");
        maker->selectedTrades = {L"Heizung", L"L\u00FCftung"};
    }

    void TearDown() override
    {
        qenmfc::clearFileDialogs();
        qenCadAttTables::resetClassification();
        IfcMakerTest::TearDown();
    }

    AcDbObjectId named(qenBaseLayerPartManager* manager, const wchar_t* key, const wchar_t* layerKey,
                       const wchar_t* name)
    {
        return addRow(manager, key, layerKey, [&](qenLayerPartsBaseRecord& r) { r.setBezeichnung(name); });
    }

    void storey(const wchar_t* key, const wchar_t* layerKey, int number, const wchar_t* name)
    {
        auto* record = new qenGeschossRecord();
        record->setLayerkuerzel(layerKey);
        record->setBezeichnung(name);
        record->setNummer(number);
        record->setHoehe(3000);
        EXPECT_FALSE(qenGeschossManager::instance()->appendRec(key, record, number, db).isNull());
    }

    static void text(const AcDbObjectId& id, const wchar_t* key, const CString& value)
    {
        ASSERT_TRUE(qenCadAttMan::setAttDef(
            id, qenCadAttDef(key, value, qenCadAttDef::kUnitText, false, false, eQenCadAttFmAttribs, 0, false, L"", false)));
    }

    // A classified pipe part on the layer.
    AcDbObjectId pipe(const wchar_t* layer, double x, const wchar_t* elementType = L"Stahlrohr")
    {
        const AcDbObjectId id = box(AcGePoint3d(x, 0, 0), AcGePoint3d(x + 1000, 0, 0), layer, 1);
        text(id, L"QEN_CLASSIFICATION_IFC", L"IfcPipeSegmentType.RIGIDSEGMENT");
        text(id, L"QEN_IFC_ELEMENT_TYPE", elementType);
        text(id, L"QEN_IFC_ELEMENT_NAME", L"Rohr");
        return id;
    }

    static void join(const AcDbObjectId& first, int a, const AcDbObjectId& second, int b)
    {
        AcDbObjectPointer<ConnTestPart> p(first, AcDb::kForWrite);
        AcDbObjectPointer<ConnTestPart> q(second, AcDb::kForWrite);
        ASSERT_EQ(p.openStatus(), Acad::eOk);
        ASSERT_EQ(q.openStatus(), Acad::eOk);
        p->getAnschluss(a)->setConnection(second, b);
        q->getAnschluss(b)->setConnection(first, a);
    }

    // Exports the objects into the test's file; the export's answer.
    int exportTo(const std::vector<AcDbObjectId>& ids, const std::string& name = "out.ifc")
    {
        AcArray<AcDbObjectId> list;
        for (const AcDbObjectId& id : ids)
            list.append(id);
        target = qentest::testPath(name);
        qenmfc::pushFileDialogPath(CString(target.wstring().c_str()));
        return maker->createIfcFile(list);
    }

    std::filesystem::path target;
};


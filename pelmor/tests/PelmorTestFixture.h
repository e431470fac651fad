#pragma once
// A fresh document with the pipe module initialised (Corvex first, as the host loads them) for
// each test, both unloaded afterwards; a parts set of the drawing with a straight-pipe, a bend
// and a tee catalogue entered from tree texts, and helpers that place parts from its records.
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelmortest {

inline std::wstring moduleBeside(const wchar_t* name)
{
    const std::wstring self = QEN_PELMOR_MODULE_W;
    return self.substr(0, self.find_last_of(L'/') + 1) + name + acHostRelease().moduleSuffix;
}

constexpr double kPi = 3.14159265358979323846;

// DN 100, D 114.3, wall 3.6, 10 kg/m, bars of 6000 mm, no sockets ("Rohre rawData V2").
inline std::wstring pipeLeaf(const wchar_t* name, double fixedLength = 0.0)
{
    return std::wstring(L"  ") + name + L"=P100:100:114.3:0:3.6:10:" + std::to_wstring(fixedLength) +
           L":6000:0:0:0:0:0:0:0:0:Anfang:Ende\n";
}

// DN 100, D 114.3, bend radius 150, angles 0 to 180 degrees, no extensions ("Boegen rawData").
inline std::wstring bendLeaf(const wchar_t* name, double angleDegrees = 90.0)
{
    return std::wstring(L"  ") + name + L"=B100::100:114.3:3.6:2:" + std::to_wstring(angleDegrees) +
           L":0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

// DN 100 at all three ends, D 114.3, leg lengths 100 mm, walls 3.6 ("TStueck rawData V1").
inline std::wstring teeLeaf(const wchar_t* name)
{
    return std::wstring(L"  ") + name +
           L"=T100::3:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n";
}

// The volume of a solid body (-1 for another entity or no body).
inline double volumeOf(AcDbEntity* entity)
{
    auto* solid = AcDb3dSolid::cast(entity);
    if (solid == nullptr)
        return -1.0;
    double volume = 0.0;
    AcGePoint3d centroid;
    double a[3], b[3], c[3], g[3];
    AcGeVector3d axes[3];
    AcDbExtents box;
    return solid->getMassProp(volume, centroid, a, b, c, axes, g, box) == Acad::eOk ? volume : -1.0;
}

inline std::wstring catalogue(const std::wstring& header, const std::wstring& leaves, const wchar_t* id = L"Demo")
{
    return L"D {\n ID=" + std::wstring(id) + L"\n" + header + L" Items {\n" + leaves + L" }\n}\n";
}

}  // namespace pelmortest

class PelmorTest : public ::testing::Test {
protected:
    struct DictText {
        std::wstring variant;
        std::wstring data;
    };

    void SetUp() override
    {
        for (const std::wstring& module : {pelmortest::moduleBeside(L"Corvex"), std::wstring(QEN_PELMOR_MODULE_W)})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module.c_str(), false)) << acrxDynamicLinker->lastErrorText();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
    }

    void TearDown() override
    {
        while (acDocManager->documentCount() > 0)
            acDocManager->closeDocument(acDocManager->documents().front().get());
        for (const std::wstring& module : {std::wstring(QEN_PELMOR_MODULE_W), pelmortest::moduleBeside(L"Corvex")})
            acrxDynamicLinker->unloadModule(module.c_str(), false);
    }

    // A parts set entered as name in the drawing, one dictionary per text in order (ids out).
    static AcDbObjectId enterSet(AcDbDatabase* in, const wchar_t* name, const std::vector<DictText>& dicts,
                                 std::vector<AcDbObjectId>* dictIds = nullptr, CNode* setRoot = nullptr)
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(in, AcDb::kForWrite);
        EXPECT_NE(root, nullptr);
        if (root == nullptr)
            return AcDbObjectId::kNull;
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(root->setAt(name, set, setId), Acad::eOk);
        root->close();
        for (const DictText& text : dicts) {
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(text.variant.c_str());
            EXPECT_NE(dict, nullptr) << std::string(text.variant.begin(), text.variant.end());
            if (dict == nullptr)
                continue;
            const AcDbObjectId dictId = set->appendDict(dict, dict->getSetGroupName());
            std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.data.c_str())));
            EXPECT_TRUE(node);
            if (node)
                dict->setFromNodes(setRoot, nullptr, node.get(), text.variant.c_str(), L"");
            dict->close();
            if (dictIds != nullptr)
                dictIds->push_back(dictId);
        }
        set->close();
        return setId;
    }

    // The record at the index in stored order (null outside).
    static AcDbObjectId recordAt(const AcDbObjectId& dictId, std::size_t index)
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        std::vector<AcDbObjectId> ids;
        if (dict.openStatus() == Acad::eOk)
            dict->getL1RecordIds(ids);
        return index < ids.size() ? ids[index] : AcDbObjectId::kNull;
    }

    // The standard set "PIPES": pipes (fixed length given), bends of the angle, tees.
    void enterStandardSet(double fixedLength = 0.0, double bendAngle = 90.0, const std::wstring& teeHeader = L"")
    {
        using namespace pelmortest;
        std::vector<AcDbObjectId> ids;
        setId = enterSet(db, L"PIPES",
                         {{L"Rohre rawData V2", catalogue(L"", pipeLeaf(L"R1", fixedLength), L"Pipes")},
                          {L"Boegen rawData", catalogue(L"", bendLeaf(L"R1", bendAngle), L"Bends")},
                          {L"TStueck rawData V1", catalogue(teeHeader, teeLeaf(L"R1"), L"Tees")}},
                         &ids);
        ASSERT_EQ(ids.size(), 3u);
        pipeDictId = ids[0];
        bendDictId = ids[1];
        teeDictId = ids[2];
        pipeRecordId = recordAt(pipeDictId, 0);
        bendRecordId = recordAt(bendDictId, 0);
        teeRecordId = recordAt(teeDictId, 0);
        ASSERT_FALSE(pipeRecordId.isNull());
        ASSERT_FALSE(bendRecordId.isNull());
        ASSERT_FALSE(teeRecordId.isNull());
    }

    // Appended to model space and left open for write (the caller closes it).
    template <class Part>
    AcDbObjectId append(Part* part)
    {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
        return id;
    }

    std::unique_ptr<AcDbDatabase> saveAndRead(const char* name = "pipes.dwg")
    {
        const std::wstring path = qentest::testPath(name).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // The model-space entities of the class in a drawing.
    template <class Part>
    static std::vector<AcDbObjectId> partsOf(AcDbDatabase* in)
    {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTableRecordPointer space(in->currentSpaceId(), AcDb::kForRead);
        if (space.openStatus() != Acad::eOk)
            return ids;
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<Part> part(id, AcDb::kForRead);
            if (part.openStatus() == Acad::eOk)
                ids.push_back(id);
        }
        return ids;
    }

    AcDbDatabase* db = nullptr;
    AcDbObjectId setId, pipeDictId, bendDictId, teeDictId, pipeRecordId, bendRecordId, teeRecordId;
};

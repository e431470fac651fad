#pragma once
// Helpers of the parts-set change and audit tests: parts sets entered by name in a drawing with
// their catalogue dictionaries filled from tree texts, and the record texts they are made of.
#include "DuctGeometryTestSupport.h"

#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDictionary.h>

#include <string>
#include <utility>
#include <vector>

class DuctPartsSetTest : public DuctGeometryTest {
protected:
    struct DictText {
        const wchar_t* variant;
        std::wstring data;
    };

    // A parts set entered as name in the drawing's parts sets, one dictionary per text in order
    // (ids out); the set's id.
    static AcDbObjectId enterSet(AcDbDatabase* in, const wchar_t* name, const std::vector<DictText>& dicts,
                                 std::vector<AcDbObjectId>* dictIds = nullptr)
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
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(text.variant);
            EXPECT_NE(dict, nullptr);
            if (dict == nullptr)
                continue;
            const AcDbObjectId dictId = set->appendDict(dict, dict->getSetGroupName());
            std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.data.c_str())));
            EXPECT_TRUE(node);
            if (node)
                dict->setFromNodes(nullptr, nullptr, node.get(), text.variant, L"C:\\Daten\\Sets\\set.partsData");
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

    // A round straight-duct catalogue of the key with one record per DN (diameter DN + 2).
    static DictText roundDucts(const wchar_t* key, const std::vector<int>& dns, int wickelfalz = 0)
    {
        std::wstring data = L"D {\n ID=" + std::wstring(key) + L"\n Items {\n";
        for (int dn : dns) {
            const std::wstring n = std::to_wstring(dn);
            data += L"  R" + n + L"=R" + n + L":" + n + L":" + std::to_wstring(dn + 2) + L":0.6:1:0:3000:" +
                    std::to_wstring(wickelfalz) + L":0:0:T\n";
        }
        return {L"RundRohrStarrV2", data + L" }\n}\n"};
    }

    // A rectangular article catalogue of the key with one record per (height, width).
    static DictText rectDucts(const wchar_t* key, const std::vector<std::pair<int, int>>& sizes)
    {
        std::wstring data = L"D {\n ID=" + std::wstring(key) + L"\n Items {\n";
        int i = 0;
        for (auto [a, b] : sizes) {
            const std::wstring n = std::to_wstring(++i);
            data += L"  R" + n + L"=K" + n + L"::" + std::to_wstring(a) + L":" + std::to_wstring(b) +
                    L":0.8:5:0:0:1500:1:\n";
        }
        return {L"RechteckKanalFix", data + L" }\n}\n"};
    }
};

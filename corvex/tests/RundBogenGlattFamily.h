#pragma once
// A test family registered under the data type name "RundBogenGlatt" (group "Boegen"): level
// values are the leaves' first values (a leaf that is no number rejects the record); the record
// leaf names the record's block file in the block folder.
#include "ProjectDataFixture.h"

#include <halcore/CLeaf.h>

// The level count the next RundBogenGlatt dictionary is made with.
extern int g_levels;

// A test family: level values are the leaves' first values; the record leaf names the block.
class RundBogenGlattDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(RundBogenGlattDict);
    RundBogenGlattDict() { m_levelCount = g_levels; }
    qenPartsDataDictRecord* createRecord() override;
    CString getSetGroupName() override { return L"Boegen"; }
    CString materialName;
};

class RundBogenGlattRecord : public qenPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(RundBogenGlattRecord);
    bool take(int level, CLeaf* leaf, const CString& folder, qenPartsDataDict* dict)
    {
        double value = 0.0;
        if (leaf == nullptr || !leaf->GetFirstValue(value, L':', true))
            return false;
        setLevelValue(level, value);
        if (level == dict->getLeveldataCount())
            setBlockFilePath(folder + leaf->GetName() + L".dwg");
        return true;
    }
    bool setLevel1FromLeaf(CLeaf* l, const CString&, const CString& f, qenPartsDataDict* d, CStringList&) override
    {
        return take(1, l, f, d);
    }
    bool setLevel2FromLeaf(CLeaf* l, const CString&, const CString& f, qenPartsDataDict* d, CStringList&) override
    {
        return take(2, l, f, d);
    }
    bool setLevel3FromLeaf(CLeaf* l, const CString&, const CString& f, qenPartsDataDict* d, CStringList&) override
    {
        return take(3, l, f, d);
    }
    bool setLevel4FromLeaf(CLeaf* l, const CString&, const CString& f, qenPartsDataDict* d, CStringList&) override
    {
        return take(4, l, f, d);
    }
};


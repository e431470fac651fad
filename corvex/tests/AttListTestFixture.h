#pragma once
// The attribute list fixture: lines of type "AcDbLine" with the text attributes "QEN_G" and
// "QEN_V", and a list over them.
#include "AttManTestFixture.h"

#include "corvex/attributes/qenCadAttList.h"

#include <win/SysInfo.h>

#include <initializer_list>
#include <string>
#include <vector>

class AttListTest : public AttManTest {
protected:
    void TearDown() override
    {
        qenwin::setTickCountSource(nullptr);
        AttManTest::TearDown();
    }

    // A line of type "AcDbLine" with the text attributes "QEN_G" and "QEN_V".
    AcDbObjectId item(const wchar_t* group, const wchar_t* value)
    {
        const AcDbObjectId id = lineOn(L"LU_ROHR_VL");
        const CString g = CString(L"QEN_G:") + group + L":1000001:::0::::0";
        const CString v = CString(L"QEN_V:") + value + L":1000001:::0::::0";
        storeTree(id, L"FmAttribs", {g.GetString(), v.GetString()});
        return id;
    }

    static AcArray<AcDbObjectId> ids(std::initializer_list<AcDbObjectId> list)
    {
        AcArray<AcDbObjectId> array;
        for (const AcDbObjectId& id : list)
            array.append(id);
        return array;
    }

    // Row values of a column, in row order.
    static std::vector<std::wstring> column(qenCadAttList& list, int c)
    {
        std::vector<std::wstring> values;
        for (int r = 0; r < static_cast<int>(list.getRowDataVec().size()); ++r)
            values.push_back(w(list.getAttDefAt(r, c)->m_value));
        return values;
    }

    // A list over the objects, type "AcDbLine" checked, columns "QEN_G" and "QEN_V".
    static void show(qenCadAttList& list, const AcArray<AcDbObjectId>& objects)
    {
        list.setFullIdArray(objects, 0);
        list.setCheckedTypeKeys({L"AcDbLine"});
        list.setCheckedParamNames({L"QEN_G", L"QEN_V"});
    }
};


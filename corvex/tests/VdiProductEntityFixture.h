#pragma once
// Product entities for the tests: made with a type and values, appended to model space, children
// taken in; the frame texts, the exploded solids and the draws into a recording.
#include "CorvexAppFixture.h"
#include "VdiSolidMeasures.h"

#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vditest {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

inline CArray<qenVdiValueParam> paramsOf(const Values& values)
{
    CArray<qenVdiValueParam> params;
    for (const auto& v : values)
        params.Add(qenVdiValueParam{v.first.c_str(), v.second.c_str()});
    return params;
}

inline std::vector<std::wstring> frameOf(const qenDbVdiEntity& e)
{
    CString t[9];
    e.getLocalCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    return {std::begin(t), std::end(t)};
}

// A product entity outside the drawing: the element of the type with the values, its origin.
inline qenDbVdiEntity* newProduct(qenVdi::enType type, const Values& values,
                                  const std::vector<std::wstring>& origin = {L"0", L"0", L"0"})
{
    auto* e = new qenDbVdiEntity();
    e->createVdiObject(type, AcArray<AcDbObjectId>());
    e->setObjValues(paramsOf(values));
    e->setLocalCoordSystem(origin[0].c_str(), origin[1].c_str(), origin[2].c_str(), L"1", L"0", L"0", L"0", L"1",
                           L"0");
    return e;
}

inline std::vector<std::unique_ptr<AcDbEntity>> explodedOf(const qenDbVdiEntity& e)
{
    AcDbVoidPtrArray parts;
    EXPECT_EQ(e.explode(parts), Acad::eOk);
    std::vector<std::unique_ptr<AcDbEntity>> out;
    for (int i = 0; i < parts.length(); ++i)
        out.emplace_back(static_cast<AcDbEntity*>(parts[i]));
    return out;
}

// The volume of the exploded solids, their extents into extents.
inline double explodedVolume(const qenDbVdiEntity& e, AcDbExtents* extents = nullptr)
{
    double volume = 0.0;
    AcDbExtents all;
    for (const auto& part : explodedOf(e)) {
        AcDbExtents one;
        const double v = volumeOf(part.get(), &one);
        if (v > 0) {
            volume += v;
            all.addExt(one);
        }
    }
    if (extents != nullptr)
        *extents = all;
    return volume;
}

class VdiProductTest : public CorvexAppTest {
protected:
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    AcDbObjectId addProduct(qenVdi::enType type, const Values& values,
                            const std::vector<std::wstring>& origin = {L"0", L"0", L"0"})
    {
        return addToModelSpace(newProduct(type, values, origin));
    }
    // The product entity child taken into parent; true when it was.
    bool adopt(AcDbObjectId parent, AcDbObjectId child, qenVdi::enChildType type)
    {
        AcDbObjectPointer<qenDbVdiEntity> p(parent, AcDb::kForWrite);
        return p.openStatus() == Acad::eOk && p->addChild(child, type);
    }
    // The draw of the entity into a recording of viewport window 1.
    static void draw(AcDbObjectId id, AcGiRecording& recording)
    {
        AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        recording.view().windowId = 1;
        recording.draw(e.object());
    }
    // The nested draws of the entity's body (depth 0).
    static std::vector<const AcGiRecordedPrimitive*> bodyDraws(const AcGiRecording& recording)
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
            if (p->depth == 0)
                out.push_back(p);
        return out;
    }
};

}  // namespace vditest

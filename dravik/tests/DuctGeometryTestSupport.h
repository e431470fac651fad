#pragma once
// Helpers of the geometry, creation and flexible-duct tests: catalogues in a parts set of the
// test drawing, parts with bare ends, and point comparison.
#include "DravikTestFixture.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

class DuctGeometryTest : public DravikTest {
protected:
    // The first record of a dictionary of the variant, filled from the items text, in a parts set
    // of the drawing.
    AcDbObjectId catalogRecord(const wchar_t* variant, const std::wstring& items)
    {
        return catalogRecordFrom(variant, L"D {\n Items {\n" + items + L" }\n}\n");
    }

    // The same from a whole data node (level layouts).
    AcDbObjectId catalogRecordFrom(const wchar_t* variant, const std::wstring& text)
    {
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(db->addAcDbObject(setId, set), Acad::eOk);
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
        EXPECT_NE(dict, nullptr);
        if (dict == nullptr) {
            set->close();
            return AcDbObjectId::kNull;
        }
        set->appendDict(dict, dict->getSetGroupName());
        set->close();
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
        EXPECT_TRUE(node);
        if (node)
            dict->setFromNodes(nullptr, nullptr, node.get(), variant, L"C:\\Daten\\Sets\\set.partsData");
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        dict->close();
        EXPECT_FALSE(ids.empty());
        return ids.empty() ? AcDbObjectId::kNull : ids.front();
    }

    // A part of the type with count ends of the profile and size, all at the origin.
    static std::unique_ptr<qenDbDuct> bareDuct(int typ, int count, eVerbindungsTyp profile = KanalflanschRechteckig,
                                               double width = 400.0, double height = 200.0)
    {
        auto duct = std::make_unique<qenDbDuct>();
        duct->setBauteilTyp(typ);
        for (int i = 0; i < count; ++i) {
            qenDbDuctAnschluss* end = duct->addAnschluss();
            end->setVerbindungsTyp(profile);
            end->setBreite(width);
            end->setHoehe(height);
            end->setDn(profile == KanalflanschRund ? width : 0.0);
        }
        return duct;
    }

    static void place(qenDbDuctAnschluss* end, const AcGePoint3d& position, const AcGeVector3d& x,
                      const AcGeVector3d& y)
    {
        end->setPosition(position);
        end->setCoords(x, y);
    }
};

// The points lie within tol of each other; the actual point is printed on failure.
inline ::testing::AssertionResult pointsNear(const char* actualText, const char* expectedText, const char*,
                                             const AcGePoint3d& actual, const AcGePoint3d& expected, double tol)
{
    if (actual.distanceTo(expected) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << " = (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected " << expectedText << " = (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

#define EXPECT_POINT_NEAR(actual, expected, tol) EXPECT_PRED_FORMAT3(pointsNear, actual, expected, tol)

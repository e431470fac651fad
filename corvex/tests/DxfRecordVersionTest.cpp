// The record version of the DXF head that the display configurations share with the project
// records: only 1 to the current version reads; anything else makes the object a proxy.
#include "DisplayConfigFixture.h"

#include <acad/AcDbDxfMemoryFiler.h>

namespace {

using DxfRecordVersionTest = DisplayConfigTest;

// Writes a T's record to a copy filer, sets its group 90 to each version and reads it back.
template <class T>
void checkVersions()
{
    SCOPED_TRACE(CString(T::desc()->name()).GetString());
    const int current = T().CurrentVersion();
    const struct {
        int version;
        Acad::ErrorStatus expected;
    } cases[] = {{1, Acad::eOk},           {current, Acad::eOk},
                 {0, Acad::eMakeMeProxy},  {-1, Acad::eMakeMeProxy},
                 {current + 1, Acad::eMakeMeProxy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        T object;
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(object.dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        int versionGroups = 0;
        for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext) {
            if (rb->restype == AcDb::kDxfInt32) {
                rb->resval.rlong = c.version;
                ++versionGroups;
            }
        }
        EXPECT_EQ(versionGroups, 1);
        filer.setItems(items);
        acutRelRb(items);
        T read;
        EXPECT_EQ(read.dxfInFields(&filer), c.expected);
        if (c.expected == Acad::eOk) {
            EXPECT_EQ(read.version(), c.version);
        }
    }
}

TEST_F(DxfRecordVersionTest, OnlyVersionsFromOneToTheCurrentOneRead)
{
    checkVersions<qenVpDispCfg>();
    checkVersions<qenDbDispCfg>();
    checkVersions<qenDispCfgManager>();
}

}  // namespace

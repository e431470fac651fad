// A material's diffuse and ambient channels travel through DWG filing; a record written
// before the ambient colour existed reads with the default one.
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbMaterial.h>

#include <gtest/gtest.h>

namespace {

TEST(MaterialChannelsTest, AmbientColourIsFiledAfterTheDiffuseChannel)
{
    AcDbMaterial material;
    material.setName(L"Stahl");
    AcGiMaterialColor ambient;
    ambient.setMethod(AcGiMaterialColor::kOverride);
    ambient.setFactor(0.5);
    ambient.setColor(AcCmEntityColor(10, 20, 30));
    ASSERT_EQ(material.setAmbient(ambient), Acad::eOk);

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(material.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    AcDbMaterial back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    AcGiMaterialColor read;
    back.ambient(read);
    EXPECT_EQ(read.method(), AcGiMaterialColor::kOverride);
    EXPECT_EQ(read.factor(), 0.5);
    EXPECT_EQ(read.color().red(), 10);
    EXPECT_EQ(read.color().green(), 20);
    EXPECT_EQ(read.color().blue(), 30);
    EXPECT_STREQ(back.name(), L"Stahl");
}

TEST(MaterialChannelsTest, ARecordWithoutAmbientReadsTheDefault)
{
    // The record as written before the ambient colour: host fields, texts and diffuse channel.
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    AcDbMaterial host;
    ASSERT_EQ(host.AcDbObject::dwgOutFields(&filer), Acad::eOk);
    filer.writeString(std::wstring(L"Alt"));
    filer.writeString(std::wstring());
    filer.writeBool(true);
    filer.writeInt16(1);
    filer.writeDouble(1.0);
    filer.writeUInt32(AcCmEntityColor(1, 2, 3).getRGBM());
    filer.writeInt16(0);
    filer.writeDouble(1.0);
    filer.writeBool(false);
    filer.rewind();
    AcDbMaterial back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    AcGiMaterialColor read;
    back.ambient(read);
    EXPECT_EQ(read.method(), AcGiMaterialColor::kInherit);
    EXPECT_EQ(read.color().getRGBM(), AcGiMaterialColor().color().getRGBM());
}

}  // namespace

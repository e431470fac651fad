// A material's diffuse and ambient channels travel through DWG filing; a record written
// before the ambient colour existed reads with the default one.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTableRecord.h>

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

// The specular channel with its gloss and the opacity follow the ambient colour; an older record
// reads their defaults, and values outside 0 to 1 are refused.
TEST(MaterialChannelsTest, SpecularGlossAndOpacityAreFiledAfterTheAmbientColour)
{
    AcDbMaterial material;
    AcGiMaterialColor specular;
    specular.setMethod(AcGiMaterialColor::kOverride);
    specular.setColor(AcCmEntityColor(200, 100, 50));
    AcGiMaterialMap map;
    map.setBlendFactor(0.25);
    EXPECT_EQ(material.setSpecular(specular, map, 1.5), Acad::eInvalidInput);
    EXPECT_EQ(material.setOpacity(-0.1, map), Acad::eInvalidInput);
    ASSERT_EQ(material.setSpecular(specular, map, 0.8), Acad::eOk);
    ASSERT_EQ(material.setOpacity(0.4, AcGiMaterialMap()), Acad::eOk);

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(material.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    AcDbMaterial back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    AcGiMaterialColor color;
    AcGiMaterialMap readMap;
    double gloss = 0.0;
    back.specular(color, readMap, gloss);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    EXPECT_EQ(color.color().red(), 200);
    EXPECT_EQ(color.color().blue(), 50);
    EXPECT_EQ(readMap.blendFactor(), 0.25);
    EXPECT_EQ(gloss, 0.8);
    double opacity = 0.0;
    back.opacity(opacity, readMap);
    EXPECT_EQ(opacity, 0.4);

    // Written before the specular channel: host fields, texts, diffuse channel, ambient colour.
    AcDbDwgMemoryFiler old(AcDb::kCopyFiler);
    AcDbMaterial host;
    ASSERT_EQ(host.AcDbObject::dwgOutFields(&old), Acad::eOk);
    old.writeString(std::wstring(L"Alt"));
    old.writeString(std::wstring());
    old.writeBool(false);
    old.rewind();
    ASSERT_EQ(back.dwgInFields(&old), Acad::eOk);
    back.specular(color, readMap, gloss);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kInherit);
    EXPECT_EQ(gloss, 0.5);
    back.opacity(opacity, readMap);
    EXPECT_EQ(opacity, 1.0);
}

// A layer's material is filed with the layer; a record without it reads the null id.
TEST(MaterialChannelsTest, LayerMaterialTravelsWithTheLayer)
{
    AcDbDatabase db(true, true);
    AcDbObjectId material;
    {
        AcDbDictionary* dict = nullptr;
        ASSERT_EQ(db.getMaterialDictionary(dict, AcDb::kForWrite), Acad::eOk);
        auto* stone = new AcDbMaterial();
        stone->setName(L"Stein");
        ASSERT_EQ(dict->setAt(L"Stein", stone, material), Acad::eOk);
        stone->close();
        dict->close();
    }
    AcDbLayerTableRecord layer;
    EXPECT_TRUE(layer.materialId().isNull());
    ASSERT_EQ(layer.setMaterialId(material), Acad::eOk);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(layer.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    AcDbLayerTableRecord back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.materialId(), material);
}

}  // namespace

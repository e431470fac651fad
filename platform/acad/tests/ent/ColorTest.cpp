/*
 * Checks colours and transparency as packed values, and colours also through the drawing filers.
 * In a packed colour the top byte holds the method and the lower bytes hold a palette index or
 * red, green and blue. Many tests first set a known value and then try a bad one, to show that a
 * refused change leaves the object as it was. The filing tests write to a memory filer, rewind it
 * and read into a fresh colour.
 */
#include <acad/AcCmColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>

#include <gtest/gtest.h>

#include <cwchar>

TEST(AcCmEntityColor, MethodsAndIndexes) {
  struct Case {
    std::int16_t index;
    AcCmEntityColor::ColorMethod method;
    std::uint32_t rgbm;
  };
  // Indexes 0, 256 and 257 select a method and leave the lower bytes zero; 1 to 255 are palette
  // entries kept in the lowest byte, so 255 gives 0xC30000FF.
  const Case cases[] = {
      {0, AcCmEntityColor::kByBlock, 0xC1000000u},
      {256, AcCmEntityColor::kByLayer, 0xC0000000u},
      {257, AcCmEntityColor::kNone, 0xC8000000u},
      {1, AcCmEntityColor::kByACI, 0xC3000001u},
      {255, AcCmEntityColor::kByACI, 0xC30000FFu},
  };
  for (const Case& c : cases) {
    AcCmEntityColor color;
    ASSERT_EQ(color.setColorIndex(c.index), Acad::eOk) << c.index;
    EXPECT_EQ(color.colorMethod(), c.method) << c.index;
    EXPECT_EQ(color.getRGBM(), c.rgbm) << c.index;
    EXPECT_EQ(color.colorIndex(), c.index) << c.index;
  }
  AcCmEntityColor color;
  // A valid index is set first so that the refusals below have something to preserve.
  color.setColorIndex(5);
  for (std::int16_t bad : {std::int16_t(-1), std::int16_t(258), std::int16_t(1000)}) {
    EXPECT_EQ(color.setColorIndex(bad), Acad::eInvalidInput) << bad;
    EXPECT_EQ(color.colorIndex(), 5) << "a refused index leaves the colour";
  }
  EXPECT_EQ(color.setColor(0x12345678u), Acad::eInvalidInput) << "unknown method byte";
}

TEST(AcCmEntityColor, DefaultIsBlackByColorAndTrueColorsRoundTrip) {
  AcCmEntityColor color;
  EXPECT_EQ(color.getRGBM(), 0xC2000000u);
  color.setRGB(255, 255, 0);
  EXPECT_EQ(color.getRGBM(), 0xC2FFFF00u);
  EXPECT_TRUE(color.isByColor());
  EXPECT_EQ(color.colorIndex(), 2) << "the nearest palette colour of pure yellow is index 2";
  // Only the green byte changes: 0xFFFF00 becomes 0xFF0000, and trueColor leaves out the method
  // byte.
  color.setGreen(0);
  EXPECT_EQ(color.trueColor(), 0xFF0000u);
}

TEST(AcCmEntityColor, PaletteAndLookup) {
  struct Case {
    std::uint8_t index;
    std::uint32_t rgb;
  };
  const Case cases[] = {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0000FF},
                        {6, 0xFF00FF}, {7, 0xFFFFFF}, {8, 0x808080}, {10, 0xFF0000}, {11, 0xFF7F7F},
                        {21, 0xFF9F7F}, {30, 0xFF7F00}, {250, 0x333333}, {255, 0xFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(AcCmEntityColor::lookUpRGB(c.index), c.rgb) << int(c.index);
  // Every palette colour is found again (the lowest index where colours repeat).
  for (int index = 1; index < 256; ++index) {
    const std::uint32_t rgb = AcCmEntityColor::lookUpRGB(std::uint8_t(index));
    // Each cast keeps the lowest byte after the shift: 0xFF9F7F gives 0xFF, 0x9F and 0x7F.
    const std::uint8_t found = AcCmEntityColor::lookUpACI(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    // Colours are compared instead of indexes, because 1 and 10 are both 0xFF0000 and a lookup can
    // return only one of them.
    EXPECT_EQ(AcCmEntityColor::lookUpRGB(found), rgb) << index;
  }
  AcCmEntityColor aci;
  aci.setColorIndex(3);
  EXPECT_EQ(aci.green(), 255);
  // The method changes from index to colour while the visible green stays: index 3 becomes
  // 0x00FF00.
  aci.makeTrueColor();
  EXPECT_EQ(aci.getRGBM(), 0xC200FF00u);
}

TEST(AcCmColor, NamesNeedTrueColorAndDropOnChange) {
  AcCmColor color;
  color.setColorIndex(4);
  EXPECT_EQ(color.setNames(L"Teal"), Acad::eNotApplicable);
  color.setRGB(0, 128, 128);
  ASSERT_EQ(color.setNames(L"Teal", L"Book"), Acad::eOk);
  EXPECT_STREQ(color.colorName(), L"Teal");
  EXPECT_EQ(color.colorNameForDisplay(), L"Book$Teal");
  // A new colour value drops the names, so the display text falls back to the three numbers.
  color.setRGB(1, 2, 3);
  EXPECT_EQ(color.colorName(), nullptr);
  EXPECT_EQ(color.colorNameForDisplay(), L"1,2,3");
  color.setByLayer();
  EXPECT_EQ(color.colorNameForDisplay(), L"BYLAYER");
  EXPECT_EQ(color.getRGBM(), 0xC0000000u);
}

TEST(AcCmColor, DwgFilingRoundTripsAndRejectsDamage) {
  AcCmColor named;
  named.setRGB(10, 20, 30);
  named.setNames(L"Name", L"Book");
  AcCmColor byBlock;
  byBlock.setByBlock();
  for (const AcCmColor& original : {named, byBlock}) {
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(original.dwgOut(&filer), Acad::eOk);
    // Reading starts where the filer stands, so it goes back to the beginning after writing.
    filer.rewind();
    AcCmColor copy;
    ASSERT_EQ(copy.dwgIn(&filer), Acad::eOk);
    EXPECT_EQ(copy, original);
  }
  AcDbDwgMemoryFiler damaged;
  damaged.writeUInt32(0x01000000u);  // no such method
  // The two strings complete the record, which leaves the method as the only thing wrong with it.
  damaged.writeString(std::wstring());
  damaged.writeString(std::wstring());
  damaged.rewind();
  AcCmColor copy;
  copy.setColorIndex(3);
  EXPECT_EQ(copy.dwgIn(&damaged), Acad::eFilerError);
  // The colour set before the failed read is still there.
  EXPECT_EQ(copy.colorIndex(), 3);
  AcDbDwgMemoryFiler wrongType;
  wrongType.writeDouble(1.0);
  wrongType.rewind();
  // Only failure is required here; the exact status is left open.
  EXPECT_NE(copy.dwgIn(&wrongType), Acad::eOk);
}

TEST(AcCmColor, DxfFilingWithOffset) {
  AcCmColor original;
  original.setRGB(200, 100, 50);
  original.setNames(L"Rust", L"Metals");
  AcDbDxfMemoryFiler filer;
  ASSERT_EQ(original.dxfOut(&filer, 0), Acad::eOk);
  filer.rewind();
  AcCmColor copy;
  ASSERT_EQ(copy.dxfIn(&filer, 0), Acad::eOk);
  EXPECT_EQ(copy, original);
}

TEST(AcCmTransparency, MethodsAndSerialization) {
  AcCmTransparency byLayer;
  EXPECT_TRUE(byLayer.isByLayer());
  AcCmTransparency half(0.5);
  EXPECT_TRUE(half.isByAlpha());
  // Half of 255 is 127.5, which is rounded up to 128, so the percentage read back is about 0.502
  // and not 0.5.
  EXPECT_EQ(half.alpha(), 128);
  EXPECT_NEAR(half.alphaPercent(), 128.0 / 255.0, 1e-12);
  AcCmTransparency copy;
  copy.serializeIn(half.serializeOut());
  EXPECT_EQ(copy, half);
  copy.serializeIn(0x07000000u);
  EXPECT_TRUE(copy.isInvalid());
  // The cast selects the constructor that takes an alpha byte; a plain 0 would fit a byte and a
  // double equally well.
  EXPECT_TRUE(AcCmTransparency(std::uint8_t(0)).isClear());
}

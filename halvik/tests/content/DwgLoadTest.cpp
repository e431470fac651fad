// Block definitions and materials loaded from drawing files, and references inserted.
#include "ContentFixture.h"

#include "halvik/qenBlockInsert.h"
#include "halvik/qenDwgLoad.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <qentest/TestEnv.h>
#include <win/FileApi.h>
#include <win/UiService.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using contenttest::ContentTest;
namespace fs = std::filesystem;

namespace {

// The Windows form of a path below the test's drive root ("C:\..." lands there).
CString drivePath(const std::string& relative) {
  // Creates the parent folders but not the file, so a caller can save to the returned path at once
  // or use it as the path of a file that does not exist. "blocks/Teil.dwg" creates drive/blocks
  // and returns "C:\blocks\Teil.dwg".
  fs::create_directories(qentest::testDir() / "drive" / fs::path(relative).parent_path());
  std::string windows = "C:\\" + relative;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return CString(windows.c_str());
}

std::wstring lastMessage() {
  const auto messages = qenwin::UiService::instance().messages();
  return messages.empty() ? L"<none>" : messages.back().text;
}

// Adds drawing files on the test's drive to the working drawing of ContentTest.
class DwgLoadTest : public ContentTest {
protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The service is one instance for the whole process, so messages of an earlier test would
    // otherwise still be returned by lastMessage().
    qenwin::UiService::instance().clear();
  }
  // Saves a drawing with one line and the attribute definitions (tag, constant) in its model space.
  CString saveDrawing(const std::string& relative, std::initializer_list<std::pair<const wchar_t*, bool>> attdefs = {}) {
    // A second database beside the working drawing. It is built with the default contents, because
    // model space must exist before anything can be appended, and it goes away on return, so only
    // the saved file is left.
    AcDbDatabase drawing(true, true);
    AcDbBlockTableRecord* space = GetSpaceRecord(&drawing, ACDB_MODEL_SPACE, AcDb::kForWrite);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    // From here on the database owns the line, so it is closed and not deleted. The same holds for
    // the definitions below.
    space->appendAcDbEntity(line);
    line->close();
    for (const auto& [tag, constant] : attdefs) {
      auto* def = new AcDbAttributeDefinition(AcGePoint3d(1, 1, 0), L"Wert", tag, L"Frage");
      // This flag decides whether a reference later gets an attribute for the definition.
      // ReferencesGetOneAttributePerPlainDefinition depends on it.
      def->setConstant(constant);
      space->appendAcDbEntity(def);
      def->close();
    }
    space->close();
    const CString path = drivePath(relative);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a CString.
    EXPECT_EQ(drawing.saveAs(path.GetString()), Acad::eOk);
    return path;
  }
};

}  // namespace

TEST_F(DwgLoadTest, ExistingBlockIsTakenWithoutTheFileAndStarNamesAlwaysLoad) {
  const AcDbObjectId existing = addBlock(L"Ventil");
  // No block name is passed, so it is taken from the file name. "Ventil" is already defined, so
  // its id comes back, and the missing message shows that the file was not asked for.
  EXPECT_EQ(BlockDefLoad(CString(L"C:\\nirgends\\Ventil.dwg"), CString()), existing);
  EXPECT_EQ(lastMessage(), L"<none>");

  const CString file = saveDrawing("blocks/Teil.dwg");
  // "*U" asks for an anonymous block. There is no name to find again, so the same file gives a new
  // definition with each of the two calls.
  const AcDbObjectId first = BlockDefLoad(file, CString(L"*U"));
  const AcDbObjectId second = BlockDefLoad(file, CString(L"*U"));
  EXPECT_FALSE(first.isNull());
  EXPECT_FALSE(second.isNull());
  EXPECT_NE(first, second);
  // Here the given name decides and not the file name: "Ventil" exists and wins over Teil.dwg,
  // while "Neu" below is unknown and is loaded from the file under that name.
  EXPECT_EQ(BlockVerpacken(file, CString(L"Ventil"), -1), existing);
  const AcDbObjectId loaded = BlockVerpacken(file, CString(L"Neu"), 0);
  EXPECT_FALSE(loaded.isNull());
  EXPECT_EQ(getBlockDefId(CString(L"Neu")), loaded);
}

TEST_F(DwgLoadTest, MissingFilesAndExtensions) {
  const CString missing = drivePath("blocks/Fehlt.dwg");
  // The last argument is the quiet flag: the null id comes back either way, but only the call with
  // false leaves a message.
  EXPECT_TRUE(DwgLoad(missing, CString(), true).isNull());
  EXPECT_EQ(lastMessage(), L"<none>");
  EXPECT_TRUE(DwgLoad(missing, CString(), false).isNull());
  EXPECT_EQ(lastMessage(), std::wstring(L"Datei konnte nicht geladen werden.\n\n") + missing.GetString());

  saveDrawing("blocks/Ventil.dwg");
  // The path has no extension, yet Ventil.dwg is found. The block is named after the file, as the
  // lookup below shows.
  const AcDbObjectId ventil = DwgLoad(drivePath("blocks/Ventil"), CString(), true);
  ASSERT_FALSE(ventil.isNull());
  EXPECT_EQ(getBlockDefId(CString(L"Ventil")), ventil);
  // An extension that is already there is kept, so a template loads too, and its block name
  // "Vorlage" comes without ".dwt".
  const CString dwt = saveDrawing("blocks/Vorlage.dwt");
  EXPECT_FALSE(DwgLoad(dwt, CString(), true).isNull());
  EXPECT_FALSE(getBlockDefId(CString(L"Vorlage")).isNull());
}

TEST_F(DwgLoadTest, FileInUseIsShownEvenWhenQuiet) {
  const CString file = saveDrawing("blocks/Belegt.dwg");
  // Built without default contents, since readDwgFile fills it. The database must live until the
  // end of the test, because it holds the file open without sharing.
  AcDbDatabase holder(false, true);
  ASSERT_EQ(holder.readDwgFile(file.GetString(), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
  // Quiet is true as in the first call of MissingFilesAndExtensions, but a file in use still
  // leaves a message, with a text of its own.
  EXPECT_TRUE(DwgLoad(file, CString(), true).isNull());
  EXPECT_EQ(lastMessage(),
            std::wstring(L"Die angeforderte Zeichnungsdatei ist wahrscheinlich in Benutzung!\n\n") + file.GetString());
}

TEST_F(DwgLoadTest, FailedDownloadShowsTheAddress) {
  // The address points at the local machine and a port where nothing is expected to listen, so the
  // download fails without needing an outside network.
  const CString address(L"https://127.0.0.1:1/blocks/Ventil.dwg");
  // Quiet does not hold back this message either, unlike that for a missing local file. It names
  // the address as it was passed in, not a local download path.
  EXPECT_TRUE(DwgLoad(address, CString(), true).isNull());
  EXPECT_EQ(lastMessage(), std::wstring(L"Datei konnte nicht geladen werden.\n\n") + address.GetString());
}

TEST(DwgLoadPaths, AnAddressNeverBecomesAPath) {
  wchar_t temp[MAX_PATH] = {};
  // GetTempPathW returns the folder with a backslash at its end, so the subfolder can be appended
  // directly.
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"qenDownload\\";
  struct Case {
    const wchar_t* address;
    const wchar_t* file;
    const wchar_t* block;
  } cases[] = {
      {L"https://host/blocks/Ventil.dwg", L"Ventil.dwg", L"Ventil"},
      {L"https://host/a/../../../etc/Evil.dwg?x=1#y", L"Evil.dwg", L"Evil"},
      {L"https://host/a/..", L"download", L"download"},
      {L"https://host/a/b%2F..%2Fc:d.dwg", L"b_2F.._2Fc_d.dwg", L"b_2F.._2Fc_d"},
  };
  // The query and fragment are cut off and the last segment is kept, so "Evil.dwg?x=1#y" gives
  // "Evil.dwg". A last segment of ".." is replaced by "download". Percent signs and colons become
  // underscores and nothing is decoded: "b%2F..%2Fc:d.dwg" gives "b_2F.._2Fc_d.dwg", where the
  // dots are harmless because no separator stands beside them.
  for (const Case& c : cases) {
    const std::wstring path = qenDwgLoad::downloadPath(CString(c.address)).GetString();
    // rfind with position 0 tests for a prefix. It is an ASSERT because the substr below only
    // makes sense when the path starts with the root.
    ASSERT_EQ(path.rfind(root, 0), 0u) << path;
    const std::wstring rest = path.substr(root.size());
    // One folder named by the hash, then the file.
    EXPECT_EQ(rest.find(L'\\'), 16u) << path;
    // 17 is the 16 characters of the folder name plus the backslash. The comparison runs to the
    // end of the path, so another folder level would fail here.
    EXPECT_EQ(rest.substr(17), c.file);
    EXPECT_EQ(std::wstring(qenDwgLoad::shortBlockName(CString(c.address)).GetString()), c.block);
  }
  // The file names are equal and only the hosts differ, so the folder name has to depend on more
  // than the file name. Otherwise the two downloads would share one path.
  EXPECT_NE(qenDwgLoad::downloadPath(CString(L"https://a/x/V.dwg")),
            qenDwgLoad::downloadPath(CString(L"https://b/x/V.dwg")));
}

TEST_F(DwgLoadTest, CabinetLoadsItsDrawing) {
  saveDrawing("cab/Pumpe.dwg");
  const fs::path folder = qentest::testDir() / "drive" / "cab";
  // Needs the gcab tool on the machine. The option -n stores the drawing without its folders, and
  // the quotes keep a path with spaces together for the shell.
  const std::string command = "gcab -c -n '" + (folder / "Pumpe.cab").string() + "' '" + (folder / "Pumpe.dwg").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The rename replaces the drawing, so a cabinet now lies under the .dwg name. The loader cannot
  // go by the extension and has to look at the contents.
  fs::rename(folder / "Pumpe.cab", folder / "Pumpe.dwg");
  const AcDbObjectId block = DwgLoad(drivePath("cab/Pumpe.dwg"), CString(), false);
  ASSERT_FALSE(block.isNull()) << lastMessage().c_str();
  AcDbObjectPointer<AcDbBlockTableRecord> record(block, AcDb::kForRead);
  // The one entity is the line from saveDrawing(), which shows that the drawing inside the cabinet
  // was read and not just an empty block made.
  EXPECT_EQ(record->entityIds().size(), 1u);
}

TEST_F(DwgLoadTest, ReferencesGetOneAttributePerPlainDefinition) {
  // Both definitions lie at (1,1,0) in the drawing. Only NAME is not constant.
  const CString file = saveDrawing("blocks/Schild.dwg", {{L"KONST", true}, {L"NAME", false}});
  const AcDbObjectId ref = BlockRefEinfuegen(file, CString(L"Schilder"), AcGePoint3d(10, 0, 0), 0.0,
                                             AcGeScale3d(2.0), AcGeVector3d::kZAxis, nullptr);
  ASSERT_FALSE(ref.isNull());
  AcDbObjectPointer<AcDbBlockReference> open(ref, AcDb::kForRead);
  ASSERT_EQ(open.openStatus(), Acad::eOk);
  // The constant definition KONST yields no attribute; its text belongs to the block itself.
  ASSERT_EQ(open->attributeIds().size(), 1u);
  EXPECT_EQ(open->layerId(), layer(L"Schilder"));
  AcDbObjectPointer<AcDbAttribute> att(open->attributeIds()[0], AcDb::kForRead);
  EXPECT_EQ(std::wstring(att->tagConst()), L"NAME");
  EXPECT_EQ(std::wstring(att->textStringConst()), L"Wert");
  // The definition's position goes through the reference: (1,1,0) times scale 2 plus (10,0,0)
  // gives (12,2,0).
  EXPECT_TRUE(att->position().isEqualTo(AcGePoint3d(12, 2, 0)));
  // Both pointers must be closed here, because the next two calls get only the id and have to open
  // the same reference to change its attributes.
  open.close();
  att.close();
  EXPECT_EQ(AttributeEinfuegen(ref), 1);
  EXPECT_EQ(AttributeEntfernen(ref), 1);

  // By plane: the plane's origin and axes carry the reference.
  const AcGePlane plane(AcGePoint3d(0, 5, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis);
  // The plane's x axis is world Y and its y axis is world -X, so its normal is still +Z and the
  // reference is turned by 90 degrees, which is the pi/2 checked below.
  const AcDbObjectId onPlane = BlockRefEinfuegen(file, CString(L"Schilder"), plane, AcGeScale3d(1.0), nullptr);
  AcDbObjectPointer<AcDbBlockReference> placed(onPlane, AcDb::kForRead);
  ASSERT_EQ(placed.openStatus(), Acad::eOk);
  EXPECT_TRUE(placed->position().isEqualTo(AcGePoint3d(0, 5, 0)));
  EXPECT_NEAR(placed->rotation(), 3.14159265358979 / 2, 1e-9);
  EXPECT_EQ(placed->attributeIds().size(), 1u);
}

TEST_F(DwgLoadTest, InsertByFileIntoPaperSpace) {
  const CString file = saveDrawing("blocks/Papier.dwg");
  // The 1 in the place of the space selects paper space, as the owner check below shows. The
  // overload used at the end of the test takes the space by name instead.
  const AcDbObjectId id = qeNtarInsert(file, CString(L"KeinLayer"), AcGePoint3d(1, 1, 0), 0.0, AcGeScale3d(1.0),
                                       AcGeVector3d::kZAxis, 1, nullptr);
  ASSERT_FALSE(id.isNull());
  AcDbObjectPointer<AcDbEntity> ref(id, AcDb::kForRead);
  EXPECT_EQ(ref->ownerId(), getBlockDefId(CString(ACDB_PAPER_SPACE)));
  // With a null block id there is nothing to refer to, and the null id comes back instead of an
  // empty reference.
  EXPECT_TRUE(qeNtarInsert(AcDbObjectId::kNull, AcDbObjectId::kNull, AcGePoint3d(), 0, AcGeScale3d(1.0),
                           AcGeVector3d::kZAxis, ACDB_MODEL_SPACE, nullptr)
                  .isNull());
}

TEST_F(DwgLoadTest, MissingTextureIsRepointedToTheSourceFolder) {
  const CString file = drivePath("mat/Stahl.dwg");
  {
    // Lives only in this block, so the source drawing is gone before the load and the materials
    // can come only from the file.
    AcDbDatabase drawing(true, true);
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(drawing.getMaterialDictionary(dict, AcDb::kForWrite), Acad::eOk);
    for (const wchar_t* name : {L"Stahl", L"Glas"}) {
      auto* material = new AcDbMaterial();
      material->setName(name);
      AcGiImageFileTexture texture;
      // Stahl points to a folder on another drive that the test never creates, and Glas has an
      // empty path. These are the two cases that the load treats differently.
      texture.setSourceFileName(std::wstring(name) == L"Stahl" ? L"D:\\weg\\stahl.png" : L"");
      AcGiMaterialMap map;
      map.setSource(AcGiMaterialMap::kFile);
      map.setTexture(&texture);
      material->setDiffuse(AcGiMaterialColor(), map);
      AcDbObjectId id;
      ASSERT_EQ(dict->setAt(name, material, id), Acad::eOk);
      // setAt gave the material to the dictionary, so it is closed and not deleted.
      material->close();
    }
    dict->close();
    ASSERT_EQ(drawing.saveAs(file.GetString()), Acad::eOk);
  }
  const AcDbObjectId stahl = LoadMaterialFromDwg(file, CString(L"Stahl"));
  ASSERT_FALSE(stahl.isNull());
  // The id belongs to the working drawing, so the material was copied over and does not depend on
  // the source database.
  EXPECT_EQ(stahl.database(), db.get());
  AcGiMaterialColor color;
  AcGiMaterialMap map;
  {
    AcDbObjectPointer<AcDbMaterial> m(stahl, AcDb::kForRead);
    m->diffuse(color, map);
  }
  ASSERT_NE(AcGiImageFileTexture::cast(map.texture()), nullptr);
  // Only the folder changes: "D:\weg\stahl.png" keeps its file name and gets the folder of
  // Stahl.dwg. The test puts no picture there, so the new path is set without the file being
  // present.
  EXPECT_EQ(std::wstring(AcGiImageFileTexture::cast(map.texture())->sourceFileName()), L"C:\\mat\\stahl.png");
  // An empty texture path stays; a second call finds the copy.
  const AcDbObjectId glas = LoadMaterialFromDwg(file, CString(L"Glas"));
  AcDbObjectPointer<AcDbMaterial> g(glas, AcDb::kForRead);
  g->diffuse(color, map);
  EXPECT_EQ(std::wstring(AcGiImageFileTexture::cast(map.texture())->sourceFileName()), L"");
  EXPECT_EQ(LoadMaterialFromDwg(file, CString(L"Stahl")), stahl);
  // A name that the file's material dictionary does not hold gives the null id.
  EXPECT_TRUE(LoadMaterialFromDwg(file, CString(L"Holz")).isNull());
}

/*
 * Turns one drawing into a compressed three.js JSON, or skips reading it when the file times show
 * that an earlier result is newer. convert tries those two shortcuts first, then makes a fresh
 * model the capture's current one, reads the drawing into a side database, captures its model
 * space, turns the model into bytes in memory and hands them to packJson. Both packing methods end
 * in writeGzip and share toolMessageShown, so a run of failing archives shows one message box
 * until reset. The current model and the stop watches outlive a call, so convert has to leave them
 * in order.
 */
#include "corvex/threejs/ThreeJsGenerator.h"

#include "corvex/threejs/D2JGiCapture.h"
#include "corvex/threejs/ThreeJsModel.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CFilePath.h>
#include <halcore/CStopWatch.h>
#include <halcore/FileUtils.h>
#include <halcore/qenStrUtil.h>
#include <mfc/AfxMessageBox.h>
#include <win/FileApi.h>
#include <win/Path.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

bool exists(const CString& path) { return PathFileExistsW(path.GetString()) != FALSE; }

// The run's stop watches: 1 capture, 2 writing, 3 compression, 4 release, 10 the whole run.
CStopWatch& watch(int number)
{
    // Indexed directly by the number, so eleven slots are needed for number 10.
    static CStopWatch watches[11];
    return watches[number];
}

bool readBytes(const std::string& path, std::string& bytes)
{
    // Opened at its end so that tellg gives the size at once. The gcount check below turns a short
    // read into a failure.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    return in.gcount() == size && !in.bad();
}

// The bytes as a gzip file at the path (zlib's default level), written beside it first and
// moved into place whole.
bool writeGzip(const std::string& path, const std::string& bytes)
{
    const std::string part = path + ".part";
    gzFile out = gzopen(part.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool ok = true;
    std::size_t at = 0;
    while (ok && at < bytes.size()) {
        // gzwrite takes an unsigned length and returns an int, so the data goes in pieces of at
        // most 1 MiB: 2,500,000 bytes go as 1,048,576, 1,048,576 and 402,848.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - at, 1u << 20));
        ok = gzwrite(out, bytes.data() + at, chunk) == static_cast<int>(chunk);
        at += chunk;
    }
    // gzclose stands first in the expression so that it runs even after a failed write. It also
    // flushes the remaining data, so its result counts as much as that of the writes.
    ok = gzclose(out) == Z_OK && ok;
    if (ok)
        ok = std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(part.c_str());
    return ok;
}

}  // namespace

ThreeJsGenerator::ThreeJsGenerator() { reset(); }
ThreeJsGenerator::~ThreeJsGenerator() = default;

void ThreeJsGenerator::reset() { toolMessageShown = false; }

// The JSON is read whole into memory and compressed by zlib in this process, whatever the name
// says.
bool ThreeJsGenerator::compressWithSevenZip(const CString& jsonPath, const CString& archivePath)
{
    std::string bytes;
    const bool ok = readBytes(qenwin::toNativePath(jsonPath.str()), bytes) &&
                    writeGzip(qenwin::toNativePath(archivePath.str()), bytes);
    if (ok) {
        if (exists(jsonPath))
            DeleteFileW(jsonPath.GetString());
        return true;
    }
    tellFailedArchive(archivePath);
    return false;
}

bool ThreeJsGenerator::packJson(const std::string& json, const CString& jsonPath, const CString& archivePath)
{
    if (writeGzip(qenwin::toNativePath(archivePath.str()), json)) {
        // What an earlier run left there is replaced by the archive.
        if (exists(jsonPath))
            DeleteFileW(jsonPath.GetString());
        return true;
    }
    // The JSON stays for a later call; nothing is told when even it cannot be written.
    if (qenStrUtil::writeBytesToFile(jsonPath, {json}))
        tellFailedArchive(archivePath);
    return false;
}

void ThreeJsGenerator::tellFailedArchive(const CString& archivePath)
{
    if (!toolMessageShown) {
        CString text;
        text.Format(L"Error in DWG2JSON!\nCompressed file '%s' cannot be written.\n\n=> Es werden nur unkomprimierte "
                    L"JSON-Dateien erzeugt, so dass diese in einem sp\u00E4teren Aufruf des Befehls direkt (schnell) "
                    L"GZ-komprimiert werden k\u00F6nnen.\n\n",
                    archivePath.GetString());
        qenwin::UiService::instance().messageBox(text.GetString(), L"DWG2JSON", MB_OK | MB_ICONWARNING);
        toolMessageShown = true;
    }
}

void ThreeJsGenerator::convert(const CString& drawingPath, const CString& jsonPath)
{
    CString output = jsonPath;
    output.MakeLower();
    const CString archive = output + L".gz";
    if (exists(drawingPath)) {
        // An equal file time does not take this shortcut. The result of the compression is not
        // passed on: on failure the JSON stays, and a later call can come through here again.
        if (exists(output) && CompareFileTime(output, drawingPath) > 0) {
            compressWithSevenZip(output, archive);
            return;
        }
        if (exists(archive) && CompareFileTime(archive, drawingPath) > 0) {
            if (exists(output))
                DeleteFileW(output.GetString());
            return;
        }
    }

    auto model = std::make_unique<ThreeJsModel>();
    // Has to be set before the capture runs. The early returns below clear it again, because the
    // model is destroyed when they leave the function.
    setD2JModel(model.get());
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(drawingPath.GetString(), AcDbDatabase::kForReadAndAllShare, false, nullptr) != Acad::eOk) {
        setD2JModel(nullptr);
        return;
    }
    AcDbBlockTable* table = nullptr;
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
        table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead);
        table->close();
    }
    if (modelSpace == nullptr) {
        setD2JModel(nullptr);
        return;
    }
    static bool firstRun = true;
    // Watch 10 is reset on the first conversion alone, watches 1 to 4 before each capture.
    if (firstRun)
        watch(10).Reset();
    firstRun = false;
    for (int number : {1, 2, 3, 4})
        watch(number).Reset();
    watch(10).Start();
    watch(1).Start();
    // With INSBASE (100, 50, 0) the translation is (-100, -50, 0), which brings that point to the
    // origin.
    d2jState().baseTranslation = -db->insbase().asVector();
    captureModelSpace(modelSpace, 4);
    watch(1).Stop();
    modelSpace->close();

    const CString source = CFilePath(drawingPath).GetFileName();
    watch(2).Start();
    const std::string json = model->jsonBytes(source);
    watch(2).Stop();
    watch(3).Start();
    packJson(json, output, archive);
    watch(3).Stop();
    watch(4).Start();
    // Cleared before the model is released, so that the capture is not left with a pointer to a
    // destroyed model.
    setD2JModel(nullptr);
    model.reset();
    watch(4).Stop();
    watch(10).Stop();
    db.reset();
}

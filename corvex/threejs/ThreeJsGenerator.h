#pragma once
// The three.js export: turns one drawing file into a three.js JSON model file (format version 3)
// and its gzip archive (the JSON path with ".gz" appended). The JSON path is taken in lower
// case. A drawing older than its JSON is not read again: the JSON is only compressed; one older
// than its archive neither: a left-over JSON is deleted. Otherwise the drawing is read into a side
// database and its model space captured, INSBASE moved to the origin. The archive is written
// in-process from the JSON in memory, whole or not at all; a JSON file is written only when the
// archive cannot be, and one left there is deleted once the archive is complete. A failed
// archive is told once per reset; the JSON then stays for a later call. A drawing that
// cannot be read gives no output and no message. Main thread only; one conversion at a time.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <string>

class CORVEX_API ThreeJsGenerator {
public:
    ThreeJsGenerator();
    ~ThreeJsGenerator();

    // The next failed archive is told again.
    void reset();
    void convert(const CString& drawingPath, const CString& jsonPath);
    // Writes the JSON file's content as the gzip archive; on success the JSON is deleted. false
    // when the JSON cannot be read or the archive cannot be written (nothing left at its path).
    bool compressWithSevenZip(const CString& jsonPath, const CString& archivePath);
    // The JSON's bytes written as the archive, a JSON left at its path deleted; when the archive
    // cannot be written, the JSON file instead (told as above). false without an archive.
    bool packJson(const std::string& json, const CString& jsonPath, const CString& archivePath);

    bool toolMessageShown = false;

private:
    // Tells once per reset that the archive could not be written.
    void tellFailedArchive(const CString& archivePath);
};

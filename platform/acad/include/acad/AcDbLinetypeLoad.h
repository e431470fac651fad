#pragma once
// Loading linetypes from a linetype file into a drawing.
//
// Linetype file (".lin", UTF-8 text; lines beginning with ";" are comments):
//   *DASHED,Dashed __ __ __ __      name and description
//   A,12.7,-6.35                    alignment "A", then the pattern: dashes (> 0), gaps (< 0),
//                                   dots (0) and complex elements in brackets ([...])
// A pattern line that ends with a comma continues on the next line. A definition without a
// valid pattern line is skipped.
//
// A file name without a folder is looked for in the folders of the setting QEN_SUPPORT_PATH
// (separated by ';'), then in the folder "support" beside the host library.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <string>
#include <vector>

class AcDbDatabase;

// One linetype definition of a file.
struct ACAD_API AcDbLinetypeDefinition {
  std::wstring name;
  std::wstring description;
  // The simple elements in order (complex elements count with their dash length).
  std::vector<double> dashes;
  // The sum of the absolute dash lengths.
  double patternLength() const;
};

// Reads the definitions of a linetype file in file order. eFileNotFound when the file cannot be
// found or read.
ACAD_API Acad::ErrorStatus acdbReadLinetypeFile(const wchar_t* fileName, std::vector<AcDbLinetypeDefinition>& definitions);

// Where a linetype file name leads: the native path of the file, or empty when there is none.
ACAD_API std::string acdbFindLinetypeFile(const wchar_t* fileName);

// Adds the linetypes of the file whose names match the pattern (acutWcMatch ignoring case, so a
// plain name or "*" for all) to the database's linetype table, each with its description,
// pattern length and dashes. Linetypes the drawing already has stay as they are. eOk when at
// least one linetype of the file matched (loaded or present) and each of them could be added,
// else the first refusal of the table (the others still load); eKeyNotFound when none matched,
// eFileNotFound, eNoDatabase, eInvalidInput for an empty pattern or file name, or the status of
// opening the linetype table.
ACAD_API Acad::ErrorStatus acdbLoadLineTypeFile(AcDbDatabase* database, const wchar_t* linetypePattern,
                                                const wchar_t* fileName);

#pragma once
// What every pipe parts record shares on top of the parts-data record: its own record version
// (0 until read) and one layout per record class that drives the rest: the field table (members,
// defaults, the DWG fields of each accepted version), the catalogue leaf layouts by data type
// name and level, and the field getNumericValue answers.
//
// Leaf values are ':'-separated and taken in layout order. A value is read by the tree reader
// (Number, Integer, Text) or as text converted by the C library (NumberText: an empty text is
// 0; optional values are only taken when not empty). A block value gives the path block folder +
// name + ".dwg"; a name that is absolute or has a ".." part gives no path.
//
// DXF: refused for DXF files (input 52 "dxfNotSupported", output 1); other filers carry the
// base's data, the subclass marker and, except for the bag filer, the version as group 90.
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/qenFieldTable.h"
#include "corvex/project/qenLayoutDataDictRecord.h"

#include <acad/AcDb.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AcDbBlockTableRecord;

class CLeaf;
class qenPipeDataDictRecord;

// What a leaf value goes into: a field of the table, or one of these.
namespace qenPipeLeaf {
constexpr int kArtNr = -1;    // the article number (record text)
constexpr int kBlock = -2;    // the block file path (the record's own text field kBlockField)
constexpr int kWeight = -3;   // the base record's weight value
constexpr int kDescA = -4;    // connection descriptions 0, 1, 2
constexpr int kDescE = -5;
constexpr int kDescT = -6;
constexpr int kLevel1 = -7;   // level values 1, 2, 3
constexpr int kLevel2 = -8;
constexpr int kLevel3 = -9;
constexpr int kSkip = -10;
}  // namespace qenPipeLeaf

struct qenPipeLeafValue {
    enum class Read { Number, Integer, Text, NumberText, IntegerText };
    int target;
    Read read = Read::Number;
    // Taken only when its text is not empty.
    bool optional = false;
    // Degrees stored as radians (with minOne: a value below 1 counts as 1 first).
    bool radians = false;
    bool minOne = false;
    // Further fields that receive the same value.
    std::vector<int> alsoInto = {};
};

struct qenPipeLeafLayout {
    int level;
    std::vector<const wchar_t*> types;
    std::vector<qenPipeLeafValue> values;
    // Runs after the values (rules such as the socket fill); gets the loading dictionary.
    void (*after)(qenPipeDataDictRecord& record, qenPartsDataDict* dict, const CString& blockFolder) = nullptr;
};

struct qenPipeRecordLayout {
    qenFieldTable::Table table;
    std::vector<qenPipeLeafLayout> leaves;
    // The field getNumericValue answers; -1: 0.0.
    int numericField = -1;
    // The field that holds the block file path; -1: none.
    int blockField = -1;
    // A data type name without layout keeps the record at its defaults (instead of rejecting it).
    bool acceptOtherTypes = false;
    // Filing after the version's table fields (fields whose count the stream gives).
    Acad::ErrorStatus (*readTail)(qenPipeDataDictRecord& record, AcDbDwgFiler* filer, int version) = nullptr;
    Acad::ErrorStatus (*writeTail)(const qenPipeDataDictRecord& record, AcDbDwgFiler* filer) = nullptr;
};

class PELMOR_API qenPipeDataDictRecord : public qenLayoutDataDictRecord<qenPipeDataDictRecord, qenPipeRecordLayout> {
public:
    ~qenPipeDataDictRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int BirthVersion() const override;
    CString getStlText() override;

    // The field's value by its member name (0 for a name the table lacks).
    double value(const wchar_t* member) const;

    // The path of a block name in the folder; empty for an empty name, an absolute one or one
    // with a ".." part. withExtension appends ".dwg" unless the name ends in it.
    static CString blockFilePath(const CString& name, const CString& blockFolder, bool always);

protected:
    qenPipeDataDictRecord();

    // The record's block opened in the mode (the caller closes it): the stored block id when it
    // opens, else path loaded once into the record's drawing as an anonymous block; a path that
    // failed (or an empty one) is entered in failed and never tried again. Null without block.
    AcDbBlockTableRecord* loadBlock(const CString& path, std::set<std::wstring>& failed, AcDb::OpenMode mode);

    friend struct qenPipeLeafReader;

private:
    friend class qenLayoutDataDictRecord<qenPipeDataDictRecord, qenPipeRecordLayout>;
    // The layout of the level for the data type; false (the record rejected) without one.
    bool readLeaf(int level, CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict);
};

// The socket fill of a connection end: when its insertion depth is zero and the dictionary has
// the end's socket table (0 A, 1 E, 2 T), the row of dn overwrites depth and socket diameter.
void qenFillSocket(qenPartsDataDict* dict, int end, double dn, double& insertionDepth, double& socketDiameter);

#pragma once
// What every duct catalogue record shares on top of the parts-data record: its own record version
// (0 until read) and one layout per record class that drives everything else: the field table
// (members, defaults, the fields of each accepted DWG version), the tree-file leaf layouts by
// variant, the parts-list text (default format and size placeholders) and the field that
// getNumericValue answers. A family record declares its members and its layout.
//
// Leaf values are ':'-separated and taken in layout order; numbers are read as decimal text (no
// number reads 0). A block value gets ".dwg" unless it ends in it and lies in the block folder; a
// value that is absolute or has a ".." part, or a file that does not exist, prints
// "File not found: %s" with the path and leaves the record without block file.
#include "dravik/duct/DravikExport.h"

#include "corvex/framework/qenFieldTable.h"
#include "corvex/project/qenLayoutDataDictRecord.h"

#include <cstdint>
#include <utility>
#include <vector>

class qenDuctDataDictRecord;

// What a leaf value goes into: a field of the table, or one of these.
namespace qenDuctLeaf {
constexpr int kArtNr = -1;    // the article number (record text)
constexpr int kBlock = -2;    // the block file
constexpr int kValue = -3;    // the base record's numeric value
constexpr int kSkip = -4;     // read and dropped
}  // namespace qenDuctLeaf

struct qenDuctLeafValue {
    enum class Read { Auto, Color, LineWeight };
    int target;
    Read read = Read::Auto;
    // A number for an empty value (given the type text and the field's value), instead of 0.
    double (*ifEmpty)(const CString& type, double current) = nullptr;
};

struct qenDuctLeafLayout {
    int level;
    // The variants (type texts) the layout is for.
    bool (*applies)(const CString& type);
    std::vector<qenDuctLeafValue> values;
    // Runs after the values were taken (rules such as "0 becomes dn"); gets the loading
    // dictionary and the leaf, positioned after the last value taken.
    void (*after)(qenDuctDataDictRecord& record, qenPartsDataDict* dict, CLeaf* leaf) = nullptr;
};

struct qenDuctStlText {
    // The text for an empty format: the description, then the fields of args.
    const wchar_t* format;
    std::vector<int> args;
    // Size placeholders replaced in this order, each by its field formatted "%.0f".
    std::vector<std::pair<const wchar_t*, int>> placeholders;
    // The text used instead of format and args where the record answers true.
    bool (*useOther)(const qenDuctDataDictRecord& record) = nullptr;
    const wchar_t* otherFormat = nullptr;
    std::vector<int> otherArgs;
    // A translated text appended to the default text (the angle unit of bends).
    const wchar_t* suffixKey = nullptr;
    // When set, the text for an empty format by the record's values instead of format (args the
    // format does not use are left out).
    CString (*formatOf)(qenDuctDataDictRecord& record) = nullptr;
};

struct qenDuctRecordLayout {
    qenFieldTable::Table table;
    // The first-version query.
    int firstVersion = 1;
    std::vector<qenDuctLeafLayout> leaves;
    qenDuctStlText text;
    // The field getNumericValue answers; -1: 0.0.
    int numericField = -1;
    // Filing after the version's table fields (fields whose count the stream gives).
    Acad::ErrorStatus (*readTail)(qenDuctDataDictRecord& record, AcDbDwgFiler* filer, int version) = nullptr;
    Acad::ErrorStatus (*writeTail)(const qenDuctDataDictRecord& record, AcDbDwgFiler* filer) = nullptr;
};

class DRAVIK_API qenDuctDataDictRecord : public qenLayoutDataDictRecord<qenDuctDataDictRecord, qenDuctRecordLayout> {
public:
    ~qenDuctDataDictRecord() override;

    // Base fields, Int32 version, the version's fields; 301 for a version the layout lacks.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int BirthVersion() const override;
    CString getStlText() override;

    // The block value's path in the folder; empty (with the message) when it is missing or
    // leaves the folder; empty without message for an empty value.
    static CString blockFilePath(const CString& value, const CString& blockFolder);

protected:
    qenDuctDataDictRecord();

private:
    friend class qenLayoutDataDictRecord<qenDuctDataDictRecord, qenDuctRecordLayout>;
    // The first layout of the level that applies to the type; the base's refusal without one.
    bool readLeaf(int level, CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict);
};

#pragma once
// The in-memory model of one IFC file (ISO 10303-21 clear text, IFC2X3 or IFC4): readFile cuts
// the text into statements in one quote-aware pass (comments only outside strings, '' inside
// strings, ';' and '/' within strings kept, blanks between statements skipped) and indexes the
// data statements by instance number, without parsing them; getInstance parses an instance on
// first request into a typed record (the parsers of IfcRecordParsers and IfcGeometryParsers),
// following its references depth first, and keeps it. The model owns every record and deletes
// them with itself.
//
// The schema is decided by the first FILE_SCHEMA naming 'IFC4' (0) or 'IFC2X3' (1); otherwise it
// stays 2 and the IFC2X3 argument counts apply. A reference cycle, or a chain of nested parses
// deeper than kMaxReferenceDepth, gives null for the instance asked for and for every instance
// that was being parsed with it (from then on), and a line in the workflow log; parsing never
// recurses without bound.
#include "corvex/ifcimport/enIfcInstance.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <array>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IfcInstance;
class IfcUnitAssignment;
struct IfcEntityRow;

class CORVEX_API IfcFileModel {
public:
    // The relation index arrays: instance numbers of the statements of each kind, in file order.
    enum RelationIndex {
        kAggregates,
        kContainment,
        kVoids,
        kFills,
        kPropertyDefinitions,
        kTypeDefinitions,
        kMaterialAssociations,
        kSpaceBoundaries,
        kGroupAssignments,
        kMaterialProperties,
        kStyledItems,
        kTypeObjects,
        kRelationIndexCount
    };

    static constexpr int kMaxReferenceDepth = 1000;

    IfcFileModel();
    ~IfcFileModel();
    IfcFileModel(const IfcFileModel&) = delete;
    IfcFileModel& operator=(const IfcFileModel&) = delete;

    // Reads the file (code page 1252; a path in Windows or native form) and indexes it. False when it cannot be read, when the
    // data section is not closed by "ENDSEC" (a truncated file, an open string or comment), or
    // when the text has no data section; what was indexed before stays.
    bool readFile(const CString& path);
    // The same for a text already in memory.
    bool readText(std::wstring text);

    // The record of an instance, parsed on first request; null for -1, for a number that is
    // not indexed, for an entity the reader does not turn into records and for a statement its
    // parser rejects (asked again, it is parsed again). The model keeps ownership.
    IfcInstance* getInstance(int instanceNumber);
    // The statement text (from '#' to the closing ')', without ';'); empty when not indexed.
    std::wstring_view getStatement(int instanceNumber) const;

    // The arguments of a statement (the text after its first '('), in order, as texts:
    // references, numbers, enumerations, "$" and "*" as they stand, strings decoded, lists as
    // the text between their parentheses, typed values as the value inside. Always true.
    static bool splitArguments(std::wstring_view statement, std::vector<std::wstring>& arguments);
    // The same as views into the statement; a string that needs decoding is decoded into a
    // text of decoded, which must outlive the views.
    static void splitArguments(std::wstring_view statement, std::vector<std::wstring_view>& arguments,
                               std::forward_list<std::wstring>& decoded);

    const std::vector<int>& relationIds(RelationIndex array) const { return m_relations[array]; }
    int projectId() const { return m_projectId; }
    int schema() const { return m_schema; }
    // Number of statements indexed.
    int statementCount() const { return static_cast<int>(m_statements.size()); }
    // The indexed instance numbers, in no particular order.
    std::vector<int> instanceNumbers() const;

    // Argument readers.
    // The number after '#'; -1 for a text shorter than two characters ("$").
    static int referenceNumber(std::wstring_view text);
    // The C library's conversions of the text (wcstod; wcstol to base 10, cut to int), without
    // copying it where it is a plain decimal number.
    static double numberOf(std::wstring_view text);
    static int integerOf(std::wstring_view text);
    // The records of the references of a list text, in order; null ones left out.
    void readReferenceList(std::wstring_view listText, std::vector<IfcInstance*>& records);
    // The items of a list text, trimmed, not decoded.
    static void readStringList(std::wstring_view listText, std::vector<CString>& items);
    // The items read as numbers (0 for one that is none); true when the list is not empty.
    static bool readIntList(std::wstring_view listText, std::vector<int>& values);
    static bool readDoubleList(std::wstring_view listText, std::vector<double>& values);
    // Coordinate tuples "(x,y,z),(x,y)...": (x, y, z) with z 0 unless a tuple holds exactly
    // three values; tuples of fewer than two values are skipped. True when a point was read.
    static bool readPointTuples(std::wstring_view listText, std::vector<AcGePoint3d>& points);
    // Tuples of integers; empty tuples skipped.
    static bool readIndexTuples(std::wstring_view listText, std::vector<std::vector<int>>& tuples);

    // File length units in one millimetre: 1.0 without unit assignment; otherwise the last
    // length unit of the assignment decides: an SI metre by its prefix (milli 1.0, centi 0.1,
    // none 0.001, ...), a conversion-based unit by its size (an inch 1 / 25.4).
    static double lengthUnitFactor(const IfcUnitAssignment* unitAssignment);
    // Whether plane angles (the parameters of trimmed circles) are radians: the project's unit
    // assignment names the SI radian. Otherwise (degrees, no unit) they are degrees.
    bool planeAnglesInRadians();

    // True while a broken chain (cycle, too deep) is being unwound: every request answers null.
    bool chainBroken() const { return m_aborting; }

    // The kind of an entity name with its '(' ("IFCWALL("); kIfcNoKind for others.
    static enIfcInstance kindOfName(std::wstring_view entityName);

private:
    struct Statement {
        std::size_t offset;
        std::size_t length;
        enIfcInstance kind;  // of its entity name
        std::uint8_t state;  // kNotParsed, kInChain, kRefused
    };
    enum : std::uint8_t { kNotParsed, kInChain, kRefused };

    void indexStatement(std::size_t offset, std::size_t length);
    // The position of the statement of an instance number in m_statements; -1 when not indexed.
    int positionOf(int instanceNumber) const;
    // The entity name of a statement with its '(' (from its first 'I'); empty without one.
    static std::wstring_view entityNameOf(std::wstring_view statement);
    void abortChain(int instanceNumber, const wchar_t* reason);

    std::wstring m_text;  // the statements, one after another
    std::vector<Statement> m_statements;
    // Positions by instance number: numbers up to a few times the statement count in a table,
    // larger ones in the map.
    std::vector<int> m_denseIndex;
    std::unordered_map<int, int> m_sparseIndex;
    std::vector<std::unique_ptr<IfcInstance>> m_records;  // by statement position
    std::array<const IfcEntityRow*, kIfcKindCount> m_parsers{};
    std::array<std::vector<int>, kRelationIndexCount> m_relations;
    int m_projectId = -1;
    int m_schema = 2;
    int m_planeAngleRadians = -1;  // -1 not yet looked at

    // The chain of instances being parsed (those in it, and those of aborted chains, are marked
    // in their statements' state).
    std::vector<int> m_chain;
    bool m_aborting = false;
};

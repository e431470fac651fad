/*
 * Prints the metric records as fixed-width text rows on a wide stream. Each operator<< writes a
 * header row and passes its fields to the line overloads, which turn numbers and object ids into
 * text and end in the one overload that does the padding. The records with a measured value share
 * valueRecord, which finishes by streaming the nested link record through that record's own
 * operator.
 */
#include "pelmor/connect/TConnectionTestResult.h"

#include <acad/AcDbHandle.h>

#include <iomanip>
#include <sstream>

namespace TConnectionTestFunctions {
namespace Result {

namespace {

// The widths are minimums, not limits: a label over 50 characters or a value over 20 is written
// whole and pushes its row out of line. Otherwise a row has 50 + 1 + 20 = 71 characters before the
// newline. setw holds for one output only, so the value needs its own.
void line(std::wostream& os, const wchar_t* label, const std::wstring& value)
{
    // Unlike the width, the fill character stays set on a stream, so the caller's is put back at
    // the end.
    const wchar_t fill = os.fill(L' ');
    os << std::left << std::setw(50) << label << L':' << std::right << std::setw(20) << value << L'\n';
    os.fill(fill);
}

std::wstring handleText(const AcDbObjectId& id)
{
    // A 64-bit handle needs at most 16 hex digits and a terminator, so 20 characters are enough.
    wchar_t buffer[20] = {};
    id.handle().getIntoAsciiBuffer(buffer, 20);
    return buffer;
}

// These overloads only convert and then call the std::wstring overload, which keeps the layout in
// one place. The signed one lets an unset link number print as -1.
void line(std::wostream& os, const wchar_t* label, double value) { line(os, label, defaultNotation(value)); }
void line(std::wostream& os, const wchar_t* label, std::uint64_t value) { line(os, label, std::to_wstring(value)); }
void line(std::wostream& os, const wchar_t* label, std::int32_t value) { line(os, label, std::to_wstring(value)); }
void line(std::wostream& os, const wchar_t* label, const AcDbObjectId& id) { line(os, label, handleText(id)); }

// A value record: its header, its value, its count and the printout of where the value occurred.
template <class Link>
std::wostream& valueRecord(std::wostream& os, const wchar_t* header, const wchar_t* label, double value,
                           std::uint64_t numberOfObjects, const Link& link)
{
    // The nested record brings its own header row, so a record with ConnectedLinks takes 3 + 6 = 9
    // rows and one with OptimumLink 3 + 4 = 7.
    os << header << L'\n';
    line(os, label, value);
    line(os, L"numberOfObjects", numberOfObjects);
    return os << link;
}

}  // namespace

std::wstring defaultNotation(double value)
{
    // A fresh stream has none of the precision or fixed/scientific flags set on the target stream.
    // 1234567.0 becomes 1.23457e+06, and a maximum never recorded prints as -1.79769e+308.
    std::wostringstream text;
    text << value;
    return text.str();
}

std::wostream& operator<<(std::wostream& os, const ConnectedLinks& record)
{
    os << L"ConnectedLinks\n";
    line(os, L"objectIdA.handle", record.objectIdA);
    line(os, L"objectIdB.handle", record.objectIdB);
    line(os, L"linkNrA", record.linkNrA);
    line(os, L"linkNrB", record.linkNrB);
    line(os, L"objectOrderNrA", record.objectOrderNrA);
    return os;
}

std::wostream& operator<<(std::wostream& os, const OptimumLink& record)
{
    os << L"OptimumLink\n";
    line(os, L"objectId.handle", record.objectId);
    line(os, L"linkNr", record.linkNr);
    line(os, L"objectOrderNr", record.objectOrderNr);
    return os;
}

std::wostream& operator<<(std::wostream& os, const Topology& record)
{
    os << L"Topology\n";
    line(os, L"bSuccess", std::wstring(record.bSuccess ? L"true" : L"false"));
    line(os, L"numberOfObjects", record.numberOfObjects);
    line(os, L"startId.handle", record.startId);
    line(os, L"endId.handle", record.endId);
    return os;
}

std::wostream& operator<<(std::wostream& os, const MaximumDistanceBetweenLinks& r)
{
    return valueRecord(os, L"MaximumDistanceBetweenLinks", L"maximumDistanceBetweenLinks", r.maximumDistanceBetweenLinks,
                       r.numberOfObjects, r.connectedLinks);
}

std::wostream& operator<<(std::wostream& os, const MaximumAngleDeviationBetweenLinks& r)
{
    return valueRecord(os, L"MaximumAngleDeviationBetweenLinks", L"maximumAngleDeviationBetweenLinks",
                       r.maximumAngleDeviationBetweenLinks, r.numberOfObjects, r.connectedLinks);
}

std::wostream& operator<<(std::wostream& os, const MaximumDescentAngle& r)
{
    return valueRecord(os, L"MaximumDescentAngle", L"maximumDescentAngle", r.maximumDescentAngle, r.numberOfObjects,
                       r.optimumLink);
}

std::wostream& operator<<(std::wostream& os, const MinimumDescentAngle& r)
{
    return valueRecord(os, L"MinimumDescentAngle", L"minimumDescentAngle", r.minimumDescentAngle, r.numberOfObjects,
                       r.optimumLink);
}

std::wostream& operator<<(std::wostream& os, const MaximumReductionDeviationAngle& r)
{
    return valueRecord(os, L"MaximumReductionDeviationAngle", L"maximumReductionDeviationAngle",
                       r.maximumReductionDeviationAngle, r.numberOfObjects, r.optimumLink);
}

}  // namespace Result
}  // namespace TConnectionTestFunctions

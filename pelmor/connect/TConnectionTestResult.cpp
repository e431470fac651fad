#include "pelmor/connect/TConnectionTestResult.h"

#include <acad/AcDbHandle.h>

#include <iomanip>
#include <sstream>

namespace TConnectionTestFunctions {
namespace Result {

namespace {

void line(std::wostream& os, const wchar_t* label, const std::wstring& value)
{
    const wchar_t fill = os.fill(L' ');
    os << std::left << std::setw(50) << label << L':' << std::right << std::setw(20) << value << L'\n';
    os.fill(fill);
}

std::wstring handleText(const AcDbObjectId& id)
{
    wchar_t buffer[20] = {};
    id.handle().getIntoAsciiBuffer(buffer, 20);
    return buffer;
}

void line(std::wostream& os, const wchar_t* label, double value) { line(os, label, defaultNotation(value)); }
void line(std::wostream& os, const wchar_t* label, std::uint64_t value) { line(os, label, std::to_wstring(value)); }
void line(std::wostream& os, const wchar_t* label, std::int32_t value) { line(os, label, std::to_wstring(value)); }
void line(std::wostream& os, const wchar_t* label, const AcDbObjectId& id) { line(os, label, handleText(id)); }

}  // namespace

std::wstring defaultNotation(double value)
{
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

std::wostream& operator<<(std::wostream& os, const MaximumDistanceBetweenLinks& record)
{
    os << L"MaximumDistanceBetweenLinks\n";
    line(os, L"maximumDistanceBetweenLinks", record.maximumDistanceBetweenLinks);
    line(os, L"numberOfObjects", record.numberOfObjects);
    return os << record.connectedLinks;
}

std::wostream& operator<<(std::wostream& os, const MaximumAngleDeviationBetweenLinks& record)
{
    os << L"MaximumAngleDeviationBetweenLinks\n";
    line(os, L"maximumAngleDeviationBetweenLinks", record.maximumAngleDeviationBetweenLinks);
    line(os, L"numberOfObjects", record.numberOfObjects);
    return os << record.connectedLinks;
}

std::wostream& operator<<(std::wostream& os, const MaximumDescentAngle& record)
{
    os << L"MaximumDescentAngle\n";
    line(os, L"maximumDescentAngle", record.maximumDescentAngle);
    line(os, L"numberOfObjects", record.numberOfObjects);
    return os << record.optimumLink;
}

std::wostream& operator<<(std::wostream& os, const MinimumDescentAngle& record)
{
    os << L"MinimumDescentAngle\n";
    line(os, L"minimumDescentAngle", record.minimumDescentAngle);
    line(os, L"numberOfObjects", record.numberOfObjects);
    return os << record.optimumLink;
}

std::wostream& operator<<(std::wostream& os, const MaximumReductionDeviationAngle& record)
{
    os << L"MaximumReductionDeviationAngle\n";
    line(os, L"maximumReductionDeviationAngle", record.maximumReductionDeviationAngle);
    line(os, L"numberOfObjects", record.numberOfObjects);
    return os << record.optimumLink;
}

}  // namespace Result
}  // namespace TConnectionTestFunctions

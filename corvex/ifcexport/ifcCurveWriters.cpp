/*
 * Writes curves and faceted solids as numbered records of the IFC file, and keeps the table that
 * lets equal points share one record. A writer takes its own number first, then has the records it
 * refers to written, and hands over its own line last, so a referenced line precedes the line that
 * names it. A solid goes down this way from brep to shell, face, bound and loop to the points.
 * Points are looked up in the shared table by their coordinates' text at six decimals, with a
 * quicker lookup by exact bits in front.
 */
#include "corvex/ifcexport/ifcCurveWriters.h"

#include "corvex/ifcexport/ifcPlacementWriters.h"

#include "corvex/framework/qenFixedText.h"

#include <win/CodePage.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// The text as bytes (UTF-8; the enumerations of the records are plain ASCII).
void appendAscii(std::string& bytes, const CString& text)
{
    for (const wchar_t c : text.str()) {
        if (c >= 0x80) {
            bytes.resize(bytes.size() - static_cast<std::size_t>(&c - text.str().data()));
            bytes += qenwin::wideToCodePage(text.str(), CP_UTF8);
            return;
        }
        bytes += static_cast<char>(c);
    }
}

std::vector<int> pointNumbers(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(points.length()));
    for (int i = 0; i < points.length(); ++i) {
        // 0 means the table does not know the point. The record then written is not entered in the
        // table, so points to be shared must be entered beforehand.
        int n = items.findPoint(points[i]);
        if (n == 0)
            n = ifcCartesianPointArgs().write(file, points[i]);
        numbers.push_back(n);
    }
    return numbers;
}

}  // namespace

CString ifcSharedItemTable::pointKey(const AcGePoint3d& point)
{
    return qenFixedTriple(point.x, point.y, point.z, 6, L' ');
}

namespace {

// pointKey's text in bytes, into a buffer kept for the next point (a point looked up and then
// entered is formatted once).
std::string_view pointKeyBytes(const AcGePoint3d& point)
{
    // The returned view points into this string and holds only until the next call on the same
    // thread; enter copies it when it adds a key.
    thread_local std::string key;
    thread_local std::uint64_t last[3] = {};
    const std::uint64_t bits[3] = {std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(point.y),
                                   std::bit_cast<std::uint64_t>(point.z)};
    // The remembered bits start as zeros, which are also those of the origin, so the test for an
    // empty key keeps a first call with (0, 0, 0) from returning an empty text.
    if (!key.empty() && bits[0] == last[0] && bits[1] == last[1] && bits[2] == last[2])
        return key;
    key.clear();
    qenAppendFixedTriple(key, point.x, point.y, point.z, 6, ' ');
    std::copy(bits, bits + 3, last);
    return key;
}

}  // namespace

std::string ifcSharedItemTable::narrow(const CString& key)
{
    const std::wstring& s = key.str();
    std::string bytes(s.size(), ' ');
    for (std::size_t i = 0; i < s.size(); ++i) {
        // ASCII is the same in UTF-8, so both ways out give the same encoding; one character
        // beyond it sends the whole key through the conversion.
        if (s[i] >= 0x80)
            return qenwin::wideToCodePage(s, CP_UTF8);
        bytes[i] = static_cast<char>(s[i]);
    }
    return bytes;
}

ifcSharedItemTable::Bits ifcSharedItemTable::bitsOf(const AcGePoint3d& point)
{
    return {std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(point.y),
            std::bit_cast<std::uint64_t>(point.z)};
}

void ifcSharedItemTable::enter(std::string_view key, int number)
{
    const auto it = m_items.find(key);
    if (it == m_items.end()) {
        m_items.emplace(std::string(key), number);
    } else if (it->second != number) {
        it->second = number;
        // Several bit patterns can share one key: 1.0000001 and 1.0000002 both read 1.000000. Any
        // of them may be remembered with the old number, so all are forgotten.
        m_known.clear();
    }
}

int ifcSharedItemTable::findPoint(const AcGePoint3d& point) const
{
    // Although const, the method adds to m_known, so lookups on one table from several threads at
    // once would need a lock.
    const Bits bits = bitsOf(point);
    if (const auto known = m_known.find(bits); known != m_known.end())
        return known->second;
    const int number = find(pointKeyBytes(point));
    // A miss is not remembered: a point entered later through other bits with the same text would
    // otherwise still be answered with 0.
    if (number != 0)
        m_known.emplace(bits, number);
    return number;
}

void ifcSharedItemTable::setPoint(const AcGePoint3d& point, int number)
{
    enter(pointKeyBytes(point), number);
    // Comes after enter, which may empty m_known and would drop this entry again.
    if (number != 0)
        m_known.insert_or_assign(bitsOf(point), number);
}

int ifcCircleArgs::write(ifcOutputFile& file, const AcGeCircArc3d& arc)
{
    takeNumber(file);
    position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, arc.center(), arc.refVec(), arc.normal()));
    radius = ifcRealText(arc.radius());
    CString text;
    text.Format(L"#%s = IFCCIRCLE(#%s, %s);", number.GetString(), position.GetString(), radius.GetString());
    return finish(file, text);
}

int ifcEllipseArgs::write(ifcOutputFile& file, const AcGeEllipArc3d& arc)
{
    takeNumber(file);
    // The major axis is the placement's reference direction, because the angles that
    // ifcTrimmedCurveArgs writes are counted from it.
    position = ifcNumberText(ifcAxis2Placement3DArgs().write(file, arc.center(), arc.majorAxis(), arc.normal()));
    CString text;
    text.Format(L"#%s = IFCELLIPSE(#%s, %f, %f);", number.GetString(), position.GetString(), arc.majorRadius(),
                arc.minorRadius());
    return finish(file, text);
}

namespace {
// The template's plane-angle unit is the degree.
constexpr double kDegreesPerRadian = 57.29577951308232;
}  // namespace

// The two points are not used; the trim is given by the arc's angles alone, so a start of half pi
// is written as 90.000000.
int ifcTrimmedCurveArgs::write(ifcOutputFile& file, const AcGeEllipArc3d& arc, const AcGePoint3d&, const AcGePoint3d&,
                               bool sense)
{
    takeNumber(file);
    const CString ellipse = ifcNumberText(ifcEllipseArgs().write(file, arc));
    senseAgreement = sense ? L".T." : L".F.";
    CString text;
    text.Format(L"#%s = IFCTRIMMEDCURVE(#%s, (IFCPARAMETERVALUE(%f)),(IFCPARAMETERVALUE(%f)), %s, %s);",
                number.GetString(), ellipse.GetString(), arc.startAng() * kDegreesPerRadian,
                arc.endAng() * kDegreesPerRadian, senseAgreement.GetString(),
                masterRepresentation.GetString());
    return finish(file, text);
}

int ifcPolylineRecord::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    // The number is already taken here, but no line is written. A caller must check for -1 before
    // referring to the result.
    if (points.length() < 2)
        return -1;
    const CString refs = ifcRefList(pointNumbers(file, points, items), L", ");
    CString text;
    text.Format(L"#%s = IFCPOLYLINE((%s));", number.GetString(), refs.GetString());
    return finish(file, text);
}

int ifcPolyLoopArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    // The points are taken as they come, without a check of their count or for repeats, so the
    // caller has to pass a proper loop.
    polygon = pointNumbers(file, points, items);
    std::string& text = ifcLineBytes(m_number);
    text += "IFCPOLYLOOP((";
    ifcAppendRefList(text, polygon, ", ");
    text += "));";
    return finish(file, std::string_view(text));
}

int ifcFaceOuterBoundArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    const int loop = ifcPolyLoopArgs().write(file, points, items);
    bound = ifcNumberText(loop);
    // The line's bytes are fetched only after the nested record is written, since the loop writer
    // fetches its own through the same function.
    std::string& text = ifcLineBytes(m_number);
    text += "IFCFACEOUTERBOUND(#";
    qenAppendInt(text, loop);
    text += ", ";
    appendAscii(text, orientation);
    text += ");";
    return finish(file, std::string_view(text));
}

int ifcFaceArgs::write(ifcOutputFile& file, const AcGePoint3dArray& points, const ifcSharedItemTable& items)
{
    takeNumber(file);
    // A face gets this one bound and no inner ones, so a hole must already be joined into the
    // loop.
    const int outerBound = ifcFaceOuterBoundArgs().write(file, points, items);
    bound = ifcNumberText(outerBound);
    std::string& text = ifcLineBytes(m_number);
    text += "IFCFACE((#";
    qenAppendInt(text, outerBound);
    text += "));";
    return finish(file, std::string_view(text));
}

int ifcClosedShellArgs::write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops,
                              const ifcSharedItemTable& items)
{
    takeNumber(file);
    // Lets the same object write a second shell without carrying over the faces of the first.
    cfsFaces.clear();
    cfsFaces.reserve(loops.size());
    for (const AcGePoint3dArray& loop : loops)
        cfsFaces.push_back(ifcFaceArgs().write(file, loop, items));
    std::string& text = ifcLineBytes(m_number);
    text += "IFCCLOSEDSHELL((";
    ifcAppendRefList(text, cfsFaces, ", ");
    text += "));";
    return finish(file, std::string_view(text));
}

int ifcFacetedBrepArgs::write(ifcOutputFile& file, const std::vector<AcGePoint3dArray>& loops,
                              const ifcSharedItemTable& items)
{
    takeNumber(file);
    // If numbers are handed out consecutively from 10, a single triangle takes 10 for the brep,
    // then 11 shell, 12 face, 13 bound and 14 loop, with points not yet in the table after that;
    // the lines are finished in the opposite direction, the brep's last.
    outer = ifcNumberText(ifcClosedShellArgs().write(file, loops, items));
    return finish(file, L"#" + number + L" = IFCFACETEDBREP(#" + outer + L");");
}

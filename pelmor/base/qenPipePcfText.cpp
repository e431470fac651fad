/*
 * Builds the text blocks of pipe parts from points and bores. The end and branch point functions
 * and centrePointD go through format or formatWhole, which fix the argument order x, y, z, bore.
 * pipeRun strings such pieces together for a whole pipe and adds the open ends through
 * openEndIfFree. Each piece brings its own leading line feed, so pieces are joined by plain
 * appending.
 */
#include "pelmor/base/qenPipePcfText.h"

#include "pelmor/base/qenDbPipeBaseObject.h"

#include "corvex/framework/eVerbindungsTyp.h"

namespace {

CString format(const wchar_t* pattern, const AcGePoint3d& p, double dn)
{
    CString text;
    text.Format(pattern, p.x, p.y, p.z, dn);
    return text;
}

// The pattern's %d needs an int, and a variable argument list does not convert a double to one;
// the cast cuts the fraction, so 88.9 becomes 88.
CString formatWhole(const wchar_t* pattern, const AcGePoint3d& p, double dn)
{
    CString text;
    text.Format(pattern, p.x, p.y, p.z, static_cast<int>(dn));
    return text;
}

}  // namespace

CString qenPipePcfText::weldSeamHeader(double dn)
{
    CString text;
    text.Format(L"\n\nSCHWEISSNAHT#Schweißnaht DN %.2f, Stärke nicht bekannt", dn);
    return text;
}

CString qenPipePcfText::endPointD(const AcGePoint3d& p, double dn)
{
    return format(L"\n    END-POINT          %.2f %.2f %.2f %.2f", p, dn);
}

CString qenPipePcfText::branchPointD(const AcGePoint3d& p, double dn)
{
    return format(L"\n    BRANCH1-POINT          %.2f %.2f %.2f %.2f", p, dn);
}

CString qenPipePcfText::centrePointD(const AcGePoint3d& p, double dn)
{
    return format(L"\n    CENTRE-POINT          %.2f %.2f %.2f %.2f", p, dn);
}

CString qenPipePcfText::centrePoint(const AcGePoint3d& p)
{
    CString text;
    text.Format(L"\n    CENTRE-POINT       %.2f %.2f %.2f", p.x, p.y, p.z);
    return text;
}

// Pi / 2 becomes 90 degrees and prints as 9000; %.0f rounds to whole hundredths.
CString qenPipePcfText::angle(double radians)
{
    constexpr double kPi = 3.14159265358979323846;
    CString text;
    text.Format(L"\n    ANGLE              %.0f", radians * 180.0 / kPi * 100.0);
    return text;
}

CString qenPipePcfText::endPointI(const AcGePoint3d& p, double dn)
{
    return formatWhole(L"\n    END-POINT          %.2f %.2f %.2f %d", p, dn);
}

CString qenPipePcfText::branchPointI(const AcGePoint3d& p, double dn)
{
    return formatWhole(L"\n    BRANCH1-POINT      %.2f %.2f %.2f %d", p, dn);
}

CString qenPipePcfText::openEnd(const AcGePoint3d& p)
{
    CString text;
    text.Format(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", p.x, p.y, p.z);
    return text;
}

CString qenPipePcfText::openEndIfFree(const qenDbPipeBaseObject& part, int index, const AcGePoint3d& p)
{
    const QenAnschluss* end = part.getAnschluss(index);
    return end != nullptr && end->isFree() ? openEnd(p) : CString();
}

CString qenPipePcfText::pipeRun(const qenDbPipeBaseObject& pipe)
{
    const QenAnschluss* start = pipe.getAnschluss(0);
    const QenAnschluss* end = pipe.getAnschluss(1);
    if (start == nullptr || end == nullptr)
        return CString();
    // The start connection's bore stands for the whole pipe, both seams included.
    const double dn = start->getDn();
    const AcGePoint3d s = pipe.startpoint();
    const AcGePoint3d e = pipe.endpoint();
    CString text;
    // Both end points of a seam block are the same point.
    auto weldSeam = [&](const AcGePoint3d& at) { text += weldSeamHeader(dn) + endPointD(at, dn) + endPointD(at, dn); };
    if (start->getVerbindungsTyp() == Schweissverbindung)
        weldSeam(s);
    // One end welded into a pipe is enough to switch both lines; the branch point is then the
    // pipe's end and the centre point its start, whichever end is the welded one.
    if (start->getVerbindungsTyp() == RohrEinschweissung || end->getVerbindungsTyp() == RohrEinschweissung)
        text += branchPointD(e, dn) + centrePointD(s, dn);
    else
        text += endPointD(s, dn) + endPointD(e, dn);
    if (end->getVerbindungsTyp() == Schweissverbindung)
        weldSeam(e);
    text += openEndIfFree(pipe, 0, s);
    text += openEndIfFree(pipe, 1, e);
    return text;
}

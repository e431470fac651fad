/*
 * Prints labelled lines on the command line, with numbers formatted in the drawing's unit
 * settings. The constructor reads those settings once, so a later change of units does not reach
 * an existing object. Text is split at line feeds and printed directly. Points, angles and lengths
 * first go through the formatters of the UI wrapper into a local buffer, and for them nothing is
 * printed while the UI module is unavailable.
 */
#include "corvex/annotation/QenDesc.h"

#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/acedSysVar.h>
#include <acad/acutPrint.h>
#include <mfc/CString.h>

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kNumberBuffer = 256;

// Leaves the setting untouched unless the host answers with a short integer, so the initialisers
// of the members act as the defaults.
void readSetting(const wchar_t* name, std::int16_t& setting)
{
    resbuf value{};
    if (acedGetVar(name, &value) == RTNORM && value.restype == RTSHORT)
        setting = value.resval.rint;
}

// The text the formatting function wrote; empty when it failed.
CString numberText(int status, const std::array<char, kNumberBuffer>& buffer)
{
    if (status != RTNORM)
        return CString();
    return CString(buffer.data());
}

CString length(double value, int units, int precision)
{
    std::array<char, kNumberBuffer> buffer{};
    return numberText(CorvexUiWrapper::qenAcdbRToS(value, units, precision, buffer.data()), buffer);
}

}  // namespace

QenDesc::QenDesc()
{
    readSetting(L"AUNITS", m_aunits);
    readSetting(L"AUPREC", m_auprec);
    readSetting(L"LUNITS", m_lunits);
    readSetting(L"LUPREC", m_luprec);
}

void QenDesc::stream(const wchar_t* label, const wchar_t* text) const
{
    if (text == nullptr || *text == L'\0') {
        acutPrintf(L"\n");
        return;
    }
    const bool labelled = label != nullptr && *label != L'\0';
    std::wstring_view rest(text);
    bool first = true;
    for (;;) {
        // On the last line find answers npos, and substr then takes all that is left. A text of
        // "a", a line feed and "b" prints two lines; "a" with a line feed at its end prints "a"
        // and then an empty line, since the feed opens another line.
        const std::size_t end = rest.find(L'\n');
        const CString line(std::wstring(rest.substr(0, end)));
        if (first && labelled)
            acutPrintf(L"\n        %-20s: %s", label, line);
        else
            acutPrintf(L"\n        %-20s  %s", L"", line);
        first = false;
        if (end == std::wstring_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

void QenDesc::stream(const wchar_t* label, const AcGePoint3d& point, int precision) const
{
    if (!CorvexUiWrapper::isUiModuleAvailable())
        return;
    const int places = precision < 0 ? m_luprec : precision;
    acutPrintf(L"\n        %-20s: %s,%s,%s", label != nullptr ? label : L"", length(point.x, m_lunits, places),
               length(point.y, m_lunits, places), length(point.z, m_lunits, places));
}

void QenDesc::streamAngle(const wchar_t* label, double angle, int precision) const
{
    if (!CorvexUiWrapper::isUiModuleAvailable())
        return;
    std::array<char, kNumberBuffer> buffer{};
    const int status =
        CorvexUiWrapper::qenAcdbAngToS(angle, m_aunits, precision < 0 ? m_auprec : precision, buffer.data());
    acutPrintf(L"\n        %-20s: %s", label != nullptr ? label : L"", numberText(status, buffer));
}

void QenDesc::streamDouble(const wchar_t* label, double value, int precision) const
{
    if (!CorvexUiWrapper::isUiModuleAvailable())
        return;
    acutPrintf(L"\n        %-20s: %s", label != nullptr ? label : L"",
               length(value, m_lunits, precision < 0 ? m_luprec : precision));
}

// Install descriptions: any file parses or is refused; what parsed answers its queries, is
// written again and the written file parses too. The first byte chooses the ending (".inf" or
// ".infx") and the form written (indented or compact).
#include "fuzz/FuzzTarget.h"

#include <ostrel/IU.h>

#include <win/Path.h>
#include <win/UiService.h>

#include <cstdlib>
#include <string>

namespace {

struct Out {
    wchar_t text[IU_OUT_SIZE] = L"";
    operator wchar_t*() { return text; }
};

std::wstring windowsPath(const std::filesystem::path& path) { return qenwin::toWindowsPath(path.string()); }

// Every query of the installer on the nodes it names.
void query()
{
    Out o[8];
    for (const wchar_t* kind : {L"FEATURE", L"COPY_PACKAGE", L"COPY", L"FEATURE_PACKAGE", L"LICENSE", L"MMD"})
        for (const wchar_t* name : {L"F1", L"F2", L"A", L"P", L"default"}) {
            wcscpy(o[0], L"0");
            IUGetNodeAttributes(kind, name, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
            IUGetAttribute(kind, name, L"Text", o[0]);
            IUGetAttributeEx(kind, name, L"COPY", L"Source", o[0]);
        }
    IUGetAttribute(L"INSTALLATION", nullptr, L"Version", o[0]);
    IUResolveAliasesInString(L"<SRC>\\a <EditionVersionNumber>", o[0], IU_OUT_SIZE);
}

}  // namespace

QEN_FUZZ_TARGET(install_description)
{
    if (size == 0)
        return 0;
    const bool xml = data[0] & 1;
    const bool compact = data[0] & 2;
    const std::wstring path = windowsPath(qenfuzz::writeInput(xml ? "d/Product.infx" : "d/Product.inf", data + 1, size - 1));
    const std::wstring written = windowsPath(qenfuzz::workDir() / "d" / (xml ? "Written.infx" : "Written.inf"));
    IUSetEnvVar(L"SRC", L"C:\\Medium");
    const int parsed = IUParseFile(path.c_str());
    if (parsed != 0 && parsed != 1)
        std::abort();
    query();
    if (parsed == 1 && IUWriteToFile(written.c_str(), compact ? 1 : 0) == 1) {
        IUDestroyParsedInfo();
        if (IUParseFile(written.c_str()) != 1)
            std::abort();
        query();
    }
    IUDestroyParsedInfo();
    qenwin::UiService::instance().clear();
    return 0;
}

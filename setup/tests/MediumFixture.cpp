/*
 * Builds installation media as plain files below the test folder and points the installer's static
 * folder settings at them. A caller composes a description text, hands it to writeProduct with the
 * ini text, and calls useMedium so that SetupProcess looks there. Values that may hold backslashes
 * or colons are escaped on their way into the description, so callers pass them raw.
 */
#include "MediumFixture.h"

#include "SetupProcess.h"

#include <qentest/TestEnv.h>
#include <win/Module.h>
#include <win/Path.h>

namespace setuptest {

// C:\X becomes C\:\\X.
std::string escaped(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == ':')
            out += '\\';
        out += c;
    }
    return out;
}

std::filesystem::path medium()
{
    return qentest::testPath("medium");
}

std::filesystem::path writeSetupFile(const std::string& lines, const std::string& file)
{
    // The lines go in verbatim behind the section header, so they must bring their own line ends.
    return qentest::writeFile("medium/Setup/" + file, "[qenSetup]\r\n" + lines);
}

std::filesystem::path writeProduct(const ProductFiles& files)
{
    const std::string base = "medium/" + files.folder + "/";
    qentest::writeFile(base + "Setup.ini", files.ini);
    if (!files.description.empty())
        qentest::writeFile(base + files.description, files.descriptionText);
    if (!files.cd1.empty())
        qentest::writeFile(base + "CD.1", files.cd1);
    return qentest::testPath(base);
}

std::string description(const std::string& version, const std::string& targetDir, const std::string& features,
                        const std::string& extra)
{
    std::string text = "INSTALLATION {\n    Version=" + version + "\n";
    if (!targetDir.empty())
        text += "    TARGETDIR=" + escaped(targetDir) + "\n";
    // Goes in verbatim inside the INSTALLATION block, so it needs its own indentation and closing
    // newline.
    text += extra;
    if (!features.empty()) {
        text += "    FEATURE_PACKAGE {\n        Name=default\n        Text=Standard\n        Feature=" + escaped(features) +
                "\n    }\n";
        size_t start = 0;
        // "a;b" has size 3: the entries start at 0 and 2, and start 4 ends the loop. After a
        // trailing ';' start equals the size, which gives an empty entry that is skipped below.
        while (start <= features.size()) {
            size_t end = features.find(';', start);
            if (end == std::string::npos)
                end = features.size();
            const std::string entry = features.substr(start, end - start);
            const std::string name = entry.substr(0, entry.find(':'));
            if (!name.empty())
                text += "    FEATURE {\n        Name=" + name + "\n        Text=Teil " + name + "\n        Version=" +
                        version + "\n    }\n";
            start = end + 1;
        }
    }
    return text + "}\n";
}

void useMedium()
{
    const std::wstring root = qenwin::toWindowsPath(medium().string());
    SetupProcess::setFolders(CString((root + L"\\Setup\\").c_str()), CString(root.c_str()));
    SetupProcess::setResourceModule(GetModuleHandleW(nullptr));
}

}  // namespace setuptest

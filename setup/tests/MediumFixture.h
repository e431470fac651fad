#pragma once
// Installation media written into the test folder: a setup file and product folders with their
// "Setup.ini", install description and "CD.1".
#include <filesystem>
#include <string>

namespace setuptest {

struct ProductFiles {
    std::string folder;
    std::string ini;          // content of Setup.ini
    std::string description;  // file name of the description ("" : none)
    std::string descriptionText;
    std::string cd1;          // "" : no CD.1
};

// <test>/medium/Setup/<file> with the [qenSetup] lines.
std::filesystem::path writeSetupFile(const std::string& lines, const std::string& file = "qenSetup.inf");
std::filesystem::path writeProduct(const ProductFiles& files);
// An install description with version, display name, target folder and features "a;b".
std::string description(const std::string& version, const std::string& targetDir, const std::string& features,
                        const std::string& extra = "");
std::filesystem::path medium();
// A value for a tree file: '\\' and ':' escaped.
std::string escaped(const std::string& value);

// Points the installer's folders at the test medium and its program handle at the test program.
void useMedium();

}  // namespace setuptest

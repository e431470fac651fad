/*
 * Gives the catalogue tests a known start and short helpers. SetUp fixes the order of the folders,
 * clears region and language and drops the shared manager. A test then writes its files, calls
 * discover() and queries the manager it returns; the files have to come first, because discover()
 * is what reads them.
 */
#pragma once
// Manufacturer folders below the test's drive root ("C:\Hersteller\A\" and "C:\Hersteller\B\"),
// written in the tree-file format, and a fresh catalogue manager per test.
#include "mureno/qenCatalogManager.h"

#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/TreeItems.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// Readable failures.
inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << CStringA(text).GetString() << '"';
}

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A comes first, and the test on duplicate ids in two folders relies on that order.
        setenv("QEN_HERSTELLER_DIRS", "C:\\Hersteller\\A\\;C:\\Hersteller\\B\\", 1);
        unsetenv("QEN_REGION");
        CTranslationManager::GetInstance()->ResetLanguage();
        qenCatalogManager::release();
    }
    // The next test must not meet catalogues read for this one.
    void TearDown() override { qenCatalogManager::release(); }

    // A file below C:\ given with '/' ("Hersteller/A/x.qcat").
    static void write(const std::string& relative, const std::string& text)
    {
        qentest::writeFile("drive/" + relative, text);
    }
    static void makeFolder(const std::string& relative)
    {
        std::filesystem::create_directories(qentest::testDir() / ("drive/" + relative));
    }

    // An information file's text.
    static std::string info(const std::string& id, const std::string& display, const std::string& content,
                            const std::string& more = std::string())
    {
        // The extra text goes in just before the closing brace, so each line in it must end with a
        // line break.
        return "Catalog {\n    CatalogInternalName=" + id + "\n    CatalogDisplayName=" + display +
               "\n    Content=" + content + "\n" + more + "}\n";
    }

    static qenCatalogManager* discover(const wchar_t* pattern = L".qcat")
    {
        qenCatalogManager* manager = qenCatalogManager::getInstance();
        // An empty array of names sets no filter. A second call within a test reads the folders
        // anew.
        const CStringArray all;
        manager->init(pattern, nullptr, all);
        return manager;
    }

    static std::unique_ptr<CNode> tree(const char* text)
    {
        return std::unique_ptr<CNode>(TreeItems::ReadFromString(CString(text), true));
    }
};

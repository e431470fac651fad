/*
 * Fills three tables of usage keys and display names from the files of one folder and looks names
 * up in them. load passes each table to loadTable, which leaves a filled one alone, tries the tree
 * file and then falls back to the text file. A repeated load thus adds no duplicates, but
 * switching to another folder needs clear first.
 */
#include "corvex/framework/QenAnschlussTypTabellen.h"

#include "corvex/framework/CorvexModule.h"

#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/TreeItems.h>
#include <win/CodePage.h>
#include <win/Path.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Entries of a tree file; false when the file gives no tree.
bool readTreeFile(const CString& path, AnschlussTypArray& table)
{
    const std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path), true));
    if (!root)
        return false;
    CTranslationManager* translations = CTranslationManager::GetInstance();
    POSITION pos = root->GetFirstChildPos();
    while (pos != nullptr) {
        const CNode* child = root->GetNextChild(pos);
        if (child == nullptr)
            break;
        const CString text = child->GetStrLeafValue(CString(), L"Name", 1, L':', CString());
        table.append({child->GetName(), translations->GetDataText(text, pCorvexTranslation)});
    }
    // A tree without children also counts as read: the table stays empty and the text file is not
    // tried.
    return true;
}

// Key and display name on alternate lines (UTF-8). A last key without a name line is shown by
// its key.
void readTextFile(const CString& path, AnschlussTypArray& table)
{
    std::ifstream in(qenwin::toNativePath(path.str()));
    if (!in)
        return;
    auto nextLine = [&in](CString& text) {
        std::string line;
        if (!std::getline(in, line))
            return false;
        // getline removes only the line feed. A carriage return left in a key would keep findName
        // from matching it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text = CString(qenwin::codePageToWide(line, CP_UTF8));
        return true;
    };
    CString key;
    // Lines are paired strictly by position, blank ones included. The lines "A", "Alpha", "B" give
    // the entries {A, Alpha} and {B, B}.
    while (nextLine(key)) {
        CString name;
        if (!nextLine(name))
            name = key;
        table.append({key, name});
    }
}

bool fileExists(const CString& path)
{
    // With the error_code overload a failing file query gives false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(qenwin::toNativePath(path.str()), error);
}

void loadTable(const CString& folder, const wchar_t* name, bool onlyExistingText, AnschlussTypArray& table)
{
    if (!table.isEmpty())
        return;
    if (readTreeFile(folder + name + L".prd", table))
        return;
    const CString textFile = folder + name + L".dat";
    if (onlyExistingText && !fileExists(textFile))
        return;
    readTextFile(textFile, table);
}

}  // namespace

QenAnschlussTypTabellen& QenAnschlussTypTabellen::instance()
{
    static QenAnschlussTypTabellen tables;
    return tables;
}

void QenAnschlussTypTabellen::load(const CString& folder)
{
    loadTable(folder, L"HzAnsTypen", false, m_hz);
    loadTable(folder, L"SanAnsTypen", true, m_san);
    loadTable(folder, L"LuAnsTypen", true, m_lu);
}

void QenAnschlussTypTabellen::clear()
{
    m_hz.setLogicalLength(0);
    m_san.setLogicalLength(0);
    m_lu.setLogicalLength(0);
}

// The pointer leads into the table itself, so it must not be kept across clear or a change made
// through hz, san or lu.
const CString* QenAnschlussTypTabellen::findName(const CString& key) const
{
    for (const AnschlussTypArray* table : {&m_hz, &m_san, &m_lu})
        for (const AnschlussTyp& entry : *table)
            if (entry.key == key)
                return &entry.name;
    return nullptr;
}

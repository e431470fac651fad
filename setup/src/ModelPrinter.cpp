/*
 * Builds a readable listing of the setup context in one wide string and converts it to UTF-8 once
 * at the end. The general fields come first, then each product with its features and regions. Text
 * and numbers pass through the two line overloads, so the layout of a line is decided in one
 * place.
 */
#include "ModelPrinter.h"

#include <halcore/CTranslationManager.h>
#include <mfc/StringConversion.h>
#include <win/CodePage.h>

namespace {

void line(std::wstring& out, const wchar_t* indent, const wchar_t* name, const CString& value)
{
    out += indent;
    out += name;
    out += L": ";
    out += value.GetString();
    out += L'\n';
}

// Turns the number into decimal text and hands it to the overload above; flags therefore appear as
// numbers, not as words.
void line(std::wstring& out, const wchar_t* indent, const wchar_t* name, int value)
{
    line(out, indent, name, CString(std::to_wstring(value).c_str()));
}

}  // namespace

std::string PrintModel(const tSetupInfo& info, const CString& setupFolder, const CString& mediumFolder)
{
    std::wstring out;
    line(out, L"", L"Setup folder", setupFolder);
    line(out, L"", L"Medium folder", mediumFolder);
    // Taken from the translation manager, not from info: it is the language in force at the time
    // of the call.
    line(out, L"", L"Language", CTranslationManager::GetInstance()->GetActualLanguage());
    line(out, L"", L"Setup file", info.setupFile);
    line(out, L"", L"Caption", info.caption);
    line(out, L"", L"Debug", info.debug);
    line(out, L"", L"Silent", info.silent);
    line(out, L"", L"Logo file", info.logoFile);
    line(out, L"", L"Common library folder", info.commonLibFolder);
    line(out, L"", L"Additional library folder", info.additionalLibFolder);
    line(out, L"", L"Base target folder", info.baseTargetFolder);
    for (INT_PTR i = 0; i < info.documents.GetSize(); ++i)
        line(out, L"", L"Document", info.documents[i]);
    // The cast picks the int overload, since GetSize answers an INT_PTR.
    line(out, L"", L"Products", static_cast<int>(info.products.GetSize()));
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
        const tProductInfo& p = info.products[i];
        line(out, L"", L"Product", p.name);
        line(out, L"  ", L"Display name", p.displayName);
        line(out, L"  ", L"Folder name", p.folderName);
        line(out, L"  ", L"Version", p.version);
        line(out, L"  ", L"Target folder", p.targetFolder);
        line(out, L"  ", L"Relative target folder", p.relativeTargetFolder);
        line(out, L"  ", L"Setup program", p.setupProgram);
        line(out, L"  ", L"Parameters", p.parameters);
        line(out, L"  ", L"Has description", p.hasDescription);
        line(out, L"  ", L"Installed", p.installed);
        line(out, L"  ", L"Update available", p.updateAvailable);
        line(out, L"  ", L"Selection state", p.selectionState);
        // The list may be missing altogether; a null pointer and an empty list both print nothing.
        // The same goes for the regions below.
        if (p.features) {
            for (INT_PTR f = 0; f < p.features->GetSize(); ++f) {
                const tFeatureInfo& feature = (*p.features)[f];
                // A feature "Core" with state 2 gives the line "  Feature: Core state 2".
                line(out, L"  ", L"Feature", feature.name + L" state " + CString(std::to_wstring(feature.state).c_str()));
            }
        }
        if (p.regions) {
            for (INT_PTR r = 0; r < p.regions->GetSize(); ++r)
                line(out, L"  ", L"Region", (*p.regions)[r].code + L" " + (*p.regions)[r].label);
        }
    }
    return qenwin::wideToCodePage(out, CP_UTF8);
}

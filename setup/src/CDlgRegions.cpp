/*
 * Runs two wizard pages, one for choosing a region and one for showing the licence text. The
 * region page fills its box from m_regions when it opens and writes each choice to the setup
 * context at once, so its buttons have nothing left to store. The licence page only looks for a
 * text file and shows it. Both end with the id of the pressed button, from which the caller learns
 * the direction.
 */
#include "CDlgRegions.h"

#include "SetupProcess.h"
#include "SetupResources.h"
#include "TextLines.h"

#include <halcore/CDialogExt.h>
#include <halcore/CFindFiles.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FileUtils.h>
#include <mfc/CDataExchange.h>
#include <win/FileApi.h>

namespace {
constexpr int kRegionBox = 1209;
constexpr int kRegionLabel = 1223;
constexpr int kLicenceText = 1214;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgRegions, CSetupCommonDialog)
    ON_CBN_SELENDOK(kRegionBox, &CDlgRegions::SelectRegion)
    ON_BN_CLICKED(SetupResources::kNext, &CDlgRegions::OnNext)
    ON_BN_CLICKED(SetupResources::kBack, &CDlgRegions::OnBack)
END_MESSAGE_MAP()

CDlgRegions::CDlgRegions() : CSetupCommonDialog(SetupResources::kRegionsPage)
{
    // Starts empty and grows in steps of eight. The regions must be added before the page opens,
    // since the box is filled only once.
    m_regions.SetSize(0, 8);
}

CDlgRegions::~CDlgRegions() = default;

void CDlgRegions::DoDataExchange(CDataExchange* dx)
{
    CSetupCommonDialog::DoDataExchange(dx);
    DDX_Control(dx, kRegionBox, m_box);
}

BOOL CDlgRegions::OnInitDialog()
{
    CSetupCommonDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kRegionsPage) << 16,
                           SetupProcess::translationModule());
    const tSetupInfo& info = GetSetupInfo();
    CString remembered;
    bool found = false;
    for (INT_PTR i = 0; i < m_regions.GetSize(); ++i) {
        const int entry = m_box.AddString(m_regions[i].name);
        // Sorting changes the positions in the box, so each entry carries its index in m_regions.
        m_box.SetItemData(entry, static_cast<DWORD_PTR>(i));
        if (m_regions[i].code == info.region) {
            remembered = m_regions[i].name;
            found = true;
        }
    }
    if (m_box.GetCount() > 0) {
        int entry = -1;
        // The box's exact-text search from the start: the first entry with that text.
        for (int i = 0; found && i < m_box.GetCount() && entry < 0; ++i) {
            CString text;
            m_box.GetLBText(i, text);
            if (text.CompareNoCase(remembered) == 0)
                entry = i;
        }
        // A region code that matches no entry falls back to the first one. SetCurSel sends no
        // notification, so SelectRegion is called by hand; the context thus has a region even if
        // the user touches nothing.
        m_box.SetCurSel(entry < 0 ? 0 : entry);
        SelectRegion();
    }
    return TRUE;
}

void CDlgRegions::SelectRegion()
{
    const int entry = m_box.GetCurSel();
    if (entry < 0)
        return;
    const DWORD_PTR index = m_box.GetItemData(entry);
    // This also catches the box's error value, which is -1 and becomes a huge number when
    // unsigned.
    if (index >= static_cast<DWORD_PTR>(m_regions.GetSize()))
        return;
    const tRegionInfo& region = m_regions[static_cast<INT_PTR>(index)];
    SetDlgItemText(kRegionLabel, region.label);
    GetSetupInfo().region = region.code;
}

void CDlgRegions::OnNext()
{
    EndDialog(SetupResources::kNext);
}

void CDlgRegions::OnBack()
{
    EndDialog(SetupResources::kBack);
}

BEGIN_MESSAGE_MAP(CDlgLicenseText, CSetupCommonDialog)
    ON_BN_CLICKED(SetupResources::kNext, &CDlgLicenseText::OnNext)
    ON_BN_CLICKED(SetupResources::kBack, &CDlgLicenseText::OnBack)
END_MESSAGE_MAP()

CDlgLicenseText::CDlgLicenseText() : CSetupCommonDialog(SetupResources::kLicencePage) {}

BOOL CDlgLicenseText::OnInitDialog()
{
    CSetupCommonDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kLicencePage) << 16,
                           SetupProcess::translationModule());
    SetDefID(SetupResources::kNext);

    const CString language = CTranslationManager::GetInstance()->GetActualLanguage();
    const CString folder = SetupProcess::setupFolder() ^ L"EULA\\";
    CString name;
    name.Format(L"License_%s.txt", language.GetString());
    CString file = folder ^ name;
    // Only when the folder has no text file at all is its first entry tried as a subfolder, giving
    // "EULA\<entry>\License_DE.txt" for German.
    if (!PathFileExistsW(file) && CFindFiles(folder, L"*.txt").GetCount() == 0) {
        const CFindFiles entries(folder, L"*");
        if (entries.GetCount() > 0)
            file = (folder ^ entries.GetFileName(0)) ^ name;
    }
    // The English text stands in for a missing language: "License_FR.txt" becomes "License_EN.txt"
    // in the same folder. The ending is compared first, so that only the language part is
    // exchanged.
    if (!PathFileExistsW(file) && language != L"EN") {
        CString ending;
        ending.Format(L"_%s.txt", language.GetString());
        const int at = file.GetLength() - ending.GetLength();
        if (at >= 0 && file.Mid(at) == ending)
            file = file.Left(at) + L"_EN.txt";
    }
    CString text;
    // If no file can be read, the text field keeps its content and the page opens all the same.
    if (ReadTextFile(file, 1252, text)) {
        SetDlgItemText(kLicenceText, text);
        // Puts the caret at the start with nothing selected; the message after it scrolls there.
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kLicenceText)))
            edit->SetSel(0, 0);
        GetDlgItem(kLicenceText)->SendMessage(EM_SCROLLCARET);
    }
    return TRUE;
}

void CDlgLicenseText::OnNext()
{
    EndDialog(SetupResources::kNext);
}

void CDlgLicenseText::OnBack()
{
    EndDialog(SetupResources::kBack);
}

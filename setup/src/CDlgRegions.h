#pragma once
// The region page (template 2006): the regions the wizard driver put into the page, their
// names in a sorted box; the chosen region's label is shown and its code becomes the setup
// context's region.
#include "CSetupCommonDialog.h"
#include "tSetupInfo.h"

#include <mfc/AfxControls.h>
#include <mfc/MessageMap.h>

class CDlgRegions : public CSetupCommonDialog {
public:
    CDlgRegions();
    ~CDlgRegions() override;

    tRegionArray m_regions;

    void SelectRegion();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnNext();
    void OnBack();

    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_box;
};

// The licence page (template 2003): the licence text of the setup for the current language;
// "&Ja" goes on, "&Nein" ends the wizard.
class CDlgLicenseText : public CSetupCommonDialog {
public:
    CDlgLicenseText();

protected:
    BOOL OnInitDialog() override;
    void OnNext();
    void OnBack();

    DECLARE_MESSAGE_MAP()
};

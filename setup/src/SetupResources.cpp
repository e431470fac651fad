/*
 * Describes the installer's dialogs, its context menu and the sizes of its bitmaps as tables in
 * code and hands them to the qenmfc registries. A wizard page is put together from its own
 * controls and a button row, which page() frames with the banner and two etched lines; the folder
 * details dialog is laid out by hand. Nothing is known to qenmfc until Register has run, so it has
 * to come before the first use of these numbers.
 */
#include "SetupResources.h"

#include <mfc/CMenu.h>
#include <mfc/CommCtrl.h>
#include <mfc/CWnd.h>
#include <win/UiService.h>

#include <mutex>

using qenmfc::ControlKind;
using qenmfc::ControlSpec;
using qenmfc::DialogTemplate;

namespace SetupResources {

namespace {

// Fills one entry; positions and sizes are in the units of the dialog template. The hidden and
// group flags are no parameters, so callers that need them set them on the returned entry before
// handing it to page().
ControlSpec control(int id, ControlKind kind, const wchar_t* text, int x, int y, int cx, int cy, DWORD style = 0)
{
    ControlSpec c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    return c;
}

// A page: 310 x 266 units, banner, etched lines below it and above the buttons, then the page's
// controls, then the button row.
DialogTemplate page(const wchar_t* caption, std::vector<ControlSpec> own, std::vector<ControlSpec> buttons,
                    int bannerCx = 0, int bannerCy = 0)
{
    // Both vectors arrive by value, so their entries can be moved out below without touching
    // anything the caller still holds.
    DialogTemplate t;
    t.caption = caption;
    t.cx = 310;
    t.cy = 266;
    // With the default size of 0 x 0 the template gives the banner no extent of its own; the
    // products page is the one that passes a size, 16 x 14.
    t.controls.push_back(control(kBanner, ControlKind::Bitmap, L"", 8, 7, bannerCx, bannerCy, SS_BITMAP));
    t.controls.push_back(control(60001, ControlKind::Static, L"", 0, 60, 310, 1, SS_ETCHEDHORZ));
    for (ControlSpec& c : own)
        t.controls.push_back(std::move(c));
    // The line at 238 closes the area for a page's own controls: the buttons start at 245 and are
    // 14 high, so they end at 259 of 266.
    t.controls.push_back(control(60002, ControlKind::Static, L"", 0, 238, 310, 1, SS_ETCHEDHORZ));
    for (ControlSpec& c : buttons)
        t.controls.push_back(std::move(c));
    return t;
}

// Three buttons of 60 units with a gap of one: 120 to 180, 181 to 241, 242 to 302 of the 310 wide
// page. Back and Cancel keep the same numbers on all pages, which the wizard's step logic relies
// on; the middle button's number and the two labels vary.
std::vector<ControlSpec> wizardButtons(int nextId, const wchar_t* next, const wchar_t* cancel)
{
    return {control(kBack, ControlKind::PushButton, L"< &Zurück", 120, 245, 60, 14),
            control(nextId, ControlKind::PushButton, next, 181, 245, 60, 14, BS_DEFPUSHBUTTON),
            control(IDCANCEL, ControlKind::PushButton, cancel, 242, 245, 60, 14)};
}

void registerAll()
{
    {
        // Built ahead of the list because it starts hidden. It begins at 223 while the description
        // text 1224 reaches down to 127 + 108 = 235, so the two overlap by 12 units once the link
        // is shown.
        ControlSpec link = control(1255, ControlKind::LinkButton, L"MfcLink1", 183, 223, 114, 14);
        link.hidden = true;
        qenmfc::registerDialogTemplate(
            kProductsPage,
            page(L"qenSetup",
                 {control(1208, ControlKind::DropDownList, L"", 8, 76, 96, 87, CBS_DROPDOWNLIST),
                  control(kMainText, ControlKind::Static,
                          L"Wählen Sie die Produkte aus der Liste aus, und klicken Sie auf Installieren. Die "
                          L"ausgewählten Produkte werden nacheinander installiert.",
                          7, 98, 289, 16),
                  control(1249, ControlKind::TreeView, L"", 7, 119, 166, 81,
                          TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_NOHSCROLL |
                              WS_BORDER),
                  control(1235, ControlKind::ListView, L"", 7, 200, 166, 39,
                          LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER),
                  control(1232, ControlKind::GroupBox, L"Beschreibung", 177, 115, 126, 123),
                  control(1224, ControlKind::Static, L"", 184, 127, 113, 108), link},
                 wizardButtons(kInstall, L"&Installieren", L"&Beenden"), 16, 14));
    }
    // "Ja" carries the number of Next and "Nein" that of Cancel, so refusing the licence ends the
    // wizard just as cancelling does.
    qenmfc::registerDialogTemplate(
        kLicencePage,
        page(L"Lizenzvertrag",
             {control(1218, ControlKind::Static,
                      L"Lesen Sie bitte die nachfolgenden Lizenzbedingungen. Benutzen Sie den Schieber an der Seite "
                      L"um den ganzen Text zu sehen.",
                      7, 66, 296, 20),
              control(1214, ControlKind::Edit, L"", 7, 88, 296, 130, ES_MULTILINE | ES_READONLY | WS_VSCROLL),
              control(1219, ControlKind::Static, L"Akzeptieren Sie diese Lizenzbedingungen?", 7, 224, 296, 10)},
             wizardButtons(kNext, L"&Ja", L"&Nein")));
    {
        // The flags below are set by position in this list, so inserting or moving an entry means
        // adjusting the indexes 3, 4 and 6 as well.
        std::vector<ControlSpec> own{
            control(kMainText, ControlKind::Static, L"", 7, 70, 296, 20),
            control(1238, ControlKind::Generic, L"", 7, 96, 290, 12),
            control(1239, ControlKind::Generic, L"", 7, 112, 290, 6),
            control(1230, ControlKind::Static, L"Der Computer muss neugestartet werden.", 7, 130, 290, 10),
            control(1205, ControlKind::RadioButton, L"Computer jetzt neustarten.", 14, 144, 200, 10),
            control(1206, ControlKind::RadioButton, L"Ich werde den Computer später neustarten.", 14, 158, 200, 10),
            control(1240, ControlKind::CheckBox, L"", 7, 176, 200, 10, BS_AUTOCHECKBOX)};
        // Entry 4 (1205) opens the group of the two restart choices and entry 6 (1240) opens the
        // next one, so that the radio buttons 1205 and 1206 exclude each other and the check box
        // stays outside.
        own[4].group = true;
        own[6].group = true;
        // Entries 3 to 6, the restart text, both radio buttons and the check box, start hidden;
        // the main text and the two generic controls above them are visible from the start.
        for (int i = 3; i < 7; ++i)
            own[static_cast<size_t>(i)].hidden = true;
        qenmfc::registerDialogTemplate(kFinishPage, page(L"Fortschritt", std::move(own),
                                                         wizardButtons(IDOK, L"&Fertigstellen", L"&Beenden")));
    }
    // The drop-down list sorts its entries (CBS_SORT), so an item's position there can differ from
    // the position of the region in the array the page was given. The height of 100 includes the
    // opened list.
    qenmfc::registerDialogTemplate(
        kRegionsPage,
        page(L"Gebietsschemas",
             {control(60010, ControlKind::Static, L"Wählen Sie ein Gebietsschema aus der Liste aus.", 7, 70, 296, 10),
              control(1209, ControlKind::DropDownList, L"", 7, 84, 150, 100, CBS_DROPDOWNLIST | CBS_SORT),
              control(1223, ControlKind::Static, L"", 7, 104, 296, 60)},
             wizardButtons(kNext, L"&Weiter >", L"&Beenden")));
    // The numbers 1212, 1213 and 1202 occur again in the details dialog below; a control number
    // needs to be unique only within its own template.
    qenmfc::registerDialogTemplate(
        kTargetDirsPage,
        page(L"Zielverzeichnisse",
             {control(60020, ControlKind::GroupBox, L"Zielverzeichnis für Programme", 7, 64, 296, 58),
              control(60021, ControlKind::Static,
                      L"Geben Sie hier einen Zielverzeichnis für alle Installationen an. Die einzelnen Installationen "
                      L"werden Unterverzeichnisse in diesem Verzeichnis anlegen.",
                      14, 74, 282, 18),
              control(1212, ControlKind::Edit, L"", 14, 96, 220, 12),
              control(1201, ControlKind::PushButton, L"detailliert...", 240, 95, 56, 14),
              control(60022, ControlKind::GroupBox, L"Zielverzeichnisse für TGA-Bibliotheken ", 7, 126, 296, 110),
              control(1246, ControlKind::CheckBox, L"Benutzerdefiniert", 14, 138, 100, 10, BS_AUTOCHECKBOX),
              control(60023, ControlKind::Static, L"Zielverzeichnis für Benutzerdaten (erfordert Schreibzugriff)", 14,
                      152, 260, 10),
              control(1213, ControlKind::Edit, L"", 14, 164, 260, 12),
              control(1202, ControlKind::PushButton, L"...", 278, 163, 18, 14),
              control(60024, ControlKind::Static, L"Zielverzeichnis für Herstellerdaten", 14, 182, 260, 10),
              control(1247, ControlKind::ComboBox, L"", 14, 194, 260, 60, CBS_DROPDOWN),
              control(1248, ControlKind::PushButton, L"...", 278, 193, 18, 14)},
             wizardButtons(kNext, L"&Weiter >", L"&Beenden")));
    {
        // Doesn't go through page(): the dialog has its own size of 401 x 219, no banner, and OK
        // and Cancel instead of the wizard's button row.
        DialogTemplate t;
        t.caption = L"Zielverzeichnisse";
        t.cx = 401;
        t.cy = 219;
        t.controls = {control(60030, ControlKind::Static, L"&Basis-Pfad", 7, 9, 40, 10),
                      control(1212, ControlKind::Edit, L"", 50, 7, 300, 12),
                      control(1243, ControlKind::PushButton, L"...", 355, 6, 18, 14),
                      control(1242, ControlKind::CheckBox, L"Basis-&Pfad verwenden", 50, 22, 150, 10, BS_AUTOCHECKBOX),
                      control(60031, ControlKind::GroupBox, L"Zielverzeichnisse für einzelne Installationen", 7, 36,
                              387, 120),
                      control(1215, ControlKind::Static, L"", 14, 48, 373, 100),
                      control(60032, ControlKind::GroupBox, L"Zielverzeichnis für gemeinsam genutzte Dateien", 7, 160,
                              387, 32),
                      control(1213, ControlKind::Edit, L"", 14, 172, 340, 12),
                      control(1202, ControlKind::PushButton, L"...", 358, 171, 18, 14),
                      control(IDOK, ControlKind::PushButton, L"OK", 283, 198, 50, 14, BS_DEFPUSHBUTTON),
                      control(IDCANCEL, ControlKind::PushButton, L"Abbrechen", 344, 198, 50, 14)};
        qenmfc::registerDialogTemplate(kTargetDirsDetails, std::move(t));
    }
    // The commands sit one level down, under a top entry without text, so that entry's submenu is
    // what can be shown as a context menu.
    qenmfc::registerMenuResource(kTreeMenu, {{0,
                                              L"",
                                              {{1005, L"Alle Produkte auswählen", {}},
                                               {1004, L"Alle Produkte abwählen", {}},
                                               {0, L"", {}},
                                               {1006, L"Deinstallieren...", {}},
                                               {1007, L"Bereinigen (Notlösung)...", {}}}}});
    // 42 is 3 x 14, the pictures lying side by side; a further picture would need another 14 in
    // width.
    qenmfc::registerBitmapResource(kSelectionBitmap, 42, 14);
    qenmfc::registerBitmapResource(kDocumentBitmap, 12, 12);
}

}  // namespace

// May be called from several places or threads; a caller that comes while the first is still
// registering waits until that is done.
void Register()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
}

}  // namespace SetupResources

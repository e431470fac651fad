#pragma once
// The demo drawing, end to end through the host's own interface: a new document with a few
// standard entities and the demo module's objects in model space, saved, read back into a
// second document, its model space drawn to SVG (once more per view) and its paper space too,
// exported, and both documents closed again. The output comes in sections ("== Name =="), each
// step one line.
#include "CadHostDemo.h"

#include <acad/AcadErrorStatus.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class AcApDocument;
class AcGiRecording;

class DemoDrawing {
public:
    // The files go to outDir (made when missing); empty: a fresh folder under the system temp
    // folder.
    explicit DemoDrawing(std::filesystem::path outDir);
    // Closes the documents a failed run left open.
    ~DemoDrawing();
    DemoDrawing(const DemoDrawing&) = delete;
    DemoDrawing& operator=(const DemoDrawing&) = delete;

    // Runs the steps in order; the first that fails prints why and the answer is false.
    bool run();

private:
    // The demo module is loaded first and unloaded after the documents are closed.
    bool loadDemoModule();
    bool unloadDemoModule();
    bool isReported(const std::wstring& className) const;
    bool prepareFolder();
    bool createDocument();
    bool addEntities();
    bool save();
    bool readBack();
    // Draws the read drawing's model space into recording: how many entities, and the primitives
    // of each reported class.
    bool drawModelSpace(AcGiRecording& recording, int& drawn, std::map<std::wstring, int>& reportedPrimitives);
    bool render();
    // With the demo module's view switches: the read drawing once per registered view with only
    // that view on, as "demo-<view key>.svg"; every view is on again afterwards.
    bool renderViews();
    // The read drawing's paper space (the layout viewport's hidden-line view) as "demo-layout.svg".
    bool renderLayout();
    // With the demo module's IFC export: the read drawing as "demo.ifc".
    bool exportIfc();
    // With the demo module's other exports: STEP, three.js and XLSX files beside it.
    bool exportFiles();
    bool closeDocuments();
    // Prints the failed step with its status; answers false.
    static bool fail(std::wstring_view step, Acad::ErrorStatus status);

    std::filesystem::path m_outDir;
    std::filesystem::path m_drawingFile;
    std::filesystem::path m_svgFile;
    AcApDocument* m_document = nullptr;
    AcApDocument* m_readDocument = nullptr;
    std::int64_t m_savedObjects = 0;
    std::wstring m_demoModule;
    CadHostDemoAddEntitiesFn m_addEntities = nullptr;
    CadHostDemoDescriptionFn m_description = nullptr;
    CadHostDemoReportedClassesFn m_reportedClasses = nullptr;
    CadHostDemoCompareFn m_compare = nullptr;
    CadHostDemoAddLaterFn m_addLater = nullptr;
    CadHostDemoExportIfcFn m_exportIfc = nullptr;
    CadHostDemoExportFilesFn m_exportFiles = nullptr;
    CadHostDemoViewKeysFn m_viewKeys = nullptr;
    CadHostDemoShowOnlyViewFn m_showOnlyView = nullptr;
};

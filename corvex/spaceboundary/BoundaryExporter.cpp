/*
 * Exports rooms and components through the implementation object, has the library analyse them on
 * a dialog's worker thread and passes the outcome to the caller. The worker gets its input by
 * pointer and leaves two objects in the same parameter. Once it has ended, the main thread moves
 * them into one process-wide analysis, which the static-like getters read for any exporter.
 * Progress takes the opposite way, from the library through a global dialog pointer that is set
 * only while the dialog runs.
 */
#include "corvex/spaceboundary/BoundaryExporter.h"

#include "corvex/ifcimport/IfcImportTexts.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/BoundaryExporterImpl.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CThreadWaitingDlg.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CWinApp.h>

#include <atomic>

namespace {

// What the worker is given, and where it leaves the analysis.
struct WorkerParameter {
    // Borrowed from the exporter's implementation, which has to outlive the worker. A null among
    // these four pointers gives an empty analysis.
    const double* settings = nullptr;
    RBX::RombexWrapper* rooms = nullptr;
    RBX::RombexWrapper* components = nullptr;
    RBX::RombexWrapper* container = nullptr;
    RombexProgress progress = nullptr;
    RBX::RoomsPartitionWrapper geometry;
    RBX::RoomsPartitionWrapper properties;
};

// The process-wide analysis and the dialog that shows while a worker runs.
struct ProcessAnalysis {
    RBX::RoomsPartitionWrapper geometry;
    RBX::RoomsPartitionWrapper properties;
};
// Null until a first run has ended without being cancelled. Later runs refill the same object, so
// pointers handed out by the getters keep their address but show the newest analysis.
std::unique_ptr<ProcessAnalysis> g_analysis;
// Atomic because the main thread sets it while the worker reads it for progress.
std::atomic<CThreadWaitingDlg*> g_dialog{nullptr};

void reportProgress(double percent)
{
    // Loaded once, so that the test and the call use the same pointer. The fraction is dropped:
    // 47.9 shows as 47.
    if (CThreadWaitingDlg* dialog = g_dialog.load())
        dialog->SetProgressBarPercentage(static_cast<int>(percent));
}

// The analysis of the parameter's objects; two empty objects when something is missing.
void analyse(WorkerParameter& parameter)
{
    if (parameter.settings == nullptr || parameter.rooms == nullptr || parameter.components == nullptr ||
        parameter.container == nullptr) {
        parameter.geometry = RBX::RoomsPartitionWrapper::create();
        parameter.properties = RBX::RoomsPartitionWrapper::create();
        return;
    }
    const RombexAnalysisInput input{parameter.settings, parameter.rooms->get(), parameter.components->get(),
                                    parameter.container->get(), parameter.progress};
    const RombexAnalysisResult result = RBX::lib::rombex_analyzeRoomsAndComponents(&input);
    parameter.geometry = RBX::RoomsPartitionWrapper(RBX::RombexWrapper(result.geometry));
    parameter.properties = RBX::RoomsPartitionWrapper(RBX::RombexWrapper(result.properties));
}

// Runs on the dialog's worker thread; the main thread takes the analysis over afterwards.
UINT worker(LPVOID parameter)
{
    analyse(*static_cast<WorkerParameter*>(parameter));
    // Also answered when input was missing; that case shows later, as an analysis without spaces.
    return 1;
}

}  // namespace

BoundaryExporter::BoundaryExporter(double unitDivisor) : m_impl(std::make_unique<BoundaryExporterImpl>(unitDivisor)) {}

BoundaryExporter::~BoundaryExporter() = default;

std::vector<CString> BoundaryExporter::getRoomNamesToSkip() { return EntIdInfoCollector::roomNamesToSkip(); }

const RBX::RoomsPartitionWrapper* BoundaryExporter::processGeometry()
{
    return g_analysis ? &g_analysis->geometry : nullptr;
}

const RBX::RoomsPartitionWrapper* BoundaryExporter::processPartition()
{
    return g_analysis ? &g_analysis->properties : nullptr;
}

// Answers true only when the analysis holds at least one space. With noMessages the message boxes
// are left out, while a failed export is still logged.
bool BoundaryExporter::analyseRombex(RombexAnalyseResult& result, bool noMessages)
{
    BoundaryExporterImpl& impl = *m_impl;
    impl.setAnalyseResult(&result);
    if (!impl.exportAllObjects()) {
        // The counts tell why the export failed. Rooms are tested first, so with both missing only
        // the message about rooms appears; with both present there is just the log entry.
        if (RBX::lib::rombex_getTotalNumberOfBoundaries(impl.rooms().get()) <= 0) {
            if (!noMessages)
                AfxMessageBox(ifcTranslated(L"Die Analyse kann nicht erfolgen, da keine IfcSpaces in der Zeichnung "
                                            L"gefunden wurden. Prüfen Sie, ob in der IFC-Datei IfcSpace-Instanzen mit "
                                            L"3D-Darstellung vorhanden sind und ob Sie diese bei den Importeinstellungen "
                                            L"gewählt haben."),
                              MB_ICONWARNING);
        } else if (RBX::lib::rombex_getTotalNumberOfBoundaries(impl.components().get()) <= 0) {
            if (!noMessages)
                AfxMessageBox(ifcTranslated(L"Es wurden keine relevanten Architekturbauteile für die Analyse in der "
                                            L"Zeichnung gefunden. Prüfen Sie, ob in der IFC-Datei Architekturbauteile "
                                            L"mit 3D-Darstellung vorhanden sind und ob Sie diese bei den "
                                            L"Importeinstellungen gewählt haben."),
                              MB_ICONWARNING);
        }
        IfcWorkflowLogger::GetInstance().Write(L"INFO", __FILE__, __LINE__, CString(L"Exporting boundaries failed"));
        return false;
    }
    impl.addBoundaryProperties();
    const double ground = GetQeNtarVarsPtr() ? GetQeNtarVarsPtr()->getDouble(L"ERDGESCHOSSHOEHE", eVarSaveDwg, 0.0) : 0.0;
    // Must be in the container before the worker starts, because the analysis reads the container.
    // The height is 0.0 when there is no variables object.
    RBX::lib::rombex_addContainerPropertyGroundSoilHeight(impl.container().get(), ground);

    WorkerParameter parameter;
    parameter.settings = impl.settings().data();
    parameter.rooms = &impl.rooms();
    parameter.components = &impl.components();
    parameter.container = &impl.container();
    parameter.progress = &reportProgress;
    CWinThread* thread = AfxGetThread();
    CThreadWaitingDlg dialog(thread != nullptr ? thread->m_pMainWnd : nullptr,
                             ifcTranslated(L"Gebäudestruktur wird erfasst..."), ifcTranslated(L"Abbrechen"), &worker,
                             &parameter, true, false);
    dialog.SetProgressRange(0, 100);
    // Set before the start so that the first progress report finds it, and cleared right after the
    // run because the dialog is a local object.
    g_dialog = &dialog;
    dialog.StartThreadShowDialog();
    g_dialog = nullptr;
    // The worker has ended: what it left is read here, on the main thread.
    if (dialog.WasCancelled())
        return false;
    // A cancelled run has returned before this point and leaves the previous analysis untouched.
    if (!g_analysis)
        g_analysis = std::make_unique<ProcessAnalysis>(
            ProcessAnalysis{RBX::RoomsPartitionWrapper::create(), RBX::RoomsPartitionWrapper::create()});
    g_analysis->geometry = std::move(parameter.geometry);
    g_analysis->properties = std::move(parameter.properties);
    impl.commitRoomGuids();

    // The stored analysis is already replaced here, even if no space is found; in that case only
    // the caller's result goes without it.
    const RombexIndexList spaces = RBX::lib::rombex_getSpacesIndices(g_analysis->properties.get());
    if (spaces.count >= 1) {
        result.setAnalysisResult(g_analysis->geometry, g_analysis->properties, impl.componentGuids(),
                                 impl.roomIndices());
        return true;
    }
    if (!noMessages)
        AfxMessageBox(L"Es konnte leider keine Analyse durchgeführt werden.", MB_OK);
    return false;
}

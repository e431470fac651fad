/*
 * Runs three kinds of connection test over the test cases of a drawing: drainage connections, tees
 * and transition chains. Each public function gives processFrames a variant count and a run
 * function; processFrames copies each case once per variant, lets the run build its connection in
 * the copy and combines the results. Drainage and tee runs are judged twice from the same measured
 * tests: the file evaluator decides pass or fail and feeds result.txt, the text evaluator writes
 * messages into the drawing through MessageColumn. Transition runs compare the chain's end
 * themselves.
 */
#include "pelmor/connect/ConnectionTestDrivers.h"

#include "pelmor/connect/DrainageConnector.h"
#include "pelmor/connect/DrainageConnectorFactory.h"
#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TConnectionTestEvaluators.h"
#include "pelmor/connect/TConnectionTestFunctions.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/connect/TestTools.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/TestToolsInfo.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbText.h>
#include <halcore/CDirPath.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TConnectionTestFunctions;

constexpr double kDegree = 0.017453292519943295;

// Called after the copying and after each run's build, before anything is judged. The two id lists
// go in empty and are not read afterwards; what counts is what the examiner does on the way.
void examineModifiedParts()
{
    ModifiedConstructionComponentsExaminer examiner;
    AcDbObjectIdArray components, released;
    examiner.examineModifiedConstructionComponents(components, released);
}

CString caseName(const TestToolsAuswahlrahmen& frame)
{
    CString number;
    number.Format(L"_Case_%i", frame.getNumber() + 1);
    return CString(L"Handle_") + frame.getHandle() + number;
}

// Case and variant are stored from 0 and shown from 1, as in "Handle_2F_Case_1_Variant_1".
// processFrames sets this name as the copy's handle, so failure texts in the file name the
// variant.
CString variantName(const CString& caseName, int v)
{
    CString number;
    number.Format(L"_Variant_%i", v + 1);
    return caseName + number;
}

// "result.txt" in the folder above path, replaced; ASCII through a wide stream.
std::unique_ptr<std::wofstream> openResultFile(const CString& path)
{
    const CString name = CDirPath(path).GetParentDirPath().GetPath() + L"result.txt";
    return std::make_unique<std::wofstream>(qenwin::toNativePath(name.GetString()), std::ios::out | std::ios::trunc);
}

// Does nothing without a usable stream, so a run goes on when the file could not be opened. The
// flush passes each failure on at once, so it is not left in the stream's buffer if a later
// variant crashes.
void writeFailure(std::wofstream* file, const CString& name, const std::wstring& message)
{
    if (file != nullptr && file->good())
        *file << name.GetString() << L" failed!\n" << message << L"\n===\n\n" << std::flush;
}

// The failure texts of one variant: a red template above the frame (never in the drawing),
// moved down two heights before each message, whose clones carry the messages into the drawing.
class MessageColumn {
public:
    explicit MessageColumn(const TestToolsAuswahlrahmen& frame)
    {
        const AcGePoint3d insertion = frame.getPosition(), far = frame.getFarCorner();
        // One hundredth of the frame's height: a frame 500 high gives text of height 5, and the
        // messages stand 10 apart, the first 10 below the top edge.
        m_template.setHeight((far.y - insertion.y) * 0.01);
        m_template.setColorIndex(1);
        m_template.setTextString(L"Test");
        m_template.setPosition(AcGePoint3d(insertion.x, far.y, insertion.z + (far - insertion).length()));
    }

    void add(const std::wstring& message)
    {
        m_template.setPosition(m_template.position() - AcGeVector3d(0.0, 2.0 * m_template.height(), 0.0));
        auto* text = AcDbText::cast(m_template.clone());
        if (text == nullptr)
            return;
        text->setTextString(message.c_str());
        InsertEntity(text, 0);
    }

private:
    AcDbText m_template;
};

// The file and the drawing wording of one judgement, with the same thresholds.
struct Evaluators {
    std::unique_ptr<Test::EvaluatorWithoutDrainageContext> file;
    std::unique_ptr<Test::EvaluatorWithoutDrainageContext> text;
};

template <class File, class Text>
Evaluators makeEvaluators(bool drainage)
{
    Evaluators e{std::make_unique<File>(), std::make_unique<Text>()};
    for (Test::EvaluatorWithoutDrainageContext* evaluator : {e.file.get(), e.text.get()}) {
        evaluator->maximumDistanceThreshold = 1.0;
        evaluator->maximumAngleDeviationThreshold = 2.0 * kDegree;
        // Null for evaluator classes without the drainage limits, which then keep just the
        // distance and angle limits. The descent limits span -0.5 to 0 degrees.
        auto* withDrainage = dynamic_cast<Test::EvaluatorWithDrainageContext*>(evaluator);
        if (drainage && withDrainage != nullptr) {
            withDrainage->maximumDescentAngleThreshold = 0.0;
            withDrainage->minimumDescentAngleThreshold = -0.5 * kDegree;
            withDrainage->maximumReductionDeviationThreshold = 2.0 * kDegree;
        }
    }
    return e;
}

Evaluators drainageEvaluators()
{
    return makeEvaluators<Test::EvaluatorWithDrainageContext, Test::EvaluatorWithDrainageContextForAcDbText>(true);
}

// One variant copy with its name set; true when it passed.
using VariantRun = std::function<bool(TestToolsAuswahlrahmen& copy, int variant)>;

// The frame loop: every case of the drawing in list order, each copied into its variants first,
// then the variants run in order. True when every variant of every case passed.
bool processFrames(int variantCount, const VariantRun& run)
{
    TestToolsInfo info;
    info.getAuswahlrahmen(true);
    std::vector<TestToolsAuswahlrahmen*> cases;
    for (const auto& frame : info.getTestfaelle()) {
        // caseName reads this number, so it is set before the first use. The pointers kept in
        // cases are borrowed from info, which has to outlive the loops.
        frame->setNumber(static_cast<int>(cases.size()));
        cases.push_back(frame.get());
    }
    // This pass ends before the first copy is made, so what a frame gathers here holds nothing
    // that the copying or the runs add to the drawing.
    for (TestToolsAuswahlrahmen* frame : cases)
        frame->getObjectsFromPoint();

    bool allPassed = true;
    for (TestToolsAuswahlrahmen* frame : cases) {
        const CString name = caseName(*frame);
        OutputDebugStringW((CString(L"\n\n\nstart processing of ") + name + L"\n\n\n").GetString());
        // All copies are taken before the first variant runs, so no variant's result can get into
        // a later copy of the same case.
        std::vector<std::unique_ptr<TestToolsAuswahlrahmen>> copies;
        for (int v = 0; v < variantCount; ++v)
            copies.push_back(frame->copyTestfall(v));
        examineModifiedParts();
        bool framePassed = true;
        for (int v = 0; v < variantCount; ++v) {
            copies[v]->setHandle(variantName(name, v));
            // A failing variant does not end the loop: the remaining variants and cases still run,
            // and the failure reaches the return value.
            if (!run(*copies[v], v))
                framePassed = false;
            copies[v].reset();
        }
        if (!framePassed)
            allPassed = false;
        OutputDebugStringW((CString(L"\n\n\nfinished processing of ") + name + L"\n\n\n").GetString());
    }
    return allPassed;
}

// The drainage run over every inner object of the copy, then every drainage connection of each
// net component judged from its connection.
bool runDrainageVariant(TestToolsAuswahlrahmen& copy, int v, const Evaluators& evaluators, std::wofstream* file)
{
    // The list is fixed before connecting, and the judging loop below walks this same list, so
    // objects the connector adds are not themselves starting points of a test.
    AcDbObjectIdArray ids;
    copy.forEachInnerObjectId([&](const AcDbObjectId& id) { ids.append(id); });
    DrainageConnect::DrainageConnectorOptions options;
    options.splitRightAngleTurns = true;
    // Variant 0 works without end arcs, variant 1 with them.
    options.useEndArcs = v == 1;
    options.tJunctionAngle = 45.0;
    options.arcAngle = 45.0;
    options.tConnectionVariants = {3, 4, 2};
    options.berechnungsTypen = {CString(L"MW"), CString(L"RW"), CString(L"SW")};
    {
        DrainageConnect::CDrainageConnectorFactory factory;
        factory.setDrainageConnectorOptions(options);
        std::unique_ptr<DrainageConnect::DrainageConnector> connector = factory.CreateDrainageConnector();
        // Without a connector nothing is built, and the judgement below then meets the objects as
        // they were copied.
        if (connector) {
            DrainageConnect::DrainageConnectorInput input;
            input.splitRightAngleTurns = options.splitRightAngleTurns;
            input.useEndArcs = options.useEndArcs;
            input.tJunctionAngle = options.tJunctionAngle;
            input.arcAngle = options.arcAngle;
            input.tConnectionVariants = options.tConnectionVariants;
            input.berechnungsTypen = options.berechnungsTypen;
            input.objectIds = ids;
            connector->makeConnections(std::move(input));
        }
    }
    examineModifiedParts();

    bool passed = true;
    MessageColumn messages(copy);
    for (const AcDbObjectId& id : ids) {
        // Indices are gathered first and tested later: the inner block closes the component at its
        // end, before tConnectionTests gets the same object by its id.
        std::vector<int> drainage;
        {
            AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
            if (component.openStatus() != Acad::eOk)
                continue;
            for (int i = 0; i < component->getAnschlussCount(false); ++i) {
                const QenAnschluss* end = component->getAnschlussAt(i);
                if (end == nullptr)
                    continue;
                const CString& type = end->getBerechnungsTyp();
                // The same three types that options.berechnungsTypen names for the connector;
                // connections of other types are not judged.
                if (type == L"MW" || type == L"RW" || type == L"SW")
                    drainage.push_back(i);
            }
        }
        for (const int i : drainage) {
            const Result::TConnectionTests tests = Test::tConnectionTests(id, i);
            const Test::EvaluatorResult result = evaluators.file->evaluate(tests);
            if (!result.passed) {
                writeFailure(file, copy.getHandle(), result.message);
                passed = false;
            }
            const Test::EvaluatorResult text = evaluators.text->evaluate(tests);
            if (!text.passed)
                messages.add(text.message);
        }
    }
    copy.setErrorIndikator(!passed);
    return passed;
}

// The tee of the case's template set into the end pipe and joined to the start connection.
void buildTee(const TestToolsAuswahlrahmen& copy, int variant, bool splitRightAngleTurns)
{
    // The template comes back open, so each path from here closes it. Its values are copied into
    // properties before that, because the new tee is built after the template is closed.
    qenDbTStueck* templateTee = TestTools::getTStueck(copy);
    if (templateTee == nullptr)
        return;
    qenDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, copy.getEndObject(), AcDb::kForRead) != Acad::eOk || pipe == nullptr) {
        templateTee->close();
        return;
    }
    CTJunctionFactory::TJunctionProperties properties;
    properties.color = templateTee->color();
    properties.layerId = templateTee->layerId();
    properties.linetypeId = templateTee->linetypeId();
    properties.lineWeight = templateTee->lineWeight();
    properties.insulationText = templateTee->getIsoText();
    properties.insulationId = templateTee->getIsoRecordId();
    properties.insulationThicknessA = templateTee->isostaerkeA();
    properties.insulationThicknessE = templateTee->isostaerkeE();
    properties.insulationThicknessT = templateTee->isostaerkeT();
    properties.partRecordId = templateTee->getPartRecId();
    if (const QenAnschluss* end = templateTee->getAnschlussAt(0))
        properties.systemPressure = end->getSystemDruck();
    templateTee->close();

    CTJunctionFactory factory;
    factory.setPipe(pipe);
    factory.setTJunctionProperties(&properties);
    // The unique_ptr deletes the tee on the failing path below, until release hands it to
    // insertResultingEntities.
    std::unique_ptr<qenDbTStueck> tee(factory.createTJunction());
    if (!tee) {
        pipe->close();
        return;
    }
    TConnection::InputParameters input;
    input.connectionIndex = 2;
    input.fittingDiameter = tee->durchmesserT();
    input.fittingAngle = tee->angleT();
    input.variant = variant;
    input.splitRightAngleTurns = splitRightAngleTurns;
    input.useDrainagePartsSet = false;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // Without the variable store, or with a value other than 1, the slope counts as inactive.
    input.slopeActive = vars != nullptr && vars->getInt(L"3DP_GEFAELLE_AKTIV", eVarSaveDwg, 0) == 1;
    input.slopeAngle = vars != nullptr ? vars->getDouble(L"3DP_GEFAELLE_WINKEL", eVarSaveDwg, 0.0) : 0.0;

    AcArray<qenDbConnectedObject*> entities;
    if (!TConnectionEntities::getTConnectionEntities(entities, &copy.getStartData(), pipe, tee.get(), input)) {
        // A failed call can leave entities in the array; they have not been inserted into the
        // drawing, so they are deleted here.
        for (int i = 0; i < entities.length(); ++i)
            delete entities[i];
        pipe->close();
        return;
    }
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(tee.release(), entities);
    qenDbPipeBaseObject* fitting = nullptr;
    // The first id is opened as the fitting, so the code relies on the tee standing before the
    // other entities in the list.
    if (ids.length() < 1 || acdbOpenObject(fitting, ids[0], AcDb::kForRead) != Acad::eOk || fitting == nullptr) {
        pipe->close();
        return;
    }
    // The rebuild erases the end pipe: it needs it open for write.
    if (pipe->upgradeOpen() != Acad::eOk) {
        // The fitting is among ids and open for read; it is closed first so that eraseEntities can
        // open it for write.
        fitting->close();
        pipe->close();
        TConnectionEntities::eraseEntities(ids);
        return;
    }
    TConnectionEntities::internalBuildSolution(ids, &copy.getStartData(), pipe, fitting);
}

bool runTeeVariant(TestToolsAuswahlrahmen& copy, int v, const Evaluators& evaluators, std::wofstream* file)
{
    // v / 2 gives the connection variant 0 to 4 and an odd v splits right-angle turns: v = 7 is
    // variant 3 with splitting.
    buildTee(copy, v / 2, v % 2 == 1);
    examineModifiedParts();
    // buildTee reports nothing back: when it gives up, the start connection is judged in the state
    // it was left in.
    const Result::TConnectionTests tests =
        Test::tConnectionTests(copy.getStartObject(), copy.getStartData().getConnectionIndex());
    const Test::EvaluatorResult result = evaluators.file->evaluate(tests);
    if (!result.passed)
        writeFailure(file, copy.getHandle(), result.message);
    MessageColumn messages(copy);
    const Test::EvaluatorResult text = evaluators.text->evaluate(tests);
    if (!text.passed)
        messages.add(text.message);
    copy.setErrorIndikator(!result.passed);
    return result.passed;
}

// The chain between the case's two connections; true when found and, for an exact length,
// ending on the second connection facing it.
bool runTransitionVariant(TestToolsAuswahlrahmen& copy, int v)
{
    // v from 0 to 23 is taken apart into three length fits, four end fits and the search
    // direction: v = 13 gives 13 / 8 = 1, 5 / 2 = 2 and, being odd, swapped sides.
    const auto lengthFit = static_cast<enTLFitMode>(v / 8);
    const auto endFit = static_cast<enTeFitMode>((v % 8) / 2);
    const bool swapped = v % 2 == 1;
    int found = 0;
    // Declared outside the block because both are compared after the two objects are closed;
    // second is a copy for that reason.
    QenAnschluss open;
    QenAnschluss second;
    {
        AcDbObjectPointer<qenDbConnectedObject> start(copy.getStartObject(), AcDb::kForRead);
        AcDbObjectPointer<qenDbConnectedObject> end(copy.getEndObject(), AcDb::kForRead);
        // If either object does not open, found stays 0 and the variant fails.
        if (start.openStatus() == Acad::eOk && end.openStatus() == Acad::eOk) {
            // Keeps what belongs to one side together, so a single swap turns the search round and
            // no index or parts set can stay with the wrong object.
            struct Side {
                const qenDbConnectedObject* object;
                int index;
                const QenAnschluss* connection;
                AcDbObjectId partsSet;
            } a{start.object(), copy.getStartData().getConnectionIndex(), &copy.getStartData().getStartConnection(),
                start->getPartsSetId()},
                b{end.object(), copy.getEndData().getConnectionIndex(), &copy.getEndData().getStartConnection(),
                  end->getPartsSetId()};
            if (swapped)
                std::swap(a, b);
            second = *b.connection;
            AcArray<qenDbPipeBaseObject*> parts;
            int resultIndex = -1;
            CString message;
            {
                // The inner block ends the search object's life before the two objects it was
                // given are closed.
                qenPipeUebergangsVerbindungenImp search;
                found = search.find(parts, &open, resultIndex, message, qen3dBaseConstructData::zeinh(), a.object, a.index, a.connection, b.object,
                                    b.index, b.connection, a.partsSet, b.partsSet, lengthFit, endFit, 1);
            }
            start.close();
            end.close();
            // Parts go into the drawing for a result of 1 alone; with another result they are
            // still owned here and are deleted.
            for (int i = 0; i < parts.length(); ++i) {
                if (found == 1)
                    InsertEntity(parts[i], 0);
                else
                    delete parts[i];
            }
        }
    }
    examineModifiedParts();
    // Within the tolerance the search places the chain's ends with.
    const AcGeTol& tol = QenAnschluss::getTol();
    // An exact length needs opposite normals at the meeting point, such as (1, 0, 0) against (-1,
    // 0, 0); for the other length fits a found chain is enough.
    const bool passed = found == 1 && (lengthFit != eTLFitExact ||
                                       (open.getPosition().isEqualTo(second.getPosition(), tol) &&
                                        open.getNormal().isCodirectionalTo(-second.getNormal(), tol)));
    copy.setErrorIndikator(!passed);
    return passed;
}

}  // namespace

// path only decides where result.txt goes; the cases come from TestToolsInfo. The evaluators are
// made once and serve all variants.
bool testEntwaesserungAnbinden(const CString& path)
{
    const Evaluators evaluators = drainageEvaluators();
    const std::unique_ptr<std::wofstream> file = openResultFile(path);
    return processFrames(2, [&](TestToolsAuswahlrahmen& copy, int v) {
        return runDrainageVariant(copy, v, evaluators, file.get());
    });
}

bool testTStueckAnbinden(const CString& path)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // The same drawing setting that buildTee reads: with slope active the evaluators also carry
    // the descent limits.
    const bool slope = vars != nullptr && vars->getInt(L"3DP_GEFAELLE_AKTIV", eVarSaveDwg, 0) == 1;
    const Evaluators evaluators =
        slope ? drainageEvaluators()
              : makeEvaluators<Test::EvaluatorWithoutDrainageContext, Test::EvaluatorWithoutDrainageContextForAcDbText>(false);
    const std::unique_ptr<std::wofstream> file = openResultFile(path);
    // Five connection variants, each with and without splitting right-angle turns.
    return processFrames(10, [&](TestToolsAuswahlrahmen& copy, int v) {
        return runTeeVariant(copy, v, evaluators, file.get());
    });
}

// Three length fits, four end fits and two directions make the 24 variants. No result file is
// written; a failure shows in the copy's error indicator and in the return value.
bool testUebergangsVerbindungen(const CString& /*path*/)
{
    return processFrames(24, [](TestToolsAuswahlrahmen& copy, int v) { return runTransitionVariant(copy, v); });
}

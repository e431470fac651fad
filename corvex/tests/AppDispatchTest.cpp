// The application base: message dispatch, start-up and shut-down order, module information.
#include "corvex/framework/QenAppDbx.h"

#include <halcore/CTranslationManager.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With a null name Windows answers the handle of the running executable. It adds no reference, so
// it must not be freed.
HINSTANCE testProgram() { return GetModuleHandleW(nullptr); }

// The module's translation-module variable, built before the application that fills it.
struct TranslationSlot {
    // This has to live in a base listed ahead of QenAppDbx. As a member of RecordingApp it would
    // be initialised after the application's constructor, and its nullptr would wipe out the
    // pointer just stored there.
    CTranslationModule* translation = nullptr;
};

// Records every handler it reaches; each handler answers `answer` unless told otherwise.
class RecordingApp : public TranslationSlot, public QenAppDbx {
public:
    // The application writes to `translation` later as well, clearing it on unload and filling it
    // on a new start, so the variable must outlive the QenAppDbx part. The order of the bases
    // ensures that.
    explicit RecordingApp(HINSTANCE instance = testProgram())
        : QenAppDbx(L"RecordingApp", instance, translation)
    {
    }

    std::vector<std::string> calls;
    void* packet = nullptr;
    // An error by default, so that a test expecting kRetOK also proves that the handler's answer
    // was dropped.
    AcRx::AppRetCode answer = AcRx::kRetError;
    // Anything but kRetOK makes initApp() return before it reaches the base class, so no classes
    // or views are registered.
    AcRx::AppRetCode initAppAnswer = AcRx::kRetOK;
    AcRx::AppRetCode initAppMsgAnswer = AcRx::kRetOK;

protected:
    AcRx::AppRetCode note(const char* name)
    {
        calls.emplace_back(name);
        return answer;
    }
    // It has an answer of its own, since the error in `answer` would make every initialisation
    // fail.
    AcRx::AppRetCode initAppMsg() override
    {
        calls.emplace_back("initAppMsg");
        return initAppMsgAnswer;
    }
    AcRx::AppRetCode unloadAppMsg() override { return note("unloadAppMsg"); }
    AcRx::AppRetCode initDwg() override { return note("initDwg"); }
    AcRx::AppRetCode saveDwg() override { return note("saveDwg"); }
    AcRx::AppRetCode exitDwg() override { return note("exitDwg"); }
    AcRx::AppRetCode initDialog(void* p) override
    {
        packet = p;
        return note("initDialog");
    }
    AcRx::AppRetCode endDialog(void* p) override
    {
        packet = p;
        return note("endDialog");
    }
    AcRx::AppRetCode invokeSubr() override { return note("invokeSubr"); }
    AcRx::AppRetCode dependencyMsg() override { return note("dependencyMsg"); }
    AcRx::AppRetCode noDependencyMsg() override { return note("noDependencyMsg"); }
    AcRx::AppRetCode oleUnloadAppMsg() override { return note("oleUnloadAppMsg"); }
    AcRx::AppRetCode preQuitMsg() override { return note("preQuitMsg"); }
    // The four registration hooks only note their names and do not call the base class, so the
    // tests change nothing in the class registry through them.
    void registerViews() override { calls.emplace_back("registerViews"); }
    void unRegisterViews() override { calls.emplace_back("unRegisterViews"); }
    void registerClasses() override { calls.emplace_back("registerClasses"); }
    void unRegisterClasses() override { calls.emplace_back("unRegisterClasses"); }
    // The name is noted before the base class runs, so it stands ahead of the registerClasses and
    // registerViews calls that the base class makes.
    AcRx::AppRetCode initApp() override
    {
        calls.emplace_back("initApp");
        return initAppAnswer != AcRx::kRetOK ? initAppAnswer : QenAppDbx::initApp();
    }
    // Always passes on to the base class, which calls the two unregister hooks and gives up the
    // translation module.
    AcRx::AppRetCode exitApp() override
    {
        calls.emplace_back("exitApp");
        return QenAppDbx::exitApp();
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(AppDispatch, MessagesWithoutHandlerAnswerZeroAndCallNothing)
{
    RecordingApp app;
    // One application receives all the codes in turn, so a single empty list at the end covers
    // them all. The trace names the code when an answer is wrong.
    for (int msg : {0, 6, 7, 8, 16, 17, 99}) {
        SCOPED_TRACE(msg);
        EXPECT_EQ(app.entryPoint(static_cast<AcRx::AppMsgCode>(msg), &app), AcRx::kRetOK);
    }
    EXPECT_TRUE(app.calls.empty());
}

TEST(AppDispatch, DrawingAndHostMessagesReachTheirHandlerAndAnswerZeroWhateverItAnswers)
{
    const struct {
        AcRx::AppMsgCode msg;
        const char* handler;
    } cases[] = {
        {AcRx::kLoadDwgMsg, "initDwg"},          {AcRx::kUnloadDwgMsg, "exitDwg"},
        {AcRx::kInvkSubrMsg, "invokeSubr"},      {AcRx::kSaveMsg, "saveDwg"},
        {AcRx::kDependencyMsg, "dependencyMsg"}, {AcRx::kNoDependencyMsg, "noDependencyMsg"},
        {AcRx::kOleUnloadAppMsg, "oleUnloadAppMsg"}, {AcRx::kPreQuitMsg, "preQuitMsg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        // A new application for each case, so that the list must hold exactly one name and nothing
        // left from an earlier message.
        RecordingApp app;
        app.answer = AcRx::kRetError;
        EXPECT_EQ(app.entryPoint(c.msg, nullptr), AcRx::kRetOK);
        EXPECT_EQ(app.calls, Calls{c.handler});
    }
}

TEST(AppDispatch, DialogMessagesPassThePacket)
{
    // Only the address matters: the handlers keep the pointer and never look at what it points to.
    int dialog = 0;
    RecordingApp app;
    EXPECT_EQ(app.entryPoint(AcRx::kInitDialogMsg, &dialog), AcRx::kRetOK);
    EXPECT_EQ(app.packet, &dialog);
    // Reset, or the second check would pass on the pointer left by the first message.
    app.packet = nullptr;
    EXPECT_EQ(app.entryPoint(AcRx::kEndDialogMsg, &dialog), AcRx::kRetOK);
    EXPECT_EQ(app.packet, &dialog);
    EXPECT_EQ(app.calls, (Calls{"initDialog", "endDialog"}));
}

TEST(AppDispatch, InitialisationRunsInitAppThenInitAppMsgAndKeepsTheAppId)
{
    int appId = 0;
    RecordingApp app;
    EXPECT_EQ(app.entryPoint(AcRx::kInitAppMsg, &appId), AcRx::kRetOK);
    // The base initApp() registers classes before views, and initAppMsg() runs only once both are
    // done.
    EXPECT_EQ(app.calls, (Calls{"initApp", "registerClasses", "registerViews", "initAppMsg"}));
    EXPECT_EQ(app.appId(), &appId);
}

TEST(AppDispatch, FailingInitAppIsAnsweredAndSkipsInitAppMsg)
{
    RecordingApp app;
    app.initAppAnswer = AcRx::kRetError;
    EXPECT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetError);
    // The override returned early, so the registrations are missing here as well as initAppMsg.
    EXPECT_EQ(app.calls, Calls{"initApp"});
}

TEST(AppDispatch, FailingInitAppMsgIsAnswered)
{
    RecordingApp app;
    app.initAppMsgAnswer = AcRx::kRetError;
    EXPECT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetError);
    // Only the last name is checked: initApp() has succeeded by then, so its registrations stand
    // before it in the list.
    EXPECT_EQ(app.calls.back(), "initAppMsg");
}

TEST(AppDispatch, UnloadRunsUnloadAppMsgThenExitAppAndAnswersZero)
{
    RecordingApp app;
    app.answer = AcRx::kRetError;
    EXPECT_EQ(app.entryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    // The error from unloadAppMsg() neither stops exitApp() nor reaches the caller. Classes go
    // before views, the same order as at start-up and not its reverse.
    EXPECT_EQ(app.calls, (Calls{"unloadAppMsg", "exitApp", "unRegisterClasses", "unRegisterViews"}));
}

TEST(AppDispatch, TranslationModuleLivesUntilTheApplicationEnds)
{
    CTranslationManager* manager = CTranslationManager::GetInstance();
    {
        RecordingApp app;
        // The module exists as soon as the application is constructed, before any message has
        // arrived. The manager finds it by the instance handle.
        ASSERT_NE(app.translation, nullptr);
        EXPECT_EQ(manager->GetModule(testProgram()), app.translation);

        // The unload path ends in exitApp(), which removes the module from the manager and sets
        // the caller's variable to nullptr.
        app.entryPoint(AcRx::kUnloadAppMsg, nullptr);
        EXPECT_EQ(app.translation, nullptr) << "no pointer to a removed translation module is kept";
        EXPECT_EQ(manager->GetModule(testProgram()), nullptr);

        // Initialised again while its file stays loaded: the module translates again.
        app.entryPoint(AcRx::kInitAppMsg, nullptr);
        EXPECT_NE(app.translation, nullptr);
    }
    // No second unload message was sent, so it is the destructor that removed the module created
    // by the new start.
    EXPECT_EQ(manager->GetModule(testProgram()), nullptr) << "the application takes its module with it";
}

TEST(AppDispatch, GetAnswersTheModuleInformation)
{
    // This finds only a module already loaded into the process, so the test program must have
    // Corvex_2k25x64.dbx loaded. Otherwise the check below ends the test.
    HINSTANCE corvex = GetModuleHandleW(L"Corvex_2k25x64.dbx");
    ASSERT_NE(corvex, nullptr);
    RecordingApp app(corvex);
    EXPECT_EQ(app.Get(DllModule::eFileName), CString(L"Corvex_2k25x64.dbx"));
    EXPECT_EQ(app.Get(DllModule::eShortName), CString(L"Corvex_2k25x64"));
    // The name given to the constructor, independent of the file that the instance handle stands
    // for.
    EXPECT_EQ(app.moduleName(), CString(L"RecordingApp"));
    EXPECT_EQ(app.isA(), nullptr) << "no module registers a class named QenAppDbx";
}

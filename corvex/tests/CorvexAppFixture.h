#pragma once
// Corvex's module file loaded and unloaded through the host's loader (the test program links it,
// so the file stays mapped and its application receives the messages again), with a fresh
// document as working database. The host's aborts ("Class mismatch") become exceptions, and a
// class left behind at unloading fails the test.
#include "CorvexTestDocument.h"

#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxAbort.h>
#include <win/Module.h>

#include <stdexcept>
#include <string>

class CorvexAppTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        acrxSetAbortHandler([](const ACHAR* text) {
            throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
        });
        CorvexDocumentTest::SetUp();
    }
    void TearDown() override
    {
        CorvexDocumentTest::TearDown();
        if (loaded)
            unloadCorvex();
        acrxSetAbortHandler({});
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("left class"), std::string::npos) << errors;
    }

    static std::wstring corvexPath()
    {
        const std::wstring name = L"Corvex" + std::wstring(acHostRelease().moduleSuffix);
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(GetModuleHandleW(name.c_str()), path, MAX_PATH);
        return path;
    }

    bool loadCorvex()
    {
        loaded = acrxDynamicLinker->loadModule(corvexPath().c_str(), false);
        return loaded;
    }
    bool unloadCorvex()
    {
        const bool unloaded = acrxDynamicLinker->unloadModule(corvexPath().c_str(), false);
        if (unloaded)
            loaded = false;
        return unloaded;
    }
    // A drawing loaded while Corvex is: the host's message to every module.
    static void drawingLoaded() { acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr); }

    bool loaded = false;
};

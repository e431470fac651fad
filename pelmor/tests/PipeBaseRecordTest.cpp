// The pipe part base's record written item by item: old and future versions, the cut-out limit,
// the set names of file filers and the logged loss of the set name, the DXF refusal text.
#include "PelmorTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcRxClass.h>
#include <halcore/CLogger.h>

#include <stdexcept>

namespace {

// The medium object's record of a new pipe, then the base's version and, from version 10 on, the
// cut-outs, the switched flag, the insulation text and (file filers, version 11) the two names.
void writeBaseRecord(AcDbDwgMemoryFiler& filer, int version, int cutOuts = 0, const wchar_t* isoText = L"",
                     const wchar_t* setName = L"", const wchar_t* strId = L"")
{
    qenDbRohr base;
    // The qualified call writes the medium level only; the virtual one would add the pipe's own
    // data, and the version written next could not be chosen freely.
    base.qenDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(version);
    if (version < 10)
        return;
    filer.writeInt32(cutOuts);
    for (int i = 0; i < cutOuts; ++i) {
        QenAnschluss cut;
        cut.setPosition(AcGePoint3d(10.0 * i, 0, 0));
        cut.writeDwgFields(&filer);
    }
    filer.writeInt32(1);
    filer.writeString(std::wstring(isoText));
    if (version > 10 && filer.filerType() == AcDb::kFileFiler) {
        filer.writeString(std::wstring(setName));
        filer.writeString(std::wstring(strId));
    }
}

bool logged(const wchar_t* level, const wchar_t* text)
{
    // Scans the entries since the last ClearEntries(): the level must match exactly, while the
    // text may stand anywhere in the message, as Find gives -1 only when it is absent.
    for (const CLogger::Entry& entry : CLogger::GetInstance()->GetEntries()) {
        if (entry.level == level && entry.message.Find(text) >= 0)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(PelmorTest, AnOldBaseVersionAnswersOldRecordLayoutAndKeepsTheCutOuts)
{
    qenDbRohr pipe;
    // One cut-out exists before the read, so a count of 1 afterwards shows that the refused record
    // did not clear the list.
    auto* cut = new QenAnschluss();
    int index = -1;
    ASSERT_EQ(pipe.appendAusschnitt(cut, index), 1);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    writeBaseRecord(filer, 9);
    filer.rewind();
    EXPECT_EQ(static_cast<int>(pipe.qenDbPipeBaseObject::dwgInFields(&filer)), 132);
    // The version is kept even though the read was refused.
    EXPECT_EQ(pipe.readVersion(), 9);
    EXPECT_EQ(pipe.ausschnittCount(), 1);
}

TEST_F(PelmorTest, AFutureBaseVersionAnswersMakeMeProxy)
{
    qenDbRohr pipe;
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    // Version 12 gets the same items as version 11 would here, so the refusal can only come from
    // the version number.
    writeBaseRecord(filer, 12);
    filer.rewind();
    EXPECT_EQ(static_cast<int>(pipe.qenDbPipeBaseObject::dwgInFields(&filer)), 301);
}

TEST_F(PelmorTest, FiftyCutOutsReadBackAsNoneAndTheRestOfTheRecordFollows)
{
    // 49 is the highest count kept and 50 the first one dropped.
    for (int count : {49, 50}) {
        qenDbRohr pipe;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        writeBaseRecord(filer, 11, count, L"Kautschuk");
        filer.rewind();
        ASSERT_EQ(pipe.qenDbPipeBaseObject::dwgInFields(&filer), Acad::eOk);
        // All fifty cut-outs must be consumed before they are dropped; otherwise the flag and the
        // insulation text would be read from cut-out data and the filer would not be at its end.
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(pipe.ausschnittCount(), count == 50 ? 0 : 49);
        EXPECT_EQ(pipe.getSwitchedRecordUsage(), 1);
        EXPECT_EQ(pipe.getIsoText(), CString(L"Kautschuk"));
    }
}

TEST_F(PelmorTest, OnlyFileFilersCarryTheSetNames)
{
    qenDbRohr pipe;
    AcDbDwgMemoryFiler file(AcDb::kFileFiler);
    writeBaseRecord(file, 11, 0, L"", L"Piping_X", L"Rohre1");
    file.rewind();
    ASSERT_EQ(pipe.qenDbPipeBaseObject::dwgInFields(&file), Acad::eOk);
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(pipe.getFiledPartsSetName(), CString(L"Piping_X"));
    EXPECT_EQ(pipe.getFiledPartDictStrId(), CString(L"Rohre1"));
    // Version 10 carries no names even in a file.
    qenDbRohr older;
    AcDbDwgMemoryFiler ten(AcDb::kFileFiler);
    writeBaseRecord(ten, 10);
    ten.rewind();
    ASSERT_EQ(older.qenDbPipeBaseObject::dwgInFields(&ten), Acad::eOk);
    EXPECT_TRUE(ten.atEnd());
    EXPECT_TRUE(older.getFiledPartsSetName().IsEmpty());
}

TEST_F(PelmorTest, APartWithoutSetLogsTheLostNameAndWritesTheFiledOne)
{
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    append(pipe);
    // Setup may have logged already, and logged() looks at every entry.
    CLogger::GetInstance()->ClearEntries();
    AcDbDwgMemoryFiler copy(AcDb::kCopyFiler, db);
    // The copy filer has to come first: once the file filer's entry is in the log, the check for
    // no entry would fail.
    ASSERT_EQ(pipe->dwgOutFields(&copy), Acad::eOk);
    EXPECT_FALSE(logged(L"ASSERT", L"Set name unavailable!"));
    AcDbDwgMemoryFiler file(AcDb::kFileFiler, db);
    ASSERT_EQ(pipe->dwgOutFields(&file), Acad::eOk);
    EXPECT_TRUE(logged(L"ASSERT", L"Set name unavailable!"));
    pipe->close();
}

TEST_F(PelmorTest, DxfFromAFileIsRefusedWithItsText)
{
    // The filer is empty, so the refusal does not depend on any item read from it.
    AcDbDxfMemoryFiler in(AcDb::kFileFiler, db);
    qenDbTStueck tee;
    EXPECT_EQ(static_cast<int>(tee.dxfInFields(&in)), 52);
    EXPECT_NE(std::wstring(in.errorMessage()).find(L"dxfNotSupported"), std::wstring::npos);
}

// Without the module's initialisation: a host that already holds "qenDbRohr" of another module.
TEST(PelmorClassMismatch, AnotherClassUnderTheStraightPipesNameAbortsTheRegistration)
{
    // The handler turns the abort into an exception, so rxInit() does not return and the test goes
    // on in the catch block. Copying the wide characters one by one into a narrow string is enough
    // for ASCII text.
    acrxSetAbortHandler([](const ACHAR* text) {
        throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
    });
    AcRxClass* foreign = newAcRxClass(L"qenDbRohr", L"AcDbEntity");
    ASSERT_NE(foreign, nullptr);
    try {
        qenDbRohr::rxInit();
        ADD_FAILURE() << "no abort";
    } catch (const std::runtime_error& abort) {
        EXPECT_STREQ(abort.what(), "Class mismatch");
    }
    // Handler and foreign class are global to the process; left in place, they would affect later
    // tests that register the pipe.
    deleteAcRxClass(foreign);
    acrxSetAbortHandler({});
}

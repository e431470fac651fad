/*
 * Gives each test a new document and empties the state that outlives a test: injected faults,
 * document lock failures, configuration variables and command line output. Tests write through
 * vars and then check the result with helpers that open the dictionaries and records themselves,
 * so a wrong write cannot be hidden by an equally wrong read. Drawing variables are looked up
 * under qeNtar in the named-object dictionary, those of an object under qeNtarObjectDict in its
 * extension dictionary. The helpers close what they open before they return, because an object
 * left open would block the store's own access.
 */
#pragma once
// A fresh document with its working database per test, the process-wide variables store, and
// helpers that read the stores without going through it.
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbXrecord.h>
#include <acad/AcEdCommand.h>
#include <acad/acutPrint.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <mfc/CStringList.h>
#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <ostream>

// Lets gtest show a CString in a failure message as quoted narrow text.
inline void PrintTo(const CString& text, std::ostream* os)
{
    *os << '"' << CStringA(text).GetString() << '"';
}

class QeNtarVarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faults and lock failures left by an earlier test are cleared first, or they could make
        // opening the new document fail.
        AcDbFaultInjection::reset();
        qenacad::clearDocumentLockFailures();
        CQeNtarVarsMgr::GetInstance()->resetVars();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        db = acDocManager->curDocument()->database();
        vars = GetQeNtarVarsPtr();
        ASSERT_NE(vars, nullptr);
        // With no database set, the store works on that of the current document. The store is
        // shared by the tests, so a binding from an earlier one must not remain.
        vars->SetDatabase(nullptr);
        qenacad::commandLine().clear();
    }

    void TearDown() override
    {
        // Injected faults must be gone before the documents are closed, or the closing itself
        // could fail.
        AcDbFaultInjection::reset();
        qenacad::clearDocumentLockFailures();
        closeAllDocuments();
    }

    static void closeAllDocuments()
    {
        while (AcApDocument* d = acDocManager->curDocument()) {
            // A document may be locked more than once, so it is unlocked until no lock is left;
            // only then is it closed.
            while (d->myLockMode() != AcAp::kNotLocked)
                acDocManager->unlockDocument(d);
            // A failed assertion returns from this function, which keeps the loop from retrying
            // the same document forever.
            ASSERT_EQ(acDocManager->closeDocument(d), Acad::eOk);
        }
    }

    static CQeNtarVarsMgr* cfg() { return CQeNtarVarsMgr::GetInstance(); }

    // A line in model space, closed.
    AcDbObjectId addLine()
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        // After the append the database owns the line, so it is closed and not deleted.
        line->close();
        space->close();
        return id;
    }

    // The id of the entry of key in the dictionary dictId; null when missing.
    static AcDbObjectId entryOf(AcDbObjectId dictId, const wchar_t* key)
    {
        AcDbDictionary* dict = nullptr;
        if (dictId.isNull() || acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        if (dict->getAt(key, id) != Acad::eOk)
            id = AcDbObjectId::kNull;
        dict->close();
        return id;
    }

    // Returns -1 when the dictionary cannot be opened, to tell that from an empty one.
    static int entryCount(AcDbObjectId dictId)
    {
        AcDbDictionary* dict = nullptr;
        if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
            return -1;
        const int n = dict->numEntries();
        dict->close();
        return n;
    }

    static bool hardOwning(AcDbObjectId dictId)
    {
        AcDbDictionary* dict = nullptr;
        if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool hard = dict->isTreatElementsAsHard();
        dict->close();
        return hard;
    }

    AcDbObjectId varsDictId() const { return entryOf(db->namedObjectsDictionaryId(), L"qeNtar"); }

    static AcDbObjectId objectVarsDictId(AcDbObjectId objId)
    {
        AcDbObject* obj = nullptr;
        if (acdbOpenObject(obj, objId, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        const AcDbObjectId xdict = obj->extensionDictionary();
        // Closed before the dictionary is searched. An object without an extension dictionary
        // gives a null id, which entryOf passes on as null.
        obj->close();
        return entryOf(xdict, L"qeNtarObjectDict");
    }

    // The chain of the XRecord recordId (the caller's wrapper releases it).
    static resbuf* chainOf(AcDbObjectId recordId)
    {
        AcDbXrecord* record = nullptr;
        if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return nullptr;
        resbuf* chain = nullptr;
        record->rbChain(&chain);
        record->close();
        return chain;
    }

    // The int record of a drawing variable, read directly.
    std::optional<int> drawingInt(const wchar_t* name) const
    {
        RESBUFCLASS chain(chainOf(entryOf(varsDictId(), name)));
        const resbuf* rb = chain;
        // Group code 90 is a 32-bit integer. A missing record and one of another type both give
        // nullopt.
        if (!rb || rb->restype != 90)
            return std::nullopt;
        return rb->resval.rlong;
    }

    static std::optional<int> objectInt(AcDbObjectId objId, const wchar_t* name)
    {
        RESBUFCLASS chain(chainOf(entryOf(objectVarsDictId(objId), name)));
        const resbuf* rb = chain;
        if (!rb || rb->restype != 90)
            return std::nullopt;
        return rb->resval.rlong;
    }

    static std::optional<int> cfgInt(const wchar_t* name, CQeNtarVarsMgr::EVarSaveType store)
    {
        int v = 0;
        if (!cfg()->get(name, v, store))
            return std::nullopt;
        return v;
    }

    // Belongs to the current document. A test that closes the document has to fetch it again.
    AcDbDatabase* db = nullptr;
    QENTARVARS* vars = nullptr;
};

// A small record kept as one variable: an int and a text.
class QeNtarTestContainer : public qeNtarVarsContainer {
public:
    explicit QeNtarTestContainer(int version = 3, int number = 0, const wchar_t* text = L"") :
        qeNtarVarsContainer(version), number(number), text(text)
    {
    }
    int number;
    CString text;
    // Makes write report success while leaving the chain empty.
    bool writeNothing = false;

protected:
    bool read(RESBUFCLASS& chain) override
    {
        const resbuf* rb = chain.GetAct();
        // Both entries are checked before a member is changed, so a refused chain leaves the
        // container as it was.
        if (!rb || rb->restype != 90 || !rb->rbnext || rb->rbnext->restype != 1)
            return false;
        number = rb->resval.rlong;
        text = rb->rbnext->resval.rstring;
        return true;
    }
    bool write(RESBUFCLASS& chain) const override
    {
        if (writeNothing)
            return true;
        // The order, 90 and then 1, is the one read insists on.
        return chain.Add(90, static_cast<long>(number)) == RTNORM && chain.Add(1, text.GetString()) == RTNORM;
    }
};

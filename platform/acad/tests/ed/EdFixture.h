/*
 * Gives the editor tests a minimal database object and a base class that opens a document, adds
 * such objects and reads them back. Objects are closed after each helper call, so a test can open
 * them again in any mode.
 */
#pragma once
// A fresh document with its working database for each test; every document is closed after it.
#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcEdCommand.h>
#include <acad/acutPrint.h>

#include <gtest/gtest.h>

// A small object with one filed field.
class EdTestObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(EdTestObject);
    EdTestObject() = default;
    explicit EdTestObject(int value) : m_value(value) {}

    int value() const
    {
        assertReadEnabled();
        return m_value;
    }
    void setValue(int value)
    {
        // Has to come before the assignment, because this call saves the old state for undo.
        assertWriteEnabled();
        m_value = value;
    }

    // Reads in the order dwgOutFields writes: the base class data first, then the value. Undo and
    // saved drawings both depend on the two matching.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
        if (es != Acad::eOk)
            return es;
        std::int32_t v = 0;
        es = filer->readInt32(&v);
        m_value = v;
        return es;
    }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
        if (es != Acad::eOk)
            return es;
        return filer->writeInt32(m_value);
    }

private:
    int m_value = 0;
};

class EdDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EdTestObject::rxInit();
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        doc = acDocManager->curDocument();
        ASSERT_NE(doc, nullptr);
        db = doc->database();
        qenacad::commandLine().clear();
    }

    void TearDown() override
    {
        // Failures a test did not use up would otherwise hit the next one.
        qenacad::clearDocumentLockFailures();
        while (AcApDocument* d = acDocManager->curDocument()) {
            // closeDocument refuses a busy or locked document, so nested commands are cancelled
            // and counted locks released one by one first.
            while (!d->isQuiescent())
                qenacad::cancelCommand(d);
            while (d->myLockMode() != AcAp::kNotLocked)
                acDocManager->unlockDocument(d);
            // Leaves the function on failure; otherwise the loop would meet the same document for
            // ever.
            ASSERT_EQ(acDocManager->closeDocument(d), Acad::eOk);
        }
    }

    // A new object of the document's database, closed.
    AcDbObjectId addObject(int value)
    {
        auto* obj = new EdTestObject(value);
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, obj), Acad::eOk);
        obj->close();
        return id;
    }

    int valueOf(AcDbObjectId id)
    {
        EdTestObject* obj = nullptr;
        // Returns -1 when the object cannot be opened, for instance because it is erased, so tests
        // should not store -1.
        if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk)
            return -1;
        const int v = obj->value();
        obj->close();
        return v;
    }

    AcApDocument* doc = nullptr;
    AcDbDatabase* db = nullptr;
};

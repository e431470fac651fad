#pragma once
// A fresh document with its working database for each corvex test, every document closed after
// it; helpers to add objects, to find them and to save and read the drawing back.
#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbSymbolTable.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Files only the host object's own fields: writes the part of a record that comes before a
// class's own fields, and reads it back.
class HostObjectFields : public AcDbObject {
public:
    HostObjectFields() = default;
};

class CorvexDocumentTest : public ::testing::Test {
protected:
    // A fixture registers its classes before calling this.
    void SetUp() override
    {
        ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
        doc = acDocManager->curDocument();
        ASSERT_NE(doc, nullptr);
        db = doc->database();
    }

    // Closes every document, unlocked first, and drops injected lock failures.
    void TearDown() override
    {
        qenacad::clearDocumentLockFailures();
        while (acDocManager->documentCount() > 0) {
            AcApDocument* d = acDocManager->curDocument();
            if (d == nullptr)
                d = acDocManager->documents().front().get();
            while (d->myLockMode() != AcAp::kNotLocked)
                acDocManager->unlockDocument(d);
            ASSERT_EQ(acDocManager->closeDocument(d), Acad::eOk);
        }
    }

    // A new object of the drawing (not owned by anything), closed.
    AcDbObjectId addObject(AcDbObject* object, AcDbDatabase* into = nullptr)
    {
        AcDbObjectId id;
        EXPECT_EQ((into ? into : db)->addAcDbObject(id, object), Acad::eOk);
        object->close();
        return id;
    }

    // The entity appended to model space, closed; null when model space cannot be opened.
    AcDbObjectId addToModelSpace(AcDbEntity* entity)
    {
        AcDbObjectId id;
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        if (table == nullptr)
            return id;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        table->close();
        if (space == nullptr)
            return id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        space->close();
        entity->close();
        return id;
    }

    // The id of the entry under key in the named objects dictionary (null when missing).
    AcDbObjectId namedEntry(const wchar_t* key, AcDbDatabase* of = nullptr)
    {
        AcDbDictionary* nod = nullptr;
        if ((of ? of : db)->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        AcDbObjectId id;
        if (nod->getAt(key, id) != Acad::eOk)
            id.setNull();
        nod->close();
        return id;
    }

    // The drawing saved to a file and read into a new database.
    std::unique_ptr<AcDbDatabase> saveAndRead(const char* fileName = "drawing.dwg")
    {
        const std::wstring path = qentest::testPath(fileName).wstring();
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
        return read;
    }

    // The object of the same handle in another database, such as one read from a file (null
    // when missing).
    static AcDbObjectId sameObjectIn(AcDbDatabase* other, AcDbObjectId id)
    {
        AcDbObjectId found;
        if (other->getAcDbObjectId(found, false, id.handle()) != Acad::eOk)
            found.setNull();
        return found;
    }

    AcApDocument* doc = nullptr;
    AcDbDatabase* db = nullptr;
};

/*
 * Supplies tests with a drawing database that can hold block references whose blocks contain
 * connection ends. Set-up extends the connected fixture by two class registrations, after which a
 * test usually builds entities, puts them into a block, inserts that block into model space and
 * passes the id on. The id is the link between the helpers: each one opens what it needs by id and
 * closes it again, except that the wrapper helper leaves its reference open. Extended data travels
 * as text items in both directions, so expected and actual lists compare with plain equality.
 */
#pragma once
// A document with the connected-entity classes, the connection entity and the block-reference
// reactor registered, and helpers that build blocks of connection entities, insert them and
// read the extended data of a reference as (code, value) items.
#include "ConnectedTestFixture.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/QenUtBlockRefReactor.h"
#include "corvex/framework/qenDbConnectedBlockRef.h"

#include "halvik/RESBUFCLASS.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>

#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

// One extended-data item: its code and its value as text ("%g" for numbers).
struct XItem {
    // The DXF group code of the item, for example 1040 for a real or 1071 for a 32-bit integer.
    int code;
    std::wstring value;
    // Numbers compare by their printed form: 100.0 becomes "100", and reals that differ only
    // beyond six significant digits count as equal.
    bool operator==(const XItem& other) const { return code == other.code && value == other.value; }
};

class ConnectedBlockRefTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        // A failed assertion in the base set-up returns only from that function, so the check
        // below is needed to stop here as well.
        ConnectedTest::SetUp();
        if (HasFatalFailure())
            return;
        AcDbAnschluss::rxInit();
        QenUtBlockRefReactor::rxInit();
        // The runtime class tree has to be rebuilt after new classes are registered; before that,
        // casts and class tests do not know them.
        acrxBuildClassHierarchy();
    }

    // A round welded connection entity (DN = diameter) at position facing normal.
    static AcDbAnschluss* marker(const AcGePoint3d& position, const AcGeVector3d& normal, int swp,
                                 double dn = 100.0)
    {
        auto* entity = new AcDbAnschluss();
        // The x axis is a unit vector perpendicular to the normal and y is normal × x, so x × y
        // gives the normal again. For normal (0,0,1) and x (1,0,0), y is (0,1,0). The normal must
        // not have zero length.
        const AcGeVector3d x = normal.perpVector().normal();
        entity->setCoords(position, x, normal.normal().crossProduct(x));
        entity->setVerbindungsTyp(Schweissverbindung);
        entity->setDn(dn);
        entity->setDurchmesser(dn);
        entity->setSwpNr(swp);
        return entity;
    }

    // A new block of the entities (taken over) in the database.
    static AcDbObjectId addBlock(AcDbDatabase* into, const wchar_t* name, std::initializer_list<AcDbEntity*> entities)
    {
        std::vector<AcDbEntity*> list(entities);
        return addBlock(into, name, list);
    }
    static AcDbObjectId addBlock(AcDbDatabase* into, const wchar_t* name, const std::vector<AcDbEntity*>& entities)
    {
        // The record joins the block table before any entity is appended, so the entities go into
        // a block that already belongs to the database. Failures are reported with EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId id;
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(into->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(table->add(id, block), Acad::eOk);
        table->close();
        for (AcDbEntity* entity : entities) {
            EXPECT_EQ(block->appendAcDbEntity(entity), Acad::eOk);
            // Appending leaves the entity open, so it is closed here; callers go on with ids, not
            // with the pointers they passed in.
            entity->close();
        }
        block->close();
        return id;
    }

    // A reference of the block in the model space of the database.
    static AcDbObjectId insert(AcDbDatabase* into, const AcDbObjectId& block, const AcGePoint3d& position,
                               double rotation = 0.0)
    {
        auto* reference = new AcDbBlockReference(position, block);
        reference->setRotation(rotation);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(into->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        // The table is needed only to reach the model space record and can be closed while that
        // record stays open for write.
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, reference), Acad::eOk);
        space->close();
        reference->close();
        return id;
    }

    // A wrapper of the reference opened in the mode (null when it does not open).
    static qenDbConnectedBlockRef* wrap(const AcDbObjectId& id, AcDb::OpenMode mode = AcDb::kForRead)
    {
        AcDbBlockReference* reference = nullptr;
        if (acdbOpenObject(reference, id, mode) != Acad::eOk)
            return nullptr;
        // The reference is passed on still open in the requested mode; this helper does not close
        // it.
        return new qenDbConnectedBlockRef(reference);
    }

    // A wrapper bound by id.
    static qenDbConnectedBlockRef* attach(const AcDbObjectId& id, int* result = nullptr)
    {
        auto* wrapper = new qenDbConnectedBlockRef();
        // The wrapper is returned whatever the result code says, so a test can examine it after a
        // failed binding too.
        const int r = qenDbConnectedBlockRef::attachToBlockReference(wrapper, id);
        if (result != nullptr)
            *result = r;
        return wrapper;
    }

    // The extended data of the application on the object.
    static std::vector<XItem> xdata(const AcDbObjectId& id, const wchar_t* app)
    {
        // An object that does not open and one without data for the application both give an empty
        // list.
        std::vector<XItem> items;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            return items;
        resbuf* chain = object->xData(app);
        object->close();
        for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
            wchar_t text[64] = {};
            switch (acutResbufKind(rb->restype)) {
            case AcResbufKind::kString:
                // Strings bypass the 64-character buffer used for numbers, so long text is not
                // cut; a null string becomes an empty one.
                items.push_back({rb->restype, rb->resval.rstring != nullptr ? rb->resval.rstring : L""});
                continue;
            case AcResbufKind::kReal:
                std::swprintf(text, 64, L"%g", rb->resval.rreal);
                break;
            default:
                // Code 1070 keeps its value in the 16-bit member of the union and the other
                // integer codes in the long one, so the code decides which member is read.
                std::swprintf(text, 64, L"%d", rb->restype == 1070 ? rb->resval.rint : rb->resval.rlong);
                break;
            }
            items.push_back({rb->restype, text});
        }
        // The chain belongs to this function and is released once its values have been copied into
        // the items.
        acutRelRb(chain);
        return items;
    }

    // Replaces the application's data on the object. The first item should be the application name
    // (code 1001), which must already be registered in the database. Code 1071 is parsed as an
    // integer and 1040 as a real; the rest is added as text.
    static void setXData(const AcDbObjectId& id, const std::vector<XItem>& items)
    {
        RESBUFCLASS chain;
        for (const XItem& item : items) {
            if (item.code == 1071)
                chain.Add(static_cast<short>(item.code), std::stol(item.value));
            else if (item.code == 1040)
                chain.Add(static_cast<short>(item.code), std::stod(item.value));
            else
                chain.Add(static_cast<short>(item.code), item.value.c_str());
        }
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(object->setXData(chain), Acad::eOk);
        object->close();
    }

    // The handle as text. A handle has 64 bits, so at most 16 hex digits and the terminator go
    // into the buffer.
    static std::wstring hex(const AcDbObjectId& id)
    {
        wchar_t buffer[20] = {};
        id.handle().getIntoAsciiBuffer(buffer);
        return buffer;
    }

    // Registers the application in the database.
    static void regApp(AcDbDatabase* into, const wchar_t* name)
    {
        AcDbRegAppTable* table = nullptr;
        ASSERT_EQ(into->getRegAppTable(table, AcDb::kForWrite), Acad::eOk);
        // A name that is already registered is left alone, so a test may call this repeatedly.
        if (!table->has(name)) {
            auto* record = new AcDbRegAppTableRecord();
            record->setName(name);
            EXPECT_EQ(table->add(record), Acad::eOk);
            record->close();
        }
        table->close();
    }
};

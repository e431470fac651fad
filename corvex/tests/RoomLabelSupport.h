/*
 * Creates a complete room label in one call and reads its texts back. The block definition is
 * finished and closed before a reference to it is placed, and the reference is closed before its
 * attributes are inserted by id.
 */
#pragma once
// Room-label blocks for tests: a block of attribute definitions of the tags, referenced in model
// space with its attributes inserted, and the attribute texts of a reference.
#include "halvik/BlockUtils.h"
#include "halvik/qenBlockInsert.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>

#include <gtest/gtest.h>

#include <initializer_list>

inline AcDbObjectId addRoomLabel(AcDbDatabase* db, std::initializer_list<const wchar_t*> tags,
                                 const wchar_t* blockName = L"RAUM")
{
    AcDbBlockTable* table = nullptr;
    // Open for write to add the block; the id of model space is fetched in the same pass.
    EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId blockId, spaceId;
    auto* block = new AcDbBlockTableRecord();
    block->setName(blockName);
    EXPECT_EQ(table->add(blockId, block), Acad::eOk);
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, spaceId), Acad::eOk);
    table->close();
    for (const wchar_t* tag : tags) {
        // The text is empty, so a new label starts with empty attributes; "?" is only the prompt.
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, L"?");
        EXPECT_EQ(block->appendAcDbEntity(def), Acad::eOk);
        def->close();
    }
    block->close();
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, spaceId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId ref;
    auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId);
    EXPECT_EQ(space->appendAcDbEntity(ref, reference), Acad::eOk);
    reference->close();
    space->close();
    // One attribute per tag has to arrive, otherwise later reads would miss one.
    EXPECT_EQ(AttributeEinfuegen(ref), static_cast<int>(tags.size()));
    return ref;
}

// The attribute's text; "<none>" without such an attribute.
inline CString roomLabelAttribute(const AcDbObjectId& ref, const wchar_t* tag)
{
    AcDbBlockReference* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, ref, AcDb::kForRead), Acad::eOk);
    CString value = L"<none>";
    // EXPECT_EQ above does not return, so a failed open is caught here.
    if (open != nullptr) {
        BlockUtils::GetAttributeVal(open, tag, value);
        open->close();
    }
    return value;
}

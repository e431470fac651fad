#pragma once
// Helpers of the catalogue tests: dictionaries made by their variant name in the test drawing and
// filled from tree texts, records read back, and the own part of a record's DWG stream as text.
#include "DravikTestFixture.h"

#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The bytes the base class writes for the object.
template <class Base>
std::size_t baseBytes(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    static_cast<const Base&>(object).Base::dwgOutFields(&filer);
    return filer.data().size();
}

class DuctCatalogTest : public DravikTest {
protected:
    static std::unique_ptr<CNode> tree(const std::wstring& text)
    {
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
        EXPECT_TRUE(node) << std::string(text.begin(), text.end());
        return node;
    }

    // A dictionary of the variant in the drawing, filled from the data-node text; open for write.
    // Block files are looked for in "C:\Daten\3D\" (below the test's drive root).
    qenPartsDataDict* load(const wchar_t* variant, const std::wstring& data)
    {
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
        EXPECT_NE(dict, nullptr) << "no factory for the variant";
        if (dict == nullptr)
            return nullptr;
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, dict), Acad::eOk);
        auto node = tree(data);
        if (node) {
            EXPECT_EQ(dict->setFromNodes(nullptr, nullptr, node.get(), variant, L"C:\\Daten\\Sets\\set.partsData"), 1);
        }
        return dict;
    }

    static std::vector<AcDbObjectId> records(const qenPartsDataDict* dict)
    {
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        return ids;
    }

    // The items after the first skip bytes of the stream, as "I16:3 D:2.5 S:text ...".
    static std::string itemsFrom(AcDbDwgMemoryFiler& filer, std::size_t skip)
    {
        filer.rewind();
        filer.seek(static_cast<std::int64_t>(skip), SEEK_SET);
        std::string text;
        char buffer[64];
        for (;;) {
            const auto type = filer.nextItemType();
            if (type == AcDbDwgMemoryFiler::kEnd)
                break;
            switch (type) {
            case AcDbDwgMemoryFiler::kInt16: {
                std::int16_t v = 0;
                filer.readInt16(&v);
                std::snprintf(buffer, sizeof buffer, "I16:%d ", v);
                break;
            }
            case AcDbDwgMemoryFiler::kInt32: {
                std::int32_t v = 0;
                filer.readInt32(&v);
                std::snprintf(buffer, sizeof buffer, "I32:%d ", v);
                break;
            }
            case AcDbDwgMemoryFiler::kBool: {
                bool v = false;
                filer.readBool(&v);
                std::snprintf(buffer, sizeof buffer, "B:%d ", v ? 1 : 0);
                break;
            }
            case AcDbDwgMemoryFiler::kDouble: {
                double v = 0.0;
                filer.readDouble(&v);
                std::snprintf(buffer, sizeof buffer, "D:%g ", v);
                break;
            }
            case AcDbDwgMemoryFiler::kString: {
                std::wstring v;
                filer.readString(v);
                text += "S:" + std::string(v.begin(), v.end()) + " ";
                buffer[0] = '\0';
                break;
            }
            case AcDbDwgMemoryFiler::kHardPointerId: {
                AcDbHardPointerId v;
                filer.readHardPointerId(&v);
                std::snprintf(buffer, sizeof buffer, "HP:%s ", v.isNull() ? "null" : "id");
                break;
            }
            default: {
                // Items of other kinds (a colour's own filing) by their kind only.
                std::snprintf(buffer, sizeof buffer, "T%d ", static_cast<int>(type));
                std::uint32_t u32 = 0;
                std::uint16_t u16 = 0;
                std::uint8_t u8 = 0;
                std::int8_t i8 = 0;
                std::int64_t i64 = 0;
                std::uint64_t u64 = 0;
                if (type == AcDbDwgMemoryFiler::kUInt32)
                    filer.readUInt32(&u32);
                else if (type == AcDbDwgMemoryFiler::kUInt16)
                    filer.readUInt16(&u16);
                else if (type == AcDbDwgMemoryFiler::kUInt8)
                    filer.readUInt8(&u8);
                else if (type == AcDbDwgMemoryFiler::kInt8)
                    filer.readInt8(&i8);
                else if (type == AcDbDwgMemoryFiler::kInt64)
                    filer.readInt64(&i64);
                else if (type == AcDbDwgMemoryFiler::kUInt64)
                    filer.readUInt64(&u64);
                else
                    return text + "?";
                break;
            }
            }
            text += buffer;
        }
        if (!text.empty())
            text.pop_back();
        return text;
    }
};

/*
 * Turns the contents of a memory filer into one line of text that a test can compare.
 * dwgHostObjectBytes measures how many bytes the AcDbObject part takes, and that count can serve
 * as the skip of dwgItemsFrom. dwgItemsFrom then goes from item to item by recorded type, reads
 * each with the matching call and appends a tagged value; strings pass through dwgUtf8. Reading
 * moves the filer, so its earlier position is lost.
 */
#pragma once
// Test helpers for DWG streams of the memory filer: the bytes the host object writes before a
// record's own fields, and the typed items of a stream as one text ("I32:2 S:text D:1.5 ...").
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObject.h>

#include <cstdio>
#include <string>

namespace qentest {

// The text as UTF-8.
inline std::string dwgUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        // Each wchar_t counts as one whole code point, as with the 32-bit wchar_t of Linux.
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E4 gives C3 A4, the upper bits in the first byte and the low six in
            // the second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes: U+20AC gives E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The bytes the host object writes for the object (the part before a record's own fields).
inline std::size_t dwgHostObjectBytes(const AcDbObject& object)
{
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    // The qualified call bypasses the virtual override, so the fields of the object's own class
    // stay out of the count.
    object.AcDbObject::dwgOutFields(&filer);
    return filer.data().size();
}

// The items of the stream from byte skip on, as "I32:2 I8:5 S:text D:1.5 HP:null ...".
inline std::string dwgItemsFrom(AcDbDwgMemoryFiler& filer, std::size_t skip)
{
    filer.rewind();
    // skip must fall on the border between two items, because the loop asks for the type of the
    // item that starts here.
    filer.seek(static_cast<std::int64_t>(skip), SEEK_SET);
    std::string text;
    // Large enough for the longest item: three %g numbers of at most 13 characters each, with tag
    // and commas.
    char buffer[128];
    // Each case has to read its item, since reading is what moves the filer on; otherwise the loop
    // would meet the same item again.
    while (filer.nextItemType() != AcDbDwgMemoryFiler::kEnd) {
        switch (filer.nextItemType()) {
        case AcDbDwgMemoryFiler::kInt8: {
            std::int8_t v = 0;
            filer.readInt8(&v);
            std::snprintf(buffer, sizeof buffer, "I8:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kInt16: {
            std::int16_t v = 0;
            filer.readInt16(&v);
            std::snprintf(buffer, sizeof buffer, "I16:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kInt32: {
            std::int32_t v = 0;
            filer.readInt32(&v);
            std::snprintf(buffer, sizeof buffer, "I32:%d", v);
            break;
        }
        case AcDbDwgMemoryFiler::kBool: {
            bool v = false;
            filer.readBool(&v);
            std::snprintf(buffer, sizeof buffer, "B:%d", v ? 1 : 0);
            break;
        }
        case AcDbDwgMemoryFiler::kDouble: {
            double v = 0.0;
            filer.readDouble(&v);
            // %g keeps six significant digits: 1.23456789 appears as D:1.23457, so smaller
            // differences do not show.
            std::snprintf(buffer, sizeof buffer, "D:%g", v);
            break;
        }
        case AcDbDwgMemoryFiler::kString: {
            std::wstring v;
            // A string can be longer than the buffer, so it is appended directly, with its own
            // separator, and skips the shared code below the switch.
            filer.readString(v);
            if (!text.empty())
                text += ' ';
            text += "S:" + dwgUtf8(v);
            continue;
        }
        case AcDbDwgMemoryFiler::kHardPointerId: {
            AcDbHardPointerId v;
            filer.readHardPointerId(&v);
            // Shows just whether the id is null, so the text does not depend on the id's value.
            std::snprintf(buffer, sizeof buffer, "HP:%s", v.isNull() ? "null" : "id");
            break;
        }
        case AcDbDwgMemoryFiler::kPoint2d: {
            AcGePoint2d v;
            filer.readPoint2d(&v);
            std::snprintf(buffer, sizeof buffer, "P2:%g,%g", v.x, v.y);
            break;
        }
        case AcDbDwgMemoryFiler::kUInt16: {
            std::uint16_t v = 0;
            filer.readUInt16(&v);
            std::snprintf(buffer, sizeof buffer, "U16:%u", static_cast<unsigned>(v));
            break;
        }
        case AcDbDwgMemoryFiler::kUInt8: {
            std::uint8_t v = 0;
            filer.readUInt8(&v);
            std::snprintf(buffer, sizeof buffer, "U8:%u", static_cast<unsigned>(v));
            break;
        }
        case AcDbDwgMemoryFiler::kUInt32: {
            std::uint32_t v = 0;
            filer.readUInt32(&v);
            std::snprintf(buffer, sizeof buffer, "U32:%u", static_cast<unsigned>(v));
            break;
        }
        case AcDbDwgMemoryFiler::kInt64: {
            std::int64_t v = 0;
            filer.readInt64(&v);
            // The cast matches %lld, as std::int64_t is plain long on 64-bit Linux.
            std::snprintf(buffer, sizeof buffer, "I64:%lld", static_cast<long long>(v));
            break;
        }
        case AcDbDwgMemoryFiler::kSoftPointerId: {
            AcDbSoftPointerId v;
            filer.readSoftPointerId(&v);
            std::snprintf(buffer, sizeof buffer, "SP:%s", v.isNull() ? "null" : "id");
            break;
        }
        case AcDbDwgMemoryFiler::kHardOwnershipId: {
            AcDbHardOwnershipId v;
            filer.readHardOwnershipId(&v);
            std::snprintf(buffer, sizeof buffer, "HO:%s", v.isNull() ? "null" : "id");
            break;
        }
        case AcDbDwgMemoryFiler::kSoftOwnershipId: {
            AcDbSoftOwnershipId v;
            filer.readSoftOwnershipId(&v);
            std::snprintf(buffer, sizeof buffer, "SO:%s", v.isNull() ? "null" : "id");
            break;
        }
        case AcDbDwgMemoryFiler::kHandle: {
            AcDbHandle v;
            filer.readAcDbHandle(&v);
            std::snprintf(buffer, sizeof buffer, "H:%s", v.isNull() ? "null" : "set");
            break;
        }
        case AcDbDwgMemoryFiler::kPoint3d: {
            AcGePoint3d v;
            filer.readPoint3d(&v);
            std::snprintf(buffer, sizeof buffer, "P3:%g,%g,%g", v.x, v.y, v.z);
            break;
        }
        case AcDbDwgMemoryFiler::kVector3d: {
            AcGeVector3d v;
            filer.readVector3d(&v);
            std::snprintf(buffer, sizeof buffer, "V3:%g,%g,%g", v.x, v.y, v.z);
            break;
        }
        default:
            // A type without a case cannot be read past, so the text stops here: after I32:2 it
            // ends as "I32:2?".
            return text + "?";
        }
        // The blank goes before an item, not after it, so the text has none at either end.
        if (!text.empty())
            text += ' ';
        text += buffer;
    }
    return text;
}

}  // namespace qentest

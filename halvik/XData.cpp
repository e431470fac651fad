/*
 * Converts extended entity data between resbuf chains and a tree node with one leaf per element,
 * and reads or writes such chains on entities opened by id. Going out, an entity's chain runs
 * through SaveToNode, which has saveLeaf format each element. Coming in, a text is parsed into a
 * node, LoadFromNode has loadLeaf append what it can read to a RESBUFCLASS, and the chain overload
 * of SetXData hands the result to the entity. The group code in the leaf's name selects the value
 * format in both directions, so saveLeaf and loadLeaf must stay in step.
 */
#include "halvik/XData.h"

#include "halvik/RESBUFCLASS.h"

#include <acad/AcDbEntity.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <mfc/Format.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t kSep = L':';
// Upper limit of bytes that loadLeaf puts into one 1004 element; longer data is spread over
// several.
constexpr int kBinarySegment = 127;

bool isTextCode(int code) { return code == 1000 || code == 1001 || code == 1002 || code == 1005; }

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

void saveLeaf(const resbuf& rb, CNode& node)
{
    const int code = rb.restype;
    CLeaf* leaf = node.AddLeaf(CString(qenmfc::format(L"%d", code)));
    if (!leaf)
        return;
    const ads_u_val& v = rb.resval;
    if (isTextCode(code)) {
        // A null string is stored as empty text, so the leaf still gets a value.
        leaf->SetOnlyValue(CString(v.rstring ? v.rstring : L""), kSep);
        return;
    }
    switch (code) {
    case 1004: {
        // A null buffer or a negative length counts as zero bytes; the leaf then holds 0 and an
        // empty hexadecimal text.
        const int count = v.rbinary.buf ? std::max<int>(v.rbinary.clen, 0) : 0;
        std::wstring hex;
        hex.reserve(static_cast<std::size_t>(count) * 2);
        // The cast to unsigned char stops sign extension: the byte 0xFF must give "FF", not
        // "FFFFFFFF", because loadBinary expects exactly two digits per byte.
        for (int i = 0; i < count; ++i)
            hex += qenmfc::format(L"%02X", static_cast<unsigned>(static_cast<unsigned char>(v.rbinary.buf[i])));
        leaf->SetFirstValue(count, L"%i", kSep);
        leaf->SetNextValue(CString(std::move(hex)));
        break;
    }
    case 1011:
        leaf->SetFirstValue(v.rpoint[0], L"%f", kSep);
        leaf->SetNextValue(v.rpoint[1], L"%f");
        leaf->SetNextValue(v.rpoint[2], L"%f");
        break;
    case 1040: leaf->SetFirstValue(v.rreal, L"%f", kSep); break;
    case 1070:
    case -3: leaf->SetFirstValue(static_cast<int>(v.rint), L"%i", kSep); break;
    case 1071: leaf->SetFirstValue(static_cast<int>(v.rlong), L"%i", kSep); break;
    default: return;  // no value
    }
    leaf->ExitSetValues();
}

// The bytes of a 1004 leaf, as many as the count says and the hexadecimal text holds.
bool loadBinary(CLeaf& leaf, std::vector<char>& bytes)
{
    int count = 0;
    CString hex;
    if (!leaf.GetFirstValue(count, kSep, true) || !leaf.GetNextValue(hex))
        return false;
    // Keeps the digit reads below inside the text: a count of 5 with "0A1B2C" becomes 3, a
    // negative count becomes 0, and an odd last digit is ignored.
    count = std::clamp(count, 0, hex.GetLength() / 2);
    bytes.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        // One bad digit rejects the whole leaf, and loadLeaf then adds nothing for it.
        if (hi < 0 || lo < 0)
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// The group codes a leaf can be read as.
bool isTableCode(long code)
{
    return code == 1000 || code == 1001 || code == 1002 || code == 1005 || code == 1004 || code == 1011 ||
           code == 1040 || code == 1070 || code == 1071 || code == -3;
}

void loadLeaf(CLeaf& leaf, RESBUFCLASS& chain)
{
    // Checked as read, before it is narrowed: "66536" must not become 1000.
    const long name = std::wcstol(leaf.GetName().GetString(), nullptr, 10);
    // A name that does not begin with a number reads as 0, which is not in the table, so that leaf
    // is skipped.
    if (!isTableCode(name))
        return;
    const short code = static_cast<short>(name);
    if (isTextCode(code)) {
        CString text;
        if (leaf.GetFirstValue(text, kSep))
            chain.Add(code, text.GetString());
        return;
    }
    switch (code) {
    case 1004: {
        std::vector<char> bytes;
        if (!loadBinary(leaf, bytes))
            return;
        // 300 bytes become elements of 127, 127 and 46 bytes. With no bytes the loop does not run,
        // so an empty 1004 leaf leaves no element in the chain.
        for (std::size_t done = 0; done < bytes.size(); done += kBinarySegment) {
            const auto n = std::min<std::size_t>(kBinarySegment, bytes.size() - done);
            chain.Add(code, ads_binary{static_cast<short>(n), bytes.data() + done});
        }
        return;
    }
    case 1011: {
        double p[3] = {};
        // The point is added only when all three coordinates can be read; a partial one is
        // dropped.
        if (leaf.GetFirstValue(p[0], kSep, true) && leaf.GetNextValue(p[1], true) && leaf.GetNextValue(p[2], true))
            chain.Add(code, p);
        return;
    }
    case 1040: {
        double d = 0.0;
        if (leaf.GetFirstValue(d, kSep, true))
            chain.Add(code, d);
        return;
    }
    case 1070:
    case -3: {
        int i = 0;
        // A 16-bit integer: a value outside it is refused, not wrapped.
        if (leaf.GetFirstValue(i, kSep, true) && (code == -3 || (i >= SHRT_MIN && i <= SHRT_MAX)))
            chain.Add(code, i);
        return;
    }
    case 1071: {
        int i = 0;
        if (leaf.GetFirstValue(i, kSep, true))
            chain.Add(code, static_cast<long>(i));
        return;
    }
    default: return;
    }
}

}  // namespace

namespace XData {

resbuf* GetXData(const AcDbObjectId& id, const wchar_t* appName)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    resbuf* chain = entity->xData(appName);
    // The entity is closed whether or not data was found; the chain is a separate list and stays
    // valid afterwards.
    entity->close();
    return chain;
}

int SetXData(const AcDbObjectId& id, const resbuf* chain)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk)
        return 0;
    const Acad::ErrorStatus es = entity->setXData(chain);
    entity->close();
    return es == Acad::eOk ? 1 : 0;
}

int SetXData(const AcDbObjectId& id, const CNode* node)
{
    RESBUFCLASS chain;
    LoadFromNode(chain, node);
    // The cast selects the chain overload, which opens the entity and writes.
    return SetXData(id, static_cast<const resbuf*>(chain));
}

int SetXData(const AcDbObjectId& id, const CString& text)
{
    if (text.IsEmpty())
        return 0;
    // The parsed tree is needed only until its values are in the chain, so it is released on
    // return.
    const std::unique_ptr<CNode> node(TreeItems::ReadFromString(text, true));
    if (!node)
        return 0;
    return SetXData(id, node.get());
}

CNode* SaveToNode(const AcDbObjectId& id)
{
    resbuf* data = GetXData(id, nullptr);
    if (!data)
        return nullptr;
    RESBUFCLASS chain(data);
    auto* node = new CNode(CString(L"xData"));
    SaveToNode(chain, node);
    return node;
}

void SaveToNode(const RESBUFCLASS& chain, CNode* node)
{
    if (!node)
        return;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        saveLeaf(*rb, *node);
}

int LoadFromNode(RESBUFCLASS& chain, const CNode* node)
{
    if (!node)
        return 0;
    // GetNextLeaf also moves pos forward, so it has to be called in each pass for the loop to end.
    // Leaves are taken in node order, which becomes the chain order.
    for (POSITION pos = node->GetFirstLeafPos(); pos;)
        if (CLeaf* leaf = node->GetNextLeaf(pos))
            loadLeaf(*leaf, chain);
    return chain.Length() > 0 ? 1 : 0;
}

}  // namespace XData

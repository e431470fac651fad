// The JSON text of a three.js model (format version 3) and its file.
#include "corvex/threejs/ThreeJsJsonWriter.h"
#include "corvex/threejs/ThreeJsModel.h"

#include "corvex/framework/qenFixedText.h"

#include <halcore/qenStrUtil.h>
#include <win/CodePage.h>

#include <string>

namespace {

// "%.6f,%.6f,%.6f" of the three values.
CString sixDecimals(double x, double y, double z) { return qenFixedTriple(x, y, z, 6, L','); }

// Keeps the drawing's axis order. The connection points are written through here and so stay z up,
// unlike the vertices and normals, which pass through appendYUp.
CString vector(const AcGeVector3d& v) { return sixDecimals(v.x, v.y, v.z); }

// The entries of a block, the first after "\n", the others after ",\n".
template <class T, class F>
void entries(CString& text, const std::vector<T>& items, const wchar_t* first, const wchar_t* next, F entry)
{
    // An empty list adds nothing, and the caller's brackets then form a valid empty array.
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? first : next;
        text += entry(items[i]);
    }
}

}  // namespace

CString jsonEscaped(const CString& text)
{
    CString out;
    for (wchar_t c : text.str()) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20) {
                CString code;
                code.Format(L"\\u%04x", static_cast<unsigned>(c));
                out += code;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// The counts in the metadata are the sizes of the vectors at the time of the call, so the model
// must be completely filled before.
CString ThreeJsModel::jsonHead(const CString& sourceFile) const
{
    CString text = L"{\n\n";
    CString meta;
    meta.Format(L"\t\"metadata\" : {\n\t\t\"formatVersion\" : 3,\n\t\t\"sourceFile\"    : \"%s\",\n\t\t\"generatedBy\"   : "
                L"\"qeNtar DWG2JSON\",\n\t\t\"materials\"     : %i,\n\t\t\"faces\"         : %i,\n\t\t\"vertices\"      : "
                L"%i,\n\t\t\"normals\"       : %i,\n\t\t\"colors\"        : 0,\n\t\t\"uvs\"           : 0\n\t},\n\n",
                jsonEscaped(sourceFile).GetString(), static_cast<int>(materials.size()), static_cast<int>(faces.size()),
                static_cast<int>(vertices.size()), static_cast<int>(normals.size()));
    text += meta;

    text += L"\t\"qeNtar\": [";
    entries(text, connectionPoints, L"\n", L",\n", [](const jsonAttribute& a) {
        CString entry;
        entry.Format(L"\t\t{\n\t\t\t\"position\" : [%s],\n\t\t\t\"name\"     : \"%s\",\n\t\t\t\"xvector\"  : [%s],\n\t\t\t"
                     L"\"yvector\"  : [%s]\n\t\t}",
                     vector(a.position.asVector()).GetString(), jsonEscaped(a.name).GetString(),
                     vector(a.xVector).GetString(), vector(a.yVector).GetString());
        return entry;
    });
    text += L"\n\t],\n\n";
    text += L"\t\"scale\": 1.000000,\n\n";

    text += L"\t\"connectors\": [";
    // The comma goes before each connector but the first, and inside a connector after each field
    // but the last, since JSON allows no trailing comma.
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (i > 0)
            text += L",";
        text += L"\n\t\t{\n";
        // All values are written as quoted strings, numbers too: a width that does not apply
        // appears as "-1".
        for (int k = 0; k < jsonConnector::kFieldCount; ++k) {
            CString field;
            field.Format(L"\t\t\t\"%s\" : \"%s\"%s\n", jsonConnector::kKeys[k],
                         jsonEscaped(connections[i].values[static_cast<std::size_t>(k)]).GetString(),
                         k + 1 < jsonConnector::kFieldCount ? L"," : L"");
            text += field;
        }
        text += L"\t\t}";
    }
    text += L"\n\t],\n\n";

    text += L"\t\"materials\": [";
    entries(text, materials, L"\n", L",\n", [](const jsonMaterial& m) {
        CString entry = L"\t\t{\n\t\t\t\"shading\"       : \"phong\",\n";
        entry += L"\t\t\t\"colorAmbient\"  : [" + sixDecimals(m.ambient.x, m.ambient.y, m.ambient.z) +
                 L"],\n";
        entry += L"\t\t\t\"colorDiffuse\"  : [" + sixDecimals(m.diffuse.x, m.diffuse.y, m.diffuse.z) +
                 L"],\n";
        entry += L"\t\t\t\"colorSpecular\" : [" +
                 sixDecimals(m.specular.x, m.specular.y, m.specular.z) + L"],\n";
        // The value works as an opacity: 1.0 is opaque and gets no "transparent" line, 0.5 gets
        // one. The small margin keeps rounding just below 1.0 from marking a material as
        // transparent.
        if (m.transparency + 0.00001 < 1.0)
            entry += L"\t\t\t\"transparent\"   : true,\n";
        CString tail;
        // Values below 0.00001 are raised to it, so a material with 0.0 is written as 0.000010.
        tail.Format(L"\t\t\t\"specularCoef\"  : %.6f,\n\t\t\t\"transparency\"  : %.6f\n", m.specularCoef,
                    m.transparency < 0.00001 ? 0.00001 : m.transparency);
        CString closed;
        closed.Format(L"%s\t\t}", tail.GetString());
        return entry + closed;
    });
    text += L"\n\t],\n\n";

    return text;
}

namespace {

// A drawing vertex or normal in the three.js axes, as bytes.
void appendYUp(std::string& out, const jsonVertex& v) { qenAppendFixedTriple(out, v.x, v.z, -v.y, 6, ','); }

// Writes the numbers the type's bits announce, in rising bit order, because a reader finds them by
// position alone. Type 19 is 16 + 2 + 1: four vertices, material, face normal, for example
// 19,0,1,2,3,0,6. Type 18 lacks bit 1 and has three vertices; type 34 is 32 + 2 and ends with
// three vertex normals instead of one face normal. The slots of a face are fixed, so unused ones
// keep their -1 and are passed over here.
void appendFace(std::string& out, const jsonFace& f)
{
    const int type = f.fields[0];
    // Bit 1 decides between quad and triangle, and the same count holds for the per-corner blocks
    // below.
    const int corners = (type & 1) ? 4 : 3;
    qenAppendInt(out, type);
    const auto add = [&out](int value) {
        out += ',';
        qenAppendInt(out, value);
    };
    for (int k = 0; k < corners; ++k)
        add(f.fields[1 + k]);
    if (type & 2)
        add(f.fields[5]);
    if (type & 4)
        add(f.fields[6]);
    if (type & 8)
        for (int k = 0; k < corners; ++k)
            add(f.fields[7 + k]);
    if (type & 16)
        add(f.fields[11]);
    if (type & 32)
        for (int k = 0; k < corners; ++k)
            add(f.fields[12 + k]);
    if (type & 64)
        add(f.fields[16]);
    if (type & 128)
        for (int k = 0; k < corners; ++k)
            add(f.fields[17 + k]);
}

// The entries of a block, each on a line of its own after two tabs, joined by commas.
template <class T, class F>
void byteEntries(std::string& out, const std::vector<T>& items, const char* newline, F entry)
{
    // The comma belongs to the end of the previous line, so it is written before the line break.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += newline;
        out += "\t\t";
        entry(out, items[i]);
    }
}

}  // namespace

void ThreeJsModel::appendGeometry(std::string& out, const char* newline) const
{
    const std::string nl(newline);
    // An estimate to avoid repeated copying while the text grows; a longer text still fits, since
    // the string grows by itself.
    out.reserve(out.size() + faces.size() * 40 + (vertices.size() + normals.size()) * 36 + 256);
    out += "\t\"faces\": [";
    byteEntries(out, faces, newline, appendFace);
    out += nl + "\t]," + nl + nl;
    out += "\t\"vertices\": [";
    byteEntries(out, vertices, newline, appendYUp);
    out += nl + "\t]," + nl + nl;
    out += "\t\"normals\": [";
    byteEntries(out, normals, newline, appendYUp);
    out += nl + "\t]," + nl + nl;
    out += "\t\"colors\": []," + nl + nl;
    // Last block of the object, hence no comma after it.
    out += "\t\"uvs\": [[]]" + nl + nl;
    out += "}";
}

CString ThreeJsModel::jsonText(const CString& sourceFile) const
{
    std::string geometry;
    appendGeometry(geometry, "\n");
    std::wstring text = jsonHead(sourceFile).str();
    text.reserve(text.size() + geometry.size());
    // Widening char by char is enough: the geometry holds digits, punctuation and ASCII key names,
    // one char each.
    for (const char c : geometry)
        text += static_cast<wchar_t>(c);
    return CString(std::move(text));
}

// Only the head goes through the code page conversion, since names can hold characters outside
// ASCII. The geometry, by far the larger part in a big model, is appended directly as bytes with
// CR LF already in place.
std::string ThreeJsModel::jsonBytes(const CString& sourceFile) const
{
    // The head as the exchange-file writer converts text: every LF as CR LF, then UTF-8.
    const CString headText = jsonHead(sourceFile);
    const std::wstring& head = headText.str();
    std::wstring crlf;
    crlf.reserve(head.size() + 256);
    for (std::size_t i = 0; i < head.size(); ++i) {
        // An LF that already follows a CR is left alone, so no line end gets two CRs. Line breaks
        // inside names were escaped by jsonEscaped and do not show up here.
        if (head[i] == L'\n' && (i == 0 || head[i - 1] != L'\r'))
            crlf += L'\r';
        crlf += head[i];
    }
    std::string bytes = qenwin::wideToCodePage(crlf, CP_UTF8);
    appendGeometry(bytes, "\r\n");
    return bytes;
}

bool ThreeJsModel::writeJson(const CString& path, const CString& sourceFile) const
{
    const std::string bytes = jsonBytes(sourceFile);
    return qenStrUtil::writeBytesToFile(path, {bytes});
}

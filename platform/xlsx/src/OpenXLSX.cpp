/*
 * Reads a workbook package into memory, changes cells and sheets there, and writes a whole new
 * package on saving. XLDocument owns the data, a list of sheets that each map row and column to a
 * value; XLWorkbook, XLWorksheet and XLCell are handles with plain pointers into it and end with
 * the data they point to. Opening runs through ZipReader, readPackage, readSheet and readCell,
 * saving through writePackage and sheetXml. create and open build new data aside and put it in
 * place only on success, so a failure keeps the workbook that was open.
 */
#include <xlsx/OpenXLSX.hpp>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace OpenXLSX {

// One sheet. The key is row, then column, so the map runs in the order in which sheetXml writes,
// and its last key has the highest row. Empty values are not stored: readSheet skips them and
// assigning one to an XLCell erases the entry.
class XLSheetData {
public:
    std::string name;
    std::map<std::pair<std::uint32_t, std::uint16_t>, XLCellValue> cells;
};

// The sheets are held through unique_ptr so that the pointers in XLWorksheet and XLCell stay valid
// when the vector grows. The vector's order is the order of the sheets in the workbook.
class XLDocumentData {
public:
    std::string path;
    std::vector<std::unique_ptr<XLSheetData>> sheets;

    // Compares names exactly, case included; null if there is no such sheet.
    XLSheetData* find(const std::string& name) const
    {
        for (const auto& sheet : sheets)
            if (sheet->name == name)
                return sheet.get();
        return nullptr;
    }
};

namespace {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// ---- values ----

std::string formatFloat(double value)
{
    // 17 significant digits bring back any finite double, so this form serves when no shorter one
    // does.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // The shortest form that reads back as the same number.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        // 0.5 matches at once with one digit, while 0.1 + 0.2 fails all 16 tries and keeps
        // 0.30000000000000004.
        if (std::strtod(shorter, nullptr) == value)
            return shorter;
    }
    return buffer;
}

// ---- XML helpers that ignore namespace prefixes ----

const char* localName(const pugi::xml_node& node)
{
    // The result points into the node's own name, so it lives no longer than the document. "x:row"
    // gives "row".
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Gives the first child element of that name, or a null node. A null node has no children either,
// so calls can be nested without a check at each level.
pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
            return c;
    return pugi::xml_node();
}

// Gives the matches in document order, and none for a null node.
std::vector<pugi::xml_node> children(const pugi::xml_node& node, const char* name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
            found.push_back(c);
    return found;
}

// The attribute of that local name (any prefix).
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name)
{
    // This lets "id" find "r:id" whatever prefix the document chose for that namespace.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), name) == 0)
            return a;
    }
    return pugi::xml_attribute();
}

// The text of a string item: its <t>, or the <t> of all its runs.
std::string itemText(const pugi::xml_node& item)
{
    // A text directly in the item wins. Otherwise the runs are joined in order: two runs with "a"
    // and "b" give "ab", and a run without a text adds nothing.
    if (pugi::xml_node t = child(item, "t"))
        return t.text().get();
    std::string text;
    for (const pugi::xml_node& run : children(item, "r"))
        text += child(run, "t").text().get();
    return text;
}

std::string xmlText(const pugi::xml_document& document)
{
    // pugixml hands its output over in pieces, which are joined here.
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override
        {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // The raw format puts no indentation or line breaks between the elements. The XML declaration
    // is added by pugixml itself.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.text;
}

// ---- the package ----

class ZipReader {
public:
    // If this throws, the destructor does not run, and there is no archive to release.
    explicit ZipReader(const std::string& path)
    {
        int error = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw XLException("cannot open workbook \"" + path + "\"");
    }
    // zip_discard closes the archive without writing, which suits one opened for reading only.
    ~ZipReader() { zip_discard(m_zip); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool has(const std::string& name) const { return zip_name_locate(m_zip, name.c_str(), 0) >= 0; }

    // The part's bytes, read in blocks to its real end: a part that declares or holds more than
    // XLDocument::MaxPartSize, or parts of more than XLDocument::MaxPackageSize in all, are
    // refused before they are held.
    void parse(const std::string& name, pugi::xml_document& document)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // A part whose size libzip cannot tell is refused too, because the check below needs that
        // size.
        if (zip_stat(m_zip, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw XLException("workbook part missing: " + name);
        // The smaller of the two limits counts: with 200 MiB read so far, 56 MiB are left and not
        // 64. m_read never passes MaxPackageSize, so the subtraction cannot wrap.
        const std::uint64_t room = std::min(XLDocument::MaxPartSize, XLDocument::MaxPackageSize - m_read);
        if (st.size > room)
            throw XLException("workbook part too large: " + name);
        zip_file_t* file = zip_fopen(m_zip, name.c_str(), 0);
        if (!file)
            throw XLException("workbook part unreadable: " + name);
        std::string data;
        // The declared size has passed the limit by now, so it can be reserved in one go.
        data.reserve(static_cast<std::size_t>(st.size));
        char block[64 * 1024];
        zip_int64_t read = 0;
        while ((read = zip_fread(file, block, sizeof block)) > 0) {
            // The declared size may be lower than the real one, so the bytes are counted as they
            // come. The test stands before the append, which keeps data within room and this
            // subtraction from wrapping.
            if (static_cast<std::uint64_t>(read) > room - data.size()) {
                zip_fclose(file);
                throw XLException("workbook part too large: " + name);
            }
            data.append(block, static_cast<std::size_t>(read));
        }
        zip_fclose(file);
        // The loop ends with 0 at the end of the part and with a negative value on a read error;
        // only the first leaves a complete part.
        if (read < 0)
            throw XLException("workbook part unreadable: " + name);
        m_read += data.size();
        // parse_ws_pcdata keeps texts of white space alone, so a cell that holds two spaces is not
        // lost. It also keeps the line breaks between elements as nodes, which is why child,
        // children and readSheet test for node_element. load_buffer copies the bytes, so data may
        // end here.
        if (!document.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            throw XLException("workbook part is no XML: " + name);
    }

private:
    zip_t* m_zip = nullptr;
    std::uint64_t m_read = 0;  // bytes of the parts read so far
};

// The target of a relationship, as a part name of the package.
std::string partName(const std::string& base, const std::string& target)
{
    // A leading slash counts from the root of the package: "/xl/a.xml" gives "xl/a.xml". Anything
    // else is relative to base: "worksheets/sheet1.xml" after "xl/" gives
    // "xl/worksheets/sheet1.xml".
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    return base + target;
}

// Turns one c element into a value, led by its t attribute. Inline strings come first because
// their text is not in v; for the other types a missing v means an empty value, which readSheet
// then leaves out. Content that cannot be read throws and so ends the whole open.
XLCellValue readCell(const pugi::xml_node& c, const std::vector<std::string>& shared)
{
    // Without a t attribute this is an empty text, which matches none of the types below and ends
    // at the number.
    const char* const type = attribute(c, "t").value();
    if (std::strcmp(type, "inlineStr") == 0) {
        const pugi::xml_node is = child(c, "is");
        return XLCellValue(is ? itemText(is) : std::string());
    }
    const pugi::xml_node v = child(c, "v");
    if (!v)
        return XLCellValue();
    const char* const text = v.text().get();
    if (std::strcmp(type, "s") == 0) {
        char* end = nullptr;
        const unsigned long index = std::strtoul(text, &end, 10);
        // end == text means that no digit was found. A negative index is caught as well: strtoul
        // turns -1 into its highest value, which is beyond the size.
        if (end == text || index >= shared.size())
            throw XLException("shared string index out of range: " + std::string(text));
        return XLCellValue(shared[index]);
    }
    if (std::strcmp(type, "str") == 0)
        return XLCellValue(text);
    if (std::strcmp(type, "b") == 0)
        return XLCellValue(std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0);
    if (std::strcmp(type, "e") == 0)
        return XLCellValue::error(text);
    if (*text == '\0')
        return XLCellValue();
    // Text without a point or an exponent is tried as an integer first: 42 becomes an Integer,
    // 42.5 a Float. An integer beyond 64 bits sets errno and goes on to strtod, so
    // 9223372036854775808 becomes a Float.
    const bool integral = std::strpbrk(text, ".eE") == nullptr;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error must not be
    // left standing.
    errno = 0;
    if (integral) {
        const long long integer = std::strtoll(text, &end, 10);
        if (*end == '\0' && errno == 0)
            return XLCellValue(static_cast<std::int64_t>(integer));
    }
    errno = 0;
    const double number = std::strtod(text, &end);
    // The whole text has to be a number: 1e5 passes, 12abc throws.
    if (*end != '\0' || end == text)
        throw XLException("cell value is no number: " + std::string(text));
    return XLCellValue(number);
}

// Rows and cells come in address order in a written sheet: each goes in at the end of the map
// then; one out of order (or repeated) is put in its place, the later value winning.
void readSheet(const pugi::xml_document& document, const std::vector<std::string>& shared, XLSheetData& sheet)
{
    // If either element is missing, this is a null node, the loop does not run and the sheet stays
    // empty without an error.
    const pugi::xml_node data = child(child(document, "worksheet"), "sheetData");
    auto& cells = sheet.cells;
    std::uint32_t rowNumber = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element || std::strcmp(localName(row), "row") != 0)
            continue;
        const pugi::xml_attribute r = attribute(row, "r");
        // A row without a number follows the one before it: after row 5 comes 6, and the first one
        // is 1.
        rowNumber = r ? static_cast<std::uint32_t>(r.as_uint()) : rowNumber + 1;
        std::uint16_t column = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || std::strcmp(localName(c), "c") != 0)
                continue;
            const pugi::xml_attribute address = attribute(c, "r");
            if (address) {
                // The cell's own address overrides the number of its row and the running column.
                // Cells without an address count on from it: after C4 comes D4.
                const auto coordinates = XLDocument::cellCoordinates(address.value());
                rowNumber = coordinates.first;
                column = coordinates.second;
            } else {
                ++column;
            }
            XLCellValue value = readCell(c, shared);
            // The column has already moved on here, so an empty cell still takes up its place for
            // the cells after it.
            if (value.type() == XLValueType::Empty)
                continue;
            const std::pair<std::uint32_t, std::uint16_t> key{rowNumber, column};
            // The test for an empty map has to come first, since rbegin then has no entry to read.
            if (cells.empty() || cells.rbegin()->first < key)
                cells.emplace_hint(cells.end(), key, std::move(value));
            else
                cells[key] = std::move(value);
        }
    }
}

// Relies on the map's order and opens a new row element whenever the row changes: B2, D2 and A7
// give row 2 with two cells and row 7 with one. Rows without a value are not written.
std::string sheetXml(const XLSheetData& sheet)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("worksheet");
    root.append_attribute("xmlns") = kMainNs;
    pugi::xml_node data = root.append_child("sheetData");
    pugi::xml_node row;
    std::uint32_t rowNumber = 0;
    for (const auto& entry : sheet.cells) {
        if (!row || entry.first.first != rowNumber) {
            rowNumber = entry.first.first;
            row = data.append_child("row");
            row.append_attribute("r") = rowNumber;
        }
        const XLCellValue& value = entry.second;
        pugi::xml_node c = row.append_child("c");
        c.append_attribute("r") = XLDocument::cellAddress(entry.first.first, entry.first.second).c_str();
        switch (value.type()) {
        case XLValueType::String: {
            c.append_attribute("t") = "inlineStr";
            pugi::xml_node t = c.append_child("is").append_child("t");
            // Tells readers to keep spaces at the start and the end of the text.
            t.append_attribute("xml:space") = "preserve";
            t.text().set(value.getString().c_str());
            break;
        }
        case XLValueType::Boolean:
            c.append_attribute("t") = "b";
            c.append_child("v").text().set(value.getBool() ? "1" : "0");
            break;
        case XLValueType::Error:
            c.append_attribute("t") = "e";
            c.append_child("v").text().set(value.getString().c_str());
            break;
        // Numbers carry no t attribute, and readCell takes a cell without one as a number. Empty
        // values do not get here, as the map holds none.
        default:
            c.append_child("v").text().set(value.asString().c_str());
            break;
        }
    }
    return xmlText(document);
}

// Builds all parts in memory before the archive is opened, so a failure while building leaves the
// target file untouched. The content types, the workbook and its relationships name the same
// sheets, so the loop below fills all three together.
void writePackage(const std::string& path, const XLDocumentData& data)
{
    // libzip gets pointers to these strings and reads them only in zip_close. The list must
    // therefore be complete before the first source is made and live until the archive is closed.
    std::vector<std::pair<std::string, std::string>> parts;

    pugi::xml_document types;
    pugi::xml_node typesRoot = types.append_child("Types");
    typesRoot.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    // The two defaults go by file extension. The workbook and the sheets also end in xml but have
    // types of their own, so each needs an Override.
    pugi::xml_node d = typesRoot.append_child("Default");
    d.append_attribute("Extension") = "rels";
    d.append_attribute("ContentType") = "application/vnd.openxmlformats-package.relationships+xml";
    d = typesRoot.append_child("Default");
    d.append_attribute("Extension") = "xml";
    d.append_attribute("ContentType") = "application/xml";
    pugi::xml_node o = typesRoot.append_child("Override");
    o.append_attribute("PartName") = "/xl/workbook.xml";
    o.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

    pugi::xml_document rootRels;
    pugi::xml_node rr = rootRels.append_child("Relationships");
    rr.append_attribute("xmlns") = kPkgRelNs;
    pugi::xml_node rel = rr.append_child("Relationship");
    rel.append_attribute("Id") = "rId1";
    rel.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    rel.append_attribute("Target") = "xl/workbook.xml";

    pugi::xml_document workbook;
    pugi::xml_node wb = workbook.append_child("workbook");
    wb.append_attribute("xmlns") = kMainNs;
    wb.append_attribute("xmlns:r") = kRelNs;
    pugi::xml_node sheets = wb.append_child("sheets");

    pugi::xml_document workbookRels;
    pugi::xml_node wr = workbookRels.append_child("Relationships");
    wr.append_attribute("xmlns") = kPkgRelNs;

    // Ids and names count from 1: the second sheet gets rId2, sheetId 2 and worksheets/sheet2.xml.
    // r:id in the workbook must equal the Id of the relationship, since readPackage finds the part
    // through it. Target is relative to xl, while PartName starts at the root of the package.
    for (std::size_t k = 0; k < data.sheets.size(); ++k) {
        const std::string id = "rId" + std::to_string(k + 1);
        const std::string file = "worksheets/sheet" + std::to_string(k + 1) + ".xml";
        pugi::xml_node sheet = sheets.append_child("sheet");
        sheet.append_attribute("name") = data.sheets[k]->name.c_str();
        sheet.append_attribute("sheetId") = static_cast<unsigned>(k + 1);
        sheet.append_attribute("r:id") = id.c_str();
        pugi::xml_node r = wr.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
        r.append_attribute("Target") = file.c_str();
        pugi::xml_node ov = typesRoot.append_child("Override");
        ov.append_attribute("PartName") = ("/xl/" + file).c_str();
        ov.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
        parts.emplace_back("xl/" + file, sheetXml(*data.sheets[k]));
    }
    parts.emplace_back("[Content_Types].xml", xmlText(types));
    parts.emplace_back("_rels/.rels", xmlText(rootRels));
    parts.emplace_back("xl/workbook.xml", xmlText(workbook));
    parts.emplace_back("xl/_rels/workbook.xml.rels", xmlText(workbookRels));

    // libzip writes into a temporary file beside the target and renames it on success.
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file held, so no part of an older package is carried
    // over.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw XLException("cannot create workbook \"" + path + "\"");
    for (const auto& part : parts) {
        zip_source_t* source = zip_source_buffer(zip, part.second.data(), part.second.size(), 0);
        // Once zip_file_add succeeds, the archive owns the source. After a failure it still
        // belongs to this code and has to be freed.
        if (!source || zip_file_add(zip, part.first.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            throw XLException("cannot write workbook part " + part.first);
        }
    }
    // The package is written only here. A failed zip_close leaves the archive open, so it has to
    // be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw XLException("cannot save workbook \"" + path + "\"");
    }
}

// The order matters: the relationships give the part names, and the shared strings must be loaded
// before the first sheet because readCell looks them up at once. A bad part throws and leaves data
// half filled, so callers pass in a fresh object.
void readPackage(const std::string& path, XLDocumentData& data)
{
    ZipReader zip(path);
    pugi::xml_document workbook;
    zip.parse("xl/workbook.xml", workbook);
    std::map<std::string, std::string> targets;
    // The name used when the relationships are absent or list no shared strings.
    std::string sharedPart = "xl/sharedStrings.xml";
    if (zip.has("xl/_rels/workbook.xml.rels")) {
        pugi::xml_document rels;
        zip.parse("xl/_rels/workbook.xml.rels", rels);
        for (const pugi::xml_node& r : children(child(rels, "Relationships"), "Relationship")) {
            const std::string type = attribute(r, "Type").value();
            const std::string target = partName("xl/", attribute(r, "Target").value());
            targets[attribute(r, "Id").value()] = target;
            // Only the last 14 characters of the type are compared, so the namespace in front does
            // not matter. The size test comes first and keeps the subtraction from wrapping.
            if (type.size() >= 14 && type.compare(type.size() - 14, 14, "/sharedStrings") == 0)
                sharedPart = target;
        }
    }
    std::vector<std::string> shared;
    // A workbook may lack this part. The list then stays empty, and a cell that refers to it makes
    // readCell throw.
    if (zip.has(sharedPart)) {
        pugi::xml_document strings;
        zip.parse(sharedPart, strings);
        // Items without text are added too, because cells refer to the strings by position.
        for (const pugi::xml_node& si : children(child(strings, "sst"), "si"))
            shared.push_back(itemText(si));
    }
    int index = 0;
    for (const pugi::xml_node& sheet : children(child(child(workbook, "workbook"), "sheets"), "sheet")) {
        ++index;
        auto entry = std::make_unique<XLSheetData>();
        entry->name = attribute(sheet, "name").value();
        const auto target = targets.find(attribute(sheet, "id").value());
        // A sheet whose id has no relationship is looked for by its place: the second one in
        // xl/worksheets/sheet2.xml.
        const std::string part =
            target != targets.end() ? target->second : "xl/worksheets/sheet" + std::to_string(index) + ".xml";
        pugi::xml_document document;
        zip.parse(part, document);
        readSheet(document, shared, *entry);
        data.sheets.push_back(std::move(entry));
    }
    // An open workbook has at least one sheet; create and deleteSheet keep to the same rule.
    if (data.sheets.empty())
        throw XLException("workbook without sheets: " + path);
}

}  // namespace

// ---- XLCellValue ----

XLCellValue::XLCellValue(bool value) : m_type(XLValueType::Boolean), m_bool(value) {}
// Without this overload a plain int would be ambiguous between bool, std::int64_t and double.
XLCellValue::XLCellValue(int value) : m_type(XLValueType::Integer), m_integer(value) {}
XLCellValue::XLCellValue(std::int64_t value) : m_type(XLValueType::Integer), m_integer(value) {}
XLCellValue::XLCellValue(double value) : m_type(XLValueType::Float), m_float(value) {}
// A null pointer gives an empty text, which is a String and not Empty. Without this overload a
// literal would become a Boolean, as C++ prefers the conversion from pointer to bool over the one
// to std::string.
XLCellValue::XLCellValue(const char* text) : m_type(XLValueType::String), m_text(text ? text : "") {}
XLCellValue::XLCellValue(const std::string& text) : m_type(XLValueType::String), m_text(text) {}

// A string given to a constructor means a text, so error codes come in this way. They share m_text
// with the texts and are told apart by the type alone; the code is not checked.
XLCellValue XLCellValue::error(const std::string& code)
{
    XLCellValue value;
    value.m_type = XLValueType::Error;
    value.m_text = code;
    return value;
}

// The getters do not convert: getInteger throws for a Float of 3.0, and getFloat for an Integer.
// asString takes any type.
bool XLCellValue::getBool() const
{
    if (m_type != XLValueType::Boolean)
        throw XLException("cell value is no boolean");
    return m_bool;
}

std::int64_t XLCellValue::getInteger() const
{
    if (m_type != XLValueType::Integer)
        throw XLException("cell value is no integer");
    return m_integer;
}

double XLCellValue::getFloat() const
{
    if (m_type != XLValueType::Float)
        throw XLException("cell value is no floating-point number");
    return m_float;
}

// Serves error codes as well as texts. The reference points into this value and ends when it is
// changed or destroyed.
const std::string& XLCellValue::getString() const
{
    if (m_type != XLValueType::String && m_type != XLValueType::Error)
        throw XLException("cell value is no text");
    return m_text;
}

std::string XLCellValue::asString() const
{
    switch (m_type) {
    case XLValueType::Boolean:
        return m_bool ? "1" : "0";
    case XLValueType::Integer:
        return std::to_string(m_integer);
    case XLValueType::Float:
        return formatFloat(m_float);
    case XLValueType::Error:
    case XLValueType::String:
        return m_text;
    default:
        return std::string();
    }
}

void XLCellValue::clear() { *this = XLCellValue(); }

// The types have to match first, so the Integer 1 differs from the Float 1.0, and the text "#N/A"
// from the error of the same code. A Float that is NaN is not equal even to itself.
bool XLCellValue::operator==(const XLCellValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case XLValueType::Boolean:
        return m_bool == other.m_bool;
    case XLValueType::Integer:
        return m_integer == other.m_integer;
    case XLValueType::Float:
        return m_float == other.m_float;
    case XLValueType::Empty:
        return true;
    default:
        return m_text == other.m_text;
    }
}

// ---- XLCell, XLWorksheet ----

XLCell::XLCell(XLSheetData* sheet, std::uint32_t row, std::uint16_t column)
    : m_sheet(sheet), m_row(row), m_column(column)
{
    // The limits of the format: 1048576 rows and 16384 columns, the last being XFD. The address is
    // checked once here, so the methods below use it without a further test.
    if (row == 0 || column == 0 || row > 1048576u || column > 16384u)
        throw XLException("cell address out of range");
}

const XLCellValue& XLCell::value() const
{
    // A cell without an entry reads as this one shared value, so reading adds nothing to the map.
    // A reference to a stored value ends when that cell is emptied.
    static const XLCellValue kEmpty;
    const auto found = m_sheet->cells.find({m_row, m_column});
    return found != m_sheet->cells.end() ? found->second : kEmpty;
}

// An empty value erases the entry, which keeps empties out of the map; rowCount and columnCount
// depend on that. Assigning another XLCell does not come here: it makes this handle point to the
// other cell and changes no value.
XLCell& XLCell::operator=(const XLCellValue& value)
{
    if (value.type() == XLValueType::Empty)
        m_sheet->cells.erase({m_row, m_column});
    else
        m_sheet->cells[{m_row, m_column}] = value;
    return *this;
}

std::string XLCell::address() const { return XLDocument::cellAddress(m_row, m_column); }

XLCell XLWorksheet::cell(std::uint32_t row, std::uint16_t column) const { return XLCell(m_sheet, row, column); }

XLCell XLWorksheet::cell(const std::string& address) const
{
    const auto coordinates = XLDocument::cellCoordinates(address);
    return XLCell(m_sheet, coordinates.first, coordinates.second);
}

std::string XLWorksheet::name() const { return m_sheet->name; }

// The row comes first in the key, so the last entry has the highest one.
std::uint32_t XLWorksheet::rowCount() const
{
    return m_sheet->cells.empty() ? 0 : m_sheet->cells.rbegin()->first.first;
}

// Columns are ordered only within a row, so every entry is looked at: a sheet with E1 and B9 has 9
// rows and 5 columns.
std::uint16_t XLWorksheet::columnCount() const
{
    std::uint16_t count = 0;
    for (const auto& entry : m_sheet->cells)
        count = std::max(count, entry.first.second);
    return count;
}

// ---- XLWorkbook ----

XLWorksheet XLWorkbook::worksheet(const std::string& name) const
{
    XLSheetData* sheet = m_document->find(name);
    if (!sheet)
        throw XLException("no worksheet \"" + name + "\"");
    return XLWorksheet(sheet);
}

void XLWorkbook::addWorksheet(const std::string& name)
{
    // These rules hold for sheets added here; readPackage takes the names as the workbook gives
    // them.
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
        throw XLException("invalid worksheet name \"" + name + "\"");
    if (m_document->find(name))
        throw XLException("worksheet \"" + name + "\" exists");
    auto sheet = std::make_unique<XLSheetData>();
    sheet->name = name;
    m_document->sheets.push_back(std::move(sheet));
}

// A wrong name is reported as missing even when only one sheet is left. Handles on the deleted
// sheet and its cells must not be used afterwards.
void XLWorkbook::deleteSheet(const std::string& name)
{
    auto& sheets = m_document->sheets;
    const auto found = std::find_if(sheets.begin(), sheets.end(), [&name](const auto& s) { return s->name == name; });
    if (found == sheets.end())
        throw XLException("no worksheet \"" + name + "\"");
    if (sheets.size() == 1)
        throw XLException("the last worksheet cannot be deleted");
    sheets.erase(found);
}

bool XLWorkbook::sheetExists(const std::string& name) const { return m_document->find(name) != nullptr; }

std::vector<std::string> XLWorkbook::worksheetNames() const
{
    std::vector<std::string> names;
    for (const auto& sheet : m_document->sheets)
        names.push_back(sheet->name);
    return names;
}

// ---- XLDocument ----

XLDocument::XLDocument() = default;
// Has to stand here and not in the header: unique_ptr needs the full XLDocumentData to delete it.
XLDocument::~XLDocument() = default;

// Replaces a file already at the path. m_data changes only after the write succeeded; what was not
// saved in the workbook open until then is dropped.
void XLDocument::create(const std::string& path)
{
    auto data = std::make_unique<XLDocumentData>();
    data->path = path;
    auto sheet = std::make_unique<XLSheetData>();
    sheet->name = "Sheet1";
    data->sheets.push_back(std::move(sheet));
    writePackage(path, *data);
    m_data = std::move(data);
}

void XLDocument::open(const std::string& path)
{
    auto data = std::make_unique<XLDocumentData>();
    data->path = path;
    readPackage(path, *data);
    m_data = std::move(data);
}

void XLDocument::save()
{
    if (!m_data)
        throw XLException("no workbook is open");
    writePackage(m_data->path, *m_data);
}

// The path changes only after the write, so after a failure save still goes to the old file.
void XLDocument::saveAs(const std::string& path)
{
    if (!m_data)
        throw XLException("no workbook is open");
    writePackage(path, *m_data);
    m_data->path = path;
}

void XLDocument::close() { m_data.reset(); }

bool XLDocument::isOpen() const { return m_data != nullptr; }

XLWorkbook XLDocument::workbook() const
{
    if (!m_data)
        throw XLException("no workbook is open");
    return XLWorkbook(m_data.get());
}

// Counts in base 26 with digits from 1 to 26 and no zero, hence the c - 1. Column 28: 27 % 26 = 1
// gives B, then c = 27 / 26 = 1 gives A in front of it, so "AB".
std::string XLDocument::cellAddress(std::uint32_t row, std::uint16_t column)
{
    if (row == 0 || column == 0)
        throw XLException("cell address out of range");
    std::string letters;
    for (unsigned c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// The reverse of cellAddress, for capital and small letters alike. Column letters must come first,
// then the row, with nothing around them.
std::pair<std::uint32_t, std::uint16_t> XLDocument::cellCoordinates(const std::string& address)
{
    std::size_t k = 0;
    unsigned long column = 0;
    while (k < address.size() && std::isalpha(static_cast<unsigned char>(address[k]))) {
        // "AB" gives 1 * 26 + 2 = 28. The limit is tested after each letter, so a long run of
        // letters throws before the number can overflow.
        column = column * 26 + static_cast<unsigned long>(std::toupper(static_cast<unsigned char>(address[k])) - 'A' + 1);
        if (column > 16384)
            throw XLException("cell address out of range: " + address);
        ++k;
    }
    // Where the digits begin, which is also the number of letters read.
    const std::size_t digits = k;
    unsigned long row = 0;
    while (k < address.size() && std::isdigit(static_cast<unsigned char>(address[k]))) {
        row = row * 10 + static_cast<unsigned long>(address[k] - '0');
        // Tested at each digit for the same reason as the column above.
        if (row > 1048576)
            throw XLException("cell address out of range: " + address);
        ++k;
    }
    // Refuses in turn an address without letters ("12"), without digits ("AB"), with something
    // after the digits ("A1B"), and with row 0 ("A0").
    if (digits == 0 || k == digits || k != address.size() || row == 0)
        throw XLException("malformed cell address: " + address);
    return {static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column)};
}

}  // namespace OpenXLSX

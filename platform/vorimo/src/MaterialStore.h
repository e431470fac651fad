#pragma once
// The loaded material databases of the process (not exported).
#include <vorimo/CMatTable.h>
#include <vorimo/CvdiFortran.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorimo {

struct Part {
    std::wstring number;
    double quantity = 1.0;
};

struct Article {
    std::wstring number;
    std::wstring shortText;
    std::wstring completeText;
    std::wstring bitmap;
    std::vector<Part> parts;
    std::wstring unit;
    std::size_t database = 0;
    bool live = true;
};

struct Database {
    std::wstring path;       // as given
    std::wstring pathKey;    // upper-cased, for comparing
    std::wstring code;
    std::wstring bitmapDir;  // ends with a separator
    std::vector<CMatTable*> tables;  // top level, owned by the store
};

// What one file holds; false with a reason when it is no material database.
struct ParsedDatabase {
    std::wstring code;
    std::wstring bitmapDir;  // relative, as written
    std::vector<Article> articles;
    std::vector<std::unique_ptr<CMatTable>> tables;  // top level
};
bool parseDatabase(std::string_view utf8, ParsedDatabase& out);
// The members of a set row ("SET;4711*2;4712" without its first field); false when one is malformed.
bool parseParts(std::wstring_view text, std::vector<Part>& parts);

class MaterialStore {
public:
    static MaterialStore& instance();

    std::mutex mutex;
    std::vector<Database> databases;
    std::vector<Article> articles;        // handle = index + 1
    std::map<std::wstring, long> byKey;   // upper-cased code, '\', number
    // Every table ever loaded: tables handed out stay valid after a reload or unload.
    std::vector<std::unique_ptr<CMatTable>> tables;
    // Functions of VDI records (tables are never freed, so their addresses stay theirs).
    std::map<const CMatTable*, std::vector<std::unique_ptr<CvdiFunction>>> functions;

    static std::wstring upper(std::wstring_view text);
    static std::wstring keyOf(std::wstring_view code, std::wstring_view number);
    // The live article of a handle, or null.
    const Article* article(long handle) const;
    long handleOf(std::wstring_view key) const;
};

}  // namespace vorimo

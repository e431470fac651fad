#pragma once
// The material databases (MMD files) of the manufacturers: articles with their texts, bitmaps
// and the articles they consist of. Databases stay loaded for the life of the process; the
// queries are static. A CMatManager object brackets a group of queries (they are only counted).
//
// Material-database file (UTF-8 text, lines end in LF or CRLF; blank lines and lines whose
// first character is '#' are skipped; fields are separated by one tab):
//
//   QENMMD<tab>1                                   first line: the format and its version
//   CODE<tab>AB                                    the manufacturer code (required)
//   BITMAPS<tab>Bmp                                bitmap folder relative to the file's folder
//   ART<tab>4711<tab>Pumpe<tab>Pumpe DN 25\nmit Motor<tab>pump.bmp<tab><tab>St.
//   ART<tab>S100<tab><tab><tab><tab>4711*2;4712     an article made of two 4711 and one 4712
//
//   TABLE<tab>0<tab>AB\FHK                         a table of the top level
//   TABLE<tab>1<tab>System A                       a table below the last table of level 0
//   ROW<tab>Noppenplatte 30;30                     a row of the table last opened
//
//   SETS<tab>ArtikelSetGruppen                     the file's article-set table (after CODE)
//   ROW<tab>SET1;4711*2;4712                       article set SET1: two 4711 and one 4712
//
// TABLE fields: the level (0 for the top; level n lies below the last table of level n - 1) and
// the key. Row texts are kept as written; their fields are separated by ';'.
//
// SETS names the file's article-set table: a top-level table found under the manufacturer code,
// '\' and the name ("AB\ArtikelSetGruppen"); the ROW lines that follow are its rows, each the
// article number of a set followed by its members (article numbers of the same database, each
// optionally followed by '*' and a quantity).
//
// ART fields: article number (required), short text, complete text, bitmap file (in the bitmap
// folder; empty: the article has none), parts (article numbers of the same database separated
// by ';', each optionally followed by '*' and a quantity), unit (empty: none). Short fields may be
// left off at the end, so files written before the unit and the set table read as before. In texts "\n" is a
// line break, "\t" a tab and "\\" a backslash.
//
// An article is found by its key: the manufacturer code (ignoring case), '\' and the article
// number (exact). A key met again in a later file names the later file's article.
#include <vorimo/CArtikelSet.h>
#include <vorimo/CMatTable.h>
#include <vorimo/VorimoExport.h>

#include <mfc/CString.h>
#include <mfc/Position.h>

#include <type_traits>

class VORIMO_API CMatManager {
public:
    CMatManager();
    ~CMatManager();
    CMatManager(const CMatManager&) = delete;
    CMatManager& operator=(const CMatManager&) = delete;

    // Loads a database file (once; bReload reads a loaded file again, replacing its articles)
    // and answers its manufacturer code; the empty text when the file cannot be read or is no
    // material database (a database loaded before stays loaded).
    static CString loadMMDFileAndGetKuerzel(const CString& path, bool bReload);
    // Index of the loaded database of that manufacturer code (ignoring case); -1 when none.
    static int FindKatalog(const CString& code);
    // The article's handle; 0 when no loaded database has the key ("AB\4711").
    static long KeyToHdl(const CString& key);

    // Texts of an article; false (text empty) for a handle that names no article.
    static bool GetKurzText(CString& text, long handle);
    static bool GetGesamtText(CString& text, long handle);
    // Full path of the article's bitmap; "default.bmp" in the bitmap folder when it has none.
    // handle 0: the article of key. false (path empty) when there is no such article.
    static bool GetBmpFullName(CString& path, const CString& key, long handle);

    // Replaces every article of the set that consists of other articles by those articles
    // (quantities multiplied, flag kept), through every level (at most 16); an article with a
    // part that no loaded database knows stays whole. Answers the number of entries, or -1 with
    // the set unchanged when an article consists of itself (directly or further down) or the
    // set would grow beyond MaxExplodedEntries entries.
    static constexpr int MaxExplodedEntries = 100000;
    static int ExplodeSet(CArtikelSet& set);
    // Replaces every entry whose article is a set of the article-set table (a row of it, of the
    // same manufacturer code) by the set's members, once: quantities multiplied, flag kept, each
    // member its own key and text handle. An entry whose set names a member that no loaded
    // database knows stays whole, as does every entry for a null table. Answers the number of
    // entries.
    static int ExplodeSet(CArtikelSet& set, const CMatTable* table);
    // The article number of the handle; the empty text for a handle that names no article.
    static CString HdlToKey(long handle);
    // The article's unit; false (text empty) for a handle that names no article.
    static bool GetEinheit(CString& unit, long handle);

    // Tables: 0 and the first table of that key (exact) below parent, or of the top level of all
    // loaded databases (the latest file first) for a null parent; 1 and null when none. A key that
    // names no table and holds '.' is a path: "100-1.110-2" is the table 110-2 below the table
    // 100-1 below parent.
    static int FindTable(CMatTable*& table, CMatTable* parent, const CString& key);
    // The table's key; the empty text for a null table. (A template, so that a literal 0 still
    // names the article handle.)
    template <class Table, std::enable_if_t<std::is_base_of_v<CMatTable, Table>, int> = 0>
    static CString HdlToKey(const Table* table)
    {
        return TableKey(table);
    }
    // The table above it; null for a top-level or null table.
    static CMatTable* GetOwner(const CMatTable* table);
    // Children in order: the position of the first (null when none), then the child at the
    // position, advancing it (null after the last child).
    static POSITION GetHeadTab(const CMatTable* table);
    static CMatTable* GetNextTab(POSITION& position, const CMatTable* table);
    // 0 and the k-th (from 1) separator-separated part of the row's column (the whole row of a
    // VDI record); 1 and the empty text (0) when there is none. The int form reads the part as
    // a whole number (its leading digits, 0 when none).
    static int GetSubString(CString& text, const CMatTable* table, int row, int column, int k, wchar_t separator);
    static int GetSubString(int& value, const CMatTable* table, int row, int column, int k, wchar_t separator);
    // The top-level tables of the loaded databases, in load order.
    static std::vector<CMatTable*> GetTopTables();
    // 0 and the value of row and column: the column's ';'-separated field of the row (from 0; a
    // row without ';' is one field); a non-zero trim removes the blanks around it. 1 and the empty text for
    // a null table or a row or field that does not exist.
    static int GetStringValue(CString& text, const CMatTable* table, int row, int column, int trim);

    // Unloads every database (handles handed out become invalid).
    static void UnloadAll();
    // Number of CMatManager objects that exist.
    static int OpenSessions() noexcept;

private:
    static CString TableKey(const CMatTable* table);
};

/*
 * Reads and writes system variables through a table that gives each name a getter and, if it is
 * writable, a setter with its range. Some values live in a session record shared by all documents.
 * Others come from the working database or the current document, so they follow a document switch
 * and fail when there is none. acedGetVar and acedSetVar find the table row, check the arguments
 * and call its functions.
 */
#include <acad/acedSysVar.h>

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <cwctype>
#include <string>

namespace {

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// One copy per process: switching documents does not change these values.
struct Session {
    short osmode = 4133;
    short orthomode = 0;
    short ucsicon = 3;
    short dispsilh = 0;
};

Session& session()
{
    static Session s;
    return s;
}

bool putShort(resbuf& out, long value)
{
    out.restype = RTSHORT;
    // The value must fit in a short, as the cast narrows it.
    out.resval.rint = static_cast<short>(value);
    return true;
}

bool putPoint(resbuf& out, double x, double y, double z)
{
    out.restype = RT3DPOINT;
    out.resval.rpoint[0] = x;
    out.resval.rpoint[1] = y;
    out.resval.rpoint[2] = z;
    return true;
}

// Accepts any type with x, y and z members, so one function serves origins and directions.
template <class P>
bool putPoint(resbuf& out, const P& p)
{
    return putPoint(out, p.x, p.y, p.z);
}

// Joins the running commands with apostrophes: LINE and ZOOM give LINE'ZOOM. With no command
// running the result is an empty string, not a failure.
bool getCmdnames(resbuf& out)
{
    const AcApDocument* doc = acDocManager->curDocument();
    if (doc == nullptr)
        return false;
    std::wstring names;
    for (const std::wstring& name : doc->activeCommands()) {
        if (!names.empty())
            names += L'\'';
        names += name;
    }
    // A fresh copy is needed because names goes away on return. It passes through acedGetVar to
    // the caller, who has to free it.
    wchar_t* text = acutNewString(names.c_str());
    if (text == nullptr)
        return false;
    out.restype = RTSTR;
    out.resval.rstring = text;
    return true;
}

bool getDbmod(resbuf& out)
{
    AcDbDatabase* db = workingDatabase();
    return db != nullptr && putShort(out, acdbGetDbmod(db));
}

bool getInsunits(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    return db != nullptr && putShort(out, db->insunits());
}

bool setInsunits(short value)
{
    AcDbDatabase* db = workingDatabase();
    // The range is checked before the cast, so only values within the enumeration's limits reach
    // the database.
    return db != nullptr && value >= AcDb::kUnitsUndefined && value <= AcDb::kUnitsMax &&
           db->setInsunits(static_cast<AcDb::UnitsValue>(value)) == Acad::eOk;
}

bool getTilemode(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    return db != nullptr && putShort(out, db->tilemode() ? 1 : 0);
}

bool setTilemode(short value)
{
    AcDbDatabase* db = workingDatabase();
    return db != nullptr && db->setTilemode(value != 0) == Acad::eOk;
}

bool getUcsorg(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    return db != nullptr && putPoint(out, db->ucsorg());
}

bool getUcsxdir(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    return db != nullptr && putPoint(out, db->ucsxdir());
}

bool getUcsydir(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    return db != nullptr && putPoint(out, db->ucsydir());
}

bool getUndoctl(resbuf& out)
{
    const AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return false;
    if (!db->undoRecording())
        return putShort(out, 0);
    // Gives 5 with no undo group open and 5 + 8 = 13 inside one; recording switched off has
    // already returned 0.
    return putShort(out, 5 + (db->isUndoGroupOpen() ? 8 : 0));
}

bool getViewdir(resbuf& out)
{
    // A fixed direction along z, which needs no database and so cannot fail.
    return putPoint(out, 0.0, 0.0, 1.0);
}

bool getViewtwist(resbuf& out)
{
    out.restype = RTREAL;
    out.resval.rreal = 0.0;
    return true;
}

// One table row. acedSetVar checks min and max before it calls set, so the setters may store the
// value as it comes. For read-only rows the bounds play no part.
struct Variable {
    const wchar_t* name;
    bool (*get)(resbuf& out);
    bool (*set)(short value);  // null: read-only
    short min = 0;
    short max = 0;
};

// Names must be in upper case here, because findVariable converts only the caller's spelling. A
// writable row needs its range, or only 0 is accepted.
const Variable kVariables[] = {
    {L"CMDNAMES", getCmdnames, nullptr},
    {L"DBMOD", getDbmod, nullptr},
    {L"DISPSILH", [](resbuf& out) { return putShort(out, session().dispsilh); },
     [](short v) { session().dispsilh = v; return true; }, 0, 1},
    {L"INSUNITS", getInsunits, setInsunits, 0, AcDb::kUnitsMax},
    {L"ORTHOMODE", [](resbuf& out) { return putShort(out, session().orthomode); },
     [](short v) { session().orthomode = v; return true; }, 0, 1},
    {L"OSMODE", [](resbuf& out) { return putShort(out, session().osmode); },
     [](short v) { session().osmode = v; return true; }, 0, 32767},
    {L"TILEMODE", getTilemode, setTilemode, 0, 1},
    {L"UCSICON", [](resbuf& out) { return putShort(out, session().ucsicon); },
     [](short v) { session().ucsicon = v; return true; }, 0, 3},
    {L"UCSORG", getUcsorg, nullptr},
    {L"UCSXDIR", getUcsxdir, nullptr},
    {L"UCSYDIR", getUcsydir, nullptr},
    {L"UNDOCTL", getUndoctl, nullptr},
    {L"VIEWDIR", getViewdir, nullptr},
    {L"VIEWTWIST", getViewtwist, nullptr},
};

const Variable* findVariable(const wchar_t* sym)
{
    if (sym == nullptr || *sym == L'\0')
        return nullptr;
    for (const Variable& v : kVariables) {
        const wchar_t* a = v.name;
        const wchar_t* b = sym;
        while (*a != L'\0' && *b != L'\0' && *a == static_cast<wchar_t>(std::towupper(*b))) {
            ++a;
            ++b;
        }
        // Both strings must end together: "OSMOD" stops against the final E of OSMODE and does not
        // match.
        if (*a == L'\0' && *b == L'\0')
            return &v;
    }
    return nullptr;
}

}  // namespace

int acedGetVar(const wchar_t* sym, resbuf* result)
{
    const Variable* v = findVariable(sym);
    if (v == nullptr || result == nullptr)
        return RTERROR;
    // The getter fills a local buffer, so a failed read leaves the caller's result untouched. Only
    // type and value are copied, which preserves the caller's rbnext link.
    resbuf value{};
    if (!v->get(value))
        return RTERROR;
    result->restype = value.restype;
    result->resval = value.resval;
    return RTNORM;
}

int acedSetVar(const wchar_t* sym, const resbuf* value)
{
    const Variable* v = findVariable(sym);
    if (v == nullptr || value == nullptr || v->set == nullptr)
        return RTERROR;
    // Kept as a long until the range is checked. For OSMODE, 65536 is refused, whereas narrowing
    // it first would turn it into 0.
    long number = 0;
    if (value->restype == RTSHORT)
        number = value->resval.rint;
    else if (value->restype == RTLONG)
        number = value->resval.rlong;
    else
        return RTERROR;
    if (number < v->min || number > v->max)
        return RTERROR;
    // A value in range can still fail here, for example when INSUNITS is set without a working
    // database.
    return v->set(static_cast<short>(number)) ? RTNORM : RTERROR;
}

#pragma once
// The table-driven record parsers: one row per entity name gives the record kind, the argument
// counts of IFC2X3 and IFC4, the record to make, the fields to read by argument position and a
// closing step (computed fields, extra conditions). The conversions of the fields:
//   text       the argument text (strings decoded, "$" stays "$");
//   number     the C library's conversion to double (0 for "$"), or DBL_MAX for "$" where unset;
//   integer    likewise to int; logical 1 for exactly ".T.", else 0;
//   reference  the record of the instance number, narrowed to the field's class (else null);
//   list       the records of the list that narrow to the list's class, in order.
// Used by IfcFileModel only.
#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/ifcimport/IfcInstance.h"

#include <cfloat>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

// One statement being parsed.
struct IfcParseContext {
    IfcFileModel& model;
    int id;
    std::vector<std::wstring> args;
    bool ifc4;
};

enum class IfcSchemaScope { kBoth, kIfc4Only };

struct IfcField {
    int position;
    IfcSchemaScope scope;
    std::function<void(IfcParseContext&, IfcInstance&, const std::wstring&)> read;
};

struct IfcEntityRow {
    const wchar_t* entity;  // the entity name with its '('
    enIfcInstance kind;     // the kind stored in the record
    int count2x3;           // required argument counts; -1: none
    int count4;
    std::function<IfcInstance*()> make;
    std::vector<IfcField> fields;
    // Computed fields and extra conditions; false rejects the statement.
    std::function<bool(IfcParseContext&, IfcInstance&)> finish;
};

// Parses the instance by its row; null when the statement is rejected.
IfcInstance* parseByRow(const IfcEntityRow& row, IfcFileModel& model, int id);

// The rows of the building, relation, material, property, type and unit entities, and of the
// representation, placement, curve, profile, solid, face-set and style entities.
const std::vector<const std::vector<IfcEntityRow>*>& ifcRecordTables();
const std::vector<const std::vector<IfcEntityRow>*>& ifcGeometryTables();

namespace ifcfield {

// The factory of a row.
template <class R>
std::function<IfcInstance*()> make()
{
    return [] { return new R; };
}

inline double toNumber(const std::wstring& text, bool unsetIsMax)
{
    if (unsetIsMax && text == L"$")
        return DBL_MAX;
    return std::wcstod(text.c_str(), nullptr);
}

inline int toInteger(const std::wstring& text)
{
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

inline int toLogical(const std::wstring& text)
{
    return text == L".T." ? 1 : 0;
}

template <class R>
IfcField text(int position, CString R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member](IfcParseContext&, IfcInstance& r, const std::wstring& a) {
                static_cast<R&>(r).*member = CString(a);
            }};
}

template <class R>
IfcField number(int position, double R::*member, bool unsetIsMax = false,
                IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member, unsetIsMax](IfcParseContext&, IfcInstance& r, const std::wstring& a) {
                static_cast<R&>(r).*member = toNumber(a, unsetIsMax);
            }};
}

template <class R>
IfcField integer(int position, int R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope,
            [member](IfcParseContext&, IfcInstance& r, const std::wstring& a) { static_cast<R&>(r).*member = toInteger(a); }};
}

template <class R>
IfcField logical(int position, int R::*member)
{
    return {position, IfcSchemaScope::kBoth,
            [member](IfcParseContext&, IfcInstance& r, const std::wstring& a) { static_cast<R&>(r).*member = toLogical(a); }};
}

template <class R>
IfcField enumeration(int position, int R::*member, int (*reader)(const std::wstring&),
                     IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member, reader](IfcParseContext&, IfcInstance& r, const std::wstring& a) {
                static_cast<R&>(r).*member = reader(a);
            }};
}

// An instance number, not resolved.
template <class R>
IfcField instanceNumber(int position, int R::*member)
{
    return {position, IfcSchemaScope::kBoth, [member](IfcParseContext&, IfcInstance& r, const std::wstring& a) {
                static_cast<R&>(r).*member = IfcFileModel::referenceNumber(a);
            }};
}

template <class T>
T* resolve(IfcParseContext& c, const std::wstring& a)
{
    return dynamic_cast<T*>(c.model.getInstance(IfcFileModel::referenceNumber(a)));
}

template <class R, class T>
IfcField reference(int position, T* R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member](IfcParseContext& c, IfcInstance& r, const std::wstring& a) {
                static_cast<R&>(r).*member = resolve<T>(c, a);
            }};
}

// The records of a list that narrow to Test, kept as Stored.
template <class Test, class Stored, class R>
IfcField listOf(int position, std::vector<Stored*> R::*member)
{
    return {position, IfcSchemaScope::kBoth, [member](IfcParseContext& c, IfcInstance& r, const std::wstring& a) {
                std::vector<IfcInstance*> records;
                c.model.readReferenceList(a, records);
                std::vector<Stored*>& out = static_cast<R&>(r).*member;
                for (IfcInstance* record : records)
                    if (Test* item = dynamic_cast<Test*>(record))
                        out.push_back(item);
            }};
}

template <class R, class T>
IfcField list(int position, std::vector<T*> R::*member)
{
    return listOf<T, T, R>(position, member);
}

}  // namespace ifcfield

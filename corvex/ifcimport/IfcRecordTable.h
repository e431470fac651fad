#pragma once
// The table-driven record parsers: one row per entity name gives the record kind, the argument
// counts of IFC2X3 and IFC4, the record to make, the fields to read by argument position and a
// closing step (computed fields, extra conditions). The conversions of the fields:
//   text       the argument text (strings decoded, "$" stays "$");
//   number     the C library's conversion to double (0 for "$"), or DBL_MAX for "$" where unset;
//   integer    likewise to int; logical 1 for exactly ".T.", else 0;
// Arguments are views into the statement text, or into decoded texts the context keeps.
//   reference  the record of the instance number, narrowed to the field's class (else null);
//   list       the records of the list that narrow to the list's class, in order.
// Used by IfcFileModel only.
#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/ifcimport/IfcInstance.h"

#include <cfloat>
#include <forward_list>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One statement being parsed.
struct IfcParseContext {
    IfcFileModel& model;
    int id;
    std::vector<std::wstring_view>& args;
    bool ifc4;
    std::forward_list<std::wstring> decoded;  // the texts of arguments that needed decoding
};

enum class IfcSchemaScope { kBoth, kIfc4Only };

struct IfcField {
    int position;
    IfcSchemaScope scope;
    std::function<void(IfcParseContext&, IfcInstance&, std::wstring_view)> read;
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

inline double toNumber(std::wstring_view text, bool unsetIsMax)
{
    if (unsetIsMax && text == L"$")
        return DBL_MAX;
    return IfcFileModel::numberOf(text);
}

inline int toInteger(std::wstring_view text)
{
    return IfcFileModel::integerOf(text);
}

inline int toLogical(std::wstring_view text)
{
    return text == L".T." ? 1 : 0;
}

template <class R>
IfcField text(int position, CString R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                static_cast<R&>(r).*member = CString(std::wstring(a));
            }};
}

template <class R>
IfcField number(int position, double R::*member, bool unsetIsMax = false,
                IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member, unsetIsMax](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                static_cast<R&>(r).*member = toNumber(a, unsetIsMax);
            }};
}

template <class R>
IfcField integer(int position, int R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope,
            [member](IfcParseContext&, IfcInstance& r, std::wstring_view a) { static_cast<R&>(r).*member = toInteger(a); }};
}

template <class R>
IfcField logical(int position, int R::*member)
{
    return {position, IfcSchemaScope::kBoth,
            [member](IfcParseContext&, IfcInstance& r, std::wstring_view a) { static_cast<R&>(r).*member = toLogical(a); }};
}

template <class R>
IfcField enumeration(int position, int R::*member, int (*reader)(std::wstring_view),
                     IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member, reader](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                static_cast<R&>(r).*member = reader(a);
            }};
}

// An instance number, not resolved.
template <class R>
IfcField instanceNumber(int position, int R::*member)
{
    return {position, IfcSchemaScope::kBoth, [member](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                static_cast<R&>(r).*member = IfcFileModel::referenceNumber(a);
            }};
}

template <class T>
T* resolve(IfcParseContext& c, std::wstring_view a)
{
    return dynamic_cast<T*>(c.model.getInstance(IfcFileModel::referenceNumber(a)));
}

template <class R, class T>
IfcField reference(int position, T* R::*member, IfcSchemaScope scope = IfcSchemaScope::kBoth)
{
    return {position, scope, [member](IfcParseContext& c, IfcInstance& r, std::wstring_view a) {
                static_cast<R&>(r).*member = resolve<T>(c, a);
            }};
}

// The records of a list that narrow to Test, kept as Stored.
template <class Test, class Stored, class R>
IfcField listOf(int position, std::vector<Stored*> R::*member)
{
    return {position, IfcSchemaScope::kBoth, [member](IfcParseContext& c, IfcInstance& r, std::wstring_view a) {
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

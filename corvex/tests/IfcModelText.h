/*
 * Writes small IFC files as plain text, without checking them, so a test can also build a model
 * that contradicts itself. A builder method first adds the statements it depends on, then its own,
 * and returns that number for the caller to pass on as a reference. The numbers of the context,
 * the site and the building are kept as shared state. Hence project() has to come before shape(),
 * and building() before storey(). Lengths are written as given, in the unit chosen in project().
 */
#pragma once
// IFC2X3 texts for the import's tests and benchmarks: the file around data statements, and a
// builder of statements numbered in order (project, site, building, storeys, the elements and
// geometry the tests need).
#include <cstdio>
#include <string>
#include <vector>

// Statements come in without their closing semicolon, which is added here. The schema changes only
// the header; the statements are not adapted to it.
inline std::wstring ifcText(const std::wstring& schema, const std::vector<std::wstring>& lines)
{
    std::wstring text = L"ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                        L"FILE_NAME('t.ifc','2024-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
                        schema + L"'));\nENDSEC;\nDATA;\n";
    for (const std::wstring& line : lines)
        text += line + L";\n";
    return text + L"ENDSEC;\nEND-ISO-10303-21;\n";
}

// IFC statements numbered from 1 in the order they are added.
class IfcModelText {
public:
    // A new statement; its number.
    int add(const std::wstring& statement)
    {
        // Arguments are evaluated before this body runs, so nested builder calls get the lower
        // numbers: on an empty model axis3(1, 2, 3) adds the point as #1 and then the placement as
        // #2 referring to #1.
        lines.push_back(L"#" + std::to_wstring(next) + L"=" + statement);
        return next++;
    }
    static std::wstring ref(int n) { return L"#" + std::to_wstring(n); }
    static std::wstring refs(const std::vector<int>& ns)
    {
        // {3, 5} becomes "(#3,#5)"; an empty vector becomes "()".
        std::wstring text = L"(";
        for (std::size_t i = 0; i < ns.size(); ++i)
            text += (i ? L"," : L"") + ref(ns[i]);
        return text + L")";
    }
    // A GlobalId of 22 characters from a short name.
    static std::wstring guid(const std::wstring& name)
    {
        std::wstring g = name;
        // Pads a short name with x and cuts a long one, so two names that agree in their first 22
        // characters yield the same id. The quotes are part of the result.
        g.resize(22, L'x');
        return L"'" + g + L"'";
    }
    static std::wstring num(double v)
    {
        wchar_t buffer[64];
        // The fixed format keeps a decimal point in whole numbers as well, which a REAL in this
        // file format needs: 3000 becomes 3000.000000.
        std::swprintf(buffer, 64, L"%.6f", v);
        return buffer;
    }
    std::wstring text(const std::wstring& schema = L"IFC2X3") const { return ifcText(schema, lines); }

    int point(double x, double y, double z) { return add(L"IFCCARTESIANPOINT((" + num(x) + L"," + num(y) + L"," + num(z) + L"))"); }
    int point2(double x, double y) { return add(L"IFCCARTESIANPOINT((" + num(x) + L"," + num(y) + L"))"); }
    int direction(double x, double y, double z) { return add(L"IFCDIRECTION((" + num(x) + L"," + num(y) + L"," + num(z) + L"))"); }
    int axis3(double x, double y, double z) { return add(L"IFCAXIS2PLACEMENT3D(" + ref(point(x, y, z)) + L",$,$)"); }
    int axis3(double x, double y, double z, int zAxis, int xAxis)
    {
        return add(L"IFCAXIS2PLACEMENT3D(" + ref(point(x, y, z)) + L"," + ref(zAxis) + L"," + ref(xAxis) + L")");
    }
    int axis2(double x, double y) { return add(L"IFCAXIS2PLACEMENT2D(" + ref(point2(x, y)) + L",$)"); }
    // Coordinates are relative to the parent. Numbers start at 1, so parent 0 is free to mean none
    // and is written as "$".
    int placement(int parent, double x, double y, double z)
    {
        const int a = axis3(x, y, z);
        return add(L"IFCLOCALPLACEMENT(" + (parent > 0 ? ref(parent) : std::wstring(L"$")) + L"," + ref(a) + L")");
    }

    // Units (millimetres, or metres), context, project; the project's number.
    int project(bool metres = false)
    {
        // Only the declared unit changes here; a storey at 3.0 lies at 3 m or at 3 mm depending on
        // this flag.
        const int unit = add(metres ? L"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)" : L"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)");
        const int units = add(L"IFCUNITASSIGNMENT((" + ref(unit) + L"))");
        // Kept for shape(), which refers to it. The last attribute, true north, is left unset.
        context = add(L"IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05," + ref(axis3(0, 0, 0)) + L",$)");
        projectId = add(L"IFCPROJECT(" + guid(L"project") + L",$,'Projekt',$,$,$,$,(" + ref(context) + L")," + ref(units) + L")");
        return projectId;
    }
    int site()
    {
        sitePlacement = placement(0, 0, 0, 0);
        // The representation is "$", so an import finds no body for the site.
        siteId = add(L"IFCSITE(" + guid(L"site") + L",$,'Grund',$,$," + ref(sitePlacement) + L",$,$,.ELEMENT.,$,$,$,$,$)");
        return siteId;
    }
    int building(int parentPlacement)
    {
        buildingPlacement = placement(parentPlacement, 0, 0, 0);
        buildingId = add(L"IFCBUILDING(" + guid(L"building") + L",$,'Haus',$,$," + ref(buildingPlacement) + L",$,$,.ELEMENT.,$,$,$)");
        return buildingId;
    }
    int aggregate(int whole, const std::vector<int>& parts)
    {
        // `next` is the number this relation is about to get, as its arguments add nothing; the id
        // is therefore different for every relation.
        return add(L"IFCRELAGGREGATES(" + guid(L"agg" + std::to_wstring(next)) + L",$,$,$," + ref(whole) + L"," + refs(parts) + L")");
    }
    int storey(const std::wstring& name, double elevation)
    {
        // The elevation goes into both the placement and the storey's own attribute, so the two
        // agree.
        const int p = placement(buildingPlacement, 0, 0, elevation);
        return add(L"IFCBUILDINGSTOREY(" + guid(L"storey" + name) + L",$,'" + name + L"',$,$," + ref(p) + L",$,$,.ELEMENT.," + num(elevation) + L")");
    }
    int contain(int structure, const std::vector<int>& elements)
    {
        // The statement names the elements first and the structure last, the reverse of this
        // method's parameters.
        return add(L"IFCRELCONTAINEDINSPATIALSTRUCTURE(" + guid(L"cont" + std::to_wstring(next)) + L",$,$,$," + refs(elements) + L"," + ref(structure) + L")");
    }
    // A shape "Body" of the items with the type.
    int shape(const std::wstring& type, const std::vector<int>& items, const std::wstring& identifier = L"Body")
    {
        // The type is written unchecked, so a box can be labelled "Brep" to provoke an import
        // error. What is returned is the enclosing definition, which product() expects, not the
        // representation.
        const int s = add(L"IFCSHAPEREPRESENTATION(" + ref(context) + L",'" + identifier + L"','" + type + L"'," + refs(items) + L")");
        return add(L"IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(s) + L"))");
    }
    // A box x by y extruded by depth from a rectangle centred at (x/2, y/2).
    int box(double x, double y, double depth)
    {
        // Centring the profile at half its size puts one corner at the origin: box(900, 100, 2100)
        // spans 0 to 900, 0 to 100 and 0 to 2100.
        const int profile = add(L"IFCRECTANGLEPROFILEDEF(.AREA.,$," + ref(axis2(x / 2, y / 2)) + L"," + num(x) + L"," + num(y) + L")");
        return add(L"IFCEXTRUDEDAREASOLID(" + ref(profile) + L"," + ref(axis3(0, 0, 0)) + L"," + ref(direction(0, 0, 1)) + L"," + num(depth) + L")");
    }
    // A product of the entity with its placement and representation (8 IFC2X3 attributes, then
    // the tail given, such as ",.FLOOR.").
    int product(const std::wstring& entity, const std::wstring& name, int placementId, int shapeId,
                const std::wstring& tail = L"")
    {
        // A placement or shape number of 0 is written as "$". The tail must begin with a comma,
        // because it follows the eighth attribute directly.
        return add(entity + L"(" + guid(name) + L",$,'" + name + L"',$,$," + (placementId > 0 ? ref(placementId) : std::wstring(L"$")) + L"," +
                   (shapeId > 0 ? ref(shapeId) : std::wstring(L"$")) + L",$" + tail + L")");
    }
    int wall(const std::wstring& name, double x, double y, double height, int parentPlacement, double at = 0.0)
    {
        // `at` moves the wall along x within its parent placement, so walls can be set in a row.
        return product(L"IFCWALLSTANDARDCASE", name, placement(parentPlacement, at, 0, 0), shape(L"SweptSolid", {box(x, y, height)}));
    }

    std::vector<std::wstring> lines;
    int next = 1;
    // These stay 0 until their builder method has run. A shape added before project() would refer
    // to #0, which no statement has; a storey added before building() gets an absolute placement.
    int context = 0;
    int projectId = 0;
    int siteId = 0;
    int sitePlacement = 0;
    int buildingId = 0;
    int buildingPlacement = 0;
};


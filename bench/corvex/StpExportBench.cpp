// The STEP export of faceted objects against OpenCASCADE's STEPControl_Writer writing the same
// faceted shells (its shapes made beforehand, outside the timing; written as they are), both in one run: 10,000
// boxes of 12 triangles, and 1,000 spheres of 2,000 triangles. Counters: ours_ms, occt_ms and
// ratio (ours / OpenCASCADE's); fwrite_ratio, the share of fwrite's speed (fwrite of our file's
// bytes over our time). And the three.js export of a drawing of 100,000 line segments, read from
// its file, written as JSON and packed with gzip; beside it gzip at its default level packing
// the same JSON, and ratio (ours / that gzip) with us_per_segment.
#include "FwriteReference.h"

#include "corvex/step/StpGiWrapper.h"
#include "corvex/step/StpMaker.h"
#include "corvex/threejs/ThreeJsGenerator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>
#include <mfc/CFileDialog.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

namespace {

// Triangles over shared vertices.
struct Facets {
    // A vertex's position in this list is its index in faceList, so a copy of the list may move
    // the points but must keep their order.
    std::vector<AcGePoint3d> vertices;
    std::vector<std::int32_t> faceList;  // 3, a, b, c per triangle
};

Facets boxFacets()
{
    // The three low bits of i choose the corner: bit 0 gives x, bit 1 gives y and bit 2 gives z.
    // Corner 5 (binary 101) lies at (10, 0, 30).
    Facets f;
    for (int i = 0; i < 8; ++i)
        f.vertices.emplace_back(10.0 * (i & 1), 20.0 * ((i >> 1) & 1), 30.0 * ((i >> 2) & 1));
    // Corners run around each face so that its normal points out of the box. Face {0, 2, 3, 1} at
    // z = 0 goes (0,0), (0,20), (10,20), (10,0), which turns clockwise seen from above and so
    // faces down.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each quad is split along the diagonal from q[0] to q[2]: t = 0 takes corners 0, 1, 2 and t =
    // 2 takes corners 0, 2, 3. {0, 2, 3, 1} becomes the triangles (0, 2, 3) and (0, 3, 1).
    for (const auto& q : quads)
        for (const int t : {0, 2})
            f.faceList.insert(f.faceList.end(), {3, q[0], q[1 + t / 2], q[2 + t / 2]});
    return f;
}

// 20 stacks of 50 slices: 2,000 triangles (those at the poles keep their pole twice).
Facets sphereFacets()
{
    constexpr int kStacks = 20, kSlices = 50;
    Facets f;
    // The bound is inclusive: 20 stacks need 21 rings, so there are 21 * 50 = 1,050 vertices. The
    // first and the last ring each put 50 vertices on one pole.
    for (int s = 0; s <= kStacks; ++s)
        for (int k = 0; k < kSlices; ++k) {
            const double phi = M_PI * s / kStacks, theta = 2 * M_PI * k / kSlices;
            f.vertices.emplace_back(50 * std::sin(phi) * std::cos(theta), 50 * std::sin(phi) * std::sin(theta),
                                    50 * std::cos(phi));
        }
    for (int s = 0; s < kStacks; ++s)
        for (int k = 0; k < kSlices; ++k) {
            // The modulo closes the ring. For s = 0 and k = 49, a is 49 and b wraps to 0, which
            // gives c = 99 and d = 50; without it the last slice would reach into the next ring.
            const int a = s * kSlices + k, b = s * kSlices + (k + 1) % kSlices;
            const int c = a + kSlices, d = b + kSlices;
            f.faceList.insert(f.faceList.end(), {3, a, c, d, 3, a, d, b});
        }
    return f;
}

}  // namespace

// An object drawn as the triangles of its kind, moved to its place.
class BenchFacetEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(BenchFacetEntity);
    // Not owned and read without a check when drawing, so it must be set before the entity is
    // drawn and must outlive it.
    const Facets* facets = nullptr;
    AcGeVector3d offset;

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        // The facets are shared by the entities of a run, so the offset goes onto a copy. The
        // order of the vertices stays the same, which lets the shared face list be passed on as it
        // is.
        std::vector<AcGePoint3d> moved(facets->vertices);
        for (AcGePoint3d& p : moved)
            p += offset;
        mode->geometry().shell(static_cast<std::uint32_t>(moved.size()), moved.data(),
                               static_cast<std::uint32_t>(facets->faceList.size()), facets->faceList.data());
        return true;
    }
};
ACRX_DXF_DEFINE_MEMBERS(BenchFacetEntity, AcDbEntity, 25, 0, AcDb::kEraseAllowed, BENCHFACETENTITY, CorvexBench)

namespace {

// Sets up what the export needs outside the drawing: an install folder holding base.stp, the
// environment variable that names it, and the run-time class of the bench entity.
struct Install {
    fs::path folder = fs::temp_directory_path() / "qen_bench_stp_install";
    Install()
    {
        fs::create_directories(folder / "Basis" / "Support");
        // Overwriting lets a folder left by an earlier run be used again; without this option
        // copy_file fails on an existing target.
        fs::copy_file(std::string(QEN_SOURCE_DIR) + "/corvex/step/support/base.stp", folder / "Basis" / "Support" / "base.stp",
                      fs::copy_options::overwrite_existing);
        ::setenv("QEN_INSTALL_FOLDER", folder.c_str(), 1);
        // The class has to be registered before the hierarchy is built, and both must be done
        // before the first entity is created.
        BenchFacetEntity::rxInit();
        acrxBuildClassHierarchy();
    }
};

// Returns the record open in the given mode, and the caller has to close it. The block table is
// closed here already, as the record stays open without it.
AcDbBlockTableRecord* modelSpace(AcDbDatabase& db, AcDb::OpenMode mode)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, mode);
    table->close();
    return space;
}

// OpenCASCADE's shell of the same triangles, over shared vertices.
TopoDS_Shell occtShell(const Facets& facets, const AcGeVector3d& offset)
{
    // One vertex per point, in the order of the facets, so that the face indices fit this list
    // too. The faces share these vertices, while each triangle gets edges of its own.
    std::vector<TopoDS_Vertex> vertices;
    for (const AcGePoint3d& p : facets.vertices)
        vertices.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x + offset.x, p.y + offset.y, p.z + offset.z)));
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (std::size_t i = 0; i + 3 < facets.faceList.size() + 1; i += 4) {
        // facets.faceList[i] holds the corner count 3, so the corners start at i + 1 and the next
        // triangle is four entries on.
        const int a = facets.faceList[i + 1], b = facets.faceList[i + 2], c = facets.faceList[i + 3];
        if (a == b || b == c || a == c || vertices[a].IsSame(vertices[b]))
            continue;
        const gp_Pnt pa = BRep_Tool::Pnt(vertices[a]), pb = BRep_Tool::Pnt(vertices[b]), pc = BRep_Tool::Pnt(vertices[c]);
        // Different indices can still mean one place, as at the poles of the sphere, where
        // neighbouring vertices coincide up to rounding. Each pole yields 50 such triangles, so of
        // the sphere's 2,000 this test leaves 1,900 for faces.
        if (pa.Distance(pb) < 1e-9 || pb.Distance(pc) < 1e-9 || pa.Distance(pc) < 1e-9)
            continue;
        BRepBuilderAPI_MakePolygon polygon(vertices[a], vertices[b], vertices[c], true);
        BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
        // A triangle for which no planar face could be made is left out of the shell rather than
        // ending the run.
        if (face.IsDone())
            builder.Add(shell, face.Face());
    }
    return shell;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void exportAgainstOcct(benchmark::State& state, const Facets& facets, int count, const char* name)
{
    // Being static, the setup runs once per process, on the first call and before an entity is
    // created.
    static Install install;
    AcDbDatabase db;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // The previous working database is kept so that it can be put back before the local db is
    // destroyed.
    AcDbDatabase* working = services->workingDatabase();
    services->setWorkingDatabase(&db);
    AcArray<AcDbObjectId> ids;
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    AcDbBlockTableRecord* space = modelSpace(db, AcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        auto* entity = new BenchFacetEntity();
        entity->facets = &facets;
        // Rows of 100 objects, 200 apart both ways: i = 250 lands at (10000, 400). The largest
        // object, the sphere, is 100 across, so neighbours do not touch.
        entity->offset = AcGeVector3d(200.0 * (i % 100), 200.0 * (i / 100), 0);
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        entity->close();
        ids.append(id);
        // The same offset as the entity's, so both writers get the same geometry in the same
        // places.
        builder.Add(compound, occtShell(facets, AcGeVector3d(200.0 * (i % 100), 200.0 * (i / 100), 0)));
    }
    space->close();
    const fs::path ours = fs::temp_directory_path() / (std::string(name) + "_ours.stp");
    const fs::path theirs = fs::temp_directory_path() / (std::string(name) + "_occt.stp");
    double oursMs = 0, occtMs = 0;
    for (auto _ : state) {
        // The benchmark's own time covers both exports together; these separate clocks are what
        // tells them apart. With more than one iteration the counters would show the last one.
        auto start = std::chrono::steady_clock::now();
        StpMaker maker;
        // The wrapper's maker pointer is set for the duration of the export and cleared
        // afterwards, because the maker is local to the iteration and the pointer would otherwise
        // dangle.
        StpGiWrapper::setStpMakerPtr(&maker);
        // createStpFile takes no path, so the target is queued for the file dialog before the
        // call.
        qenmfc::pushFileDialogPath(CString(ours.wstring().c_str()));
        maker.createStpFile(ids);
        StpGiWrapper::setStpMakerPtr(nullptr);
        oursMs = msSince(start);

        start = std::chrono::steady_clock::now();
        STEPControl_Writer writer;
        writer.Transfer(compound, STEPControl_AsIs);
        if (writer.Write(theirs.c_str()) != IFSelect_RetDone)
            state.SkipWithError("OpenCASCADE did not write its file");
        occtMs = msSince(start);
    }
    services->setWorkingDatabase(working);
    if (!fs::exists(ours))
        state.SkipWithError("the export wrote no file");
    state.counters["ours_ms"] = oursMs;
    state.counters["occt_ms"] = occtMs;
    state.counters["ratio"] = occtMs > 0 ? oursMs / occtMs : 0;
    state.counters["fwrite_ratio"] = qenbench::ratioToFwrite(oursMs, qenbench::fwriteMilliseconds(ours));
    // file_size throws for a missing file, and SkipWithError above does not leave the function,
    // hence the check.
    state.counters["ours_MB"] = fs::exists(ours) ? static_cast<double>(fs::file_size(ours)) / 1e6 : 0;
    state.counters["occt_MB"] = fs::exists(theirs) ? static_cast<double>(fs::file_size(theirs)) / 1e6 : 0;
    fs::remove(ours);
    fs::remove(theirs);
}

void BM_StpExportBoxes(benchmark::State& state)
{
    // The benchmark library may call this function more than once; a static builds the triangles
    // just once and keeps them alive for the entities pointing at them.
    static const Facets facets = boxFacets();
    exportAgainstOcct(state, facets, static_cast<int>(state.range(0)), "qen_bench_boxes");
}
BENCHMARK(BM_StpExportBoxes)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StpExportSpheres(benchmark::State& state)
{
    static const Facets facets = sphereFacets();
    exportAgainstOcct(state, facets, static_cast<int>(state.range(0)), "qen_bench_spheres");
}
BENCHMARK(BM_StpExportSpheres)->Arg(1'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// gzip at its default level packing the JSON inside the archive, in milliseconds (the JSON
// unpacked beforehand); -1 when the archive cannot be read.
double gzipDefaultMilliseconds(const fs::path& archive)
{
    std::string json;
    gzFile in = gzopen(archive.c_str(), "rb");
    if (in == nullptr)
        return -1;
    char buffer[1 << 16];
    // gzread returns 0 at the end of the data and a negative number on an error, and either ends
    // the loop.
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
        json.append(buffer, static_cast<std::size_t>(n));
    gzclose(in);
    const fs::path packed = archive.string() + ".default.gz";
    const auto start = std::chrono::steady_clock::now();
    gzFile out = gzopen(packed.c_str(), "wb");
    if (out == nullptr)
        return -1;
    // gzwrite takes an unsigned length and returns an int, so the comparison holds for JSON below
    // 2 GiB.
    const bool ok = gzwrite(out, json.data(), static_cast<unsigned>(json.size())) == static_cast<int>(json.size());
    // Closing writes out what zlib still buffers, so it belongs inside the measured time and its
    // result counts towards success.
    const bool closed = gzclose(out) == Z_OK;
    const double ms = msSince(start);
    fs::remove(packed);
    return ok && closed ? ms : -1;
}

void BM_ThreeJsExportSegments(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const fs::path drawing = fs::temp_directory_path() / "qen_bench_segments.dwg";
    {
        // The inner scope destroys the database before the export reads the saved drawing.
        AcDbDatabase db;
        AcDbBlockTableRecord* space = modelSpace(db, AcDb::kForWrite);
        for (int i = 0; i < count; ++i) {
            // Rows of 300 segments on a grid of 10: i = 301 runs from (10, 10, 0) to (18, 13, 1),
            // which stays within its own cell.
            auto* line = new AcDbLine(AcGePoint3d(10.0 * (i % 300), 10.0 * (i / 300), 0),
                                      AcGePoint3d(10.0 * (i % 300) + 8, 10.0 * (i / 300) + 3, 1));
            space->appendAcDbEntity(line);
            line->close();
        }
        space->close();
        db.saveAs(drawing.wstring().c_str());
    }
    const fs::path json = fs::temp_directory_path() / "qen_bench_segments.json";
    // convert gets the .json path, while its result is expected at that path with .gz added.
    const fs::path archive = fs::temp_directory_path() / "qen_bench_segments.json.gz";
    ThreeJsGenerator generator;
    double oursMs = 0;
    for (auto _ : state) {
        // Removing an older archive first keeps it from passing the existence check below when the
        // export writes nothing.
        fs::remove(archive);
        const auto start = std::chrono::steady_clock::now();
        generator.convert(CString(drawing.wstring().c_str()), CString(json.wstring().c_str()));
        oursMs = msSince(start);
    }
    if (!fs::exists(archive))
        state.SkipWithError("no archive written");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["archive_MB"] = fs::exists(archive) ? static_cast<double>(fs::file_size(archive)) / 1e6 : 0;
    // Milliseconds to microseconds, shared among the segments: 250 ms for 100,000 segments give
    // 2.5.
    state.counters["us_per_segment"] = oursMs * 1000.0 / count;
    // Reads the export's own archive, so it has to run before the archive is removed below. A
    // result of -1 shows up in gzip_ms and makes the ratio 0.
    const double gzipMs = gzipDefaultMilliseconds(archive);
    state.counters["ours_ms"] = oursMs;
    state.counters["gzip_ms"] = gzipMs;
    state.counters["ratio"] = gzipMs > 0 ? oursMs / gzipMs : 0;
    fs::remove(archive);
    fs::remove(drawing);
}
BENCHMARK(BM_ThreeJsExportSegments)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

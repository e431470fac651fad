// Reads an IFC file with web-ifc and prints what the export's reader checks compare (the
// format of IfcPlusPlusCounts), then one line per element with geometry:
//   geometry #<id> <triangles>
// Argument: the file. Exit code 0 when the file opened, 1 otherwise.
const fs = require("fs");
const WebIFC = require("web-ifc");

function isGlobalId(g) {
    return typeof g === "string" && /^[0-9A-Za-z_$]{22}$/.test(g);
}

async function main() {
    const api = new WebIFC.IfcAPI();
    await api.Init();
    const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[2])));
    if (model < 0) {
        console.error("web-ifc could not open the file");
        return 1;
    }
    const counts = new Map();
    const guids = new Set();
    let rooted = 0;
    let bad = 0;
    const names = [];
    const ids = api.GetAllLines(model);
    const all = [];
    for (let i = 0; i < ids.size(); ++i)
        all.push(ids.get(i));
    all.sort((a, b) => a - b);
    for (const id of all) {
        const line = api.GetLine(model, id);
        const name = api.GetNameFromTypeCode(line.type).toUpperCase();
        counts.set(name, (counts.get(name) || 0) + 1);
        if (line.GlobalId === undefined)
            continue;
        ++rooted;
        const g = line.GlobalId && line.GlobalId.value;
        guids.add(g);
        if (!isGlobalId(g))
            ++bad;
        if (line.Name && line.Name.value !== undefined && line.Name.value !== null)
            names.push(`name #${id} ${line.Name.value}`);
    }
    const out = [`entities ${all.length}`];
    for (const key of [...counts.keys()].sort())
        out.push(`entity ${key} ${counts.get(key)}`);
    out.push(`guids ${rooted} unique ${guids.size} bad ${bad}`);
    out.push(...names);
    const geometry = new Map();
    api.StreamAllMeshes(model, (mesh) => {
        let triangles = 0;
        for (let i = 0; i < mesh.geometries.size(); ++i) {
            const placed = mesh.geometries.get(i);
            const g = api.GetGeometry(model, placed.geometryExpressID);
            triangles += g.GetIndexDataSize() / 3;
            g.delete();
        }
        geometry.set(mesh.expressID, (geometry.get(mesh.expressID) || 0) + triangles);
    });
    for (const id of [...geometry.keys()].sort((a, b) => a - b))
        out.push(`geometry #${id} ${geometry.get(id)}`);
    console.log(out.join("\n"));
    api.CloseModel(model);
    return 0;
}

main().then((code) => process.exit(code), (error) => {
    console.error(error);
    process.exit(1);
});

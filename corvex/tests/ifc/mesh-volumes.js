// Reads an IFC file with web-ifc and prints, per product with geometry, the volume its placed
// triangle meshes enclose (in web-ifc's units, cubic metres):
//   volume #<id> <volume>
// Argument: the file. Exit code 0 when the file opened, 1 otherwise.
const fs = require("fs");
const WebIFC = require("web-ifc");

function apply(m, x, y, z) {
    return [m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]];
}

async function main() {
    const api = new WebIFC.IfcAPI();
    await api.Init();
    const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[2])));
    if (model < 0) {
        console.error("web-ifc could not open the file");
        return 1;
    }
    const volumes = new Map();
    api.StreamAllMeshes(model, (mesh) => {
        let volume = 0;
        for (let i = 0; i < mesh.geometries.size(); ++i) {
            const placed = mesh.geometries.get(i);
            const g = api.GetGeometry(model, placed.geometryExpressID);
            const v = api.GetVertexArray(g.GetVertexData(), g.GetVertexDataSize());
            const idx = api.GetIndexArray(g.GetIndexData(), g.GetIndexDataSize());
            const m = placed.flatTransformation;
            const p = (k) => apply(m, v[6 * k], v[6 * k + 1], v[6 * k + 2]);
            for (let t = 0; t + 2 < idx.length; t += 3) {
                const a = p(idx[t]), b = p(idx[t + 1]), c = p(idx[t + 2]);
                volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                           a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
            }
            g.delete();
        }
        volumes.set(mesh.expressID, (volumes.get(mesh.expressID) || 0) + volume);
    });
    const out = [];
    for (const id of [...volumes.keys()].sort((a, b) => a - b))
        out.push(`volume #${id} ${Math.abs(volumes.get(id))}`);
    console.log(out.join("\n"));
    api.CloseModel(model);
    return 0;
}

main().then((code) => process.exit(code), (error) => {
    console.error(error);
    process.exit(1);
});

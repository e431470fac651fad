// Reads an IFC file with web-ifc and prints, for each entity the reader's outside checks
// compare, its number of instances (GetLineIDsWithType) and each instance's name:
//   count IFCWALL <n>
//   name #<id> <name as UTF-8>
// Argument: the file. Exit code 0 when the file opened, 1 otherwise.
const fs = require("fs");
const WebIFC = require("web-ifc");

const kTypes = ["IFCWALL", "IFCWALLSTANDARDCASE", "IFCSLAB", "IFCDOOR", "IFCOPENINGELEMENT", "IFCSPACE",
                "IFCBUILDINGSTOREY", "IFCMATERIAL"];

async function main() {
    const api = new WebIFC.IfcAPI();
    await api.Init();
    const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[2])));
    if (model < 0)
        return 1;
    const out = [];
    for (const type of kTypes) {
        const ids = api.GetLineIDsWithType(model, WebIFC[type]);
        out.push(`count ${type} ${ids.size()}`);
        for (let i = 0; i < ids.size(); ++i) {
            const line = api.GetLine(model, ids.get(i));
            if (line.Name && line.Name.value !== undefined && line.Name.value !== null)
                out.push(`name #${ids.get(i)} ${line.Name.value}`);
        }
    }
    console.log(out.join("\n"));
    api.CloseModel(model);
    return 0;
}

main().then((code) => process.exit(code), (error) => {
    console.error(error);
    process.exit(1);
});

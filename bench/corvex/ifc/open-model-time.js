// Times web-ifc's OpenModel of a file (the IFC reader benchmark compares with it) and prints
//   open <milliseconds> lines <count>
// Argument: the file.
const fs = require("fs");
const WebIFC = require("web-ifc");

async function main() {
    const api = new WebIFC.IfcAPI();
    await api.Init();
    const data = new Uint8Array(fs.readFileSync(process.argv[2]));
    const start = process.hrtime.bigint();
    const model = api.OpenModel(data);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (model < 0)
        return 1;
    console.log(`open ${ms} lines ${api.GetAllLines(model).size()}`);
    api.CloseModel(model);
    return 0;
}

main().then((code) => process.exit(code), (error) => {
    console.error(error);
    process.exit(1);
});

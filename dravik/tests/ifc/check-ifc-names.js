// Checks IFC names against web-ifc's IFC2X3 and IFC4 schemas. Argument: a file of lines
// "entity type predefined" (predefined "-" for none). Prints every name a schema lacks; the exit
// code is the number of names missing.
const fs = require("fs");
const webifc = require("web-ifc");

function findKey(schema, name) {
    const wanted = name.toLowerCase();
    return Object.keys(schema).find((key) => key.toLowerCase() === wanted);
}

let missing = 0;
const lines = fs.readFileSync(process.argv[2], "utf8").split("\n").filter((line) => line.trim() !== "");
for (const schemaName of ["IFC2X3", "IFC4"]) {
    const schema = webifc[schemaName];
    for (const line of lines) {
        const [entity, type, predefined] = line.trim().split(/\s+/);
        for (const name of [entity, type]) {
            if (findKey(schema, name) === undefined) {
                console.log(`${schemaName}: no entity ${name}`);
                ++missing;
            }
        }
        if (predefined === "-")
            continue;
        const enumKey = findKey(schema, type + "Enum");
        const value = predefined.replace(/^\.|\.$/g, "");
        if (enumKey === undefined || !Object.getOwnPropertyNames(schema[enumKey]).includes(value)) {
            console.log(`${schemaName}: ${type}Enum has no ${value}`);
            ++missing;
        }
    }
}
process.exit(missing);

// Parses a three.js JSON model (format 3) with three's JSONLoader and prints what it built:
// "vertices <n>", "faces <n>" (quads become two triangles), "materials <n>".
const fs = require('fs');
const THREE = require('three');

const json = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const parsed = new THREE.JSONLoader().parse(json, '');
console.log('vertices ' + parsed.geometry.vertices.length);
console.log('faces ' + parsed.geometry.faces.length);
console.log('materials ' + (parsed.materials ? parsed.materials.length : 0));

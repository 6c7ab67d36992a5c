// Prints what the npm package mdb-reader reads from an Access file, as JSON:
//   node mdb_dump.mjs <node_modules folder> <file> [table ...]
// {"tables": [names], "data": {table: {"rowCount": n, "columns": [{name, type}], "rows": [{...}]}}}
// Binary values come as hex text, dates as ISO text (UTC), nulls as null.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, file, ...wanted] = process.argv.slice(2);
const entry = path.join(modules, 'mdb-reader', 'lib', 'node', 'index.js');
const { default: MDBReader } = await import(pathToFileURL(entry).href);
const reader = new MDBReader(fs.readFileSync(file));
const tables = reader.getTableNames();
const data = {};
for (const name of wanted.length ? wanted : tables) {
  const table = reader.getTable(name);
  const rows = table.getData().map((row) => {
    const out = {};
    for (const [k, v] of Object.entries(row)) {
      if (v === null || v === undefined) out[k] = null;
      else if (Buffer.isBuffer(v)) out[k] = v.toString('hex');
      else if (v instanceof Date) out[k] = v.toISOString();
      else out[k] = v;
    }
    return out;
  });
  data[name] = {
    rowCount: table.rowCount,
    columns: table.getColumns().map((c) => ({ name: c.name, type: c.type, size: c.size })),
    rows,
  };
}
process.stdout.write(JSON.stringify({ tables, data }));

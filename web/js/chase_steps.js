// The chase step by step, as data (no page nodes): every write in order (the
// passes', then the finishing renaming's), the passes in the order they
// happen with their bounds in that list, and the tableau as it stands after
// the first `position` writes. Columns are taken from the JSON's indices,
// never found by name: names that are not UTF-8 can look alike in it.

function create_chase_steps(json) {
  const writes = [];
  const passes = [];
  const add_finish = () => {
    passes.push({ label: "Finish by renaming", start: writes.length, count: json.finish.length });
    for (const write of json.finish) writes.push({ ...write, pass: 0 });
  };
  // The renaming comes right after the pass that repeated an earlier one; the
  // passes after it (which write nothing) follow it.
  json.passes.forEach((pass, i) => {
    if (json.repeat && i === json.repeat.pass) add_finish();
    passes.push({ label: `Pass ${i + 1}`, start: writes.length, count: pass.writes.length });
    for (const write of pass.writes) writes.push({ ...write, pass: i + 1 });
  });
  if (json.repeat && json.repeat.pass >= json.passes.length) add_finish();
  return {
    json,
    writes,
    // pass 0 is the finish.
    passes,
    // It opens on the initial tableau.
    cells: json.initial.map((row) => row.slice()),
    position: 0,
    // Explanations of the same shape draw the same table.
    shape: JSON.stringify([json.attributes, json.schemas]),
  };
}

// Applies or takes back writes until `target` (kept within bounds) of them
// are applied; calls written(row, column, symbol) for every cell changed.
function move_steps(steps, target, written) {
  const { writes, cells } = steps;
  target = Math.max(0, Math.min(writes.length, target));
  while (steps.position < target) {
    const write = writes[steps.position++];
    cells[write.row][write.column] = write.to;
    written(write.row, write.column, write.to);
  }
  while (steps.position > target) {
    const write = writes[--steps.position];
    cells[write.row][write.column] = write.from;
    written(write.row, write.column, write.from);
  }
  return target;
}

// The position that shows pass `index`: its first write, or its start when
// it writes nothing; -1 is the initial tableau.
function pass_position(steps, index) {
  if (index < 0) return 0;
  const pass = steps.passes[index];
  return pass.count > 0 ? pass.start + 1 : pass.start;
}

// The pass of the write shown at `position`, -1 at the initial tableau.
function pass_of_position(steps, position) {
  if (position === 0) return -1;
  let found = -1;
  steps.passes.forEach((pass, i) => {
    if (pass.start < position && position <= pass.start + pass.count) found = i;
  });
  return found;
}

// The rows agreeing with the write's source row on its dependency's left
// side, as the explanation names them, or else as the tableau shows them (a
// write changes no left column).
function write_group(steps, write) {
  const { json, cells } = steps;
  const group = json.groups && write.group !== undefined ? json.groups[write.group] : null;
  if (group) return group;
  const v = write.because[1];
  const left = json.dependencies[write.dependency].left_columns;
  const rows = [];
  cells.forEach((row, r) => {
    if (left.every((c) => row[c] === cells[v][c])) rows.push(r);
  });
  return rows;
}

// The chase step by step, as data (no page nodes). The worker keeps the
// explanation (kept_explanation.js); this model holds its summary (the
// passes in the order they happen with their bounds among all writes, the
// renaming's cycles, the proof's writes) and one window of writes with the
// tableau as it stands after the first `position` writes. A position outside
// the window needs the window that holds it, asked of the worker. Columns
// are taken from the JSON's indices, never found by name: names that are
// not UTF-8 can look alike in it.

function create_chase_steps(summary) {
  const { window } = summary;
  return {
    json: summary,
    // pass 0 is the finish.
    passes: summary.passes,
    write_count: summary.write_count,
    window,
    // It opens on the initial tableau.
    cells: window.cells,
    position: window.start,
    // Explanations of the same shape draw the same table.
    shape: JSON.stringify([summary.attributes, summary.schemas]),
  };
}

function clamp_position(steps, target) {
  return Math.max(0, Math.min(steps.write_count, target));
}

// Whether the window holds position `target`.
function holds_position(steps, target) {
  const { start, writes } = steps.window;
  return start <= target && target <= start + writes.length &&
    start <= steps.position && steps.position <= start + writes.length;
}

// Write `index` (among all writes), within the window.
function write_at(steps, index) {
  return steps.window.writes[index - steps.window.start];
}

// Takes the worker's window: the tableau at its start; calls written(row,
// column, symbol) for every cell that differs from the one shown.
function take_window(steps, window, written) {
  window.cells.forEach((row, r) => row.forEach((cell, c) => {
    if (steps.cells[r][c] !== cell) written(r, c, cell);
  }));
  steps.window = window;
  steps.cells = window.cells;
  steps.position = window.start;
}

// Applies or takes back writes until `target` (kept within bounds, held by
// the window) of them are applied; calls written(row, column, symbol) for
// every cell changed.
function move_steps(steps, target, written) {
  const { cells } = steps;
  target = clamp_position(steps, target);
  while (steps.position < target) {
    const write = write_at(steps, steps.position++);
    cells[write.row][write.column] = write.to;
    written(write.row, write.column, write.to);
  }
  while (steps.position > target) {
    const write = write_at(steps, --steps.position);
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
  if (write.group_rows) return write.group_rows;
  // An added row's cells: the rows it joins.
  if (write.added) return write.because;
  const v = write.because[1];
  const left = json.dependencies[write.dependency].left_columns;
  const rows = [];
  cells.forEach((row, r) => {
    if (left.every((c) => row[c] === cells[v][c])) rows.push(r);
  });
  return rows;
}

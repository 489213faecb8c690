// Runs in the worker: the explanation kept there, and the parts of it that
// the page asks for. The JSON of a long chase runs to a hundred megabytes;
// parsed and walked here, it never holds up the page, which gets a summary
// (the input's names, the verdict, the pass menu's entries, the proof, the
// counterexample) and, as it steps, a window of writes with the tableau at
// the window's start.

// Writes in one window; windows start at a multiple of it.
const window_writes = 1024;
// The proof's writes sent with the summary; a longer proof is cut there.
const proof_writes_sent = 1000;
// The writes of the repeated pass named in the renaming's note.
const cycle_writes_named = 4;

// A write as the page shows it: `pass` 0 for the finishing renaming, and
// the rows of its group when the explanation names them.
function page_write(json, write, pass) {
  const shown = {
    step: write.step, dependency: write.dependency, row: write.row, column: write.column,
    from: write.from, to: write.to, because: write.because, pass,
  };
  if (write.added) shown.added = true;
  if (json.groups && write.group !== undefined) shown.group_rows = json.groups[write.group];
  return shown;
}

// The chase with added rows (an input with MVDs or JDs): its steps in order,
// an added row as the writes of its cells into a row empty until then, so
// that the tableau grows by a row at that step; the proof's steps become the
// indices of their writes.
function keep_added_rows(kept) {
  const { json, writes } = kept;
  const events = [];
  for (const write of json.finish) events.push(write);
  for (const added of json.added) {
    added.cells.forEach((cell, column) => events.push({
      step: added.step, dependency: added.dependency, row: added.row, column,
      from: "", to: cell, because: added.from, added: true,
    }));
  }
  // Stable: the writes of one step keep their order.
  events.sort((x, y) => x.step - y.step);
  for (const write of events) writes.push([write, 1]);
  kept.passes.push({ label: "Chase with added rows", start: 0, count: writes.length });
  const width = json.attributes.length;
  kept.cells = json.initial.map((row) => row.slice());
  for (let r = json.initial.length; r < json.final.length; r++) kept.cells.push(Array(width).fill(""));
  const proof_steps = new Set(json.proof || []);
  kept.proof_indices = [];
  writes.forEach(([write], i) => { if (proof_steps.has(write.step)) kept.proof_indices.push(i); });
  return kept;
}

// The explanation of request `id` (a refusal is kept as it is).
function keep_explanation(id, json) {
  const kept = { id, json, writes: [], passes: [], cells: null, position: 0 };
  if (json.fault) return kept;
  if (json.added) return keep_added_rows(kept);
  const { writes, passes } = kept;
  const add_finish = () => {
    passes.push({ label: "Finish by renaming", start: writes.length, count: json.finish.length });
    for (const write of json.finish) writes.push([write, 0]);
  };
  // The renaming comes right after the pass that repeated an earlier one; the
  // passes after it (which write nothing) follow it.
  json.passes.forEach((pass, i) => {
    if (json.repeat && i === json.repeat.pass) add_finish();
    passes.push({ label: `Pass ${i + 1}`, start: writes.length, count: pass.writes.length });
    for (const write of pass.writes) writes.push([write, i + 1]);
  });
  if (json.repeat && json.repeat.pass >= json.passes.length) add_finish();
  kept.cells = json.initial.map((row) => row.slice());
  return kept;
}

// The tableau after the first `target` writes.
function move_kept(kept, target) {
  const { writes, cells } = kept;
  while (kept.position < target) {
    const [write] = writes[kept.position++];
    cells[write.row][write.column] = write.to;
  }
  while (kept.position > target) {
    const [write] = writes[--kept.position];
    cells[write.row][write.column] = write.from;
  }
}

// The writes that hold position `position`, and the tableau at the first.
function window_at(kept, position) {
  const count = kept.writes.length;
  const at = Math.max(0, Math.min(count, position));
  const start = at - (at % window_writes);
  move_kept(kept, start);
  const writes = kept.writes.slice(start, Math.min(count, start + window_writes))
    .map(([write, pass]) => page_write(kept.json, write, pass));
  return { start, writes, cells: kept.cells.map((row) => row.slice()) };
}

// For each column the renaming writes, the writes of the repeated pass in
// that column: the first few and how many.
function cycles_of(kept) {
  const { json, writes } = kept;
  const cycles = {};
  if (!json.repeat) return cycles;
  for (const write of json.finish) cycles[write.column] = { named: [], count: 0 };
  const repeated = json.passes[json.repeat.pass - 1];
  for (const write of repeated ? repeated.writes : []) {
    const cycle = cycles[write.column];
    if (!cycle) continue;
    if (cycle.named.length < cycle_writes_named) cycle.named.push(page_write(json, write, json.repeat.pass));
    cycle.count++;
  }
  return cycles;
}

// What the page holds of the explanation: its JSON less the passes, the
// tableaux and the groups; the pass menu's entries; the first window.
function explanation_summary(kept) {
  const { json } = kept;
  if (json.fault) return json;
  const summary = Object.assign({}, json);
  for (const heavy of ["initial", "passes", "finish", "final", "groups"]) delete summary[heavy];
  summary.request = kept.id;
  summary.pass_count = json.added ? 1 : json.passes.length;
  summary.passes = kept.passes;
  summary.write_count = kept.writes.length;
  // A lossy verdict has no proof; the chase with added rows names steps.
  const proof = kept.proof_indices || json.proof || [];
  summary.proof_count = proof.length;
  summary.proof = proof.slice(0, proof_writes_sent);
  summary.proof_writes = summary.proof.map((index) => {
    const [write, pass] = kept.writes[index];
    return page_write(json, write, pass);
  });
  summary.cycles = cycles_of(kept);
  summary.window = window_at(kept, 0);
  return summary;
}

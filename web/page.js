// The page: an editor for the input, the verdict, and the chase step by
// step. The project's C++ code, compiled to WebAssembly, does all the work
// in a worker; this script only shows the explanation it gives.

// Tableaux with more cells get the verdict only.
const tableau_cell_limit = 20000;
// Counterexamples with more cells are drawn when asked for.
const counterexample_cells_shown = 400;
// Longest share link made, in characters.
const link_limit = 32000;
// Height of an editor line in pixels, as style.css sets it.
const editor_line_height = 20;
const editor_padding_top = 8;

const element = (id) => document.getElementById(id);
const editor = element("input");
const gutter = element("gutter");
const fault_band = element("fault-band");
const verdict_element = element("verdict");
const fault_box = element("fault-box");
const fault_element = element("input-fault");
const status_element = element("status");
const details_element = element("verdict-details");
const chase_section = element("chase-section");
const step_info = element("step-info");
const chase_note = element("chase-note");
const tableau_element = element("tableau");
const pass_select = element("pass-select");
const position_element = element("position");
const download_button = element("download");

// ---- The input's bytes ----------------------------------------------------
// The editor holds text. A file or link loaded as bytes is used as those very
// bytes while the text stays as loaded (CR LF, a lone CR, bytes that are not
// UTF-8); once edited, the text is UTF-8 with the line ends the loaded input
// used throughout (CR LF or LF).
let loaded = null;
let line_end = "\n";

function uses_crlf(bytes) {
  let lf = 0;
  let crlf = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] === 10) {
      lf++;
      if (i > 0 && bytes[i - 1] === 13) crlf++;
    }
  }
  return lf > 0 && crlf === lf;
}

function load_bytes(bytes) {
  editor.value = new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes);
  loaded = { bytes, text: editor.value };
  line_end = uses_crlf(bytes) ? "\r\n" : "\n";
  input_changed();
}

function input_bytes() {
  if (loaded && editor.value === loaded.text) return loaded.bytes;
  const text = line_end === "\n" ? editor.value : editor.value.replace(/\n/g, line_end);
  return new TextEncoder().encode(text);
}

// ---- base64url (RFC 4648, section 5) ----------------------------------------
function base64url_encode(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function base64url_decode(text) {
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text)) return null;
  let base64 = text.replace(/=+$/, "").replace(/-/g, "+").replace(/_/g, "/");
  if (base64.length % 4 === 1) return null;
  while (base64.length % 4) base64 += "=";
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// ---- The worker -----------------------------------------------------------
const worker_url = URL.createObjectURL(
  new Blob([element("worker-source").textContent], { type: "text/javascript" }));
let worker = null;
let worker_busy = false;
let request_id = 0;
let request_started = 0;
let request_empty = true;
let progress_timer = 0;
let output_bytes = null;
// Whether the latest input's verdict (or fault) is on the page.
let verdict_shown = false;

function start_worker() {
  worker = new Worker(worker_url);
  worker.onmessage = (event) => on_answer(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    on_answer({ id: request_id, kind: "error", message: event.message || "the worker stopped" });
  };
}

function compute(bytes) {
  request_id++;
  // A newer input cancels the computation of an older one.
  if (worker && worker_busy) {
    worker.terminate();
    worker = null;
  }
  if (!worker) start_worker();
  worker_busy = true;
  request_started = performance.now();
  request_empty = bytes.length === 0;
  // For tests: the latest computation and the latest one answered.
  document.body.dataset.request = request_id;
  const copy = bytes.slice();
  worker.postMessage({ id: request_id, bytes: copy, cell_limit: tableau_cell_limit }, [copy.buffer]);
}

function on_answer(answer) {
  if (answer.id !== request_id) return;
  if (answer.kind !== "run") {
    clearInterval(progress_timer);
    status_element.textContent = "";
  }
  if (answer.kind === "run") {
    output_bytes = answer.output;
    download_button.disabled = false;
    if (answer.verdict >= 0 && !request_empty && !verdict_shown) show_verdict(answer.verdict === 1);
  } else if (answer.kind === "error") {
    // The module may be broken after a failure: start afresh next time.
    if (worker) worker.terminate();
    worker = null;
    clear_verdict("No result");
    status_element.textContent = "The computation failed: " + answer.message;
    hide_explanation();
  } else if (answer.kind === "too_large") {
    hide_explanation();
    status_element.textContent =
      `The tableau has ${answer.cells.toLocaleString("en")} cells: too large to show ` +
      "step by step. The verdict is that of the whole chase.";
  } else if (request_empty) {
    clear_verdict("Type an input or choose an example.");
    hide_explanation();
  } else {
    show_answer(JSON.parse(answer.json));
  }
  if (answer.last || answer.kind === "error") {
    worker_busy = false;
    document.body.dataset.answered = request_id;
  }
}

// ---- Input changes ----------------------------------------------------------
function input_changed() {
  compute(input_bytes());
  output_bytes = null;
  verdict_shown = false;
  download_button.disabled = true;
  // The verdict of the older input stays in sight, dimmed and unmarked,
  // until the new one comes: no flicker while typing.
  verdict_element.removeAttribute("data-lossless");
  verdict_element.classList.add("pending");
  update_gutter();
  hide_fault();
  element("share-box").hidden = true;
  clearInterval(progress_timer);
  progress_timer = setInterval(() => {
    const seconds = (performance.now() - request_started) / 1000;
    if (seconds >= 0.3) {
      if (!verdict_shown) {
        clear_verdict("Checking…");
        verdict_element.classList.add("pending");
      }
      status_element.textContent =
        `Working… ${seconds.toFixed(1)} s. Editing the input cancels this run.`;
    }
  }, 100);
}

let gutter_lines = 0;
function update_gutter() {
  let lines = 1;
  const text = editor.value;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) lines++;
  if (lines !== gutter_lines) {
    gutter_lines = lines;
    const numbers = new Array(lines);
    for (let i = 0; i < lines; i++) numbers[i] = i + 1;
    gutter.textContent = numbers.join("\n");
  }
  sync_scroll();
}

let fault_line = 0;
function sync_scroll() {
  gutter.scrollTop = editor.scrollTop;
  if (fault_line > 0) {
    fault_band.style.top =
      `${editor_padding_top + (fault_line - 1) * editor_line_height - editor.scrollTop}px`;
  }
}

// ---- Verdict and fault ---------------------------------------------------------
function clear_verdict(text) {
  verdict_element.removeAttribute("data-lossless");
  verdict_element.className = "";
  verdict_element.textContent = text;
}

function show_verdict(lossless) {
  verdict_element.className = lossless ? "lossless" : "lossy";
  verdict_element.textContent = lossless
    ? "Lossless: the join of the schemas gives back the relation."
    : "Not lossless: the join of the schemas can add tuples.";
  verdict_element.setAttribute("data-lossless", lossless ? "true" : "false");
  verdict_shown = true;
}

function hide_fault() {
  fault_box.hidden = true;
  fault_element.textContent = "";
  fault_band.hidden = true;
  fault_line = 0;
}

function show_fault(fault) {
  clear_verdict("No verdict: the input has a fault.");
  verdict_element.className = "faulty";
  fault_element.textContent = (fault.line > 0 ? `Line ${fault.line}: ` : "") + fault.message;
  fault_box.hidden = false;
  verdict_shown = true;
  element("show-fault-line").hidden = !(fault.line > 0);
  fault_line = fault.line;
  fault_band.hidden = !(fault.line > 0);
  sync_scroll();
}

function select_line(line) {
  const text = editor.value;
  let start = 0;
  for (let i = 1; i < line && start !== -1; i++) {
    start = text.indexOf("\n", start);
    if (start !== -1) start++;
  }
  if (start === -1) start = text.length;
  let end = text.indexOf("\n", start);
  if (end === -1) end = text.length;
  editor.focus();
  editor.setSelectionRange(start, end);
  editor.scrollTop = Math.max(0, (line - 3) * editor_line_height);
  sync_scroll();
}

// ---- Names and symbols ------------------------------------------------------------
function name_node(name) {
  const span = document.createElement("span");
  span.className = "name";
  if (name === "") {
    span.classList.add("empty");
    span.textContent = "(empty)";
    span.title = "the empty name";
  } else {
    span.textContent = name;
  }
  return span;
}

function names_node(names, separator = ", ") {
  const span = document.createElement("span");
  names.forEach((name, i) => {
    if (i > 0) span.append(separator);
    span.append(name_node(name));
  });
  return span;
}

function dependency_node(dependency) {
  const span = document.createElement("span");
  span.className = "dependency";
  span.append(names_node(dependency.left, ","), " → ", names_node(dependency.right, ","));
  return span;
}

// "b" + row + column, the symbol that row started with in that column, as b
// with the row and column below; "a" and anything else as it is.
function symbol_parts(cell, column) {
  const suffix = String(column);
  const match = /^b([0-9]+)$/.exec(cell);
  if (match && match[1].length > suffix.length && match[1].endsWith(suffix)) {
    const sub = document.createElement("sub");
    sub.textContent = `${match[1].slice(0, -suffix.length)},${suffix}`;
    return ["b", sub];
  }
  return [cell];
}

function symbol_node(cell, column) {
  const span = document.createElement("span");
  span.className = "symbol";
  span.append(...symbol_parts(cell, column));
  return span;
}

function row_label(row) {
  const label = document.createElement("span");
  label.append(`${row}: `, names_node(explanation.json.schemas[row], ","));
  return label;
}

// ---- The explanation -------------------------------------------------------------------
// explanation: the JSON, every write in order (passes, then the finish), the
// passes' bounds in that list, the tableau as it stands at `position` (the
// number of writes applied) and its table cells.
let explanation = null;

function hide_explanation() {
  explanation = null;
  chase_section.hidden = true;
  details_element.replaceChildren();
}

function show_answer(json) {
  if (json.fault) {
    show_fault(json.fault);
    hide_explanation();
    return;
  }
  show_verdict(json.lossless);
  const writes = [];
  const passes = [];
  json.passes.forEach((pass, i) => {
    passes.push({ label: `Pass ${i + 1}`, start: writes.length, count: pass.writes.length });
    for (const write of pass.writes) writes.push({ ...write, pass: i + 1 });
  });
  if (json.finish.length > 0) {
    passes.push({ label: "Finish by renaming", start: writes.length, count: json.finish.length });
    for (const write of json.finish) writes.push({ ...write, pass: 0 });
  }
  const columns = new Map(json.attributes.map((name, i) => [name, i]));
  const earlier = explanation;
  explanation = {
    json,
    writes,
    passes,
    columns,
    left_columns: json.dependencies.map((d) => d.left.map((name) => columns.get(name))),
    // The page opens on the final tableau.
    cells: json.final.map((row) => row.slice()),
    position: writes.length,
    marked: [],
    shape: JSON.stringify([json.attributes, json.schemas]),
  };
  if (earlier && earlier.shape === explanation.shape && earlier.tds) {
    // Same schemas as before, as while typing dependencies: keep the table
    // and rewrite only the cells that differ.
    for (const [node, name] of earlier.marked) node.classList.remove(name);
    Object.assign(explanation, { headers: earlier.headers, rows: earlier.rows, tds: earlier.tds });
    explanation.cells.forEach((row, r) => row.forEach((cell, c) => show_cell(r, c, cell)));
  } else {
    build_table();
  }
  build_pass_select();
  show_details();
  chase_section.hidden = false;
  go_to(writes.length);
}

function build_table() {
  const { json } = explanation;
  const head = document.createElement("thead");
  const head_row = head.insertRow();
  const corner = document.createElement("th");
  corner.textContent = "row: schema";
  corner.scope = "col";
  head_row.append(corner);
  explanation.headers = json.attributes.map((name) => {
    const th = document.createElement("th");
    th.scope = "col";
    th.append(name_node(name));
    head_row.append(th);
    return th;
  });
  const body = document.createElement("tbody");
  explanation.rows = [];
  explanation.tds = explanation.cells.map((row, r) => {
    const tr = body.insertRow();
    explanation.rows.push(tr);
    const th = document.createElement("th");
    th.scope = "row";
    th.append(row_label(r));
    tr.append(th);
    return row.map((cell, c) => {
      const td = tr.insertCell();
      td.dataset.symbol = cell;
      td.append(...symbol_parts(cell, c));
      return td;
    });
  });
  tableau_element.replaceChildren(head, body);
}

function show_cell(row, column, cell) {
  const td = explanation.tds[row][column];
  if (td.dataset.symbol === cell) return;
  td.dataset.symbol = cell;
  td.replaceChildren(...symbol_parts(cell, column));
}

function build_pass_select() {
  const options = [new Option("Initial tableau", "-1")];
  explanation.passes.forEach((pass, i) => {
    const what = pass.count === 0 ? "changes nothing" : `${pass.count} write${pass.count === 1 ? "" : "s"}`;
    options.push(new Option(`${pass.label} (${what})`, String(i)));
  });
  pass_select.replaceChildren(...options);
}

function pass_position(index) {
  if (index < 0) return 0;
  const pass = explanation.passes[index];
  return pass.count > 0 ? pass.start + 1 : pass.start;
}

function pass_of_position(position) {
  if (position === 0) return -1;
  const { passes } = explanation;
  let found = -1;
  passes.forEach((pass, i) => {
    if (pass.start < position && position <= pass.start + pass.count) found = i;
  });
  return found;
}

function set_cell(row, column, cell) {
  explanation.cells[row][column] = cell;
  show_cell(row, column, cell);
}

function go_to(target, pass_index) {
  if (!explanation) return;
  const { writes } = explanation;
  target = Math.max(0, Math.min(writes.length, target));
  while (explanation.position < target) {
    const write = writes[explanation.position++];
    set_cell(write.row, write.column, write.to);
  }
  while (explanation.position > target) {
    const write = writes[--explanation.position];
    set_cell(write.row, write.column, write.from);
  }
  pass_select.value = String(pass_index === undefined ? pass_of_position(target) : pass_index);
  mark_step();
}

function mark(node, name) {
  node.classList.add(name);
  explanation.marked.push([node, name]);
}

function mark_step() {
  const { json, writes, position, cells } = explanation;
  for (const [node, name] of explanation.marked) node.classList.remove(name);
  explanation.marked = [];
  position_element.textContent = `Write ${position} of ${writes.length}`;
  element("first").disabled = element("back").disabled = position === 0;
  element("forward").disabled = element("last").disabled = position === writes.length;
  step_info.replaceChildren();
  for (const name of ["write", "step", "dependency", "row", "column", "from", "to"]) {
    delete step_info.dataset[name];
  }
  if (position === 0) {
    step_info.append("The initial tableau: row i holds a in the columns of schema i ",
      "and b with subscripts i and the column elsewhere.");
  } else {
    const write = writes[position - 1];
    Object.assign(step_info.dataset, {
      write: position - 1, step: write.step, dependency: write.dependency,
      row: write.row, column: write.column, from: write.from, to: write.to,
    });
    const dependency = json.dependencies[write.dependency];
    const [u, v] = write.because;
    const left = explanation.left_columns[write.dependency];
    // The rows agreeing with v on the left side, as the explanation names
    // them, or else as the tableau shows them (a step writes no left column).
    let group = json.groups && write.group !== undefined ? json.groups[write.group] : null;
    if (!group) {
      group = [];
      cells.forEach((row, r) => {
        if (left.every((c) => row[c] === cells[v][c])) group.push(r);
      });
    }
    for (const r of group) mark(explanation.rows[r], "group");
    for (const c of left) mark(explanation.headers[c], "left-column");
    mark(explanation.headers[write.column], "right-column");
    mark(explanation.tds[v][write.column], "source");
    mark(explanation.tds[write.row][write.column], "written");

    const heading = document.createElement("p");
    heading.className = "step-heading";
    const where = write.pass > 0 ? `Pass ${write.pass}` : "Finish by renaming";
    heading.append(`${where}, step ${write.step}: dependency `, dependency_node(dependency),
      ` (line ${dependency.line})`);
    const agree = document.createElement("p");
    agree.append(group.length > 1 ? `Rows ${group.join(", ")} agree on ` : `Row ${group[0]} alone has its values of `,
      names_node(dependency.left, ","), ".");
    const change = document.createElement("p");
    change.className = "change";
    change.append(`Row ${write.row}, column `, name_node(json.attributes[write.column]), ": ",
      symbol_node(write.from, write.column), " → ", symbol_node(write.to, write.column));
    if (write.pass > 0) {
      change.append(`, the symbol of row ${v}` + (write.to === "a" ? " (the first row with a)." : " (the group's first row)."));
    } else {
      change.append(`: rows ${u} and ${v} agree on the left side, so their symbols `,
        symbol_node(write.from, write.column), " and ", symbol_node(write.to, write.column),
        " are made one everywhere in the column.");
    }
    step_info.append(heading, agree, change);
  }
  chase_note.textContent = "";
  if (position === writes.length) {
    const notes = [];
    if (json.repeat) {
      notes.push(`After pass ${json.repeat.pass} the tableau was the same as after pass ` +
        `${json.repeat.same_as_pass}: the passes would never settle, so the chase ` +
        "was finished by renaming symbols.");
    } else {
      notes.push(`Pass ${json.passes.length} changed nothing: the chase is over.`);
    }
    if (json.lossless) {
      notes.push(`Row ${json.all_a_row} is all a.`);
      explanation.rows[json.all_a_row].querySelectorAll("td").forEach((td) => mark(td, "all-a"));
    } else {
      notes.push("No row is all a.");
    }
    chase_note.textContent = notes.join(" ");
  }
}

function write_summary(index) {
  const { json, writes } = explanation;
  const write = writes[index];
  const span = document.createElement("span");
  span.append(write.pass > 0 ? `Pass ${write.pass}: ` : "Renaming: ",
    dependency_node(json.dependencies[write.dependency]),
    `; row ${write.row}, `, name_node(json.attributes[write.column]), ": ",
    symbol_node(write.from, write.column), " → ", symbol_node(write.to, write.column));
  return span;
}

function relation_table(columns, rows, caption) {
  const { json } = explanation;
  const table = document.createElement("table");
  table.className = "relation";
  if (caption) {
    const node = table.createCaption();
    node.append(caption);
  }
  const head_row = table.createTHead().insertRow();
  for (const c of columns) {
    const th = document.createElement("th");
    th.scope = "col";
    th.append(name_node(json.attributes[c]));
    head_row.append(th);
  }
  const body = table.createTBody();
  for (const row of rows) {
    const tr = body.insertRow();
    row.forEach((cell, i) => tr.insertCell().append(symbol_node(cell, columns[i])));
  }
  return table;
}

function counterexample_nodes(example) {
  const { json, columns } = explanation;
  const all_columns = json.attributes.map((_, i) => i);
  const projections = document.createElement("div");
  projections.className = "projections";
  json.schemas.forEach((schema, i) => {
    const schema_columns = schema.map((name) => columns.get(name)).sort((a, b) => a - b);
    const caption = document.createElement("span");
    caption.title = `r projected on schema ${i}`;
    const names = document.createElement("sub");
    names.append(names_node(schema, ","));
    caption.append("π", names, "(r)");
    projections.append(relation_table(schema_columns, example.projections[i], caption));
  });
  const join = document.createElement("p");
  join.textContent = "The natural join of these projections holds the tuple below, " +
    "which r does not hold: joining the schemas adds a tuple.";
  return [relation_table(all_columns, example.relation, "r"), projections, join,
    relation_table(all_columns, [example.tuple], "the added tuple")];
}

function show_details() {
  const { json, writes } = explanation;
  const parts = [];
  if (json.lossless && json.proof.length === 0) {
    const text = document.createElement("p");
    text.append(`Row ${json.all_a_row} (schema `, names_node(json.schemas[json.all_a_row], ","),
      ") is all a from the start: that schema holds every attribute.");
    parts.push(text);
  } else if (json.lossless) {
    const text = document.createElement("p");
    text.append(`Row ${json.all_a_row} (schema `, names_node(json.schemas[json.all_a_row], ","),
      `) became all a. The verdict rests on ${json.proof.length} of the ` +
      `${writes.length} writes; choose one to see it:`);
    const list = document.createElement("ol");
    list.id = "proof";
    for (const index of json.proof) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "link";
      button.dataset.write = index;
      button.append(write_summary(index));
      button.addEventListener("click", () => {
        go_to(index + 1);
        step_info.scrollIntoView({ block: "nearest" });
      });
      const item = document.createElement("li");
      item.append(button);
      list.append(item);
    }
    parts.push(text, list);
  } else if (json.counterexample) {
    const example = json.counterexample;
    const intro = document.createElement("p");
    intro.textContent = "A counterexample: the final tableau read as a relation r " +
      "(each symbol a value) satisfies every dependency.";
    parts.push(intro);
    const cells = example.relation.length * json.attributes.length +
      example.projections.reduce((sum, rows, i) => sum + rows.length * json.schemas[i].length, 0);
    if (cells <= counterexample_cells_shown) {
      parts.push(...counterexample_nodes(example));
    } else {
      // Large: drawn when asked for, so that typing stays quick.
      const more = document.createElement("details");
      const summary = document.createElement("summary");
      summary.textContent = `Show r (${example.relation.length} rows), its ` +
        `${example.projections.length} projections and the added tuple`;
      more.append(summary);
      more.addEventListener("toggle", () => {
        if (more.open && more.childElementCount === 1) more.append(...counterexample_nodes(example));
      });
      parts.push(more);
    }
  }
  details_element.replaceChildren(...parts);
}

// ---- Controls ----------------------------------------------------------------------
function step(by) {
  if (explanation) go_to(explanation.position + by);
}

function jump_pass(by) {
  if (!explanation) return;
  const current = Number(pass_select.value);
  const index = Math.max(-1, Math.min(explanation.passes.length - 1, current + by));
  go_to(pass_position(index), index);
}

element("first").addEventListener("click", () => go_to(0));
element("back").addEventListener("click", () => step(-1));
element("forward").addEventListener("click", () => step(1));
element("last").addEventListener("click", () => explanation && go_to(explanation.writes.length));
pass_select.addEventListener("change", () => {
  const index = Number(pass_select.value);
  go_to(pass_position(index), index);
});

document.addEventListener("keydown", (event) => {
  if (!explanation || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement ||
      target instanceof HTMLSelectElement) return;
  const actions = {
    ArrowRight: () => step(1),
    ArrowLeft: () => step(-1),
    Home: () => go_to(0),
    End: () => go_to(explanation.writes.length),
    PageDown: () => jump_pass(1),
    PageUp: () => jump_pass(-1),
  };
  if (actions[event.key]) {
    event.preventDefault();
    actions[event.key]();
  }
});

editor.addEventListener("input", input_changed);
editor.addEventListener("scroll", sync_scroll);
element("show-fault-line").addEventListener("click", () => select_line(fault_line));

element("example").addEventListener("change", (event) => {
  const option = event.target.selectedOptions[0];
  if (option && option.dataset.bytes) load_bytes(base64url_decode(option.dataset.bytes));
});

async function open_file(file) {
  element("example").value = "";
  load_bytes(new Uint8Array(await file.arrayBuffer()));
}

const file_input = element("file-input");
element("open-file").addEventListener("click", () => file_input.click());
file_input.addEventListener("change", () => {
  if (file_input.files.length > 0) open_file(file_input.files[0]);
  file_input.value = "";
});
// A file dropped anywhere on the page is opened, not navigated to.
const editor_box = element("editor");
const carries_files = (event) => event.dataTransfer && event.dataTransfer.types.includes("Files");
document.addEventListener("dragover", (event) => {
  if (!carries_files(event)) return;
  event.preventDefault();
  editor_box.classList.add("dropping");
});
document.addEventListener("dragleave", (event) => {
  if (event.relatedTarget === null) editor_box.classList.remove("dropping");
});
document.addEventListener("drop", (event) => {
  editor_box.classList.remove("dropping");
  if (!carries_files(event)) return;
  event.preventDefault();
  if (event.dataTransfer.files.length > 0) open_file(event.dataTransfer.files[0]);
});

download_button.addEventListener("click", () => {
  if (!output_bytes) return;
  const url = URL.createObjectURL(new Blob([output_bytes], { type: "text/plain" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = "output.txt";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
});

element("share").addEventListener("click", async () => {
  const link = location.href.split("#")[0] + "#input=" + base64url_encode(input_bytes());
  const field = element("share-link");
  const message = element("share-message");
  element("share-box").hidden = false;
  if (link.length > link_limit) {
    field.value = "";
    field.hidden = true;
    message.textContent = `This input is too long for a link (${link.length.toLocaleString("en")} ` +
      `characters, at most ${link_limit.toLocaleString("en")}). Save it as a file instead.`;
    return;
  }
  field.hidden = false;
  field.value = link;
  history.replaceState(null, "", link);
  field.select();
  message.textContent = "The address bar holds this link too.";
  try {
    await navigator.clipboard.writeText(link);
    message.textContent = "Link copied. The address bar holds it too.";
  } catch {
    // No clipboard (a page opened from disk, say): the selected field will do.
  }
});

// ---- Start: a shared input, or the first example ---------------------------------
function load_from_location() {
  const match = /^#input=(.*)$/.exec(location.hash);
  if (!match) return false;
  const bytes = base64url_decode(match[1]);
  if (!bytes) {
    status_element.textContent = "The link's input is not valid base64url.";
    return false;
  }
  element("example").value = "";
  load_bytes(bytes);
  return true;
}

window.addEventListener("hashchange", load_from_location);
if (!load_from_location()) {
  const select = element("example");
  select.selectedIndex = 1;
  select.dispatchEvent(new Event("change"));
}

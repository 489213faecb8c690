// The page: an editor for the input, the verdict, and the chase step by
// step. The project's C++ code, compiled to WebAssembly, does all the work
// in a worker; the models in js/models/ hold what it answers (and talk to
// it), the views in js/views/ show it, and this script only wires them to
// each other and to the page's controls.

// Tableaux with more cells get the verdict only.
const tableau_cell_limit = 20000;

const element = (id) => document.getElementById(id);
// R as the Relation field declares it; every request to the worker carries it.
const reading = create_reading();

const input = create_input({
  editor_box: element("editor"), undo_button: element("undo"), redo_button: element("redo"),
  on_change: () => input_changed(),
});
const share = create_share({
  box: element("share-box"), field: element("share-link"), message: element("share-message"),
});
const verdict = create_verdict({
  box: element("verdict-box"), verdict: element("verdict"), reading: element("verdict-reading"),
  fault_box: element("fault-box"), fault_text: element("input-fault"),
  fault_hints: element("fault-hints"), show_line_button: element("show-fault-line"),
  warnings: element("warnings"), more_warnings: element("more-warnings"), status: element("status"),
  show_line: (line) => input.select_line(line),
});
const chase = create_chase_view({
  section: element("chase-section"), step_info: element("step-info"), note: element("chase-note"),
  table: element("tableau"), row_schemas: element("row-schemas"), pass_select: element("pass-select"),
  after_select: element("after-select"), position: element("position"),
  buttons: { first: element("first"), back: element("back"), forward: element("forward"), last: element("last") },
  fetch_window: (request, position) => client.window(request, position),
});
const details = create_details({
  element: element("verdict-details"), download_button: element("download"),
  choose_write: (index) => {
    chase.go_to(index + 1);
    // The step and its highlighted tableau in sight together, from the top.
    element("step-info").scrollIntoView({ block: "start" });
  },
});
const properties = create_properties_view({
  element: element("properties"), closure_input: element("closure-input"),
  closure_result: element("closure-result"),
  compute_closure: (names) => client.render(input.bytes(), "closure", names),
});
const normalizer = create_normalize_view({
  buttons: { auto: element("normalize-auto"), "3nf": element("normalize-3nf"), bcnf: element("normalize-bcnf") },
  undo_button: element("normalize-undo"), current_text: () => input.text(),
  replace_input: (text) => input.replace_all(text), section: element("normalize-section"), heading: element("normalize-heading"),
  recommendation: element("normalize-recommendation"), steps_list: element("normalize-steps"), note: element("normalize-note"),
  message: element("normalize-message"),
  normalize: (target, splits) => client.render(input.bytes(), target, splits || ""),
});
const implication = create_implication_view({
  implies_input: element("implies-input"), implies_result: element("implies-result"),
  other_input: element("equivalent-input"), equivalent_result: element("equivalent-result"),
  ask: (format, text) => client.render(input.bytes(), format, text),
});
const copy = create_copy({
  buttons: { latex: element("copy-latex"), markdown: element("copy-markdown") },
  message: element("copy-message"),
  render: (format) => client.render(input.bytes(), format, "", numbering.from),
});
const textbook = create_textbook_view({
  offer: element("textbook-offer"), button: element("read-textbook"),
  fault_box: element("textbook-fault-box"), fault_text: element("textbook-fault"),
  read_textbook: () => client.render(input.bytes(), "textbook"),
  replace_input: (text) => input.replace_all(text), set_relation,
  mark_fault_line: (line, fault) => input.mark_fault_line(line, fault),
});
const checker = create_check_view({
  answer: element("check-answer"), grid: element("check-grid"), part_select: element("check-tableau-part"),
  reset_button: element("check-reset-grid"), check_button: element("check-button"),
  message: element("check-message"), results: element("check-results"),
  check: (text) => client.render(input.bytes(), "check", text),
});
const exercise = create_exercise_view({
  controls: {
    lossless: element("exercise-lossless"), preserving: element("exercise-preserving"),
    passes: element("exercise-passes"), keys: element("exercise-keys"), words: element("exercise-words"),
  },
  button: element("new-exercise"), message: element("exercise-message"),
  answers_box: element("exercise-answers"), show_button: element("show-answers"),
  answers_list: element("exercise-answer-list"),
  generate: (choices) => client.render(new Uint8Array(0), "exercise", choices),
  replace_input: (text) => input.replace_all(text),
});
const examples = create_example_menu({ select: element("example"), on_choose: load_bytes });
const run = create_run_verdict();
// body[data-request] and body[data-answered] are for the tests.
const client = create_worker_client({
  source: element("worker-source").textContent, cell_limit: tableau_cell_limit, reading, on_answer,
  on_started: (id) => {
    document.body.dataset.request = id;
  },
  on_settled: (id) => {
    document.body.dataset.answered = id;
  },
});

// ---- Answers --------------------------------------------------------------
function hide_explanation() {
  chase.hide();
  details.hide();
  properties.hide();
  implication.set_active(false);
  copy.enable(false);
}

function show_explanation(json) {
  const warnings = json.warnings || [];
  verdict.show_warnings(warnings);
  input.mark_warning_lines(warnings.filter((warning) => warning.line > 0));
  if (json.fault) {
    hide_explanation();
    // A refusal for size keeps the explanation's verdict; without R, that of
    // lossless stands too: only the explanation is refused.
    const kept_verdict = typeof json.lossless === "boolean";
    if (kept_verdict || (run.known() && !reading.declared())) {
      if (kept_verdict) verdict.show(json.lossless);
      verdict.say(`The explanation is too large to show step by step: ${json.fault.message}. ` +
        "The verdict is that of the whole chase.");
    } else if (run.out_of_memory() || (run.known() && !(json.fault.line > 0))) {
      verdict.clear("No verdict: the input is too large for this page's memory.");
      verdict.say(json.fault.message);
    } else {
      verdict.show_fault(json.fault);
      input.mark_fault_line(json.fault.line, json.fault);
    }
    return;
  }
  verdict.show(json.lossless);
  const steps = create_chase_steps(json);
  chase.show(steps);
  details.show(steps);
  copy.enable(true);
}

function on_answer(answer, request) {
  if (answer.kind !== "run") verdict.stop_progress();
  if (answer.kind === "run") {
    details.set_output(answer.output);
    run.take(answer.verdict);
    // lossless reads no R: with R declared, the verdict is the explanation's.
    if (!reading.declared()) verdict.show_run(answer.verdict, request.empty);
    textbook.offer(answer.textbook && !request.empty);
  } else if (answer.kind === "error") {
    if (!run.known() || reading.declared()) verdict.clear("No result");
    verdict.say("The computation failed: " + answer.message);
    verdict.show_warnings([]);
    hide_explanation();
  } else if (answer.kind === "too_large") {
    hide_explanation();
    verdict.show_warnings([]);
    const cells = `The tableau has ${answer.cells.toLocaleString("en")} cells: too large to show step by step`;
    if (reading.declared()) {
      verdict.clear("No verdict: the input is too large to read against the declared R here.");
      verdict.say(`${cells}, or to read against R in this page. With the Relation field empty, the ` +
        "verdict of lossless (which reads no R) is shown.");
    } else {
      verdict.say(`${cells}. The verdict is that of the whole chase.`);
    }
  } else if (answer.kind === "properties") {
    // Until they come, the older input's properties stay in sight.
    if (answer.properties) properties.show(answer.properties);
    else properties.hide();
    implication.set_active(Boolean(answer.properties));
  } else if (request.empty) {
    verdict.clear("Type an input or choose an example.");
    verdict.show_warnings([]);
    hide_explanation();
  } else {
    show_explanation(answer.explanation);
  }
}

// ---- The input ------------------------------------------------------------
function input_changed() {
  client.compute(input.bytes());
  details.set_output(null);
  copy.enable(false);
  run.clear();
  verdict.wait_for(client.request);
  input.update_gutter();
  input.unmark_fault_line();
  input.mark_warning_lines([]);
  share.hide();
  examples.text_changed(input.text());
  normalizer.input_changed();
  exercise.input_changed();
  textbook.input_changed();
  checker.input_changed();
}

function load_bytes(bytes) {
  input.load(bytes);
  input_changed();
}

element("show-fault-line").addEventListener("click", () => input.select_fault_line());

async function open_file(file) {
  examples.clear();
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

element("share").addEventListener("click", () => share.show(input.bytes(), reading.relation()));

// ---- The relation R -----------------------------------------------------------
// A change of the field is a change of the input; a link or the textbook
// rewriting sets it before the input they bring is computed.
const relation_field = element("relation-input");
function set_relation(names) {
  relation_field.value = names;
  reading.set_relation(names);
}
relation_field.addEventListener("input", () => {
  reading.set_relation(relation_field.value);
  input_changed();
});
// A reload may keep the field's text.
reading.set_relation(relation_field.value);

// ---- Numbering ----------------------------------------------------------------
const number_from_1 = element("number-from-1");
function number_from_changed() {
  numbering.from = number_from_1.checked ? 1 : 0;
  chase.renumber();
  if (chase.steps()) details.show(chase.steps());
  properties.renumber();
}
number_from_1.addEventListener("change", number_from_changed);
// A reload may keep the box ticked.
if (number_from_1.checked) number_from_changed();

// ---- The chase's controls ---------------------------------------------------
element("first").addEventListener("click", () => chase.go_to(0));
element("back").addEventListener("click", () => chase.step(-1));
element("forward").addEventListener("click", () => chase.step(1));
element("last").addEventListener("click", () => chase.last());
element("pass-select").addEventListener("change", (event) => chase.go_to_pass(event.target.value));
element("after-select").addEventListener("change", (event) => {
  if (event.target.value !== "") chase.go_to_pass(event.target.value);
});

document.addEventListener("keydown", (event) => {
  if (!chase.steps() || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement ||
      target instanceof HTMLSelectElement || target.isContentEditable) return;
  // A counterexample's table scrolls with the arrows while its box has the focus.
  if (target.closest(".relation-wrap")) return;
  const actions = {
    ArrowRight: () => chase.step(1),
    ArrowLeft: () => chase.step(-1),
    Home: () => chase.go_to(0),
    End: () => chase.last(),
    PageDown: () => chase.jump_pass(1),
    PageUp: () => chase.jump_pass(-1),
  };
  if (actions[event.key]) {
    event.preventDefault();
    actions[event.key]();
  }
});

// ---- Start: a shared input, or the first example ----------------------------
// Whether the address carries an input, good or bad: a bad one is said and
// nothing is loaded.
function load_from_location() {
  const linked = linked_input(location.hash);
  if (linked === undefined) return false;
  if (!linked) {
    verdict.clear("Type an input or choose an example.");
    verdict.say("The link's input or relation is not valid base64url.");
    return true;
  }
  examples.clear();
  set_relation(linked.relation);
  load_bytes(linked.bytes);
  return true;
}

window.addEventListener("hashchange", load_from_location);
if (!load_from_location()) examples.choose_first();

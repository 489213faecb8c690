// "Read as textbook notation": offered in the verdict box while the input
// looks written in textbook notation (as the worker finds it). The core
// rewrites the text into the file format, and the editor receives the
// rewriting as one edit (one undo step away from the textbook text), so
// that what the page analyses is always the editor's text; R of a relation
// line goes to the Relation field. The schemas' names are not kept: the
// file format has none. A text the core cannot read so gets its fault, at
// its line, as an input's fault.

// read_textbook() gives a promise of the worker's { status, text }, the
// text the JSON of the rewriting or of its fault; set_relation(names) puts
// R's names in the Relation field before the edit is told to the page.
function create_textbook_view({ offer, button, fault_box, fault_text, read_textbook, replace_input, set_relation,
  mark_fault_line }) {
  function show_fault(fault) {
    fault_text.textContent = fault ? (fault.line > 0 ? `Line ${fault.line}: ` : "") + fault.message
      : "the computation failed.";
    fault_box.hidden = false;
    if (fault && fault.line > 0) mark_fault_line(fault.line, fault);
  }

  async function run() {
    fault_box.hidden = true;
    fault_text.textContent = "";
    let answer;
    try {
      answer = await read_textbook();
    } catch (error) {
      return;  // the input changed meanwhile
    }
    let json = null;
    try {
      json = JSON.parse(answer.text);
    } catch (error) {
      json = null;
    }
    if (answer.status !== 0 || !json || typeof json.file_text !== "string") {
      show_fault(json && json.fault);
      return;
    }
    if (json.relation) set_relation(json.relation.join(","));
    replace_input(json.file_text);
  }

  button.addEventListener("click", run);

  return {
    // Whether the latest input looks written in textbook notation.
    offer(looks) {
      offer.hidden = !looks;
    },

    // A new input: an older rewriting's fault goes.
    input_changed() {
      fault_box.hidden = true;
      fault_text.textContent = "";
    },
  };
}

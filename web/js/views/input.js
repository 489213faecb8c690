// The input: the editor (the bundled CodeMirror setup, lossless_editor,
// made in web/editor/) and the glue to the input's bytes
// (models/input_bytes.js); the notes of the latest computation at their
// lines (the fault, each warning); the Undo and Redo buttons, for screens
// with no keyboard.
//
// The editor's text is the input's text "marked": its lines are the lines
// lossless reads, a lone CR is a CR in its line (drawn as ␍).

function create_input({ editor_box, undo_button, redo_button, on_change }) {
  // The bytes loaded last (models/input_bytes.js), null before any.
  let loaded = null;
  let fault = null;
  let warnings = [];

  const editor = lossless_editor.create_editor({
    parent: editor_box,
    content_attributes: {
      id: "input", "aria-label": "Input: schemas, an empty line, dependencies",
      "aria-describedby": "format-help", spellcheck: "false", autocapitalize: "off",
      autocorrect: "off", translate: "no",
      // In the tab order by its own attribute too, as the checkers of
      // accessibility look for in a box that scrolls.
      tabindex: "0",
    },
    on_change: () => on_change(),
    on_history: ({ undo, redo }) => {
      undo_button.disabled = undo === 0;
      redo_button.disabled = redo === 0;
    },
  });
  // Pressed, the buttons keep the focus where it was: in the editor, a
  // phone's keyboard stays up.
  for (const button of [undo_button, redo_button]) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
  }
  undo_button.addEventListener("click", () => editor.undo());
  redo_button.addEventListener("click", () => editor.redo());

  // The notes, and (for the tests and the style) the lines they are at on
  // the editor's box.
  function show_notes() {
    const notes = warnings.map((warning) => ({ ...warning, severity: "warning" }));
    if (fault) notes.push({ ...fault, severity: "error" });
    editor.set_notes(notes);
    if (fault) editor_box.dataset.faultLine = fault.line;
    else delete editor_box.dataset.faultLine;
    if (warnings.length > 0) {
      editor_box.dataset.warningLines = warnings.map((warning) => warning.line).join(" ");
    } else {
      delete editor_box.dataset.warningLines;
    }
  }

  function select_line(line) {
    editor.select_line(line);
  }

  return {
    // Puts loaded bytes in the editor, the start in sight, with a history of
    // its own; the caller then treats it as an edit.
    load(bytes) {
      loaded = loaded_input(bytes);
      editor.load(loaded.text);
    },

    // The text, marked (models/input_bytes.js).
    text: () => editor.text(),

    bytes() {
      return input_bytes(editor.text(), loaded);
    },

    // The whole text replaced by `result`, as one undo step of its own
    // (never merged with the keys typed before or after it); the page is
    // told, as of an edit.
    replace_all(result) {
      editor.replace_all(marked_text(result));
    },

    // The line numbers follow the text by themselves.
    update_gutter() {},

    // The fault's line (from 1; 0: none), with the fault's message and hints
    // ({ message, hints }) when given.
    mark_fault_line(line, about = null) {
      fault = line > 0 ? { line, message: about ? about.message : "the input is not read from here",
        hints: about ? about.hints || [] : [] } : null;
      show_notes();
    },

    unmark_fault_line() {
      if (fault === null) return;
      fault = null;
      show_notes();
    },

    // Lines with a warning, from 1: numbers, or the warnings themselves
    // ({ line, message, hints }).
    mark_warning_lines(lines) {
      const wanted = lines.map((line) => (typeof line === "number" ? { line, message: "a warning", hints: [] }
        : line)).filter((warning) => warning.line > 0);
      if (wanted.length === 0 && warnings.length === 0) return;
      warnings = wanted;
      show_notes();
    },

    // Selects line `line` (from 1) and scrolls it into sight.
    select_line,

    select_fault_line() {
      if (fault) select_line(fault.line);
    },
  };
}

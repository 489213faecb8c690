// The page's editor: CodeMirror with line numbers, its history, search,
// completion of names, the input format highlighted and the notes of the
// latest computation at their lines. esbuild bundles this file and the
// packages it imports into one script, which declares `lossless_editor`
// (its exports) for the page's views; js/views/input.js is its only user.
//
// The editor's lines are the lines lossless reads: only LF ends a line, so a
// lone CR is a character of its line, drawn as ␍ and written back as a CR
// (a ␍ typed or pasted stays that character).
import { EditorSelection, EditorState, Prec, Transaction } from "@codemirror/state";
import {
  EditorView, highlightActiveLineGutter, highlightSpecialChars, keymap, lineNumbers,
} from "@codemirror/view";
import {
  defaultKeymap, history, historyKeymap, isolateHistory, redo, redoDepth, undo, undoDepth,
} from "@codemirror/commands";
import { highlightSelectionMatches, search, searchKeymap } from "@codemirror/search";
import { lintGutter, lintKeymap } from "@codemirror/lint";
import { acceptCompletion, autocompletion } from "@codemirror/autocomplete";
import { complete_names, input_format } from "./input_format.js";
import { line_notes, notes_update } from "./line_notes.js";

const cr_stand_in = "\u240d";

// A lone CR as ␍; the other control characters as CodeMirror draws them.
function render_special(code, description, placeholder) {
  const span = document.createElement("span");
  span.className = "cm-specialChar";
  if (code === 13) {
    span.textContent = cr_stand_in;
    span.classList.add("cm-lone-cr");
    span.title = "a carriage return (CR) inside the line, kept as a byte";
  } else {
    span.textContent = placeholder;
    span.title = description || `\\u${code.toString(16)}`;
  }
  span.setAttribute("aria-label", span.title);
  return span;
}

// Enter: a line end without the blanks of the line before it (blanks are
// part of the names), typed as a letter is, so that a run of typing lines is
// one undo step, as in a text field.
function new_line(view) {
  view.dispatch(view.state.replaceSelection("\n"), { scrollIntoView: true, userEvent: "input.type" });
  return true;
}

const carries_files = (event) => Boolean(event.dataTransfer && event.dataTransfer.types.includes("Files"));

// `parent`: the element the editor goes in; `content_attributes`: those of
// the editable element (id, label); `on_change()` after each edit of the
// text (not after a load); `on_history({ undo, redo })`: how many steps
// each can take, after each change of them.
export function create_editor({ parent, content_attributes, on_change, on_history }) {
  const extensions = [
    EditorState.lineSeparator.of("\n"),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars({ render: render_special }),
    history(),
    search({ top: true }),
    highlightSelectionMatches(),
    lintGutter(),
    autocompletion({ override: [complete_names], icons: false }),
    // Tab takes a completion while one is offered; otherwise it leaves the
    // editor, as it does from any field of the page.
    Prec.highest(keymap.of([{ key: "Tab", run: acceptCompletion }])),
    keymap.of([{ key: "Enter", run: new_line }, ...searchKeymap, ...historyKeymap,
      ...lintKeymap, ...defaultKeymap]),
    input_format,
    line_notes,
    EditorView.contentAttributes.of(content_attributes),
    // A paste's line ends become LF, as in a text field; a copy shows a
    // lone CR as the ␍ it is drawn as.
    EditorView.clipboardInputFilter.of((text) => text.replace(/\r\n?/g, "\n")),
    EditorView.clipboardOutputFilter.of((text) => text.replaceAll("\r", cr_stand_in)),
    // A dropped file is the page's to open as bytes (app.js), not text to
    // insert here.
    EditorView.domEventHandlers({ drop: carries_files }),
    EditorView.updateListener.of((update) => {
      if (update.docChanged) on_change();
      const depths = { undo: undoDepth(update.state), redo: redoDepth(update.state) };
      const before = { undo: undoDepth(update.startState), redo: redoDepth(update.startState) };
      if (depths.undo !== before.undo || depths.redo !== before.redo) on_history(depths);
    }),
  ];

  function fresh_state(text) {
    return EditorState.create({ doc: text, extensions, selection: EditorSelection.cursor(text.length) });
  }

  const view = new EditorView({ state: fresh_state(""), parent });
  let joined_doc = null;
  let joined_text = "";

  return {
    view,

    // The text of the latest document, made once however often it is asked
    // for (a megabyte's text takes milliseconds to join).
    text() {
      if (view.state.doc !== joined_doc) {
        joined_doc = view.state.doc;
        joined_text = joined_doc.toString();
      }
      return joined_text;
    },

    // A new text and a new history, the start in sight; no on_change.
    load(text) {
      view.setState(fresh_state(text));
      view.scrollDOM.scrollTop = 0;
      on_history({ undo: 0, redo: 0 });
    },

    // The whole text replaced, as one undo step of its own.
    replace_all(text) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text },
        selection: EditorSelection.cursor(text.length),
        annotations: [isolateHistory.of("full"), Transaction.userEvent.of("input.replace")],
        scrollIntoView: true,
      });
      view.focus();
    },

    // [{ line (from 1), severity ("error" or "warning"), message, hints }]
    set_notes(notes) {
      view.dispatch(notes_update(view.state, notes));
    },

    // Selects line `line` (from 1), a few lines from the top of the view.
    select_line(line) {
      if (!(line >= 1 && line <= view.state.doc.lines)) return;
      const { from, to } = view.state.doc.line(line);
      view.focus();
      view.dispatch({
        selection: EditorSelection.range(from, to),
        effects: EditorView.scrollIntoView(from, { y: "start", yMargin: 40 }),
        userEvent: "select",
      });
    },

    undo: () => undo(view),
    redo: () => redo(view),
  };
}

// For the tests, which reach the editor through CodeMirror's own interface.
export { EditorSelection, EditorView };

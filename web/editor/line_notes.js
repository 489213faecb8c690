// The notes at the input's lines: the fault and each warning of the latest
// computation, as diagnostics (an underline, a marker in the lint gutter,
// the message and its hints on hover and in the lint panel, F8 to go to the
// next one) and as a band over the whole line. A tap on a line, or the
// cursor brought to it from the keyboard, shows the line's notes below it:
// a phone has no hover.
import { StateEffect, StateField } from "@codemirror/state";
import { Decoration, EditorView, showTooltip } from "@codemirror/view";
import { setDiagnostics } from "@codemirror/lint";

// The notes of the lines, [{ line (from 1), severity ("error", "warning"),
// message, hints }]: the decorations of their lines carry them.
export const set_notes = StateEffect.define();

function note_node(note) {
  const box = document.createElement("div");
  box.className = "cm-line-note";
  const message = document.createElement("p");
  message.textContent = `Line ${note.line}: ${note.severity === "error" ? "" : "warning: "}${note.message}`;
  box.append(message);
  if (note.hints && note.hints.length > 0) {
    const list = document.createElement("ul");
    for (const hint of note.hints) {
      const item = document.createElement("li");
      item.textContent = hint;
      list.append(item);
    }
    box.append(list);
  }
  return box;
}

// The notes of each marked line, by its decoration (which keeps its
// identity as edits move it).
const notes_of_band = new WeakMap();

// Line decorations, one a line with notes.
const bands = StateField.define({
  create: () => Decoration.none,
  update(value, transaction) {
    value = value.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (!effect.is(set_notes)) continue;
      const by_line = new Map();
      for (const note of effect.value) {
        if (!(note.line >= 1 && note.line <= transaction.state.doc.lines)) continue;
        if (!by_line.has(note.line)) by_line.set(note.line, []);
        by_line.get(note.line).push(note);
      }
      const ranges = [...by_line.keys()].sort((a, b) => a - b).map((line) => {
        const notes = by_line.get(line);
        const fault = notes.some((note) => note.severity === "error");
        const band = Decoration.line({ class: fault ? "cm-fault-line" : "cm-warning-line" });
        notes_of_band.set(band, notes);
        return band.range(transaction.state.doc.line(line).from);
      });
      value = Decoration.set(ranges);
    }
    return value;
  },
  provide: (field) => EditorView.decorations.from(field),
});

function notes_at(state, pos) {
  const line = state.doc.lineAt(pos);
  let found = null;
  state.field(bands).between(line.from, line.from, (from, to, decoration) => {
    if (from === line.from) found = notes_of_band.get(decoration);
  });
  return found;
}

// The tooltip of the notes of the cursor's line, after the selection alone
// moved (a tap, a click, the keys, F8); gone at the next edit.
const note_tooltip = StateField.define({
  create: () => null,
  update(value, transaction) {
    if (transaction.docChanged) return null;
    if (!transaction.selection) return value;
    const head = transaction.state.selection.main.head;
    const notes = notes_at(transaction.state, head);
    if (!notes) return null;
    const pos = transaction.state.doc.lineAt(head).from;
    if (value && value.pos === pos) return value;
    return {
      pos,
      above: false,
      create: () => {
        const dom = document.createElement("div");
        dom.className = "cm-note-tooltip";
        dom.setAttribute("role", "status");
        dom.append(...notes.map(note_node));
        return { dom };
      },
    };
  },
  provide: (field) => showTooltip.from(field),
});

// What a transaction takes to put these notes in the editor.
export function notes_update(state, notes) {
  const diagnostics = [];
  for (const note of notes) {
    if (!(note.line >= 1 && note.line <= state.doc.lines)) continue;
    const line = state.doc.line(note.line);
    diagnostics.push({
      from: line.from, to: line.to, severity: note.severity,
      message: note.message, renderMessage: () => note_node(note),
    });
  }
  const update = setDiagnostics(state, diagnostics);
  return { ...update, effects: [].concat(update.effects || [], set_notes.of(notes)) };
}

export const line_notes = [bands, note_tooltip];

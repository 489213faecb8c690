// The input format in the editor: where its sections are (the schema lines,
// the empty lines that end them, the dependency lines, the lines after them
// that are not read), the names the schema lines give, the highlighting of
// the lines in view and the completion of names in a dependency line.
//
// The sections follow docs/input.md: empty lines before the schemas are
// skipped, the first run of non-empty lines holds the schemas, the next run
// the dependencies, and nothing after the empty line that ends it is read.
import { StateField, RangeSetBuilder } from "@codemirror/state";
import { Decoration, ViewPlugin } from "@codemirror/view";

// Line numbers (from 1): schemas [schemas_from, schemas_to], the empty lines
// after them up to dependencies_from - 1, dependencies [dependencies_from,
// dependencies_to]; a run that is missing is empty (to < from). `names`:
// every name of a schema line.
function read_sections(doc, names = null) {
  // Runs of empty and non-empty lines by turns, the first one empty (maybe
  // of no line): lead, schemas, break, dependencies.
  const ends = [];
  let number = 0;
  let in_empty = true;
  const fresh_names = names === null ? new Set() : null;
  for (const iterator = doc.iterLines(); !iterator.next().done;) {
    number++;
    const empty = iterator.value.length === 0;
    if (empty !== in_empty) {
      ends.push(number - 1);
      if (ends.length === 4) break;
      in_empty = empty;
    }
    if (fresh_names && ends.length === 1 && !empty) {
      for (const name of iterator.value.split(",")) fresh_names.add(name);
    }
  }
  while (ends.length < 4) ends.push(doc.lines);
  return { schemas_from: ends[0] + 1, schemas_to: ends[1], dependencies_from: ends[2] + 1,
    dependencies_to: ends[3], names: names || fresh_names };
}

// After a change that lies past the first dependency line, the runs before
// it stay: only the end of the dependencies may move, and it is looked for
// in the changed lines (and past them only when the empty line that ended
// the run was changed), so that a key typed among the dependencies of a
// long input costs a few lines, not a walk over all of them.
function changed_sections(value, transaction) {
  const old_doc = transaction.startState.doc;
  const doc = transaction.state.doc;
  let from_a = old_doc.length;
  let to_a = 0;
  let from_b = doc.length;
  let to_b = 0;
  transaction.changes.iterChangedRanges((a_from, a_to, b_from, b_to) => {
    from_a = Math.min(from_a, a_from);
    to_a = Math.max(to_a, a_to);
    from_b = Math.min(from_b, b_from);
    to_b = Math.max(to_b, b_to);
  });
  // The end of the first empty line after the schemas: a change up to there
  // may change the names.
  const schemas_end = value.schemas_to >= value.schemas_from
    ? old_doc.line(Math.min(old_doc.lines, value.schemas_to + 1)).to : old_doc.length;
  if (from_a <= schemas_end) return read_sections(doc);
  const first_a = old_doc.lineAt(from_a).number;
  if (value.dependencies_from > value.dependencies_to || first_a < value.dependencies_from) {
    return read_sections(doc, value.names);
  }
  // The empty line after the dependencies comes before the change.
  if (value.dependencies_to < first_a - 1) return value;
  const last_a = old_doc.lineAt(to_a).number;
  const first_b = doc.lineAt(from_b).number;
  const last_b = doc.lineAt(to_b).number;
  for (let number = first_b; number <= doc.lines; number++) {
    if (number > last_b && value.dependencies_to >= last_a) {
      return { ...value, dependencies_to: value.dependencies_to + doc.lines - old_doc.lines };
    }
    if (doc.line(number).length === 0) {
      if (number <= value.dependencies_from) return read_sections(doc, value.names);
      return { ...value, dependencies_to: number - 1 };
    }
  }
  return { ...value, dependencies_to: doc.lines };
}

const sections = StateField.define({
  create: (state) => read_sections(state.doc),
  update: (value, transaction) => (transaction.docChanged ? changed_sections(value, transaction) : value),
});

// What a line (from 1) is: "schema", "break" (an empty line ending the
// schemas), "dependency", "unread" or "lead" (empty lines before the schemas).
function line_kind(value, number) {
  if (number < value.schemas_from) return "lead";
  if (number <= value.schemas_to) return "schema";
  if (number < value.dependencies_from) return "break";
  if (number <= value.dependencies_to) return "dependency";
  return "unread";
}

const marks = {
  schema: Decoration.line({ class: "cm-schema-line" }),
  break: Decoration.line({ class: "cm-section-break" }),
  dependency: Decoration.line({ class: "cm-dependency-line" }),
  unread: Decoration.line({ class: "cm-unread-line" }),
  name: Decoration.mark({ class: "tok-name" }),
  comma: Decoration.mark({ class: "tok-comma" }),
  arrow: Decoration.mark({ class: "tok-arrow" }),
  unknown: Decoration.mark({ class: "tok-unknown", attributes: { title: "No schema line has this name" } }),
};

// Marks for the names of `text` (at `at`), split at every comma.
function mark_names(builder, text, at, names) {
  let start = 0;
  for (;;) {
    const comma = text.indexOf(",", start);
    const end = comma === -1 ? text.length : comma;
    if (end > start) {
      const name = text.slice(start, end);
      builder.add(at + start, at + end, names && !names.has(name) ? marks.unknown : marks.name);
    }
    if (comma === -1) return;
    builder.add(at + comma, at + comma + 1, marks.comma);
    start = comma + 1;
  }
}

const longest_marked_line = 10000;

function highlight(view) {
  const builder = new RangeSetBuilder();
  const value = view.state.field(sections);
  const doc = view.state.doc;
  for (const { from, to } of view.visibleRanges) {
    for (let at = from; at <= to;) {
      const line = doc.lineAt(at);
      const kind = line_kind(value, line.number);
      if (kind !== "lead") builder.add(line.from, line.from, marks[kind]);
      // A line of a megabyte would get a mark for each of its names at
      // each key: only its line's mark.
      if (line.length > longest_marked_line) {
        at = line.to + 1;
        continue;
      }
      if (kind === "schema") {
        mark_names(builder, line.text, line.from, null);
      } else if (kind === "dependency") {
        const arrow = line.text.indexOf("->");
        if (arrow === -1) {
          mark_names(builder, line.text, line.from, value.names);
        } else {
          mark_names(builder, line.text.slice(0, arrow), line.from, value.names);
          builder.add(line.from + arrow, line.from + arrow + 2, marks.arrow);
          mark_names(builder, line.text.slice(arrow + 2), line.from + arrow + 2, value.names);
        }
      }
      at = line.to + 1;
    }
  }
  return builder.finish();
}

const highlighter = ViewPlugin.fromClass(class {
  constructor(view) {
    this.decorations = highlight(view);
  }

  update(update) {
    if (update.docChanged || update.viewportChanged) this.decorations = highlight(update.view);
  }
}, { decorations: (plugin) => plugin.decorations });

// Completion in a dependency line: the name being typed (from the line's
// start, the arrow or the comma before it), completed from the names of the
// schema lines.
function complete_names(context) {
  const state = context.state;
  const line = state.doc.lineAt(context.pos);
  const value = state.field(sections);
  if (line_kind(value, line.number) !== "dependency") return null;
  const before = line.text.slice(0, context.pos - line.from);
  const arrow = before.indexOf("->");
  const start = Math.max(before.lastIndexOf(",") + 1, arrow === -1 ? 0 : arrow + 2);
  const typed = before.slice(start);
  if (typed === "" && !context.explicit) return null;
  if (arrow === -1 && before.endsWith("-")) return null;
  const options = [];
  for (const name of value.names) {
    if (name !== "" && name !== typed) options.push({ label: name, type: "variable" });
  }
  return options.length > 0 ? { from: line.from + start, options, validFor: /^[^,>-]*$/ } : null;
}

export const input_format = [sections, highlighter];
export { complete_names };

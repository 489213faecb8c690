// The editor's own undo history: the edits of a text, each as the text
// removed at an offset and the text put there instead, with the selection
// before it. The editor keeps it once a textarea's own history no longer
// can (see input.js).

// Entries kept, and the characters they may hold (pasting a long input
// over another holds both).
const edit_history_limit = 500;
const edit_history_characters = 32 * 1024 * 1024;

// What turned `old` into `now`: the text removed at `at` and the text put
// there instead. An edit in a textarea leaves the cursor at the end of what
// it put, `caret` in `now`: the text after it is the same text after the
// edit, which tells which of several like characters was typed or deleted
// (typing B before "B,C" puts the first B, not the second).
function change_between(old, now, caret = 0) {
  let same_end = 0;
  const most_end = Math.min(old.length, now.length - caret);
  while (same_end < most_end &&
         old.charCodeAt(old.length - 1 - same_end) === now.charCodeAt(now.length - 1 - same_end)) {
    same_end++;
  }
  const most_at = Math.min(old.length, now.length) - same_end;
  let at = 0;
  while (at < most_at && old.charCodeAt(at) === now.charCodeAt(at)) at++;
  return { at, removed: old.slice(at, old.length - same_end), inserted: now.slice(at, now.length - same_end) };
}

// `text` with `change` made in it.
function apply_change(text, { at, removed, inserted }) {
  return text.slice(0, at) + inserted + text.slice(at + removed.length);
}

function create_edit_history() {
  let done = [];
  let undone = [];
  const characters = (entry) => entry.removed.length + entry.inserted.length;

  // The text after undoing (or redoing) `entry`, and the selection then.
  function apply(text, entry, undo) {
    const change = undo ? { at: entry.at, removed: entry.inserted, inserted: entry.removed } : entry;
    const caret = change.at + change.inserted.length;
    return {
      text: apply_change(text, change),
      selection: undo ? entry.selection_before : { start: caret, end: caret, direction: "none" },
    };
  }

  return {
    clear() {
      done = [];
      undone = [];
    },

    // `change` (from change_between, `at` in the whole text) was made by an
    // edit of `input_type` (an InputEvent's) from `selection_before`. As in
    // a textarea, typing in a row, line ends included, makes one entry, as
    // does deleting backwards in a row.
    record(change, selection_before, input_type) {
      if (change.removed === "" && change.inserted === "") return;
      const type = ["insertText", "insertLineBreak", "insertParagraph"].includes(input_type) ? "typing"
        : input_type;
      undone = [];
      const last = done[done.length - 1];
      const continues = last && last.type === type && last.caret_after === selection_before.start &&
        selection_before.start === selection_before.end;
      if (continues && type === "typing" && change.removed === "" &&
          last.at + last.inserted.length === change.at) {
        last.inserted += change.inserted;
        last.caret_after = change.at + change.inserted.length;
        return;
      }
      if (continues && type === "deleteContentBackward" && change.inserted === "" && last.inserted === "" &&
          change.at + change.removed.length === last.at) {
        last.at = change.at;
        last.removed = change.removed + last.removed;
        last.caret_after = change.at;
        return;
      }
      done.push({ ...change, selection_before, type, caret_after: change.at + change.inserted.length });
      let held = done.reduce((sum, entry) => sum + characters(entry), 0);
      while (done.length > 1 && (done.length > edit_history_limit || held > edit_history_characters)) {
        held -= characters(done.shift());
      }
    },

    // The text and selection after undoing the last edit of `text`; null when
    // there is none.
    undo(text) {
      const entry = done.pop();
      if (!entry) return null;
      undone.push(entry);
      return apply(text, entry, true);
    },

    redo(text) {
      const entry = undone.pop();
      if (!entry) return null;
      done.push(entry);
      return apply(text, entry, false);
    },
  };
}

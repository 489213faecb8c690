// The input: the editor, its line-number gutter and the bands that mark a
// fault's line and the lines with a warning. The input's bytes are made from
// its text, and loaded bytes into text, by models/input_bytes.js.
//
// A long text is not all in the textarea: a browser lays out every line of a
// textarea at each change, a second a key at 200,000 lines. The textarea then
// holds a window of lines, those in sight and a margin around them, and sits
// at their place in a scrolling box as tall as the whole text; the text above
// and below the window is kept here. A selection outside the window is kept
// here too ("parked") and put back at the next key. Setting a textarea's
// value ends its own undo history, so from the first time the text is
// windowed until another input is loaded, undo and redo are the ones kept
// here (edit_history.js).

// Height of an editor line in pixels, as style.css sets it.
const editor_line_height = 20;
const editor_padding_top = 8;

// Texts of up to so many lines are whole in the textarea (a key costs a few
// milliseconds of layout at this size).
const whole_text_lines = 2000;
// Lines held beyond those in sight, on either side, and how close the lines
// in sight may come to the window's edge before it moves.
const window_margin_lines = 400;
const window_slack_lines = 100;
// The longest window a selection keeps while the view moves away from it.
const kept_selection_lines = 10000;
// Pastes of so many lines or more are put in by the script.
const pasted_lines_taken = 1000;

// Lines drawn in the gutter beyond those in sight, so that it can scroll
// by part of a line.
const gutter_spare_lines = 2;

// Line ends in text[from, to).
function count_line_ends(text, from = 0, to = text.length) {
  let count = 0;
  for (let i = text.indexOf("\n", from); i !== -1 && i < to; i = text.indexOf("\n", i + 1)) count++;
  return count;
}

// Where line `line` (from 0) of text starts; the text's length past its end.
function line_start(text, line) {
  let at = 0;
  for (let i = 0; i < line; i++) {
    const end = text.indexOf("\n", at);
    if (end === -1) return text.length;
    at = end + 1;
  }
  return at;
}

function create_input({ editor, scroller, lines_box, gutter, fault_band, warning_bands }) {
  // The bytes loaded last (models/input_bytes.js), null before any.
  let loaded = null;
  // The text is before + the editor's value + after: `before` whole lines,
  // each with its LF, `after` lines each after its LF.
  let before = "";
  let after = "";
  let lines_before = 0;
  let lines_after = 0;
  let window_lines = 1;
  // The editor's value after the last edit seen, to find what an edit changed.
  let window_text = "";
  // { start, end, direction } in the text, while outside the window.
  let parked = null;
  let own_history = false;
  const edits = create_edit_history();
  let selection_before = null;
  let input_type = "";
  // While a button is held on the editor, the window stays (a drag selects
  // in it); so it does while an input method composes (setting the value
  // would end the composition).
  let pointer_held = false;
  let composing = false;
  // While this module itself tells the page of a change.
  let telling = false;

  // The gutter holds the numbers of the lines in sight only: a long input's
  // numbers, all drawn, cost seconds of layout at every new line.
  let drawn_lines = "";
  let fault_line = 0;
  // The scrolling box's scroll and height, as its events report them: read
  // from it while an answer is being shown, or while the textarea still holds
  // a long text, they would make the browser lay out the page once more.
  let scroll = 0;
  let height = scroller.clientHeight;
  new ResizeObserver(() => {
    height = scroller.clientHeight;
    draw_gutter();
    follow_sight();
  }).observe(scroller);

  const line_count = () => lines_before + window_lines + lines_after;
  const windowed = () => lines_before > 0 || lines_after > 0;
  const text = () => before + editor.value + after;
  const lines_in_sight = () => Math.ceil(height / editor_line_height);

  function selection() {
    if (parked) return parked;
    return { start: before.length + editor.selectionStart, end: before.length + editor.selectionEnd,
      direction: editor.selectionDirection };
  }

  // ---- The window ---------------------------------------------------------
  // The scroll nearest the present one that shows line `line` (from 0).
  function scroll_showing(line) {
    const bottom = (line + 1) * editor_line_height + 2 * editor_padding_top - height;
    return Math.min(Math.max(scroll, bottom), line * editor_line_height);
  }

  // The line (from 0) of the textarea's selection's focus, where the cursor
  // shows.
  function focus_line() {
    const focus = editor.selectionDirection === "backward" ? editor.selectionStart : editor.selectionEnd;
    return lines_before + count_line_ends(editor.value, 0, focus);
  }

  function size_editor() {
    lines_box.style.paddingTop = `${lines_before * editor_line_height}px`;
    lines_box.style.paddingBottom = `${lines_after * editor_line_height}px`;
    editor.style.height = `${window_lines * editor_line_height + 2 * editor_padding_top}px`;
  }

  function select(wanted) {
    const start = wanted.start - before.length;
    const end = wanted.end - before.length;
    if (start >= 0 && end <= editor.value.length) {
      parked = null;
      editor.setSelectionRange(start, end, wanted.direction);
    } else {
      parked = wanted;
      const edge = start < 0 ? 0 : editor.value.length;
      editor.setSelectionRange(edge, edge);
    }
  }

  // Scrolls the view to `top`, within the text.
  function scroll_to(top) {
    const wanted = Math.max(0, Math.min(top, line_count() * editor_line_height + 2 * editor_padding_top - height));
    if (wanted === scroll) return;
    scroll = wanted;
    scroller.scrollTop = scroll;
    sync_scroll();
  }

  // Puts all_text in the editor with `wanted` as its selection. The window
  // holds the lines in sight and the margin around them; with `reveal`, it
  // first scrolls to where the selection moves (its focus), and holds the
  // whole selection; with `top`, it first scrolls there; with `whole`, it
  // holds the whole text. Otherwise the view stays: the browser may have
  // scrolled it since the last scroll event, and would be put back.
  function place(all_text, wanted, { reveal = false, whole = false, top = null } = {}) {
    const lines = count_line_ends(all_text) + 1;
    let first = 0;
    let last = lines;
    if (reveal) {
      top = scroll_showing(count_line_ends(all_text, 0, wanted.direction === "backward" ? wanted.start : wanted.end));
    }
    if (!whole && lines > whole_text_lines) {
      own_history = true;
      const sight = Math.floor((top === null ? scroll : top) / editor_line_height);
      first = Math.max(0, sight - window_margin_lines);
      last = Math.min(lines, sight + lines_in_sight() + window_margin_lines);
      // A selection made with the keys stays whole (as far as it is not
      // far longer than a window), wherever the view goes.
      if (wanted.start !== wanted.end || reveal) {
        const selection_first = Math.min(first, count_line_ends(all_text, 0, wanted.start));
        const selection_last = Math.max(last, count_line_ends(all_text, 0, wanted.end) + 1);
        if (reveal || selection_last - selection_first <= kept_selection_lines) {
          first = selection_first;
          last = selection_last;
        }
      }
    }
    const start = line_start(all_text, first);
    const end = last === lines ? all_text.length : line_start(all_text, last) - 1;
    before = all_text.slice(0, start);
    after = all_text.slice(end);
    lines_before = first;
    lines_after = lines - last;
    window_lines = last - first;
    window_text = all_text.slice(start, end);
    // Unchanged, the value is not set again: setting it ends the textarea's
    // own undo history.
    if (editor.value !== window_text) editor.value = window_text;
    size_editor();
    select(wanted);
    if (top !== null) scroll_to(top);
    sync_scroll();
  }

  // Whether the window holds far more lines than the sight and its margins.
  const window_too_large = () => window_lines > 2 * (window_margin_lines + window_slack_lines) + lines_in_sight();

  // Whether lines [first, last) (from 0) come near an edge of the window
  // that is not the text's.
  function near_window_edge(first, last) {
    return (lines_before > 0 && first - lines_before < window_slack_lines) ||
      (lines_after > 0 && lines_before + window_lines - last < window_slack_lines);
  }

  // After a scroll, a key or a drag: moves the window when the lines in
  // sight come near its edge, or shrinks it once it holds far more than they
  // need and no selection spans it.
  function follow_sight() {
    if (pointer_held || composing || !(windowed() || line_count() > whole_text_lines)) return;
    const sight_first = Math.floor(scroll / editor_line_height);
    const wanted = selection();
    if (near_window_edge(sight_first, sight_first + lines_in_sight()) ||
        (window_too_large() && wanted.start === wanted.end)) {
      place(text(), wanted);
    }
  }

  scroller.addEventListener("scroll", () => {
    scroll = scroller.scrollTop;
    sync_scroll();
    follow_sight();
  });
  editor.addEventListener("pointerdown", () => {
    parked = null;
    pointer_held = true;
  });
  function release_pointer() {
    if (!pointer_held) return;
    pointer_held = false;
    follow_sight();
  }
  for (const type of ["pointerup", "pointercancel", "blur"]) window.addEventListener(type, release_pointer);
  editor.addEventListener("compositionstart", () => {
    composing = true;
  });
  editor.addEventListener("compositionend", () => {
    composing = false;
  });

  // ---- Edits and their history ----------------------------------------------
  // Tells the page the text changed, as an edit in the editor does.
  function tell_page() {
    telling = true;
    editor.dispatchEvent(new Event("input"));
    telling = false;
  }

  // An edit made here instead of by the textarea: recorded, put in with the
  // cursor at `caret` in sight, and told to the page.
  function put_edit(change, type, caret) {
    edits.record(change, selection(), type);
    own_history = true;
    place(apply_change(text(), change), { start: caret, end: caret, direction: "none" }, { reveal: true });
    tell_page();
  }

  function step_history(undo) {
    const changed = undo ? edits.undo(text()) : edits.redo(text());
    if (!changed) return;
    place(changed.text, changed.selection, { reveal: true });
    tell_page();
  }

  editor.addEventListener("beforeinput", (event) => {
    if (own_history && (event.inputType === "historyUndo" || event.inputType === "historyRedo")) {
      event.preventDefault();
      step_history(event.inputType === "historyUndo");
      return;
    }
    selection_before = selection();
    input_type = event.inputType;
  });

  editor.addEventListener("input", (event) => {
    if (telling) return;
    const wanted_before = selection_before || selection();
    selection_before = null;
    if (event instanceof InputEvent) {
      const change = change_between(window_text, editor.value, editor.selectionEnd);
      change.at += before.length;
      edits.record(change, wanted_before, input_type);
    } else {
      // The value was set as a whole (a script, a test).
      const old = before + window_text + after;
      before = "";
      after = "";
      lines_before = 0;
      lines_after = 0;
      parked = null;
      edits.record(change_between(old, editor.value), wanted_before, "replace");
    }
    window_text = editor.value;
    window_lines = count_line_ends(window_text) + 1;
    if (!composing && (line_count() > whole_text_lines ? window_too_large() : windowed())) {
      // A typed edit brings its place into sight, as a textarea does.
      place(text(), selection(), { reveal: event instanceof InputEvent });
    } else {
      size_editor();
      // The window's height changed after the browser brought the cursor
      // into sight.
      if (event instanceof InputEvent) scroll_to(scroll_showing(focus_line()));
    }
  });

  // A paste of many lines is put in here: the browser's own paste of a
  // megabyte takes seconds (4.5 s into a bare textarea), and it would
  // then be windowed anyway. As in a textarea, its line ends become LF.
  editor.addEventListener("paste", (event) => {
    const pasted = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (composing || count_line_ends(pasted) < pasted_lines_taken) return;
    event.preventDefault();
    const inserted = pasted.replace(/\r\n?/g, "\n");
    const { start, end } = selection();
    put_edit({ at: start, removed: text().slice(start, end), inserted }, "insertFromPaste", start + inserted.length);
  });

  // A window held large for a selection shrinks once the selection is gone.
  editor.addEventListener("keyup", follow_sight);

  editor.addEventListener("keydown", (event) => {
    if (composing || event.isComposing ||
        ["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "Tab", "Escape"].includes(event.key)) return;
    const command = (event.ctrlKey || event.metaKey) && !event.altKey;
    const key = event.key.toLowerCase();
    if (command && own_history && (key === "z" || key === "y")) {
      event.preventDefault();
      step_history(key === "z" && !event.shiftKey);
      return;
    }
    if (!windowed()) return;
    // Select all, or go to the text's start or end: the textarea alone would
    // stop at the window's edge.
    if (command && key === "a") {
      event.preventDefault();
      const all_text = text();
      place(all_text, { start: 0, end: all_text.length, direction: "forward" }, { whole: true });
    } else if (command && (event.key === "Home" || event.key === "End")) {
      event.preventDefault();
      const all_text = text();
      const wanted = selection();
      const to = event.key === "Home" ? 0 : all_text.length;
      const from = !event.shiftKey ? to : wanted.direction === "backward" ? wanted.end : wanted.start;
      place(all_text, { start: Math.min(from, to), end: Math.max(from, to),
        direction: to < from ? "backward" : "forward" }, { reveal: true });
    } else if (parked) {
      // The key acts where the selection was left, as in a plain textarea.
      place(text(), parked, { reveal: true });
    } else {
      // Keys that move the cursor stop at the window's edge, and keys come
      // faster than the scrolls that move the window: near its edge, the
      // window moves first.
      const line = focus_line();
      if (near_window_edge(line, line + 1)) place(text(), selection(), { reveal: true });
    }
  });

  // ---- The gutter and the bands ---------------------------------------------
  // The gutter's first number is that of the first line in sight, or of the
  // one before it when that line shows less than the top padding; the
  // padding places it beside its line. Nothing here reads the layout.
  function draw_gutter() {
    const lines = line_count();
    let first = Math.min(lines - 1, Math.floor(scroll / editor_line_height));
    let padding = editor_padding_top - (scroll - first * editor_line_height);
    if (padding < 0 && first > 0) {
      first--;
      padding += editor_line_height;
    }
    const shown = lines_in_sight() + gutter_spare_lines;
    const last = Math.min(lines, first + shown);
    const key = `${first}:${last}:${lines}`;
    if (key !== drawn_lines) {
      drawn_lines = key;
      const numbers = new Array(last - first);
      for (let i = 0; i < numbers.length; i++) numbers[i] = first + i + 1;
      gutter.textContent = numbers.join("\n");
      // As wide as the largest number, whichever lines are in sight.
      gutter.style.minWidth = `calc(${Math.max(3, String(lines).length)}ch + ${2 * editor_padding_top}px)`;
    }
    gutter.style.paddingTop = `${padding}px`;
  }

  // The bands lie in the text's column (style.css), so the line's number
  // stays in sight.
  function place_band(band, line) {
    band.style.top = `${editor_padding_top + (line - 1) * editor_line_height - scroll}px`;
  }

  function sync_scroll() {
    draw_gutter();
    if (fault_line > 0) place_band(fault_band, fault_line);
    for (const band of warning_bands.children) place_band(band, Number(band.dataset.line));
  }

  function select_line(line) {
    const all_text = text();
    const start = line_start(all_text, line - 1);
    let end = all_text.indexOf("\n", start);
    if (end === -1) end = all_text.length;
    editor.focus();
    place(all_text, { start, end, direction: "forward" },
      { top: Math.max(0, (line - 3) * editor_line_height) });
  }

  return {
    // Puts loaded bytes in the editor, the start in sight; the caller then
    // treats it as an edit.
    load(bytes) {
      loaded = loaded_input(bytes);
      own_history = false;
      edits.clear();
      place(loaded.text, { start: loaded.text.length, end: loaded.text.length, direction: "none" }, { top: 0 });
    },

    text,

    bytes() {
      return input_bytes(text(), loaded);
    },

    // The whole text replaced by `result`, as one edit that undo takes back
    // (the history kept here: the browser's own insertText takes seconds
    // for a few thousand lines).
    replace_all(result) {
      const replacement = editor_text(result);
      editor.focus();
      put_edit(change_between(text(), replacement), "replace", replacement.length);
    },

    update_gutter() {
      sync_scroll();
    },

    // Line 0: no line to mark.
    mark_fault_line(line) {
      fault_line = line;
      fault_band.hidden = !(line > 0);
      sync_scroll();
    },

    unmark_fault_line() {
      fault_band.hidden = true;
      fault_line = 0;
    },

    // Lines with a warning, from 1.
    mark_warning_lines(lines) {
      warning_bands.replaceChildren(...lines.map((line) => {
        const band = document.createElement("div");
        band.className = "warning-band";
        band.dataset.line = line;
        return band;
      }));
      sync_scroll();
    },

    // Selects line `line` (from 1) and scrolls it into sight.
    select_line,

    select_fault_line() {
      select_line(fault_line);
    },
  };
}

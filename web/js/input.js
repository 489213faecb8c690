// The input: the editor's bytes, its line-number gutter and the bands that
// mark a fault's line and the lines with a warning.
//
// The editor holds text. A file or link loaded as bytes is used as those very
// bytes while the text stays as loaded (CR LF, a lone CR, bytes that are not
// UTF-8); once edited, the text is UTF-8 with the line ends the loaded input
// used throughout (CR LF or LF).
//
// The editor's lines are the lines lossless reads: only LF ends a line (a CR
// right before it is dropped). A lone CR, which a text field would show as a
// line end, shows as ␍ instead and is written back as a CR.
const lone_cr = /\r(?!\n)/g;
const cr_stand_in = "\u240d";

// Height of an editor line in pixels, as style.css sets it.
const editor_line_height = 20;
const editor_padding_top = 8;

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

// Lines drawn in the gutter beyond those in sight, so that it can scroll
// by part of a line.
const gutter_spare_lines = 2;

function count_lines(text) {
  let lines = 1;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) lines++;
  return lines;
}

function create_input({ editor, gutter, fault_band, warning_bands }) {
  let loaded = null;
  let line_end = "\n";
  let line_count = 1;
  // The gutter holds the numbers of the lines in sight only: a long input's
  // numbers, all drawn, cost seconds of layout at every new line.
  let drawn_lines = "";
  let fault_line = 0;
  // The editor's scroll and height, as its events report them: read from
  // the editor while an answer is being shown, they would make the browser
  // lay out the page once more.
  let scroll = 0;
  let height = editor.clientHeight;
  new ResizeObserver(() => {
    height = editor.clientHeight;
    draw_gutter();
  }).observe(editor);

  // The gutter's first number is that of the first line in sight, or of the
  // one before it when that line shows less than the top padding; the
  // padding places it beside its line. Nothing here reads the layout.
  function draw_gutter() {
    let first = Math.min(line_count - 1, Math.floor(scroll / editor_line_height));
    let padding = editor_padding_top - (scroll - first * editor_line_height);
    if (padding < 0 && first > 0) {
      first--;
      padding += editor_line_height;
    }
    const shown = Math.ceil(height / editor_line_height) + gutter_spare_lines;
    const last = Math.min(line_count, first + shown);
    const key = `${first}:${last}`;
    if (key !== drawn_lines) {
      drawn_lines = key;
      const numbers = new Array(last - first);
      for (let i = 0; i < numbers.length; i++) numbers[i] = first + i + 1;
      gutter.textContent = numbers.join("\n");
      // As wide as the largest number, whichever lines are in sight.
      gutter.style.minWidth = `calc(${Math.max(3, String(line_count).length)}ch + ${2 * editor_padding_top}px)`;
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
  editor.addEventListener("scroll", () => {
    scroll = editor.scrollTop;
    sync_scroll();
  });

  return {
    // Puts loaded bytes in the editor; the caller then treats it as an edit.
    load(bytes) {
      const text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes);
      editor.value = text.replace(lone_cr, cr_stand_in);
      loaded = { bytes, text: editor.value };
      line_end = uses_crlf(bytes) ? "\r\n" : "\n";
    },

    bytes() {
      if (loaded && editor.value === loaded.text) return loaded.bytes;
      const text = editor.value.replaceAll(cr_stand_in, "\r");
      return new TextEncoder().encode(line_end === "\n" ? text : text.replace(/\n/g, line_end));
    },

    update_gutter() {
      line_count = count_lines(editor.value);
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

    // Selects the fault's line and scrolls it into sight.
    select_fault_line() {
      const line = fault_line;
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
      scroll = editor.scrollTop;
      sync_scroll();
    },
  };
}

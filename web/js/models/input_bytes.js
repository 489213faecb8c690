// The input's bytes and the editor's text, one from the other.
//
// The editor holds text. A file or link loaded as bytes is used as those very
// bytes while the text stays as loaded (CR LF, a lone CR, bytes that are not
// UTF-8); once edited, the text is UTF-8 with the line ends the loaded input
// used throughout (CR LF or LF).
//
// The editor's lines are the lines lossless reads: only LF ends a line (a CR
// right before it is dropped). A lone CR, which a text field would show as a
// line end, shows as ␍ instead, and only those stand-ins are written back as
// CRs: a ␍ typed or loaded stays a ␍. The editor keeps where its stand-ins
// are (create_cr_stand_ins). Its text "marked" is its text with each
// stand-in as the CR it stands for: a textarea's value holds no CR, so no
// other character of a marked text is one.
const cr_stand_in = "\u240d";

// The marked text of decoded bytes: their lines ended by LF alone.
function marked_text(text) {
  return text.replace(/\r\n/g, "\n");
}

// What the editor shows of a marked text.
function shown_text(marked) {
  return marked.replaceAll("\r", cr_stand_in);
}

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

// Loaded bytes, their marked text and the line end an edit of it is written
// with.
function loaded_input(bytes) {
  return {
    bytes,
    text: marked_text(new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes)),
    line_end: uses_crlf(bytes) ? "\r\n" : "\n",
  };
}

// The bytes of the editor's marked text: those loaded while it is as loaded
// (`loaded` is null before any load). A CR right before an LF would be read
// as part of the line end: with LF line ends, a line's last CR is written
// before a CR LF, as with CR LF line ends.
function input_bytes(marked, loaded) {
  if (loaded && marked === loaded.text) return loaded.bytes;
  const line_end = loaded ? loaded.line_end : "\n";
  return new TextEncoder().encode(line_end === "\n" ? marked.replace(/\r\n/g, "\r\r\n")
    : marked.replace(/\n/g, "\r\n"));
}

// Where the editor's stand-ins for lone CRs are in its text, kept through
// its edits: offsets in order.
function create_cr_stand_ins() {
  let places = [];

  // The index of the first place at or after `offset`.
  function first_from(offset) {
    let low = 0;
    let high = places.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (places[middle] < offset) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  function crs_in(marked, at) {
    const found = [];
    for (let i = marked.indexOf("\r"); i !== -1; i = marked.indexOf("\r", i + 1)) found.push(at + i);
    return found;
  }

  return {
    // The stand-ins of a whole marked text.
    take(marked) {
      places = crs_in(marked, 0);
    },

    any: () => places.length > 0,

    // `shown`, the editor's text from offset `from` on, marked.
    mark(shown, from = 0) {
      let i = first_from(from);
      const end = from + shown.length;
      if (i === places.length || places[i] >= end) return shown;
      const parts = [];
      let at = 0;
      for (; i < places.length && places[i] < end; i++) {
        parts.push(shown.slice(at, places[i] - from), "\r");
        at = places[i] - from + 1;
      }
      parts.push(shown.slice(at));
      return parts.join("");
    },

    // The editor's text changed: `removed_length` characters at `at`
    // replaced by `inserted`, a marked text.
    change(at, removed_length, inserted) {
      const from = first_from(at);
      const to = first_from(at + removed_length);
      const added = crs_in(inserted, at);
      const shift = inserted.length - removed_length;
      // Not splice(): a long paste's places would be too many arguments.
      if (added.length > 0 || to > from) places = places.slice(0, from).concat(added, places.slice(to));
      if (shift !== 0) for (let i = from + added.length; i < places.length; i++) places[i] += shift;
    },
  };
}

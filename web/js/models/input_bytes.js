// The input's bytes and the editor's text, one from the other.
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

// The text as the textarea holds it: its value has LF alone for a line end.
function editor_text(text) {
  return text.replace(lone_cr, cr_stand_in).replace(/\r\n/g, "\n");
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

// Loaded bytes, their text in the editor and the line end an edit of it is
// written with.
function loaded_input(bytes) {
  return {
    bytes,
    text: editor_text(new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes)),
    line_end: uses_crlf(bytes) ? "\r\n" : "\n",
  };
}

// The bytes of the editor's text: those loaded while it is as loaded
// (`loaded` is null before any load).
function input_bytes(text, loaded) {
  if (loaded && text === loaded.text) return loaded.bytes;
  const written = text.replaceAll(cr_stand_in, "\r");
  const line_end = loaded ? loaded.line_end : "\n";
  return new TextEncoder().encode(line_end === "\n" ? written : written.replace(/\n/g, line_end));
}

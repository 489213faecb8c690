// The input's bytes and the editor's text, one from the other.
//
// The editor holds text. A file or link loaded as bytes is used as those very
// bytes while the text stays as loaded (CR LF, a lone CR, bytes that are not
// UTF-8); once edited, the text is UTF-8 with the line ends the loaded input
// used throughout (CR LF or LF).
//
// The editor's lines are the lines lossless reads: only LF ends a line (a CR
// right before it is dropped). Its text is "marked": a lone CR is a CR
// character of its line (the editor draws it as ␍), and no other CR is in
// it; a ␍ typed or loaded is that character, and stays one.

// The marked text of decoded bytes: their lines ended by LF alone.
function marked_text(text) {
  return text.replace(/\r\n/g, "\n");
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
  // (A megabyte's scan for a CR LF is cheaper than its replace.)
  if (line_end === "\n") {
    return new TextEncoder().encode(marked.includes("\r\n") ? marked.replace(/\r\n/g, "\r\r\n") : marked);
  }
  return new TextEncoder().encode(marked.replace(/\n/g, "\r\n"));
}

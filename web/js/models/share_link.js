// Share links: the input's bytes in base64url in the fragment, `#input=...`,
// which never reaches a server.

// Longest share link made, in characters.
const link_limit = 32000;

// The link to these bytes from the page at `address` (its fragment left out).
function share_link(address, bytes) {
  return address.split("#")[0] + "#input=" + base64url_encode(bytes);
}

// The input a link carries: its bytes, null when the link's text is not
// base64url, undefined when the link carries none.
function linked_input(hash) {
  const match = /^#input=(.*)$/.exec(hash);
  return match ? base64url_decode(match[1]) : undefined;
}

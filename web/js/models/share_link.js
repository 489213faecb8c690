// Share links: the input's bytes in base64url in the fragment, `#input=...`,
// which never reaches a server; a declared relation R follows as
// `&relation=...`, its text's UTF-8 bytes in base64url too. A link without
// it declares no R.

// Longest share link made, in characters.
const link_limit = 32000;

// The link to these bytes, and to the relation's text when it is not empty,
// from the page at `address` (its fragment left out).
function share_link(address, bytes, relation = "") {
  const declared = relation === "" ? "" : "&relation=" + base64url_encode(new TextEncoder().encode(relation));
  return address.split("#")[0] + "#input=" + base64url_encode(bytes) + declared;
}

// What a link carries: { bytes, relation } (relation "" when it declares
// none), null when its input or relation is not base64url (or the relation
// not UTF-8), undefined when the link carries no input.
function linked_input(hash) {
  const match = /^#input=([^&]*)(?:&relation=(.*))?$/.exec(hash);
  if (!match) return /^#input=/.test(hash) ? null : undefined;
  const bytes = base64url_decode(match[1]);
  if (!bytes) return null;
  if (match[2] === undefined) return { bytes, relation: "" };
  const relation_bytes = base64url_decode(match[2]);
  if (!relation_bytes) return null;
  try {
    return { bytes, relation: new TextDecoder("utf-8", { fatal: true }).decode(relation_bytes) };
  } catch {
    return null;
  }
}

// Share links: the input's bytes in base64url in the fragment, `#input=...`,
// which never reaches a server.

// Longest share link made, in characters.
const link_limit = 32000;

function create_share({ box, field, message }) {
  return {
    hide() {
      box.hidden = true;
    },

    // Shows the link to these bytes, puts it in the address bar and copies
    // it, or says why there is none.
    async show(bytes) {
      const link = location.href.split("#")[0] + "#input=" + base64url_encode(bytes);
      box.hidden = false;
      if (link.length > link_limit) {
        field.value = "";
        field.hidden = true;
        message.textContent = `This input is too long for a link (${link.length.toLocaleString("en")} ` +
          `characters, at most ${link_limit.toLocaleString("en")}). Save it as a file instead.`;
        return;
      }
      field.hidden = false;
      field.value = link;
      history.replaceState(null, "", link);
      field.select();
      message.textContent = "The address bar holds this link too.";
      try {
        await navigator.clipboard.writeText(link);
        message.textContent = "Link copied. The address bar holds it too.";
      } catch {
        // No clipboard (a page opened from disk, say): the selected field will do.
      }
    },
  };
}

// The input a link carries: its bytes, null when the link's text is not
// base64url, undefined when the link carries none.
function linked_input(hash) {
  const match = /^#input=(.*)$/.exec(hash);
  return match ? base64url_decode(match[1]) : undefined;
}

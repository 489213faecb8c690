// The share box: the link to the input and the declared relation R
// (models/share_link.js), put in the address bar and on the clipboard, or
// why there is none.

function create_share({ box, field, message }) {
  return {
    hide() {
      box.hidden = true;
    },

    // Shows the link to these bytes and R's text (empty: none), puts it in
    // the address bar and copies it, or says why there is none.
    async show(bytes, relation) {
      const link = share_link(location.href, bytes, relation);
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

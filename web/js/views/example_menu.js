// The example menu: loads a bundled example when one is chosen, and shows
// when the editor no longer holds the chosen example's text ("Edited: …").

function create_example_menu({ select, on_choose }) {
  // The option chosen last, its own title and the text it loaded.
  let chosen = null;

  function forget() {
    if (chosen) chosen.option.textContent = chosen.title;
    chosen = null;
    delete select.dataset.edited;
  }

  select.addEventListener("change", () => {
    const option = select.selectedOptions[0];
    forget();
    if (!option || !option.dataset.bytes) return;
    const bytes = base64url_decode(option.dataset.bytes);
    chosen = { option, title: option.textContent, text: null };
    on_choose(bytes);
  });

  return {
    // The editor's text after a change; the first call after a choice gives
    // the chosen example's text as the editor holds it.
    text_changed(text) {
      if (!chosen) return;
      if (chosen.text === null) chosen.text = text;
      const edited = text !== chosen.text;
      chosen.option.textContent = edited ? `Edited: ${chosen.title}` : chosen.title;
      if (edited) select.dataset.edited = "true";
      else delete select.dataset.edited;
    },

    // Another input (a file, a link) replaces the example.
    clear() {
      forget();
      select.value = "";
    },

    choose_first() {
      select.selectedIndex = 1;
      select.dispatchEvent(new Event("change"));
    },
  };
}

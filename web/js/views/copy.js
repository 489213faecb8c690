// "Copy as LaTeX" and "Copy as Markdown": the explanation rendered by the
// core (through the worker) and put on the clipboard.

async function write_clipboard(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    // Without the clipboard API (or its permission): a selected field.
    const field = document.createElement("textarea");
    field.value = text;
    field.setAttribute("readonly", "");
    field.style.position = "fixed";
    field.style.opacity = "0";
    document.body.append(field);
    field.select();
    const copied = document.execCommand("copy");
    field.remove();
    if (!copied) throw error;
  }
}

// render(format) gives a promise of the worker's { status, text }: status 0
// with the text, else there is no explanation to render.
function create_copy({ buttons, message, render }) {
  const names = { latex: "LaTeX", markdown: "Markdown" };

  async function copy(format) {
    message.textContent = "Copying…";
    try {
      const { status, text } = await render(format);
      if (status !== 0) {
        message.textContent = "There is no explanation to copy.";
        return;
      }
      await write_clipboard(text);
      const lines = text.split("\n").length - (text.endsWith("\n") ? 1 : 0);
      message.textContent = `Copied the explanation as ${names[format]} (${lines} lines).`;
    } catch (error) {
      message.textContent = `Not copied: ${(error && error.message) || error}.`;
    }
  }

  for (const [format, button] of Object.entries(buttons)) {
    button.addEventListener("click", () => copy(format));
  }

  return {
    // Whether there is an explanation to copy.
    enable(on) {
      for (const button of Object.values(buttons)) button.disabled = !on;
      message.textContent = "";
    },
  };
}

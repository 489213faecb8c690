// A summary line that opens what it sums up, made by make_body() when first
// opened: a button and a box, not a <details>. Chromium's editing of the
// long text in the editor slows down with every closed <details> in the
// page: a paste of 20,000 lines took 17 s beside three of them, 0.4 s
// without.
//
// The element has the class "disclosure" and, while open, `data-open`; its
// button (class "disclosure-summary") holds the summary.
// The bodies not made yet.
const disclosure_bodies = new WeakMap();

function create_disclosure(summary_parts, make_body) {
  const element = document.createElement("div");
  element.className = "disclosure";
  const button = document.createElement("button");
  button.type = "button";
  button.className = "disclosure-summary";
  button.setAttribute("aria-expanded", "false");
  button.append(...summary_parts);
  const body = document.createElement("div");
  body.hidden = true;
  element.append(button, body);
  button.addEventListener("click", () => set_disclosure_open(element, body.hidden));
  disclosure_bodies.set(element, make_body);
  return element;
}

function set_disclosure_open(element, open) {
  const [button, body] = element.children;
  if (open && disclosure_bodies.has(element)) {
    body.append(...disclosure_bodies.get(element)());
    disclosure_bodies.delete(element);
  }
  body.hidden = !open;
  button.setAttribute("aria-expanded", String(open));
  element.toggleAttribute("data-open", open);
}

// "Normalize to 3NF" and "Normalize to BCNF": the core normalises the input
// in the worker; the editor receives the result as one edit (one undo step
// away from the input), so the verdict panel then shows its properties, and
// the steps that led to it are listed.

function normalize_step_parts(step, index) {
  const set = (names) => set_node(names);
  switch (step.step) {
    case "group":
      return [`Group ${index}: `, names_node(step.left, ","), " and what it determines in the cover give ",
        set(step.schema), "."];
    case "key":
      return step.added
        ? ["No group holds a key of R: the key ", set(step.added), " is added as a schema."]
        : [`Group ${step.group} holds a key of R: no schema is added for one.`];
    case "drop":
      return ["Dropped ", set(step.schema), ": it lies within ", set(step.within), "."];
    case "split":
      return [set(step.schema), " is not in BCNF: ", names_node(step.violation.left, ","), " → ",
        names_node(step.violation.right, ","), ", whose left side is no superkey of it; split into ",
        set(step.into[0]), " and ", set(step.into[1]), "."];
    default:
      return [JSON.stringify(step)];
  }
}

// normalize(target) gives a promise of the worker's { status, text, json }.
function create_normalize_view({ buttons, replace_input, section, heading, steps_list, note, message, normalize }) {
  // Whether the editor's next change is the result being put in.
  let applying = false;

  function show_steps(json) {
    heading.textContent = json.to === "bcnf" ? "Normalized to BCNF, step by step"
      : "Normalized to 3NF, step by step";
    const cover = ["The minimal cover used: "];
    json.cover.forEach((d, i) => cover.push(...(i > 0 ? [", "] : []), dependency_node(d)));
    const items = [cover, ...json.steps.map((step, i) => normalize_step_parts(step, i))];
    steps_list.replaceChildren(...items.map((parts) => {
      const item = document.createElement("li");
      item.append(...parts);
      return item;
    }));
    const lost = json.lost.map((d) => json.dependencies[d]);
    note.replaceChildren(`The result has ${json.schemas.length} schemas; it is lossless` +
      (lost.length === 0 ? " and preserves every dependency." : "; it no longer preserves "));
    lost.forEach((d, i) => note.append(...(i > 0 ? [", "] : []), dependency_node(d)));
    if (lost.length > 0) note.append(".");
    section.hidden = false;
  }

  async function run(target) {
    message.textContent = "Normalizing…";
    let answer;
    try {
      answer = await normalize(target);
    } catch (error) {
      message.textContent = "";
      return;
    }
    if (answer.status !== 0) {
      const fault = answer.json ? JSON.parse(answer.json).fault : null;
      message.textContent = "Not normalized: " + (fault ? `line ${fault.line}: ${fault.message}` : "the input has a fault.");
      return;
    }
    message.textContent = "";
    applying = true;
    replace_input(answer.text);
    applying = false;
    show_steps(JSON.parse(answer.json));
  }

  for (const [target, button] of Object.entries(buttons)) {
    button.addEventListener("click", () => run(target));
  }

  return {
    // Any other change of the input hides the steps of the last result.
    input_changed() {
      if (!applying) section.hidden = true;
    },
  };
}

// "Normalize" (BCNF when it preserves every dependency, else 3NF, as
// lossless-normalize --to auto), "Normalize to 3NF" and "Normalize to
// BCNF": the core normalises the input in the worker; the editor receives
// the result as one edit (one undo step away from the input, and an Undo
// button on the page, for a phone has no Ctrl+Z), so the verdict panel then
// shows its properties, and the steps that led to it are listed. Each BCNF
// split offers the other violations it could have been made on: choosing
// one normalises the input again with the splits before it and that one.

function normalize_step_parts(step, index) {
  const set = (names) => set_node(names);
  switch (step.step) {
    case "group":
      if (step.merged && step.merged.length > 0) {
        const lefts = [set(step.left)];
        step.merged.forEach((left) => lefts.push(", ", set(left)));
        return [`Group ${index}: the left sides `, ...lefts,
          " determine each other: merged, with what they determine in the cover, they give ", set(step.schema), "."];
      }
      return [`Group ${index}: `, names_node(step.left, ","), " and what it determines in the cover give ",
        set(step.schema), "."];
    case "transitive":
      return ["Left out: ", dependency_node(step.dependency),
        " (the merged left sides, which determine each other, imply it with the rest of the cover)."];
    case "key":
      return step.added
        ? ["No group holds a key of R: the key ", set(step.added), " is added as a schema."]
        : [`Group ${step.group} holds a key of R: no schema is added for one.`];
    case "drop":
      return ["Dropped ", set(step.schema), ": it lies within ", set(step.within), "."];
    case "split":
      return [set(step.schema), " is not in BCNF: ", names_node(step.violation.left, ","), " → ",
        names_node(step.violation.right, ","), ", whose left side is no superkey of it; split on ",
        names_node(step.violation.left, ","), "+ into ", set(step.into[0]), " and ", set(step.into[1]),
        step.chosen === null ? "." : " (chosen)."];
    default:
      return [JSON.stringify(step)];
  }
}

// "X->Y" of a dependency's names, as --split-on takes it.
function split_text(dependency) {
  return `${dependency.left.join(",")}->${dependency.right.join(",")}`;
}

// normalize(target, splits) gives a promise of the worker's { status, text,
// json }; splits: the BCNF splits chosen, one X->Y a line.
function create_normalize_view({
  buttons, undo_button, current_text, replace_input, section, heading, recommendation, steps_list,
  note, message, normalize,
}) {
  // Whether the editor's next change is the result being put in.
  let applying = false;
  // The text before the last result was put in, for Undo.
  let before = null;

  function put(text) {
    applying = true;
    replace_input(text);
    applying = false;
  }

  function recommendation_parts(json) {
    if (json.recommended === undefined) return [];
    if (json.recommended === "bcnf") return ["BCNF preserves every dependency here: use it."];
    if (json.bcnf_lost === null) return ["The decomposition into BCNF was not found within the work limit: use 3NF."];
    const parts = ["The BCNF decomposition found loses "];
    json.bcnf_lost.forEach((d, i) => parts.push(...(i > 0 ? [", "] : []), dependency_node(json.dependencies[d])));
    parts.push(": use 3NF.");
    return parts;
  }

  // The violations a split could have been made on, each a button that
  // normalises again with the splits before it and that one.
  function choices_node(json, index) {
    const splits = json.steps.filter((step) => step.step === "split");
    const step = splits[index];
    const box = document.createElement("div");
    box.className = "split-choices";
    box.append("Split on another: ");
    const earlier = splits.slice(0, index).map((s) => split_text(s.violation));
    for (const choice of step.choices) {
      if (split_text(choice) === split_text(step.violation)) continue;
      const button = document.createElement("button");
      button.type = "button";
      button.className = "split-choice";
      button.dataset.split = index;
      button.append(dependency_node(choice));
      button.addEventListener("click", () => choose([...earlier, split_text(choice)]));
      box.append(button);
    }
    return box.childNodes.length > 1 ? box : null;
  }

  function show_steps(json) {
    heading.textContent = json.to === "bcnf" ? "Normalized to BCNF, step by step"
      : "Normalized to 3NF, step by step";
    recommendation.replaceChildren(...recommendation_parts(json));
    recommendation.hidden = json.recommended === undefined;
    const cover = ["The minimal cover used: "];
    json.cover.forEach((d, i) => cover.push(...(i > 0 ? [", "] : []), dependency_node(d)));
    let split_index = 0;
    const items = [cover, ...json.steps.map((step, i) => {
      const parts = normalize_step_parts(step, i);
      if (step.step === "split") {
        const choices = choices_node(json, split_index++);
        if (choices) parts.push(choices);
      }
      return parts;
    })];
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
    if (json.to === "bcnf") {
      note.append(" BCNF decompositions are not unique: each split here is on X+ (X with all it " +
        "determines); another violation, or X → A alone, gives another, also valid.");
    }
    section.hidden = false;
  }

  async function run(target, splits) {
    message.textContent = "Normalizing…";
    let answer;
    try {
      answer = await normalize(target, splits);
    } catch (error) {
      message.textContent = "";
      return;
    }
    if (answer.status !== 0) {
      const fault = answer.json ? JSON.parse(answer.json).fault : null;
      message.textContent = "Not normalized: " +
        (fault ? (fault.line > 0 ? `line ${fault.line}: ` : "") + fault.message : "the input has a fault.");
      return;
    }
    message.textContent = "";
    if (before === null) before = current_text();
    put(answer.text);
    undo_button.hidden = false;
    show_steps(JSON.parse(answer.json));
  }

  // Another split chosen: from the input as it was before the result.
  function choose(splits) {
    if (before !== null) put(before);
    before = null;
    run("bcnf", splits.join("\n"));
  }

  for (const [target, button] of Object.entries(buttons)) {
    button.addEventListener("click", () => {
      before = null;
      run(target, "");
    });
  }
  undo_button.addEventListener("click", () => {
    if (before === null) return;
    const text = before;
    before = null;
    put(text);
    undo_button.hidden = true;
    section.hidden = true;
  });

  return {
    // Any other change of the input hides the steps of the last result.
    input_changed() {
      if (applying) return;
      section.hidden = true;
      before = null;
      undo_button.hidden = true;
    },
  };
}

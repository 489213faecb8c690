// The decomposition's properties besides lossless-join, at a glance in the
// verdict panel: dependency preservation, each schema's normal form (with
// the dependencies projected on it), the keys of R and the minimal cover,
// each opening the steps that justify it; and the closure box, X+ as X is
// typed. The core computes them all (the JSON's "preservation",
// "normal_forms", "projections", "keys", "cover" and "closures").

function list_of(items) {
  const list = document.createElement("ul");
  for (const parts of items) {
    const item = document.createElement("li");
    item.append(...parts);
    list.append(item);
  }
  return list;
}

// One property: a summary line that opens its explanation, made when first
// opened (a long input's explanations run to tens of thousands of nodes).
function property_box(id, summary_parts, make_body) {
  const box = create_disclosure(summary_parts, make_body);
  box.id = id;
  box.classList.add("property");
  return box;
}

// A dependency's line: the steps of its check and the answer.
function preservation_parts(d, dependencies) {
  const parts = [dependency_node(dependencies[d.dependency]), ": "];
  if (d.steps === null) {
    // Past the core's limit of attributes shown: the answer alone.
    parts.push("steps not shown");
  } else {
    d.steps.forEach((step, i) => parts.push(...(i > 0 ? ["; "] : []),
      `schema ${shown_number(step.schema)} adds `, names_node(step.added, ",")));
    if (d.steps.length === 0) parts.push("no schema adds anything");
    parts.push("; Z = ", set_node(d.reached));
  }
  if (d.preserved === true) parts.push(": preserved.");
  else if (d.preserved === false) parts.push(": lost, missing ", names_node(d.missing, ","), ".");
  else parts.push(": not decided.");
  return parts;
}

// Lost dependencies named at a glance; the explanation lists every one.
const lost_named = 20;

function preservation_box(json) {
  const { preservation, dependencies } = json;
  const answer = preservation.preserving;
  const lost = preservation.dependencies.filter((d) => d.preserved === false);
  const glance = answer === null ? "not decided (past the work limit)" : answer ? "yes" : "no";
  const summary = ["Preserves the dependencies: ", glance];
  if (lost.length > 0) {
    summary.push(" (lost: ");
    const named = lost.slice(0, lost_named);
    named.forEach((d, i) => summary.push(...(i > 0 ? [", "] : []), dependency_node(dependencies[d.dependency])));
    const more = lost.length - named.length;
    summary.push(more > 0 ? ` and ${more.toLocaleString("en")} more)` : ")");
  }
  const box = property_box("preservation", summary, () => {
    const intro = document.createElement("p");
    intro.textContent = "For each dependency X → Y: Z starts as X; each schema S adds the " +
      "closure of the part of Z within S, kept within S, until Z stops growing.";
    return [intro, list_of(preservation.dependencies.map((d) => preservation_parts(d, dependencies)))];
  });
  box.dataset.preserving = answer === null ? "undecided" : String(answer);
  return box;
}

function form_text(nf) {
  return nf.form === null ? "not decided" : nf.form;
}

function violation_parts(form, v) {
  return [`not ${form}: `, names_node(v.left, ","), " → ", names_node(v.right, ","),
    " (closure ", set_node(v.closure), ")"];
}

// "A->B" as the JSON of a projection writes it, as a dependency's node.
function dependency_text_node(text) {
  const [left, right] = text.split("->");
  return dependency_node({ left: left === "" ? [] : left.split(","), right: right.split(",") });
}

function normal_form_items(nf, title, projection) {
  const parts = [...title, `: ${form_text(nf)}; keys `];
  nf.keys.forEach((key, i) => parts.push(...(i > 0 ? [", "] : []), set_node(key)));
  if (!nf.complete) parts.push(" (the list stops at the limit)");
  if (projection) {
    const holding = document.createElement("span");
    holding.className = "projection";
    holding.dataset.schema = projection.schema;
    if (!projection.decided) {
      holding.append("not decided: projecting is past the work limit");
    } else if (projection.cover.length === 0) {
      holding.append("only trivial dependencies");
    } else {
      projection.cover.forEach((d, i) => holding.append(...(i > 0 ? ["; "] : []), dependency_text_node(d)));
    }
    parts.push("; holding ", holding);
  }
  const missed = ["BCNF", "3NF", "2NF"].filter((form) => nf.violations[form]);
  if (missed.length > 0) {
    parts.push(list_of(missed.map((form) => violation_parts(form, nf.violations[form]))));
  }
  return parts;
}

function normal_forms_box(json) {
  const { normal_forms, schemas } = json;
  const summary = ["Normal forms: "];
  normal_forms.schemas.forEach((nf, i) => {
    const form = document.createElement("span");
    form.className = "normal-form";
    form.dataset.schema = i;
    form.dataset.form = nf.form === null ? "" : nf.form;
    form.textContent = `R${shown_number(i)} ${form_text(nf)}`;
    summary.push(...(i > 0 ? [", "] : []), form);
  });
  return property_box("normal-forms", summary, () => {
    const projections = json.projections || [];
    const items = normal_forms.schemas.map((nf, i) =>
      normal_form_items(nf, [`R${shown_number(i)} = `, set_node(schemas[i])], projections[i]));
    items.push(normal_form_items(normal_forms.relation, ["R, all attributes"]));
    return [list_of(items)];
  });
}

function keys_box(json) {
  const { keys } = json;
  const summary = ["Keys of R: "];
  keys.keys.forEach((key, i) => {
    const node = set_node(key);
    node.className = "key";
    summary.push(...(i > 0 ? [", "] : []), node);
  });
  if (!keys.complete) summary.push(" and more (the list stops at the limit)");
  return property_box("keys", summary, () => {
    const items = keys.keys.map((key, i) => {
      const origin = keys.found[i];
      const parts = [set_node(key), ": "];
      if (origin.key === null) parts.push("all of R, reduced (each attribute dropped that the others determine)");
      else parts.push("from key ", set_node(keys.keys[origin.key]), " and ", dependency_node(origin.dependency), ", reduced");
      return parts;
    });
    const prime = document.createElement("p");
    if (keys.prime) prime.append("Prime attributes (in some key): ", names_node(keys.prime, ","), ".");
    return [list_of(items), prime];
  });
}

const cover_actions = {
  trivial: "is trivial: dropped",
  repeated: "is there already: dropped",
  extraneous: "has an extraneous attribute",
  redundant: "is redundant: dropped",
};

// The minimal cover, its own panel: the right sides split, then each step
// with the closure that shows it, then the cover and the canonical cover.
function cover_box(json) {
  const { cover, dependencies } = json;
  const summary = ["Minimal cover: "];
  if (!cover.complete) {
    summary.push("not computed (past the work limit)");
    return property_box("cover", summary, () => []);
  }
  cover.minimal.forEach((d, i) => summary.push(...(i > 0 ? [", "] : []), dependency_node(d)));
  if (cover.minimal.length === 0) summary.push("empty");
  return property_box("cover", summary, () => {
    const heading = (text) => {
      const p = document.createElement("p");
      p.textContent = text;
      return p;
    };
    const split = cover.split.map((d) => [dependency_node(d), " from ", dependency_node(dependencies[d.from])]);
    const steps = cover.steps.map((step) => {
      const parts = [dependency_node(step.dependency), " ", cover_actions[step.action]];
      if (step.action === "extraneous") parts.push(" ", names_node(step.attribute, ","), ", dropped");
      if (step.closure) parts.push(": closure ", set_node(step.closure));
      return parts;
    });
    if (steps.length === 0) steps.push(["none: no attribute extraneous, no dependency redundant"]);
    const canonical = cover.canonical.map((d) => [dependency_node(d)]);
    const list = list_of(steps);
    list.className = "cover-steps";
    return [heading("Right sides split into single attributes:"), list_of(split),
      heading("Steps:"), list, heading("Canonical cover (merged by left side):"), list_of(canonical)];
  });
}

function create_properties_view({ element, closure_input, closure_result, compute_closure }) {
  let shown_json = null;
  let shown_text = "";
  let asked = 0;

  function show_closure(json) {
    const closure = json.closures[0];
    closure_result.dataset.closure = JSON.stringify(closure.closure);
    const line = document.createElement("p");
    line.append(set_node(closure.of), "+ = ", set_node(closure.closure));
    const steps = closure.steps.map((step) => [dependency_node(json.dependencies[step.dependency]),
      " adds ", names_node(step.added, ",")]);
    closure_result.replaceChildren(line, list_of(steps));
  }

  async function update_closure() {
    const names = closure_input.value;
    const ask = ++asked;
    delete closure_result.dataset.closure;
    if (!shown_json || names === "") {
      closure_result.replaceChildren();
      return;
    }
    let answer;
    try {
      answer = await compute_closure(names);
    } catch (error) {
      return;  // a newer input: its own closure follows
    }
    if (ask !== asked) return;
    if (answer.status === 0) show_closure(JSON.parse(answer.text));
    else if (answer.status === 1) closure_result.textContent = `"${answer.text}" is not an attribute.`;
    else closure_result.textContent = "No closure: the input has no explanation.";
  }

  closure_input.addEventListener("input", update_closure);

  return {
    show(json) {
      // Typing that leaves the properties as they were redraws nothing: the
      // panel's layout is most of a keystroke's.
      const text = `${numbering.from} ${JSON.stringify(json)}`;
      if (shown_json && !element.hidden && text === shown_text) {
        shown_json = json;
        update_closure();
        return;
      }
      shown_text = text;
      shown_json = json;
      const open = new Set(Array.from(element.querySelectorAll(".property[data-open]"), (d) => d.id));
      const boxes = [];
      if (json.preservation) boxes.push(preservation_box(json));
      if (json.normal_forms) boxes.push(normal_forms_box(json));
      if (json.keys) boxes.push(keys_box(json));
      if (json.cover) boxes.push(cover_box(json));
      for (const box of boxes) set_disclosure_open(box, open.has(box.id));
      element.replaceChildren(...boxes);
      element.hidden = false;
      update_closure();
    },

    // Numbers from numbering.from anew.
    renumber() {
      if (shown_json) this.show(shown_json);
    },

    hide() {
      shown_json = null;
      element.replaceChildren();
      element.hidden = true;
      update_closure();
    },
  };
}

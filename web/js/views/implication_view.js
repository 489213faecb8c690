// The implication and equivalence box, beside the closure box: whether the
// input's dependencies imply X->Y as it is typed, with the closure of X that
// shows it, and whether they are equivalent to the dependencies typed as G
// (X->Y separated by semicolons), with the first dependency one set does
// not imply. The core answers both (the JSON's "implies" and "equivalent").

// ask(format, text) gives a promise of the worker's { status, text }.
function create_implication_view({ implies_input, implies_result, other_input, equivalent_result, ask }) {
  let active = false;
  const asked = { implies: 0, equivalent: 0 };

  function paragraph(...parts) {
    const p = document.createElement("p");
    p.append(...parts);
    return p;
  }

  function dependency_of(text) {
    const [left, right] = text.split("->");
    return dependency_node({ left: left === "" ? [] : left.split(","), right: right.split(",") });
  }

  function show_implies(json) {
    const r = json.implies;
    implies_result.dataset.implied = String(r.implied);
    const verdict = r.implied === null ? " is not decided within the limits."
      : r.implied ? " is implied by the dependencies." : " is not implied by the dependencies.";
    // An MVD or a JD is decided by the chase alone; an FD also by the closure.
    if (!r.closure) {
      implies_result.replaceChildren(paragraph(r.dependency, verdict));
      return;
    }
    const asked_fd = dependency_of(r.dependency);
    const left = r.dependency.split("->")[0];
    const steps = r.steps.map((step) => {
      const item = document.createElement("li");
      item.append(dependency_node(json.dependencies[step.dependency]), " adds ", names_node(step.added, ","));
      return item;
    });
    const list = document.createElement("ul");
    list.append(...steps);
    implies_result.replaceChildren(
      paragraph(asked_fd, verdict, " ", set_node(left === "" ? [] : left.split(",")), "+ = ",
        set_node(r.closure), "."),
      list);
  }

  function show_equivalent(json) {
    const r = json.equivalent;
    equivalent_result.dataset.equivalent = String(r.equivalent);
    if (r.equivalent) {
      equivalent_result.replaceChildren(paragraph("F and G are equivalent: each implies every dependency of the other."));
      return;
    }
    const w = r.witness;
    const other = w.in === "F" ? "G" : "F";
    const left = w.dependency.split("->")[0];
    equivalent_result.replaceChildren(paragraph(`F and G are not equivalent: ${other} does not imply `,
      dependency_of(w.dependency), ` of ${w.in}; under ${other}, `, set_node(left === "" ? [] : left.split(",")),
      "+ = ", set_node(w.closure), "."));
  }

  async function update(format) {
    const field = format === "implies" ? implies_input : other_input;
    const result = format === "implies" ? implies_result : equivalent_result;
    const ask_number = ++asked[format];
    delete result.dataset.implied;
    delete result.dataset.equivalent;
    if (!active || field.value.trim() === "") {
      result.replaceChildren();
      return;
    }
    let answer;
    try {
      // G goes to the core as the dependency lines of an input.
      answer = await ask(format, format === "implies" ? field.value
        : field.value.split(";").map((d) => d.trim()).filter((d) => d !== "").join("\n") + "\n");
    } catch (error) {
      return;  // a newer input: its own answer follows
    }
    if (ask_number !== asked[format]) return;
    if (answer.status === 0) {
      const json = JSON.parse(answer.text);
      if (format === "implies") show_implies(json);
      else show_equivalent(json);
    } else if (answer.status === 1) {
      result.textContent = answer.text;
    } else {
      result.textContent = "No answer: the input has no explanation.";
    }
  }

  implies_input.addEventListener("input", () => update("implies"));
  other_input.addEventListener("input", () => update("equivalent"));

  return {
    // Whether the input has an explanation to ask about; asked again on each.
    set_active(on) {
      active = on;
      update("implies");
      update("equivalent");
    },
  };
}

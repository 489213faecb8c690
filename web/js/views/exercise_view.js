// "New exercise": a few of lossless-exercise's properties to choose, and the
// core draws an exercise that has them (in the worker); the editor receives
// it as one edit (one undo step away from the text before), and its answers
// stay hidden until "Show the answers" is pressed. Any other change of the
// input hides them and forgets them: they are the exercise's, not the
// edited text's.

// generate(options) gives a promise of the worker's { status, text }: the
// JSON line of lossless-exercise --format json, or why none was found.
function create_exercise_view({ controls, button, message, answers_box, show_button, answers_list,
  generate, replace_input }) {
  // Whether the editor's next change is the exercise being put in.
  let applying = false;

  function choices() {
    // A seed of the page's own for each exercise: the core makes the rest.
    const seed = Math.floor(Math.random() * 4294967296);
    const parts = [`seed=${seed}`];
    for (const [name, control] of Object.entries(controls)) {
      const value = control.type === "checkbox" ? (control.checked ? "1" : "0") : control.value;
      if (value !== "" && value !== "any") parts.push(`${name}=${value}`);
    }
    return parts.join(";");
  }

  // Dependencies with the page's arrow.
  const arrows = (list) => list.map((d) => d.replace("->", " → "));

  function set_of(names) {
    return "{" + names.join(", ") + "}";
  }

  function show_answers(json) {
    const a = json.answers;
    const items = [
      `Lossless-join: ${a.lossless ? "yes" : "no"} (${a.passes} ${a.passes === 1 ? "pass changes" : "passes change"} the tableau)`,
      `Dependency preserving: ${a.preserving ? "yes" : "no; lost: " + arrows(a.lost).join("; ")}`,
      `Candidate keys of R: ${a.keys.map(set_of).join(", ")}; prime attributes: ${a.prime.join(", ")}`,
      `Normal forms: R: ${a.form_of_r}; ` + a.forms.map((f, i) => `R${i + 1}: ${f}`).join("; "),
      `A minimal cover: {${arrows(a.cover).join("; ")}}`,
      `3NF by synthesis: ${a["3nf"].map(set_of).join(", ")}`,
      `BCNF: ${a.bcnf.map(set_of).join(", ")}`,
    ];
    answers_list.replaceChildren(...items.map((text) => {
      const item = document.createElement("li");
      item.textContent = text;
      return item;
    }));
  }

  function hide() {
    answers_box.hidden = true;
    answers_list.hidden = true;
    answers_list.replaceChildren();
    show_button.setAttribute("aria-expanded", "false");
  }

  async function run() {
    message.textContent = "Drawing an exercise…";
    let answer;
    try {
      answer = await generate(choices());
    } catch (error) {
      message.textContent = "";
      return;
    }
    if (answer.status !== 0) {
      message.textContent = "No exercise: " + (answer.text || "the computation failed") + ".";
      return;
    }
    const json = JSON.parse(answer.text);
    message.textContent = "";
    applying = true;
    replace_input(json.input);
    applying = false;
    show_answers(json);
    answers_box.hidden = false;
    answers_list.hidden = true;
    show_button.setAttribute("aria-expanded", "false");
    show_button.textContent = "Show the answers";
  }

  button.addEventListener("click", run);
  show_button.addEventListener("click", () => {
    const shown = answers_list.hidden;
    answers_list.hidden = !shown;
    show_button.setAttribute("aria-expanded", String(shown));
    show_button.textContent = shown ? "Hide the answers" : "Show the answers";
  });

  return {
    // Any other change of the input forgets the exercise's answers.
    input_changed() {
      if (!applying) hide();
    },
  };
}

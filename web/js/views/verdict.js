// The verdict box (the verdict, and how the input was read: "read with 3
// warnings: see line 1"), the input's fault in words, the input's warnings
// right under the box, and the status line (progress, failures, size notes).

// Warnings listed before "Show N more warnings".
const warnings_shown_first = 3;

function hint_items(hints) {
  return (hints || []).map((hint) => {
    const item = document.createElement("li");
    item.className = "hint";
    item.textContent = hint;
    return item;
  });
}

// show_line(line) moves the editor's cursor to line `line` (from 1).
function create_verdict({ box, verdict, reading, fault_box, fault_text, fault_hints, show_line_button, warnings,
  more_warnings, status, show_line }) {
  // Whether the latest input's verdict (or fault) is on the page.
  let shown = false;
  let progress_timer = 0;
  // The verdict in the box (true or false), null while there is none; the
  // warnings listed; whether all of them are in sight.
  let lossless = null;
  let listed = [];
  let all_open = false;

  // The box's second line, while it shows a verdict read with warnings.
  function draw_reading() {
    const first = listed[0];
    if (lossless === null || !first) {
      reading.hidden = true;
      reading.replaceChildren();
      return;
    }
    const count = listed.length === 1 ? "1 warning" : `${listed.length} warnings`;
    if (first.line > 0) {
      const link = document.createElement("button");
      link.type = "button";
      link.className = "link";
      link.dataset.line = first.line;
      link.textContent = `see line ${first.line}`;
      link.addEventListener("click", () => show_line(first.line));
      reading.replaceChildren(`read with ${count}: `, link);
    } else {
      reading.replaceChildren(`read with ${count}`);
    }
    reading.hidden = false;
  }

  function draw_more() {
    const more = listed.length - warnings_shown_first;
    Array.from(warnings.children).forEach((item, i) => {
      item.hidden = !all_open && i >= warnings_shown_first;
    });
    more_warnings.hidden = more <= 0;
    more_warnings.setAttribute("aria-expanded", all_open ? "true" : "false");
    more_warnings.textContent = all_open ? "Show the first warnings only"
      : `Show ${more} more warning${more === 1 ? "" : "s"}`;
  }

  more_warnings.addEventListener("click", () => {
    all_open = !all_open;
    draw_more();
  });

  function clear(text) {
    verdict.removeAttribute("data-lossless");
    box.className = "";
    verdict.textContent = text;
    lossless = null;
    draw_reading();
  }

  function show(value) {
    box.className = value ? "lossless" : "lossy";
    verdict.textContent = value
      ? "Lossless: the join of the schemas gives back the relation."
      : "Not lossless: the join of the schemas can add tuples.";
    verdict.setAttribute("data-lossless", value ? "true" : "false");
    lossless = value;
    shown = true;
    draw_reading();
  }

  return {
    clear,

    // A new input: the older verdict and its warnings stay in sight, dimmed
    // and unmarked, until the new ones come (no flicker while typing); after
    // 0.3 s the status line counts the seconds.
    wait_for(request) {
      shown = false;
      verdict.removeAttribute("data-lossless");
      box.classList.add("pending");
      warnings.classList.add("pending");
      fault_box.hidden = true;
      fault_text.textContent = "";
      clearInterval(progress_timer);
      progress_timer = setInterval(() => {
        const seconds = (performance.now() - request.started) / 1000;
        if (seconds >= 0.3) {
          if (!shown) {
            clear("Checking…");
            box.classList.add("pending");
          }
          status.textContent = `Working… ${seconds.toFixed(1)} s. Editing the input cancels this run.`;
        }
      }, 100);
    },

    stop_progress() {
      clearInterval(progress_timer);
      status.textContent = "";
    },

    // The run's answer (models/run_verdict.js): shows a verdict unless the
    // input is empty.
    show_run(value, empty) {
      if (value >= 0 && !empty) show(value === 1);
    },

    show,

    show_fault(fault) {
      clear("No verdict: the input has a fault.");
      box.className = "faulty";
      fault_text.textContent = (fault.line > 0 ? `Line ${fault.line}: ` : "") + fault.message;
      fault_hints.replaceChildren(...hint_items(fault.hints));
      fault_box.hidden = false;
      shown = true;
      show_line_button.hidden = !(fault.line > 0);
    },

    // [{line, message, hints}], in line order; none hides the list. The
    // first few are in sight, the others a click away.
    show_warnings(list) {
      listed = list;
      all_open = false;
      warnings.classList.remove("pending");
      warnings.replaceChildren(...list.map((warning) => {
        const item = document.createElement("li");
        item.dataset.line = warning.line;
        const text = document.createElement("span");
        text.textContent = `Line ${warning.line}: warning: ${warning.message}`;
        const hints = document.createElement("ul");
        hints.className = "hints";
        hints.append(...hint_items(warning.hints));
        item.append(text, hints);
        return item;
      }));
      warnings.hidden = list.length === 0;
      draw_more();
      draw_reading();
    },

    say(text) {
      status.textContent = text;
    },
  };
}

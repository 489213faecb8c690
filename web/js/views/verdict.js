// The verdict, the input's fault in words, the input's warnings, and the
// status line under them (progress, failures, size notes).

function hint_items(hints) {
  return (hints || []).map((hint) => {
    const item = document.createElement("li");
    item.className = "hint";
    item.textContent = hint;
    return item;
  });
}

function create_verdict({ verdict, fault_box, fault_text, fault_hints, show_line_button, warnings, status }) {
  // Whether the latest input's verdict (or fault) is on the page.
  let shown = false;
  let progress_timer = 0;

  function clear(text) {
    verdict.removeAttribute("data-lossless");
    verdict.className = "";
    verdict.textContent = text;
  }

  function show(lossless) {
    verdict.className = lossless ? "lossless" : "lossy";
    verdict.textContent = lossless
      ? "Lossless: the join of the schemas gives back the relation."
      : "Not lossless: the join of the schemas can add tuples.";
    verdict.setAttribute("data-lossless", lossless ? "true" : "false");
    shown = true;
  }

  return {
    clear,

    // A new input: the older verdict stays in sight, dimmed and unmarked,
    // until the new one comes (no flicker while typing); after 0.3 s the
    // status line counts the seconds.
    wait_for(request) {
      shown = false;
      verdict.removeAttribute("data-lossless");
      verdict.classList.add("pending");
      fault_box.hidden = true;
      fault_text.textContent = "";
      clearInterval(progress_timer);
      progress_timer = setInterval(() => {
        const seconds = (performance.now() - request.started) / 1000;
        if (seconds >= 0.3) {
          if (!shown) {
            clear("Checking…");
            verdict.classList.add("pending");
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
    show_run(verdict, empty) {
      if (verdict >= 0 && !empty) show(verdict === 1);
    },

    show,

    show_fault(fault) {
      clear("No verdict: the input has a fault.");
      verdict.className = "faulty";
      fault_text.textContent = (fault.line > 0 ? `Line ${fault.line}: ` : "") + fault.message;
      fault_hints.replaceChildren(...hint_items(fault.hints));
      fault_box.hidden = false;
      shown = true;
      show_line_button.hidden = !(fault.line > 0);
    },

    // [{line, message, hints}], in line order; none hides the list.
    show_warnings(list) {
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
    },

    say(text) {
      status.textContent = text;
    },
  };
}

// "Check my answer": the student types answer parts in lossless-check's
// notation and, for a tableau, fills a grid pre-set to the initial tableau
// (one cell in the tab order, the arrow keys and Enter move between its
// cells; on a phone each cell is a field to tap). The core judges the answer in the worker as lossless-check does;
// each part is listed right or wrong with its reason, and the first wrong
// cell of the grid's tableau is marked.

// check(text) gives a promise of the worker's { status, text }: the JSON of
// web_check (the tableau's columns, its initial labels, the judgment).
function create_check_view({ answer, grid, part_select, reset_button, check_button, message, results, check }) {
  let edited = false;  // the grid was typed into since it was set
  let shape = { columns: [], initial: [] };

  function cell_input(row, column) {
    return grid.querySelector(`input[data-row="${row}"][data-column="${column}"]`);
  }

  function build_grid(columns, rows) {
    const head = document.createElement("tr");
    const corner = document.createElement("th");
    corner.scope = "col";
    corner.textContent = "row";
    head.append(corner);
    for (const name of columns) {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = name;
      head.append(th);
    }
    const body = rows.map((cells, r) => {
      const tr = document.createElement("tr");
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = String(r + 1);
      tr.append(th);
      cells.forEach((label, c) => {
        const td = document.createElement("td");
        const field = document.createElement("input");
        field.type = "text";
        field.value = label;
        field.size = 4;
        field.autocomplete = "off";
        field.autocapitalize = "off";
        field.spellcheck = false;
        field.dataset.row = String(r);
        field.dataset.column = String(c);
        // One cell in the tab order (the one last in use); arrows move on.
        field.tabIndex = r === 0 && c === 0 ? 0 : -1;
        field.setAttribute("aria-label", `row ${r + 1}, column ${columns[c]}`);
        td.append(field);
        tr.append(td);
      });
      return tr;
    });
    const thead = document.createElement("thead");
    thead.append(head);
    const tbody = document.createElement("tbody");
    tbody.append(...body);
    grid.replaceChildren(thead, tbody);
    edited = false;
  }

  function unmark() {
    for (const field of grid.querySelectorAll("input.wrong-cell")) {
      field.classList.remove("wrong-cell");
      field.removeAttribute("aria-invalid");
    }
  }

  // The tableau in the notation: a row a line, indented.
  function grid_text() {
    if (shape.initial.length === 0) return "";
    return shape.initial.map((cells, r) => "  " + cells.map((_, c) => {
      const value = cell_input(r, c).value.trim();
      return value === "" ? "?" : value.replace(/\s+/g, "");
    }).join(" ")).join("\n");
  }

  async function ask(text) {
    let reply;
    try {
      reply = await check(text);
    } catch (error) {
      return null;  // the input changed meanwhile
    }
    if (reply.status !== 0) {
      message.textContent = "The exercise (the input) has a fault: fix it first.";
      return null;
    }
    return JSON.parse(reply.text);
  }

  async function load_grid() {
    const json = await ask("");
    if (!json) return;
    const same = JSON.stringify(json.columns) === JSON.stringify(shape.columns) &&
      json.initial.length === shape.initial.length;
    shape = { columns: json.columns, initial: json.initial };
    if (!edited || !same) build_grid(json.columns, json.initial);
  }

  function result_item(part) {
    const item = document.createElement("li");
    item.className = part.right ? "right" : "wrong";
    item.dataset.part = part.part;
    item.dataset.right = String(part.right);
    item.dataset.category = part.category;
    const mark = document.createElement("strong");
    mark.textContent = part.right ? "Right" : "Wrong";
    item.append(mark, ` ${part.part}: `, part.right ? "" : `${part.category}: `, part.reason);
    return item;
  }

  async function run() {
    unmark();
    message.textContent = "Checking…";
    let text = answer.value;
    if (part_select.value) text += `\n${part_select.value}:\n${grid_text()}\n`;
    const json = await ask(text);
    if (!json) return;
    const judged = json.judged;
    const items = judged.parts.map(result_item);
    for (const fault of judged.faults) {
      const item = document.createElement("li");
      item.className = "fault";
      item.textContent = (fault.line > 0 ? `Line ${fault.line}: ` : "") + fault.message;
      items.push(item);
    }
    results.replaceChildren(...items);
    const right = judged.parts.filter((p) => p.right).length;
    message.textContent = judged.parts.length === 0 ? "No part to check: write one a line, as PART: ANSWER."
      : `${right} of ${judged.parts.length} parts right.`;
    const tableau = judged.parts.find((p) => p.part === part_select.value && p.cell);
    if (tableau) {
      const field = cell_input(tableau.cell.row, tableau.cell.column);
      if (field) {
        field.classList.add("wrong-cell");
        field.setAttribute("aria-invalid", "true");
      }
    }
  }

  // Arrow keys move between the grid's cells; left and right only at the
  // ends of a cell's text, so that the text itself can be edited.
  grid.addEventListener("keydown", (event) => {
    const field = event.target;
    if (!(field instanceof HTMLInputElement) || event.altKey || event.ctrlKey || event.metaKey) return;
    const row = Number(field.dataset.row), column = Number(field.dataset.column);
    const at_start = field.selectionStart === 0 && field.selectionEnd === 0;
    const at_end = field.selectionStart === field.value.length;
    const moves = {
      ArrowUp: [row - 1, column], ArrowDown: [row + 1, column], Enter: [row + 1, column],
      ArrowLeft: at_start ? [row, column - 1] : null, ArrowRight: at_end ? [row, column + 1] : null,
    };
    const to = moves[event.key];
    if (!to) return;
    const next = cell_input(to[0], to[1]);
    event.preventDefault();
    if (next) {
      next.focus();
      next.select();
    }
  });
  grid.addEventListener("input", () => {
    edited = true;
  });
  grid.addEventListener("focusin", (event) => {
    if (!(event.target instanceof HTMLInputElement)) return;
    for (const field of grid.querySelectorAll("input")) field.tabIndex = field === event.target ? 0 : -1;
  });
  reset_button.addEventListener("click", () => {
    build_grid(shape.columns, shape.initial);
    unmark();
  });
  check_button.addEventListener("click", run);

  return {
    // A new exercise: the grid is set to its initial tableau (unless typed
    // into and of the same shape), the old results go.
    input_changed() {
      results.replaceChildren();
      message.textContent = "";
      load_grid();
    },
  };
}

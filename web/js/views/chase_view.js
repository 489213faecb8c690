// The chase step by step on the page: the tableau, the step's marks and its
// description, the pass menu and the position. It draws a chase_steps model
// and moves it, asking fetch_window(request, position) for a window of
// writes when the position is outside the one it holds; a newer model of the
// same shape reuses the table, as while typing dependencies.

function create_chase_view({ section, step_info, note, table, row_schemas, pass_select, after_select, position, buttons,
  fetch_window }) {
  let steps = null;
  // The number of the latest window asked for: older answers are dropped.
  let window_asked = 0;
  // The pass whose tableau after it is shown as a view of its own, or null.
  let after_pass = null;
  // The table's nodes: header cells by column, rows, cells by row and column.
  let drawn = null;
  // [node, class] of every mark of the step shown.
  let marked = [];

  function mark(node, name) {
    node.classList.add(name);
    marked.push([node, name]);
  }

  function unmark() {
    for (const [node, name] of marked) node.classList.remove(name);
    marked = [];
  }

  function show_cell(row, column, cell) {
    const td = drawn.tds[row][column];
    if (td.dataset.symbol === cell) return;
    td.dataset.symbol = cell;
    td.replaceChildren(...symbol_parts(cell, column));
  }

  // The row's label: "row: schema", or on a narrow screen "Rrow" with the
  // schemas listed above the table (style.css shows one of the two).
  function row_label(row) {
    const long = document.createElement("span");
    long.className = "long-label";
    const schema = steps.json.schemas[row];
    // A row the chase adds (an MVD or a JD) has no schema.
    long.append(`${shown_number(row)}: `, schema ? names_node(schema, ",") : "added");
    const short = document.createElement("span");
    short.className = "short-label";
    short.textContent = `R${shown_number(row)}`;
    return [long, short];
  }

  function list_row_schemas() {
    const items = steps.json.schemas.map((schema, row) => {
      const item = document.createElement("span");
      item.append(`R${shown_number(row)} = `, names_node(schema, ","));
      return item;
    });
    row_schemas.replaceChildren();
    items.forEach((item, i) => row_schemas.append(...(i > 0 ? ["; ", item] : [item])));
  }

  // Scrolls the table's box sideways to show the cell (the row labels stay
  // in sight at its left).
  function scroll_into_box(td) {
    const box = table.parentElement;
    const bounds = box.getBoundingClientRect();
    const cell = td.getBoundingClientRect();
    const labels = td.parentElement.cells[0].getBoundingClientRect().width;
    if (cell.left < bounds.left + labels) box.scrollLeft -= bounds.left + labels - cell.left;
    else if (cell.right > bounds.right) box.scrollLeft += cell.right - bounds.right;
  }

  function draw_table() {
    const head = document.createElement("thead");
    const head_row = head.insertRow();
    const corner = document.createElement("th");
    const long = document.createElement("span");
    long.className = "long-label";
    long.textContent = "row: schema";
    const short = document.createElement("span");
    short.className = "short-label";
    short.textContent = "row";
    corner.append(long, short);
    corner.scope = "col";
    head_row.append(corner);
    const headers = steps.json.attributes.map((name) => {
      const th = document.createElement("th");
      th.scope = "col";
      th.append(name_node(name));
      head_row.append(th);
      return th;
    });
    const body = document.createElement("tbody");
    const rows = [];
    const tds = steps.cells.map((row, r) => {
      const tr = body.insertRow();
      rows.push(tr);
      const th = document.createElement("th");
      th.scope = "row";
      th.append(...row_label(r));
      tr.append(th);
      return row.map((cell, c) => {
        const td = tr.insertCell();
        td.dataset.symbol = cell;
        td.append(...symbol_parts(cell, c));
        return td;
      });
    });
    table.replaceChildren(head, body);
    list_row_schemas();
    drawn = { shape: steps.shape, headers, rows, tds };
  }

  function fill_pass_select() {
    const options = [new Option("Initial tableau", "-1")];
    // The tableau as each pass leaves it, a view of its own.
    const after = [new Option("—", "")];
    steps.passes.forEach((pass, i) => {
      const what = pass.count === 0 ? "changes nothing" : `${pass.count} write${pass.count === 1 ? "" : "s"}`;
      options.push(new Option(`${pass.label} (${what})`, String(i)));
      if (pass.count > 0) after.push(new Option(pass.label.toLowerCase(), `after ${i}`));
    });
    pass_select.replaceChildren(...options);
    after_select.replaceChildren(...after);
  }

  function mark_write(write, group) {
    if (write.added) {
      for (const r of write.because) mark(drawn.rows[r], "group");
      mark(drawn.tds[write.row][write.column], "written");
      return;
    }
    for (const r of group) mark(drawn.rows[r], "group");
    for (const c of steps.json.dependencies[write.dependency].left_columns) {
      mark(drawn.headers[c], "left-column");
    }
    mark(drawn.headers[write.column], "right-column");
    mark(drawn.tds[write.because[1]][write.column], "source");
    mark(drawn.tds[write.row][write.column], "written");
  }

  function describe_added(write) {
    const { json } = steps;
    const dependency = json.dependencies[write.dependency];
    const heading = document.createElement("p");
    heading.className = "step-heading";
    heading.append(`Step ${shown_number(write.step)}: dependency `, dependency_node(dependency),
      ` (line ${dependency.line}) adds row ${shown_number(write.row)}`);
    const from = document.createElement("p");
    from.append(dependency.kind === "mvd"
      ? `It takes the left and right sides from row ${shown_number(write.because[0])} and the ` +
        `rest from row ${shown_number(write.because[1])}, which agree on the left side.`
      : `It joins rows ${write.because.map(shown_number).join(", ")}, each on its component.`);
    const change = document.createElement("p");
    change.className = "change";
    change.append(`Row ${shown_number(write.row)}, column `, name_node(json.attributes[write.column]), ": ",
      symbol_node(write.to, write.column), ".");
    return [heading, from, change];
  }

  function describe_write(write, group) {
    const { json } = steps;
    if (write.added) return describe_added(write);
    const dependency = json.dependencies[write.dependency];
    if (json.added) {
      // The chase with added rows renames a symbol in its whole column.
      const heading = document.createElement("p");
      heading.className = "step-heading";
      heading.append(`Step ${shown_number(write.step)}: dependency `, dependency_node(dependency),
        ` (line ${dependency.line})`);
      const change = document.createElement("p");
      change.className = "change";
      change.append(`Rows ${shown_number(write.because[0])} and ${shown_number(write.because[1])} agree on `,
        names_node(dependency.left, ","), `: in column `, name_node(json.attributes[write.column]), ", ",
        symbol_node(write.from, write.column), " becomes ", symbol_node(write.to, write.column),
        ` everywhere; here in row ${shown_number(write.row)}.`);
      return [heading, change];
    }
    const [u, v] = write.because;
    const heading = document.createElement("p");
    heading.className = "step-heading";
    const where = write.pass > 0 ? `Pass ${write.pass}` : "Finish by renaming";
    heading.append(`${where}, step ${shown_number(write.step)}: dependency `, dependency_node(dependency),
      ` (line ${dependency.line})`);
    const agree = document.createElement("p");
    agree.append(group.length > 1 ? `Rows ${group.map(shown_number).join(", ")} agree on `
      : `Row ${shown_number(group[0])} alone has its values of `,
      names_node(dependency.left, ","), ".");
    const change = document.createElement("p");
    change.className = "change";
    change.append(`Row ${shown_number(write.row)}, column `, name_node(json.attributes[write.column]), ": ",
      symbol_node(write.from, write.column), " → ", symbol_node(write.to, write.column));
    if (write.pass > 0) {
      change.append(`, the symbol of row ${shown_number(v)}` + (write.to === "a" ? " (the first row with a)." : " (the group's first row)."));
      return [heading, agree, change];
    }
    change.append(".");
    const renaming = document.createElement("p");
    renaming.append(`What the renaming does: rows ${shown_number(u)} and ${shown_number(v)} agree on the left side, so their symbols `,
      symbol_node(write.from, write.column), " and ", symbol_node(write.to, write.column),
      " must be one; every ", symbol_node(write.from, write.column), " of column ",
      name_node(json.attributes[write.column]), " becomes ", symbol_node(write.to, write.column),
      ", once for all, and the cycle is broken.");
    return [heading, agree, cycle_note(write.column), change, renaming];
  }

  // Why the passes never settle: in the pass that repeated an earlier one,
  // rows of the renamed column keep taking each other's symbol.
  function cycle_note(column) {
    const { json } = steps;
    const cycle = json.cycles[column] || { named: [], count: 0 };
    const text = document.createElement("p");
    text.append("Why the passes cycle: ");
    if (cycle.count > 0) {
      text.append("in every pass, in column ", name_node(json.attributes[column]), ", ");
      const shown = cycle.named;
      shown.forEach((w, i) => {
        if (i > 0) text.append(i === shown.length - 1 && cycle.count === shown.length ? " and then " : ", ");
        text.append(`row ${shown_number(w.row)} takes `, symbol_node(w.to, column),
          ` from row ${shown_number(w.because[1])}`);
      });
      if (cycle.count > shown.length) text.append(`, and so on (${cycle.count} writes)`);
      text.append(": ");
    }
    text.append(`rows keep taking each other's symbol, so pass ${json.repeat.pass} ended with ` +
      `the tableau of pass ${json.repeat.same_as_pass} and the passes would go on for ever.`);
    return text;
  }

  function show_end_note() {
    const { json } = steps;
    const notes = [];
    if (json.added) {
      notes.push("No dependency adds a row or writes a cell more: the chase is over.");
    } else if (json.repeat) {
      notes.push(`After pass ${json.repeat.pass} the tableau was the same as after pass ` +
        `${json.repeat.same_as_pass}: the passes would never settle, so the chase ` +
        "was finished by renaming symbols.");
    } else {
      notes.push(`Pass ${json.pass_count} changed nothing: the chase is over.`);
    }
    if (json.lossless) {
      notes.push(`Row ${shown_number(json.all_a_row)} is all a.`);
      drawn.rows[json.all_a_row].querySelectorAll("td").forEach((td) => mark(td, "all-a"));
    } else {
      notes.push("No row is all a.");
    }
    note.textContent = notes.join(" ");
  }

  function show_step() {
    const count = steps.write_count;
    const at = steps.position;
    unmark();
    position.textContent = `Write ${at} of ${count}`;
    const order = [buttons.first, buttons.back, buttons.forward, buttons.last];
    const focused = order.indexOf(document.activeElement);
    buttons.first.disabled = buttons.back.disabled = at === 0;
    buttons.forward.disabled = buttons.last.disabled = at === count;
    // A button disabled under the focus hands it to the nearest live one
    // after it, or else before it, so that it never falls to the page.
    if (focused >= 0 && order[focused].disabled) {
      const live = [...order.slice(focused + 1), ...order.slice(0, focused).reverse()]
        .find((button) => !button.disabled);
      (live || table.parentElement).focus();
    }
    step_info.replaceChildren();
    for (const name of ["write", "step", "dependency", "row", "column", "from", "to"]) {
      delete step_info.dataset[name];
    }
    if (at === 0) {
      step_info.append("The initial tableau: row i holds a in the columns of schema i ",
        "and b with subscripts i and the column elsewhere.");
    } else {
      const write = write_at(steps, at - 1);
      Object.assign(step_info.dataset, {
        write: at - 1, step: write.step, dependency: write.dependency,
        row: write.row, column: write.column, from: write.from, to: write.to,
      });
      const group = write_group(steps, write);
      mark_write(write, group);
      step_info.append(...describe_write(write, group));
      scroll_into_box(drawn.tds[write.row][write.column]);
    }
    note.textContent = "";
    if (at === count) show_end_note();
    if (after_pass !== null) {
      note.textContent = `The tableau after ${steps.passes[after_pass].label.toLowerCase()}` +
        (at === count ? ". " + note.textContent : ".");
      note.dataset.afterPass = after_pass;
    } else {
      delete note.dataset.afterPass;
    }
  }

  // Shows the tableau after `target` writes; the pass menu shows
  // `pass_index`, or else the pass of that write.
  function go_to(target, pass_index, after = null) {
    if (!steps) return;
    after_pass = after;
    target = clamp_position(steps, target);
    const asked = ++window_asked;
    if (!holds_position(steps, target)) {
      const shown = steps;
      fetch_window(shown.json.request, target).then((window) => {
        if (!window || steps !== shown || asked !== window_asked) return;
        take_window(steps, window, show_cell);
        go_to(target, pass_index, after);
      }, () => {});
      return;
    }
    target = move_steps(steps, target, show_cell);
    pass_select.value = String(pass_index === undefined ? pass_of_position(steps, target) : pass_index);
    after_select.value = after !== null ? `after ${after}` : "";
    show_step();
  }

  return {
    go_to,

    steps: () => steps,

    // From the position shown.
    step(by) {
      if (steps) go_to(steps.position + by);
    },

    last() {
      if (steps) go_to(steps.write_count);
    },

    // Moves by `by` passes from the one in the menu.
    jump_pass(by) {
      if (!steps) return;
      const current = Number(pass_select.value);
      const index = Math.max(-1, Math.min(steps.passes.length - 1, current + by));
      go_to(pass_position(steps, index), index);
    },

    // A pass's first write, or with "after N" (the menu's value) the
    // tableau as pass N leaves it.
    go_to_pass(value) {
      if (!steps) return;
      const after = String(value).startsWith("after ") ? Number(String(value).slice(6)) : null;
      if (after !== null) {
        const pass = steps.passes[after];
        go_to(pass.start + pass.count, after, after);
      } else {
        go_to(pass_position(steps, Number(value)), Number(value));
      }
    },

    // Numbers rows, steps and symbols from numbering.from anew.
    renumber() {
      if (!steps) return;
      draw_table();
      show_step();
    },

    show(new_steps) {
      steps = new_steps;
      unmark();
      if (drawn && drawn.shape === steps.shape) {
        steps.cells.forEach((row, r) => row.forEach((cell, c) => show_cell(r, c, cell)));
      } else {
        draw_table();
      }
      fill_pass_select();
      section.hidden = false;
      go_to(0);
    },

    hide() {
      steps = null;
      drawn = null;
      section.hidden = true;
    },
  };
}

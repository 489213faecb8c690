// The details under the verdict: the writes a lossless verdict rests on, or
// the counterexample to a lossy one; and the output file's download.

// Counterexamples with more cells are drawn when asked for.
const counterexample_cells_shown = 400;

function create_details({ element, download_button, choose_write }) {
  let output_bytes = null;

  function write_summary(steps, write) {
    const { json } = steps;
    const span = document.createElement("span");
    if (write.added) {
      span.append(`Step ${shown_number(write.step)}: `, dependency_node(json.dependencies[write.dependency]),
        ` adds row ${shown_number(write.row)}; `, name_node(json.attributes[write.column]), ": ",
        symbol_node(write.to, write.column));
      return span;
    }
    span.append(json.added ? `Step ${shown_number(write.step)}: ` : write.pass > 0 ? `Pass ${write.pass}: ` : "Renaming: ",
      dependency_node(json.dependencies[write.dependency]),
      `; row ${shown_number(write.row)}, `, name_node(json.attributes[write.column]), ": ",
      symbol_node(write.from, write.column), " → ", symbol_node(write.to, write.column));
    return span;
  }

  // The schema of the all-a row, or what the chase made it from.
  function all_a_schema(json) {
    const schema = json.schemas[json.all_a_row];
    return schema ? ["schema ", names_node(schema, ",")] : ["added by the chase"];
  }

  function proof_nodes(steps) {
    const { json } = steps;
    const text = document.createElement("p");
    if (json.proof_count === 0) {
      text.append(`Row ${shown_number(json.all_a_row)} (`, ...all_a_schema(json),
        ") is all a from the start: that schema holds every attribute.");
      return [text];
    }
    text.append(`Row ${shown_number(json.all_a_row)} (`, ...all_a_schema(json),
      `) became all a. The verdict rests on ${json.proof_count} of the ` +
      `${steps.write_count} writes; choose one to see it` +
      (json.proof.length < json.proof_count ? ` (the first ${json.proof.length} are listed):` : ":"));
    const list = document.createElement("ol");
    list.id = "proof";
    json.proof.forEach((index, i) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "link";
      button.dataset.write = index;
      button.append(write_summary(steps, json.proof_writes[i]));
      button.addEventListener("click", () => choose_write(index));
      const item = document.createElement("li");
      item.append(button);
      list.append(item);
    });
    return [text, list];
  }

  // `cell_node(cell, column)` draws a cell: a symbol, or its value; `name`
  // names the table's box for a screen reader.
  function relation_table(steps, columns, rows, caption, name, cell_node = symbol_node, extra = null) {
    const table = document.createElement("table");
    table.className = "relation";
    if (caption) {
      const node = table.createCaption();
      node.append(caption);
    }
    const head_row = table.createTHead().insertRow();
    for (const c of columns) {
      const th = document.createElement("th");
      th.scope = "col";
      th.append(name_node(steps.json.attributes[c]));
      head_row.append(th);
    }
    if (extra) head_row.insertCell();
    const body = table.createTBody();
    rows.forEach((row, r) => {
      const tr = body.insertRow();
      row.forEach((cell, i) => tr.insertCell().append(cell_node(cell, columns[i])));
      if (!extra) return;
      const mark = tr.insertCell();
      if (extra.has(r)) {
        tr.className = "extra";
        mark.textContent = "not in r";
      }
    });
    // A table wider than the panel scrolls inside it: its box takes the
    // focus, so that the arrow keys scroll it.
    const wrap = document.createElement("div");
    wrap.className = "relation-wrap";
    wrap.tabIndex = 0;
    wrap.setAttribute("role", "region");
    wrap.setAttribute("aria-label", `Counterexample: ${name}`);
    wrap.append(table);
    return wrap;
  }

  // r, its projections side by side and their natural join with the tuples
  // r lacks marked; with `as_values`, each symbol replaced by its value.
  function counterexample_tables(steps, example, as_values) {
    const { json } = steps;
    const all_columns = json.attributes.map((_, i) => i);
    let cell_node = symbol_node;
    if (as_values) {
      const value_of = values_by_symbol(example);
      cell_node = (cell, column) => {
        const span = document.createElement("span");
        span.className = "value";
        span.textContent = String(value_of[column].get(cell));
        return span;
      };
    }
    const projections = document.createElement("div");
    projections.className = "projections";
    json.schemas.forEach((schema, i) => {
      const caption = document.createElement("span");
      caption.title = `r projected on schema ${shown_number(i)}`;
      const names = document.createElement("sub");
      names.append(names_node(schema, ","));
      caption.append("π", names, "(r)");
      projections.append(relation_table(steps, json.schema_columns[i], example.projections[i],
        caption, caption.title, cell_node));
    });
    const join = document.createElement("p");
    const nodes = [relation_table(steps, all_columns, example.relation, "r", "the relation r", cell_node),
      projections, join];
    if (example.join) {
      join.textContent = "The natural join of these projections holds every tuple below; " +
        `those marked are not in r (${example.join_extra.length} of ${example.join.length}), ` +
        "the all-a tuple first: r is not the join of its projections.";
      nodes.push(relation_table(steps, all_columns, example.join, "the join of the projections",
        "the join of the projections", cell_node, new Set(example.join_extra)));
    } else {
      join.textContent = "The natural join of these projections holds the tuple below, " +
        "which r does not hold (the whole join has too many tuples to show).";
      nodes.push(relation_table(steps, all_columns, [example.tuple], "the added tuple", "the added tuple",
        cell_node));
    }
    return nodes;
  }

  // The tables, with a box that shows them with values.
  function counterexample_view(steps, example) {
    const view = document.createElement("div");
    const label = document.createElement("label");
    label.className = "as-values";
    const box = document.createElement("input");
    box.type = "checkbox";
    box.id = "counterexample-values";
    label.append(box, " With values (a is 1, other symbols 2, 3, ...)");
    const tables = document.createElement("div");
    tables.append(...counterexample_tables(steps, example, false));
    box.addEventListener("change", () => {
      tables.replaceChildren(...counterexample_tables(steps, example, box.checked));
    });
    view.append(label, tables);
    return view;
  }

  function counterexample_nodes(steps) {
    const { json } = steps;
    const example = json.counterexample;
    const intro = document.createElement("p");
    intro.textContent = "A counterexample: the final tableau read as a relation r " +
      "(each symbol a value) satisfies every dependency.";
    if (counterexample_cells(json) <= counterexample_cells_shown) return [intro, counterexample_view(steps, example)];
    // Large: drawn when asked for, so that typing stays quick.
    const more = create_disclosure([`Show r (${example.relation.length} rows), its ` +
      `${example.projections.length} projections and their join`], () => [counterexample_view(steps, example)]);
    return [intro, more];
  }

  download_button.addEventListener("click", () => {
    if (!output_bytes) return;
    const url = URL.createObjectURL(new Blob([output_bytes], { type: "text/plain" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = "output.txt";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });

  return {
    show(steps) {
      const { json } = steps;
      let parts = [];
      if (json.lossless) parts = proof_nodes(steps);
      else if (json.counterexample) parts = counterexample_nodes(steps);
      element.replaceChildren(...parts);
    },

    hide() {
      element.replaceChildren();
    },

    // The output file's bytes, or null while there are none.
    set_output(bytes) {
      output_bytes = bytes;
      download_button.disabled = !bytes;
    },
  };
}

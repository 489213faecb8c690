// Names, sets of names, dependencies and tableau symbols as page nodes,
// numbered as models/symbols.js says.

function name_node(name) {
  const span = document.createElement("span");
  span.className = "name";
  if (name === "") {
    span.classList.add("empty");
    span.textContent = "(empty)";
    span.title = "the empty name";
  } else {
    span.textContent = name;
  }
  return span;
}

function names_node(names, separator = ", ") {
  const span = document.createElement("span");
  names.forEach((name, i) => {
    if (i > 0) span.append(separator);
    span.append(name_node(name));
  });
  return span;
}

function set_node(names) {
  const span = document.createElement("span");
  span.append("{", names_node(names, ","), "}");
  return span;
}

function dependency_node(dependency) {
  const span = document.createElement("span");
  span.className = "dependency";
  if (dependency.kind === "jd") {
    // A join dependency: its components.
    span.append("*(");
    dependency.components.forEach((component, k) => {
      if (k > 0) span.append("; ");
      span.append(names_node(component, ","));
    });
    span.append(")");
    return span;
  }
  const arrow = dependency.kind === "mvd" ? " ↠ " : " → ";
  span.append(names_node(dependency.left, ","), arrow, names_node(dependency.right, ","));
  return span;
}

// A b-symbol as b with its row and column below (each counted from
// numbering.from); "a" and anything else as it is.
function symbol_parts(cell, column) {
  const row = initial_symbol_row(cell, column);
  if (row === null) return [cell];
  const sub = document.createElement("sub");
  sub.textContent = `${shown_number(row)},${shown_number(column)}`;
  return ["b", sub];
}

function symbol_node(cell, column) {
  const span = document.createElement("span");
  span.className = "symbol";
  span.append(...symbol_parts(cell, column));
  return span;
}

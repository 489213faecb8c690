// Names, dependencies and tableau symbols as page nodes, and the numbers
// of rows, schemas, dependencies and steps as the page shows them.

// Rows, schemas, dependencies, steps and the symbols' indices count from
// `from`, 0 or 1, as with lossless-explain --number-from. The page's hooks
// keep the JSON's numbers, counted from 0.
const numbering = { from: 0 };

function shown_number(n) {
  return n + numbering.from;
}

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

function dependency_node(dependency) {
  const span = document.createElement("span");
  span.className = "dependency";
  span.append(names_node(dependency.left, ","), " → ", names_node(dependency.right, ","));
  return span;
}

// "b" + row + column, the symbol that row started with in that column, as b
// with the row and column below (each counted from numbering.from); "a" and
// anything else as it is.
function symbol_parts(cell, column) {
  const suffix = String(column);
  const match = /^b([0-9]+)$/.exec(cell);
  if (match && match[1].length > suffix.length && match[1].endsWith(suffix)) {
    const sub = document.createElement("sub");
    const row = Number(match[1].slice(0, -suffix.length));
    sub.textContent = `${shown_number(row)},${shown_number(column)}`;
    return ["b", sub];
  }
  return [cell];
}

function symbol_node(cell, column) {
  const span = document.createElement("span");
  span.className = "symbol";
  span.append(...symbol_parts(cell, column));
  return span;
}

// The numbers of rows, schemas, dependencies and steps as the page shows
// them, and the row a tableau's b-symbol started in.

// Rows, schemas, dependencies, steps and the symbols' indices count from
// `from`, 0 or 1, as with lossless-explain --number-from. The page's hooks
// keep the JSON's numbers, counted from 0.
const numbering = { from: 0 };

function shown_number(n) {
  return n + numbering.from;
}

// The row that started with `cell` in `column` ("b" + row + column is the
// symbol each row starts with where its schema lacks the column); null for
// "a" and any other symbol.
function initial_symbol_row(cell, column) {
  const suffix = String(column);
  const match = /^b([0-9]+)$/.exec(cell);
  if (!match || match[1].length <= suffix.length || !match[1].endsWith(suffix)) return null;
  return Number(match[1].slice(0, -suffix.length));
}

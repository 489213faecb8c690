// The counterexample to a lossy verdict, as data: each symbol's value, and
// the size of the tables that show it.

// Each symbol's value, as the relation with values gives it:
// value_of[column].get(symbol).
function values_by_symbol(example) {
  const value_of = example.relation[0].map(() => new Map());
  example.relation.forEach((row, r) => row.forEach((cell, c) => {
    value_of[c].set(cell, example.values[r][c]);
  }));
  return value_of;
}

// The cells of r and of its projections (json: the explanation's summary).
function counterexample_cells(json) {
  const example = json.counterexample;
  return example.relation.length * json.attributes.length +
    example.projections.reduce((sum, rows, i) => sum + rows.length * json.schemas[i].length, 0);
}

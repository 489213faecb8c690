// How the module reads the input: the relation R as the Relation field
// declares it (its names separated by commas, as in a schema line, taken as
// written), or no R when the field is empty. Every request to the worker
// carries it; the input itself is always read in the file format.

function create_reading() {
  let relation = "";
  return {
    set_relation(text) {
      relation = text;
    },

    relation: () => relation,

    // With R declared the verdict is the explanation's, computed over R; the
    // run of lossless reads no R.
    declared: () => relation !== "",
  };
}

// What the run of lossless gave for the latest input: the `run` answer's
// verdict (worker_client.js lists its values), null before it comes.

function create_run_verdict() {
  let verdict = null;
  return {
    // A new input: none yet.
    clear() {
      verdict = null;
    },

    take(value) {
      verdict = value;
    },

    // Whether lossless gave a verdict for the latest input, or ran out of
    // memory.
    known: () => verdict !== null && verdict >= 0,
    out_of_memory: () => verdict === -2,
  };
}

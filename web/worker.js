// The worker: runs the compiled module on the page's input and posts back
// the explanation (or, for a tableau too large to show step by step, the
// verdict alone) and the output file; the last answer says so. The page
// terminates a busy worker when a newer input comes.
// The module is inlined: without fetch it decodes its own bytes instead of
// asking for them, so no request is ever made.
self.fetch = undefined;
const module_ready = create_lossless_module();

function answer_bytes(module) {
  const data = module._web_answer_data();
  return module.HEAPU8.slice(data, data + module._web_answer_size());
}

onmessage = async (event) => {
  const { id, bytes, cell_limit } = event.data;
  try {
    const module = await module_ready;
    const where = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, where);
    const explain = (last) => {
      module._web_explain(where, bytes.length);
      const json = new TextDecoder().decode(answer_bytes(module));
      postMessage({ id, kind: "explain", json, last });
    };
    const run = (last) => {
      const verdict = module._web_run(where, bytes.length);
      const output = answer_bytes(module);
      postMessage({ id, kind: "run", verdict, output, last }, [output.buffer]);
      return verdict;
    };
    // The explanation holds the verdict: it goes first, and the output file
    // for the download follows.
    const cells = module._web_tableau_cells(where, bytes.length);
    if (cells <= cell_limit) {
      explain(false);
      run(true);
    } else if (run(false) >= 0) {
      postMessage({ id, kind: "too_large", cells, last: true });
    } else {
      explain(true);  // the fault
    }
    module._free(where);
  } catch (error) {
    postMessage({ id, kind: "error", message: String((error && error.message) || error) });
  }
};

// The worker: runs the compiled module on the page's input and posts back
// the output file and the verdict of `lossless`, then the explanation's
// summary (or, for a tableau too large to show step by step, its size); the
// last answer says so; an explanation with a verdict is followed by the
// other properties. It keeps the explanation (js/models/kept_explanation.js)
// and posts the window of writes the page asks for as it steps. Asked for a
// rendering, it posts the explanation as Markdown or LaTeX, a closure, a
// normalization or the textbook rewriting. Before its calls for a message it
// sets how the module reads the input: the message's relation R
// (web_set_reading; the input is always read in the file format).
// js/models/worker_client.js lists the messages. The page terminates a busy
// worker when a newer input comes.
// The module is inlined: without fetch it decodes its own bytes instead of
// asking for them, so no request is ever made.
self.fetch = undefined;
const module_ready = create_lossless_module();
// The latest explanation (kept_explanation.js), null before one comes.
let kept = null;

function answer_bytes(module) {
  const data = module._web_answer_data();
  return module.HEAPU8.slice(data, data + module._web_answer_size());
}

// The input's bytes copied into the module's memory; the caller frees them.
function copy_in(module, bytes) {
  const where = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, where);
  return where;
}

// R as declared (its names separated by commas; empty: none), for the
// module's later calls.
function set_reading(module, relation) {
  const encoded = new TextEncoder().encode(relation || "");
  const where = copy_in(module, encoded);
  module._web_set_reading(where, encoded.length, 0);
  module._free(where);
}

// A rendering of the explanation (Markdown or LaTeX) for a copy, the closure
// of `names` (format "closure") as JSON, an answer `names` to the input
// checked (format "check": the JSON of web_check), whether the dependencies
// imply `names` (format "implies", X->Y) or are equivalent to the dependency
// lines `names` (format "equivalent"), the input normalised (format "3nf",
// "bcnf" or "auto": the new input as text, its steps as json; for "bcnf",
// `names` holds the splits chosen, one X->Y a line), the input in textbook
// notation rewritten into the file format (format "textbook": the JSON of
// web_textbook), or a new exercise (format "exercise": the choices in
// `names`; the JSON line of web_exercise, or why none was found).
async function render({ render_id, bytes, format, names, number_from, relation }) {
  try {
    const module = await module_ready;
    set_reading(module, relation);
    const where = copy_in(module, bytes);
    let status;
    if (format === "exercise") {
      // A new exercise: `names` holds the choices; the bytes are not read.
      const encoded = new TextEncoder().encode(names);
      const options_where = copy_in(module, encoded);
      status = module._web_exercise(options_where, encoded.length);
      module._free(options_where);
    } else if (format === "textbook") {
      status = module._web_textbook(where, bytes.length);
    } else if (format === "closure" || format === "check" || format === "implies" ||
               format === "equivalent") {
      // `names`: the closure's names, the answer to check, the dependency
      // asked about, or G's dependency lines.
      const encoded = new TextEncoder().encode(names);
      const names_where = copy_in(module, encoded);
      const call = {
        closure: "_web_closure", check: "_web_check", implies: "_web_implies", equivalent: "_web_equivalent",
      }[format];
      status = module[call](where, bytes.length, names_where, encoded.length);
      module._free(names_where);
    } else if (format === "3nf" || format === "bcnf" || format === "auto") {
      const target = { "3nf": 0, bcnf: 1, auto: 2 }[format];
      const splits = new TextEncoder().encode(format === "bcnf" ? names || "" : "");
      const splits_where = copy_in(module, splits);
      status = module._web_normalize(where, bytes.length, target, 1, splits_where, splits.length);
      const json = new TextDecoder().decode(answer_bytes(module));
      if (status === 0) module._web_normalize(where, bytes.length, target, 0, splits_where, splits.length);
      module._free(splits_where);
      const text = status === 0 ? new TextDecoder().decode(answer_bytes(module)) : "";
      module._free(where);
      postMessage({ render_id, kind: "rendered", status, text, json });
      return;
    } else {
      status = module._web_render(where, bytes.length, { markdown: 1, latex: 2 }[format] || 0, number_from || 0);
    }
    const text = new TextDecoder().decode(answer_bytes(module));
    module._free(where);
    postMessage({ render_id, kind: "rendered", status, text });
  } catch (error) {
    postMessage({ render_id, kind: "rendered", status: -1, text: "" });
  }
}

onmessage = async (event) => {
  if (event.data.render_id !== undefined) {
    render(event.data);
    return;
  }
  if (event.data.window_id !== undefined) {
    const { window_id, id, position } = event.data;
    const shown = kept && kept.id === id ? window_at(kept, position) : null;
    postMessage({ window_id, kind: "window", window: shown });
    return;
  }
  const { id, bytes, cell_limit, relation } = event.data;
  kept = null;
  try {
    const module = await module_ready;
    set_reading(module, relation);
    const where = copy_in(module, bytes);
    // The verdict goes first: it stands even when the explanation is refused
    // for size or does not fit in memory (unless R is declared: lossless
    // reads no R).
    const verdict = module._web_run(where, bytes.length);
    const output = answer_bytes(module);
    const textbook = module._web_looks_like_textbook(where, bytes.length) === 1;
    postMessage({ id, kind: "run", verdict, output, textbook, last: false }, [output.buffer]);
    const cells = verdict >= 0 ? module._web_tableau_cells(where, bytes.length) : 0;
    if (cells > cell_limit) {
      postMessage({ id, kind: "too_large", cells, last: true });
    } else {
      module._web_explain(where, bytes.length);
      kept = keep_explanation(id, JSON.parse(new TextDecoder().decode(answer_bytes(module))));
      // The other properties follow, so that they never hold up the chase.
      const refused = verdict < 0 || kept.json.fault !== undefined;
      postMessage({ id, kind: "explain", explanation: explanation_summary(kept), last: refused });
      if (!refused) {
        const status = module._web_properties(where, bytes.length);
        const properties = status === 0 ? JSON.parse(new TextDecoder().decode(answer_bytes(module))) : null;
        postMessage({ id, kind: "properties", properties, last: true });
      }
    }
    module._free(where);
  } catch (error) {
    postMessage({ id, kind: "error", message: String((error && error.message) || error) });
  }
};

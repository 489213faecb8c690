// The worker client: sends the input to the worker (worker.js) and hands its
// answers for the latest input to the page; a newer input cancels the
// computation of an older one by terminating a busy worker.
//
// Every message for the input carries `relation`, R as the page declares it
// (models/reading.js): the worker sets it in the module before its calls.
//
// Messages. To the worker: { id, bytes, cell_limit, relation }. From it, each
// with the request's id and `last` on the request's last answer, in this
// order:
//   run        { verdict, output, textbook }: the verdict of lossless (which
//              reads no R), 1 lossless, 0 lossy, -1 none for a fault of the
//              input, -2 none for want of memory; the bytes lossless writes
//              to its output file; whether the input looks written in
//              textbook notation
//   explain    { explanation }: the summary of the explanation (the JSON
//              less its passes, tableaux and groups, with the pass menu's
//              entries, the proof's writes and the first window of writes;
//              kept_explanation.js), its verdict over R when R is declared;
//              or its refusal (the input's fault, or a size or memory
//              refusal when `run` gave a verdict: one for size keeps the
//              verdict as `lossless`)
//   properties { properties }: after an explanation with a verdict, the
//              JSON of its other properties (preservation, normal forms,
//              keys) with the input's names and dependencies, or null when
//              they could not be computed
//   too_large  { cells }: instead of `explain` when the run gave a verdict
//              and the tableau has more cells than cell_limit
//   error      { message }: the computation failed; always the last
// A rendering is asked for with { render_id, bytes, format, names,
// number_from, relation } (format "markdown", "latex" numbered from
// number_from, "closure" for the closure of `names` as JSON, "implies" and
// "equivalent" for whether the dependencies imply `names` (X->Y) or are
// equivalent to its dependency lines, "3nf", "bcnf" (its splits chosen in
// `names`, X->Y a line) or "auto" for the input normalised, "textbook" for
// the input in textbook notation rewritten into the file format) and
// answered with { render_id, kind: "rendered", status, text, json }: status
// 0 with the text (the normalised input, its steps in json; the rewriting's
// JSON, { file_text, relation }), 1 for a closure's name that is no
// attribute (the text is that name) or an implication or equivalence that
// cannot be read (the text says why), -1 when the input is refused or the computation failed (for
// "textbook", the text is then the JSON of its fault).
// A window of writes is asked for with { window_id, id, position } (id: the
// request whose explanation is shown) and answered with { window_id, kind:
// "window", window }: { start, writes, cells }, the writes that hold the
// position and the tableau after the first `start` writes; null when the
// worker no longer keeps that explanation.
//
// on_started(id) is told of each new request, on_settled(id) once the
// request's last answer has been handed over (the page marks both for its
// tests).

function create_worker_client({ source, cell_limit, reading, on_answer, on_started, on_settled }) {
  const worker_url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  let worker = null;
  // The latest request: its id, when it started, whether its input is empty
  // and whether the worker is still on it.
  const request = { id: 0, started: 0, empty: true, busy: false };
  // Renderings asked for and not yet answered, by their id.
  const renderings = new Map();
  let rendering_id = 0;

  function drop_renderings() {
    for (const { reject } of renderings.values()) reject(new Error("the input changed"));
    renderings.clear();
  }

  function answered(answer) {
    if (answer.kind === "rendered" || answer.kind === "window") {
      const key = answer.kind === "window" ? answer.window_id : answer.render_id;
      const waiting = renderings.get(key);
      renderings.delete(key);
      if (waiting) waiting.resolve(answer);
      return;
    }
    if (answer.id !== request.id) return;
    if (answer.kind === "error") {
      // The module may be broken after a failure: start afresh next time.
      if (worker) worker.terminate();
      worker = null;
      drop_renderings();
    }
    on_answer(answer, request);
    if (answer.last || answer.kind === "error") {
      request.busy = false;
      on_settled(request.id);
    }
  }

  function start_worker() {
    worker = new Worker(worker_url);
    worker.onmessage = (event) => answered(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      answered({ id: request.id, kind: "error", message: event.message || "the worker stopped" });
    };
  }

  return {
    request,

    compute(bytes) {
      request.id++;
      if (worker && request.busy) {
        worker.terminate();
        worker = null;
        drop_renderings();
      }
      if (!worker) start_worker();
      request.busy = true;
      request.started = performance.now();
      request.empty = bytes.length === 0;
      on_started(request.id);
      const copy = bytes.slice();
      worker.postMessage({ id: request.id, bytes: copy, cell_limit, relation: reading.relation() }, [copy.buffer]);
    },

    // A promise of the worker's { status, text } for these bytes in
    // `format`; rejected when a newer input cancels it.
    render(bytes, format, names = "", number_from = 0) {
      if (!worker) start_worker();
      const render_id = ++rendering_id;
      const copy = bytes.slice();
      const answer = new Promise((resolve, reject) => renderings.set(render_id, { resolve, reject }));
      worker.postMessage({ render_id, bytes: copy, format, names, number_from, relation: reading.relation() },
        [copy.buffer]);
      return answer;
    },

    // A promise of the window of writes that holds `position` in the
    // explanation of request `id` (null when the worker no longer keeps it);
    // rejected when a newer input cancels it.
    window(id, position) {
      if (!worker) return Promise.resolve(null);
      const window_id = ++rendering_id;
      const answer = new Promise((resolve, reject) => renderings.set(window_id, { resolve, reject }));
      worker.postMessage({ window_id, id, position });
      return answer.then((reply) => reply.window);
    },
  };
}

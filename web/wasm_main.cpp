// The page's entry points into the core: plain C functions that the page's
// worker calls on input bytes it has copied into the module's memory. Each
// answer stays in `answer` until the next call; the worker copies it out
// through web_answer_data and web_answer_size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "check_render.h"
#include "exercise.h"
#include "exercise_render.h"
#include "explain.h"
#include "explain_properties.h"
#include "explain_render.h"
#include "messages.h"
#include "normalize_render.h"
#include "properties_render.h"
#include "read_input.h"
#include "run.h"
#include "textbook_notation.h"
#include "v_matrix.h"

namespace {

std::string answer;

std::string_view bytes_of(const char* data, size_t size) { return {data, size}; }

// How the page reads its inputs: the notation and the relation R, as the
// programs' --notation and --relation say them.
read_options reading;

// The latest input's explanation, kept for its properties, closures and
// renderings: the chase runs once per input, not once per answer.
struct kept_explanation {
  std::string input;
  explanation kept;
  bool held = false;
};
kept_explanation latest;

const explanation& explanation_of(std::string_view input) {
  if (!latest.held || latest.input != input) {
    latest.held = false;
    latest.kept = explanation{};
    std::istringstream in{std::string(input)};
    latest.kept = explain(in, reading);
    latest.input = std::string(input);
    latest.held = true;
  }
  return latest.kept;
}

// Frees the kept explanation before a new input's, which may need the memory.
void forget_explanation() {
  latest.held = false;
  latest.kept = explanation{};
  latest.input.clear();
}

// An entry point on the input's kept explanation: `answer_of` answers for
// it and returns the entry point's value; -1 (the answer empty) when the
// input is refused or anything fails.
template <class answer_for>
int on_explanation(const char* data, size_t size, const answer_for& answer_of) {
  try {
    const explanation& e = explanation_of(bytes_of(data, size));
    answer.clear();
    if (e.refused()) return -1;
    return answer_of(e);
  } catch (...) {
    answer.clear();
    return -1;
  }
}

// The properties `parts` asks for as their JSON (0), or 1 with why they
// cannot be computed when `refusal` finds a reason in them.
template <class refusal_in>
int properties_answer(const explanation& e, const explain_parts& parts, const refusal_in& refusal) {
  const explained_properties properties = explain_properties(e, parts);
  if (const std::optional<std::string> why = refusal(properties)) {
    answer = *why;
    return 1;
  }
  answer = properties_json(e, parts, properties);
  return 0;
}

}  // namespace

extern "C" {

// Sets how later calls read their input: R declared by `relation` (names
// separated by commas; empty: not declared), and textbook notation when
// `textbook` is 1, else the input format.
void web_set_reading(const char* relation, size_t relation_size, int textbook) {
  read_options wanted;
  wanted.notation = textbook == 1 ? input_notation::textbook : input_notation::file;
  wanted.relation_declared = relation_size > 0;
  if (wanted.relation_declared) {
    wanted.relation = relation_names(std::string(bytes_of(relation, relation_size)));
  }
  if (wanted.notation != reading.notation ||
      wanted.relation_declared != reading.relation_declared ||
      wanted.relation != reading.relation) {
    forget_explanation();
  }
  reading = std::move(wanted);
}

// The input in textbook notation rewritten into the input format, as JSON:
// {"file_text": "...", "relation": [name, ...] or null} (R when a relation
// line declares it), or {"fault": {"line": N, "message": "..."}} for what
// is wrong or ambiguous. Returns 0, or -1 for a fault.
int web_textbook(const char* data, size_t size) {
  try {
    const textbook_reading t = read_textbook(bytes_of(data, size));
    answer = "{";
    if (t.refused()) {
      answer += "\"fault\": {\"line\": " + std::to_string(t.fault_line) + ", \"message\": ";
      append_json_string(answer, t.fault_message);
      answer += "}}";
      return -1;
    }
    answer += "\"file_text\": ";
    append_json_string(answer, t.file_text);
    answer += ", \"relation\": ";
    if (t.relation_declared) {
      append_json_names(answer, t.relation);
    } else {
      answer += "null";
    }
    answer += "}";
    return 0;
  } catch (...) {
    answer = R"({"fault": {"line": 0, "message": "out of memory"}})";
    return -1;
  }
}

// 1 when the input looks written in textbook notation rather than in the
// input format (the page then offers to rewrite it), else 0.
int web_looks_like_textbook(const char* data, size_t size) {
  try {
    return looks_like_textbook(bytes_of(data, size)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The bytes `lossless` writes to its output file for this input. Returns 1
// for a lossless verdict, 0 for a lossy one, -1 when the input has a fault,
// -2 when the module ran out of memory (the verdict is not known then).
int web_run(const char* data, size_t size) {
  try {
    if (latest.held && latest.input != bytes_of(data, size)) forget_explanation();
    std::istringstream in{std::string(bytes_of(data, size))};
    std::ostringstream out;
    std::ostringstream console;
    const int status = run_test(in, out, console);
    answer = out.str();
    if (status != 0) return console.str() == std::string(out_of_memory_message) + "\n" ? -2 : -1;
    // The verdict line follows an empty line and ends the output.
    const std::string lossless_end = "\n" + std::string(lossless_verdict) + "\n";
    const bool lossless =
        answer.size() >= lossless_end.size() &&
        answer.compare(answer.size() - lossless_end.size(), lossless_end.size(), lossless_end) == 0;
    return lossless ? 1 : 0;
  } catch (...) {
    answer.clear();
    return -2;
  }
}

// Rows times columns of the input's tableau, or -1 when it cannot be read.
double web_tableau_cells(const char* data, size_t size) {
  try {
    std::istringstream in{std::string(bytes_of(data, size))};
    std::ostream no_echo(nullptr);
    v_matrix test(in, no_echo);
    return static_cast<double>(test.schemas.size()) * static_cast<double>(test.attributes.size());
  } catch (...) {
    return -1;
  }
}

// The explanation of the input as JSON.
void web_explain(const char* data, size_t size) {
  try {
    answer = render_json(explanation_of(bytes_of(data, size)));
  } catch (const std::bad_alloc&) {
    forget_explanation();
    answer = std::string(R"({"version": 1, "fault": {"line": 0, "message": ")") +
             explain_input_too_large + "\"}}\n";
  } catch (...) {
    forget_explanation();
    answer = R"({"version": 1, "fault": {"line": 0, "message": "out of memory"}})";
  }
}

// The decomposition's other properties (preservation, the normal forms, the
// keys of R, the minimal cover, the projections) as the JSON of
// lossless-explain --show chase,preservation,normal-forms,keys,cover,projections
// without the chase's keys (the page has them). Returns 0, or -1 when the input is refused or the
// computation fails (the answer is then empty).
int web_properties(const char* data, size_t size) {
  return on_explanation(data, size, [](const explanation& e) {
    explain_parts parts;
    parts.preservation = parts.normal_forms = parts.keys = parts.cover = parts.projections = true;
    return properties_answer(
        e, parts, [](const explained_properties&) { return std::optional<std::string>(); });
  });
}

// The closure of the names (separated by commas, as in the input) as the
// JSON of lossless-explain --show chase --closure NAMES, without the chase's
// keys. Returns 0; 1 when a
// name is no attribute (the answer is then that name); -1 when the input is
// refused or the computation fails.
int web_closure(const char* data, size_t size, const char* names, size_t names_size) {
  return on_explanation(data, size, [&](const explanation& e) {
    explain_parts parts;
    parts.closures.emplace_back(bytes_of(names, names_size));
    return properties_answer(e, parts,
                             [](const explained_properties& p) { return p.unknown_closure; });
  });
}

// Whether the input's dependencies imply `text` (X->Y), as the JSON of
// lossless-explain --show chase --implies without the chase's keys.
// Returns 0; 1 when the text is no dependency or names no attribute (the
// answer is then why); -1 when the input is refused or the computation
// fails.
int web_implies(const char* data, size_t size, const char* text, size_t text_size) {
  return on_explanation(data, size, [&](const explanation& e) {
    explain_parts parts;
    parts.chase = false;
    parts.implications.emplace_back(bytes_of(text, text_size));
    return properties_answer(e, parts,
                             [](const explained_properties& p) { return p.wrong_dependency; });
  });
}

// Whether the input's dependencies are equivalent to G, written as the
// dependency lines of an input file (X->Y, one a line), as the JSON of
// lossless-explain --equivalent. Returns 0; 1 when a line of G is refused
// (the answer is then why, with the line of G from 1); -1 when the input is
// refused or the computation fails.
int web_equivalent(const char* data, size_t size, const char* other, size_t other_size) {
  return on_explanation(data, size, [&](const explanation& e) {
    // G's lines after a schema of every attribute, so that they read as a
    // dependency section whatever they name of R.
    std::string g_input = joined_names(e.attributes) + "\n\n";
    g_input += std::string(bytes_of(other, other_size));
    std::istringstream in(g_input);
    std::optional<v_matrix> m;
    input_reading r;
    read_input(in, read_options{}, m, r);
    if (r.refused()) {
      answer = "line " + std::to_string(std::max<int64_t>(r.fault_line - 2, 1)) +
               " of G: " + r.fault_message;
      return 1;
    }
    explain_parts parts;
    parts.chase = false;
    parts.equivalent.emplace();
    parts.equivalent->file = "G";
    parts.equivalent->dependencies = std::move(r.dependencies);
    for (input_dependency& d : parts.equivalent->dependencies) d.line -= 2;
    return properties_answer(e, parts, [](const explained_properties& p) {
      return p.refusal.empty() ? std::nullopt : std::optional<std::string>(p.refusal);
    });
  });
}

// The explanation rendered as lossless-explain writes it: `format` 1 for
// Markdown, 2 for LaTeX, else text; rows, dependencies, steps and symbols'
// indices counted from `number_from`. Returns 0, or -1 when the input is
// refused (the answer is then empty).
int web_render(const char* data, size_t size, int format, int number_from) {
  return on_explanation(data, size, [&](const explanation& e) {
    const explain_format chosen = format == 1   ? explain_format::markdown
                                  : format == 2 ? explain_format::latex
                                                : explain_format::text;
    render_options options;
    options.number_from = number_from;
    std::ostringstream out;
    render_explanation(e, chosen, options, out);
    answer = out.str();
    return 0;
  });
}

// The input normalised to 3NF (`target` 0), BCNF (1) or the one
// recommended (2, --to auto): with `as_json` 0, the new input file (what
// lossless-normalize writes by default), else the steps as its JSON. For
// BCNF, `split_on` lists the splits chosen (--split-on), X->Y apart by
// newlines. Returns 0, or -1 when the input is refused (the answer is then
// the JSON's fault, or empty).
int web_normalize(const char* data, size_t size, int target, int as_json, const char* split_on,
                  size_t split_on_size) {
  try {
    normalize_request request;
    request.target = target == 1 ? normal_form::boyce_codd : normal_form::third;
    request.automatic = target == 2;
    std::istringstream splits{std::string(bytes_of(split_on, split_on_size))};
    for (std::string line; std::getline(splits, line);) {
      const size_t arrow = line.find("->");
      if (line.empty() || arrow == std::string::npos) continue;
      normalize_request::chosen_split chosen;
      chosen.text = line;
      if (arrow > 0) chosen.left = relation_names(line.substr(0, arrow));
      chosen.right = relation_names(line.substr(arrow + 2));
      request.split_on.push_back(std::move(chosen));
    }
    std::istringstream in{std::string(bytes_of(data, size))};
    const normalization n = normalize(in, reading, request);
    std::ostringstream out;
    if (!n.refused()) {
      render_normalization(n, as_json ? normalize_format::json : normalize_format::input, out);
    } else if (as_json) {
      out << render_normalization_fault_json(n);
    }
    answer = out.str();
    return n.refused() ? -1 : 0;
  } catch (...) {
    answer.clear();
    return -1;
  }
}

// The answer `text` (lossless-check's notation) to the input as an
// exercise, judged: {"columns": [names in the tableau's order], "initial":
// [rows of labels], "judged": the student's object of lossless-check's
// JSON Lines}; an empty text asks for the grid alone (no "judged"). Returns
// 0, or -1 when the input is refused.
int web_check(const char* data, size_t size, const char* text, size_t text_size) {
  try {
    answer.clear();
    // Without an answer only the grid is asked for: the kept explanation
    // gives it, and no property is computed.
    std::optional<check_exercise> x;
    const explanation* e = nullptr;
    std::vector<int32_t> columns;
    if (text_size == 0) {
      e = &explanation_of(bytes_of(data, size));
      if (e->refused()) return -1;
      for (const std::string& name : e->relation_declared ? e->relation : e->attributes) {
        const auto at = std::find(e->attributes.begin(), e->attributes.end(), name);
        const auto c = static_cast<int32_t>(at - e->attributes.begin());
        if (at != e->attributes.end() &&
            std::find(columns.begin(), columns.end(), c) == columns.end()) {
          columns.push_back(c);
        }
      }
      if (columns.size() != e->attributes.size()) {
        columns.clear();
        for (int32_t c = 0; c < e->columns; ++c) columns.push_back(c);
      }
    } else {
      x.emplace(read_exercise(bytes_of(data, size), reading));
      if (x->refused()) return -1;
      e = &x->e;
      columns = x->tableau_columns;
    }
    std::string out = "{\"columns\": [";
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) out += ", ";
      append_json_string(out, e->attributes[static_cast<size_t>(columns[c])]);
    }
    out += "], \"initial\": [";
    // A grid no one fills in by hand is left out.
    const bool grid = static_cast<uint64_t>(e->rows) * columns.size() <= 20000;
    for (int32_t r = 0; grid && r < e->rows; ++r) {
      out += r > 0 ? ", [" : "[";
      for (size_t c = 0; c < columns.size(); ++c) {
        const int32_t code = e->cell(e->initial, r, columns[c]);
        const std::string row = std::to_string(r + 1), column = std::to_string(c + 1);
        const std::string label = code == 0 ? "a"
                                  : row.size() == 1 && column.size() == 1
                                      ? "b" + row + column
                                      : "b" + row + "," + column;
        out += (c > 0 ? ", \"" : "\"") + label + "\"";
      }
      out += "]";
    }
    out += "]";
    if (x) {
      const graded_sheet g = judge_sheet(*x, read_answer(*x, bytes_of(text, text_size), "answer"));
      const std::string judged = render_check_json({g}, {}, {});
      out += ", \"judged\": " + judged.substr(0, judged.find('\n'));
    }
    answer = std::move(out) + "}";
    return 0;
  } catch (...) {
    answer.clear();
    return -1;
  }
}

// A new exercise, as the page's "New exercise" asks for it: `options` are
// NAME=VALUE pairs apart by ';' (lossless, preserving: yes or no; passes,
// keys, attributes: a number; words: 1 for the vocabulary's names; seed).
// Returns 0 with the JSON line of lossless-exercise --format json, or 1
// with what the search says when it gives up (or -1 on a wrong option).
int web_exercise(const char* data, size_t size) {
  try {
    exercise_request request;
    uint64_t seed = 1;
    std::string text(bytes_of(data, size));
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      const std::string pair = text.substr(start, end - start);
      start = end + 1;
      const size_t equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
      const asked yes_no = value == "yes" ? asked::yes : value == "no" ? asked::no : asked::any;
      if (name == "lossless") request.lossless = yes_no;
      if (name == "preserving") request.preserving = yes_no;
      if (name == "passes") request.passes = std::stoi(value);
      if (name == "keys") request.keys = std::stoi(value);
      if (name == "attributes") {
        const int32_t n = std::stoi(value);
        request.attributes = {n, n};
      }
      if (name == "words") request.words = value == "1";
      if (name == "seed") seed = std::stoull(value);
    }
    if (request_error(request)) {
      answer.clear();
      return -1;
    }
    const generation g = generate_exercises(request, 1, seed);
    if (g.exercises.empty()) {
      answer = "these choices cannot be met within the search: " + g.failed_property +
               " was met least often";
      return 1;
    }
    answer = exercise_json_line(g.exercises[0]);
    return 0;
  } catch (...) {
    answer.clear();
    return -1;
  }
}

const char* web_answer_data() { return answer.data(); }
size_t web_answer_size() { return answer.size(); }

}  // extern "C"

// The JSON of a normalisation (docs/normalize-json.md).
#include <new>
#include <sstream>
#include <string>

#include "normalize_render.h"

namespace {

// A set holds indices into n.attributes, and the names come out in the set's own order. The
// indices are not checked, so they must be in range.
void append_set(std::string& out, const normalization& n, const attribute_set& s) {
  std::vector<std::string> names;
  names.reserve(s.size());
  for (int32_t a : s) names.push_back(n.attributes[a]);
  append_json_names(out, names);
}

// Writes a complete object, closing brace included. A caller that needs a further field has to
// write the object itself, as the MVD case in append_steps does.
void append_dependency(std::string& out, const normalization& n, const attribute_set& left,
                       const attribute_set& right) {
  out += "{\"left\": ";
  append_set(out, n, left);
  out += ", \"right\": ";
  append_set(out, n, right);
  out += '}';
}

// No indices give "[]", so the field is still an array.
void append_indices(std::string& out, const std::vector<int32_t>& indices) {
  out += '[';
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(indices[i]);
  }
  out += ']';
}

// Writes the entries without the enclosing brackets, which the caller adds. The kinds come in a
// fixed order: groups, transitive dependencies, key, drops, splits.
void append_steps(std::string& out, const normalization& n) {
  bool first = true;
  // Puts the separator before an entry, not after it. Since `first` is shared by all kinds, any of
  // them may be empty without leaving a stray comma.
  auto next = [&] {
    out += first ? "\n  " : ",\n  ";
    first = false;
  };
  for (const synthesis_group& g : n.groups) {
    next();
    out += "{\"step\": \"group\", \"left\": ";
    append_set(out, n, g.left);
    out += ", \"merged\": [";
    for (size_t i = 0; i < g.merged.size(); ++i) {
      if (i) out += ", ";
      append_set(out, n, g.merged[i]);
    }
    out += "], \"schema\": ";
    append_set(out, n, g.schema);
    out += '}';
  }
  for (const dependency& d : n.transitive) {
    next();
    out += "{\"step\": \"transitive\", \"dependency\": ";
    append_dependency(out, n, d.left, d.right);
    out += '}';
  }
  if (n.target == normal_form::third) {
    next();
    // A group index of 0 or more is written as "group"; a negative one means that the key's own
    // attributes are written as "added".
    if (n.key_group >= 0) {
      out += "{\"step\": \"key\", \"group\": " + std::to_string(n.key_group);
    } else {
      out += "{\"step\": \"key\", \"added\": ";
      append_set(out, n, n.key);
    }
    out += ", \"schema\": " + std::to_string(n.key_schema) + "}";
  }
  // Drops number the groups first and the key after them: with 3 groups, 0 to 2 are groups and 3
  // is the key.
  auto candidate = [&](int32_t i) {
    return i < static_cast<int32_t>(n.groups.size()) ? n.groups[i].schema : n.key;
  };
  for (const auto& d : n.dropped) {
    next();
    out += "{\"step\": \"drop\", \"schema\": ";
    append_set(out, n, candidate(d.first));
    out += ", \"within\": ";
    append_set(out, n, candidate(d.second));
    out += '}';
  }
  for (const bcnf_split& s : n.splits) {
    next();
    out += "{\"step\": \"split\", \"schema\": ";
    append_set(out, n, s.schema);
    out += ", \"violation\": ";
    // Written by hand because "kind" must go in before the closing brace. Other violations carry
    // no "kind", and a reader can tell them apart by that.
    if (s.mvd) {
      // An MVD: its sides, and its kind.
      out += "{\"left\": ";
      append_set(out, n, s.found.left);
      out += ", \"right\": ";
      append_set(out, n, s.mvd_right);
      out += ", \"kind\": \"mvd\"}";
    } else {
      append_dependency(out, n, s.found.left, {s.found.right});
    }
    out += ", \"into\": [";
    append_set(out, n, s.first);
    out += ", ";
    append_set(out, n, s.second);
    out += "], \"chosen\": ";
    // A negative `chosen` means that there is no index to give, and becomes null.
    out += s.chosen < 0 ? std::string("null") : std::to_string(s.chosen);
    out += ", \"choices\": [";
    for (size_t c = 0; c < s.choices.size(); ++c) {
      if (c) out += ", ";
      append_dependency(out, n, s.choices[c].left, s.choices[c].right);
    }
    out += "]}";
  }
}

}  // namespace

// The fault object is closed before the warnings, which belong to the outer object. They are left
// out when there are none, whereas render_normalization_json writes that field every time.
std::string render_normalization_fault_json(const normalization& n) {
  std::string out =
      "{\"version\": 1, \"fault\": {\"line\": " + std::to_string(n.fault_line) + ", \"message\": ";
  append_json_string(out, n.fault_message);
  append_json_hints(out, n.fault_hints);
  out += '}';
  if (!n.warnings.empty()) {
    out += ",\n";
    append_json_warnings(out, n.warnings);
  }
  out += "}\n";
  return out;
}

std::string render_normalization_json(const normalization& n) {
  std::string out = "{\"version\": 1,\n";
  append_json_warnings(out, n.warnings);
  out += ",\n\"to\": ";
  // `fourth` is tested first because it outranks whatever `target` says.
  out += n.fourth ? "\"4nf\"" : n.target == normal_form::boyce_codd ? "\"bcnf\"" : "\"3nf\"";
  out += ",\n\"relation\": ";
  append_json_names(out, n.attributes);
  out += ",\n\"dependencies\": [";
  // The dependencies of the input hold names and are written directly; those of the cover hold
  // indices and go through append_dependency.
  for (size_t d = 0; d < n.dependencies.size(); ++d) {
    out += d ? ",\n  " : "\n  ";
    out += "{\"left\": ";
    append_json_names(out, n.dependencies[d].left);
    out += ", \"right\": ";
    append_json_names(out, n.dependencies[d].right);
    out += ", \"line\": " + std::to_string(n.dependencies[d].line) + "}";
  }
  out += "],\n\"cover\": [";
  for (size_t d = 0; d < n.cover.size(); ++d) {
    out += d ? ",\n  " : "\n  ";
    append_dependency(out, n, n.cover[d].left, n.cover[d].right);
  }
  out += "],\n\"steps\": [";
  append_steps(out, n);
  out += "],\n\"schemas\": [";
  for (size_t i = 0; i < n.schemas.size(); ++i) {
    if (i) out += ", ";
    append_set(out, n, n.schemas[i].columns);
  }
  out += "],\n\"forms\": [";
  // Runs parallel to "schemas": entry i here describes schema i there.
  for (size_t i = 0; i < n.schemas.size(); ++i) {
    const normalized_schema& s = n.schemas[i];
    out += i ? ",\n  " : "\n  ";
    // This test must come first. An undecided schema without a recorded violation would otherwise
    // be reported as BCNF or 4NF.
    if (!s.decided) {
      out += "{\"form\": \"3nf\", \"bcnf\": null}";
    } else if (s.bcnf_violation) {
      out += "{\"form\": \"3nf\", \"bcnf\": false, \"violation\": ";
      append_dependency(out, n, s.bcnf_violation->left, {s.bcnf_violation->right});
      out += '}';
    } else if (n.fourth) {
      out += "{\"form\": \"4nf\", \"bcnf\": true}";
    } else {
      out += "{\"form\": \"bcnf\", \"bcnf\": true}";
    }
  }
  out += "],\n\"lossless\": true,\n\"preserved\": ";
  append_indices(out, n.preserved);
  out += ",\n\"lost\": ";
  append_indices(out, n.lost);
  // These two fields appear only in automatic mode, so a reader must allow for their absence.
  if (n.automatic) {
    out += ",\n\"recommended\": ";
    out += n.recommended == normal_form::boyce_codd ? "\"bcnf\"" : "\"3nf\"";
    out += ",\n\"bcnf_lost\": ";
    // null says that BCNF was refused; an empty list says that nothing is lost by it.
    if (n.bcnf_refused) {
      out += "null";
    } else {
      append_indices(out, n.bcnf_lost);
    }
  }
  out += "}\n";
  return out;
}

// The result is JSON in each handled case: the normalisation, a fault when the input is refused,
// or a fault when memory runs out.
std::string normalize_json(std::string_view input, normal_form target) {
  try {
    const normalization n = normalize(input, target);
    if (n.refused()) return render_normalization_fault_json(n);
    return render_normalization_json(n);
  } catch (const std::bad_alloc&) {
    // The failed attempt has been unwound by now and its memory released, which leaves room for
    // this small report.
    normalization n;
    n.fault_message = "the input is too large for memory";
    return render_normalization_fault_json(n);
  }
}

// Gives the result in the input format. Refused input and lack of memory both return an empty
// string; normalize_json is the one that reports a message.
std::string normalize_input(std::string_view input, normal_form target) {
  try {
    const normalization n = normalize(input, target);
    if (n.refused()) return "";
    std::ostringstream out;
    render_normalization(n, normalize_format::input, out);
    return out.str();
  } catch (const std::bad_alloc&) {
    return "";
  }
}

// The parts besides the chase as JSON (docs/explain-json.md).
#include <string>

#include "properties_render.h"

namespace {

// Builds the JSON for the computed properties by appending text to one string, with no tree in
// between. parts_json goes through the requested parts in a fixed order, writing punctuation
// itself and leaving sets, dependencies and reports to a json_writer that shares the same string.
// Commas and brackets are thus right only if every piece is written in sequence and closes what it
// opened. Long lists compare the length with a limit as they grow, and passing it throws
// output_too_large, which abandons the whole text. properties_json puts the version and input
// before the parts and closes the object.
class json_writer {
 public:
  // Keeps references to the explanation and the output string, so both must outlive the writer.
  // The caller may append to the same string between calls, as parts_json does.
  json_writer(const explanation& e, std::string& out, uint64_t limit)
      : e_(e), out_(out), limit_(limit) {}

  // Stops once the JSON passes its limit: checked at each item of a list.
  void within() const {
    // A length equal to the limit still passes. Since checks come between items, the string can
    // overshoot before the throw.
    if (out_.size() > limit_) throw output_too_large{};
  }

  void names(const attribute_set& s) {
    out_ += '[';
    for (size_t i = 0; i < s.size(); ++i) {
      // Checks the length once in 64 names, at i = 63, 127 and so on, to keep the loop cheap. A
      // shorter set is not checked here and relies on the checks of its caller.
      if (i % 64 == 63) within();
      if (i) out_ += ", ";
      append_json_string(out_, e_.attributes[static_cast<size_t>(s[i])]);
    }
    out_ += ']';
  }
  void sets(const std::vector<attribute_set>& list) {
    out_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      within();
      if (i) out_ += ", ";
      names(list[i]);
    }
    out_ += ']';
  }
  void fd(const dependency& d) {
    out_ += "{\"left\": ";
    names(d.left);
    out_ += ", \"right\": ";
    names(d.right);
    out_ += '}';
  }
  void fds(const std::vector<dependency>& list) {
    out_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      within();
      out_ += i ? ",\n    " : "\n    ";
      fd(list[i]);
    }
    out_ += ']';
  }
  // "X->Y", the names apart by commas, as a JSON string.
  void fd_text(const dependency& d) {
    // The plain text is put together first and escaped once as a whole. Escaping each name
    // separately would put quotes inside the string.
    std::string text;
    for (size_t i = 0; i < d.left.size(); ++i) {
      text += (i ? "," : "") + e_.attributes[static_cast<size_t>(d.left[i])];
    }
    text += "->";
    for (size_t i = 0; i < d.right.size(); ++i) {
      text += (i ? "," : "") + e_.attributes[static_cast<size_t>(d.right[i])];
    }
    append_json_string(out_, text);
  }
  // The steps of a closure: each dependency used and what it added.
  void closure_steps(const std::vector<closure_step>& steps) {
    out_ += '[';
    for (size_t s = 0; s < steps.size(); ++s) {
      within();
      out_ += s ? ", {\"dependency\": " : "{\"dependency\": ";
      number(steps[s].dependency);
      out_ += ", \"added\": ";
      names(steps[s].added);
      out_ += '}';
    }
    out_ += ']';
  }
  void number(int64_t n) { out_ += std::to_string(n); }
  void boolean(bool b) { out_ += b ? "true" : "false"; }
  void text(const char* t) { out_ += t; }

  void violation_of(const std::optional<violation>& v) {
    if (!v) {
      out_ += "null";
      return;
    }
    out_ += "{\"left\": ";
    names(v->left);
    out_ += ", \"right\": ";
    // The violation has one attribute on the right; wrapping its index in a set writes an array of
    // one name, the same shape as the right side from fd.
    names({v->right});
    out_ += ", \"closure\": ";
    names(v->closure);
    out_ += '}';
  }
  // Writes members without the braces around them, so the caller must have an object open. Both
  // the "keys" part and normal_form_of embed it this way.
  void keys_of(const key_result& k, const std::vector<key_proof>& proofs) {
    out_ += "\"keys\": ";
    sets(k.keys);
    out_ += ", \"complete\": ";
    boolean(k.complete);
    out_ += ", \"prime\": ";
    // An attribute is prime when some key holds it, so an incomplete list of keys cannot settle
    // the set; null says so, where a partial list would mislead.
    if (k.complete) {
      names(k.prime);
    } else {
      out_ += "null";
    }
    out_ += ", \"found\": [";
    for (size_t i = 0; i < k.origins.size(); ++i) {
      within();
      if (i) out_ += ", ";
      // A negative key index means that this entry led to no key in the list, and both members are
      // written as null to keep one entry for each origin.
      if (k.origins[i].key < 0) {
        out_ += "{\"key\": null, \"dependency\": null}";
        continue;
      }
      out_ += "{\"key\": ";
      number(k.origins[i].key);
      out_ += ", \"dependency\": ";
      fd(k.origins[i].by);
      out_ += '}';
    }
    out_ += "], \"proofs\": [";
    for (size_t i = 0; i < proofs.size(); ++i) {
      within();
      out_ += i ? ", {\"closure\": " : "{\"closure\": ";
      names(proofs[i].closure);
      out_ += ", \"smaller\": [";
      for (size_t a = 0; a < proofs[i].smaller.size(); ++a) {
        out_ += a ? ", {\"without\": " : "{\"without\": ";
        append_json_string(out_, e_.attributes[static_cast<size_t>(proofs[i].smaller[a].without)]);
        out_ += ", \"closure\": ";
        names(proofs[i].smaller[a].closure);
        out_ += '}';
      }
      out_ += "]}";
    }
    out_ += ']';
  }
  void normal_form_of(const schema_report& r, const std::vector<key_proof>& proofs) {
    out_ += "{\"form\": ";
    // An undecided report still carries a value in r.form, but it is not a result, so null is
    // written instead.
    if (r.decided) {
      out_ += '"';
      out_ += normal_form_name(r.form);
      out_ += '"';
    } else {
      out_ += "null";
    }
    out_ += ", \"decided\": ";
    boolean(r.decided);
    out_ += ", ";
    keys_of(r.keys, proofs);
    out_ += ",\n    \"violations\": {\"BCNF\": ";
    violation_of(r.bcnf);
    out_ += ", \"3NF\": ";
    violation_of(r.third);
    out_ += ", \"2NF\": ";
    violation_of(r.second);
    const higher_forms_report& h = r.higher;
    out_ += ", \"4NF\": ";
    // Null here means either that 4NF holds or that it was not decided; "higher_decided" below
    // helps to tell these apart. The 5NF entry works alike and also needs a non-empty join
    // dependency to show.
    if (h.decided && !h.fourth) {
      out_ += "{\"left\": ";
      names(h.mvd_left);
      out_ += ", \"right\": ";
      names(h.mvd_right);
      out_ += '}';
    } else {
      out_ += "null";
    }
    out_ += ", \"5NF\": ";
    if (h.fifth_decided && !h.fifth && !h.jd.empty()) {
      out_ += "{\"components\": [";
      for (size_t k = 0; k < h.jd.size(); ++k) {
        if (k) out_ += ", ";
        names(h.jd[k]);
      }
      out_ += "]}";
    } else {
      out_ += "null";
    }
    out_ += "}, \"higher\": ";
    // Names the highest form proved. If 4NF holds and 5NF is undecided, the result is "4NF" while
    // "higher_decided" is false. If 4NF fails or is undecided, it is null.
    out_ += !h.decided || !h.fourth ? "null" : h.fifth_decided && h.fifth ? "\"5NF\"" : "\"4NF\"";
    out_ += ", \"higher_decided\": ";
    boolean(h.decided && h.fifth_decided);
    out_ += '}';
  }

 private:
  const explanation& e_;
  std::string& out_;
  uint64_t limit_;
};

const char* action_name(cover_step::action a) {
  switch (a) {
    case cover_step::action::trivial:
      return "trivial";
    case cover_step::action::repeated:
      return "repeated";
    case cover_step::action::extraneous:
      return "extraneous";
    case cover_step::action::redundant:
      // Leaves the switch for the return at the end, so that the function returns a string on
      // every path. Without a default label, compilers can warn when a new enumerator is not
      // handled.
      break;
  }
  return "redundant";
}

}  // namespace

// Returns a run of members, each starting with a comma, for an object that the caller has opened
// and already given a member. The flags in parts must match what p holds: cover, relation and
// equivalence are dereferenced without a test when their part is asked for.
std::string parts_json(const explanation& e, const explain_parts& parts,
                       const explained_properties& p, uint64_t limit) {
  std::string out;
  json_writer j(e, out, limit);
  for (const explained_implication& x : p.implications) {
    out += ",\n\"implies\": {\"dependency\": ";
    append_json_string(out, x.text);
    out += ", \"implied\": ";
    // Three outcomes: null when the test did not finish, otherwise true or false. Testing implied
    // first would turn an undecided case into a false one.
    out += !x.result.decided ? "null" : x.result.implied ? "true" : "false";
    out += ", \"kind\": \"";
    out += dependency_kind_name(x.dependency.kind);
    out += "\", \"added_rows\": ";
    // Rows that the chase added, not the total: 2 rows at the start and 5 at the end give 3.
    j.number(x.result.chase.rows() - x.result.chase.initial_rows);
    if (x.closure) {
      // An FD: the closure of its left side, and the dependencies that
      // added to it.
      out += ", \"closure\": ";
      j.names(*x.closure);
      out += ", \"steps\": ";
      j.closure_steps(x.steps);
    }
    out += '}';
  }
  for (const explained_basis& b : p.bases) {
    out += ",\n\"basis\": {\"of\": ";
    j.names(b.of);
    out += ", \"blocks\": ";
    if (b.result.decided) {
      out += '[';
      for (size_t k = 0; k < b.result.blocks.size(); ++k) {
        if (k) out += ", ";
        j.names(b.result.blocks[k]);
      }
      out += "], \"closure\": ";
      j.names(b.result.closure);
    } else {
      out += "null, \"closure\": null";
    }
    out += '}';
  }
  // The request decides whether the member appears, and the results fill it.
  if (!parts.closures.empty()) {
    out += ",\n\"closures\": [";
    for (size_t i = 0; i < p.closures.size(); ++i) {
      const explained_closure& c = p.closures[i];
      out += i ? ",\n  {\"of\": " : "\n  {\"of\": ";
      j.names(c.of);
      out += ", \"closure\": ";
      j.names(c.closure);
      out += ", \"steps\": ";
      j.closure_steps(c.steps);
      out += '}';
    }
    out += ']';
  }
  if (parts.cover) {
    const cover_result& c = *p.cover;
    out += ",\n\"cover\": {\"complete\": ";
    j.boolean(c.complete);
    if (c.complete) {
      // Written only when true, so a reader must take a missing member as false.
      if (c.closures_left_out) out += ", \"closures_left_out\": true";
      out += ",\n  \"minimal\": ";
      j.fds(c.minimal);
      out += ",\n  \"canonical\": ";
      j.fds(c.canonical);
      out += ",\n  \"split\": [";
      for (size_t i = 0; i < c.split.size(); ++i) {
        j.within();
        out += i ? ",\n    " : "\n    ";
        out += "{\"left\": ";
        j.names(c.split[i].left);
        out += ", \"right\": ";
        j.names(c.split[i].right);
        out += ", \"from\": ";
        // split_from runs parallel to split: entry i gives the number of the dependency that this
        // one came from.
        j.number(c.split_from[i]);
        out += '}';
      }
      out += "],\n  \"steps\": [";
      for (size_t i = 0; i < c.steps.size(); ++i) {
        j.within();
        const cover_step& s = c.steps[i];
        out += i ? ",\n    {\"action\": \"" : "\n    {\"action\": \"";
        out += action_name(s.what);
        out += "\", \"dependency\": ";
        j.fd(s.before);
        out += ", \"attribute\": ";
        // A negative attribute means that the step concerns no single attribute. Otherwise the
        // index becomes an array of one name.
        if (s.attribute >= 0) {
          j.names({s.attribute});
        } else {
          out += "null";
        }
        out += ", \"closure\": ";
        // An empty closure is written as null, not as an empty array.
        if (!s.closure.empty()) {
          j.names(s.closure);
        } else {
          out += "null";
        }
        out += '}';
      }
      out += ']';
    } else {
      // An incomplete cover keeps these members and sets them to null, so a reader finds the same
      // names in both cases.
      out += ", \"minimal\": null, \"canonical\": null, \"split\": null, \"steps\": null";
    }
    out += '}';
  }
  if (parts.keys) {
    out += ",\n\"keys\": {";
    j.keys_of(p.relation->keys, p.relation_key_proofs);
    out += '}';
  }
  if (parts.normal_forms) {
    out += ",\n\"normal_forms\": {\"relation\": ";
    j.normal_form_of(*p.relation, p.relation_key_proofs);
    out += ",\n  \"schemas\": [";
    for (size_t s = 0; s < p.schemas.size(); ++s) {
      j.within();
      out += s ? ",\n  " : "\n  ";
      // schema_key_proofs must have an entry for each schema, as both are read with the same
      // index.
      j.normal_form_of(p.schemas[s], p.schema_key_proofs[s]);
    }
    out += "]}";
  }
  // The projections are written with the normal forms too, even when they were not asked for
  // themselves.
  if (parts.projections || parts.normal_forms) {
    out += ",\n\"projections\": [";
    for (size_t s = 0; s < p.projections.size(); ++s) {
      j.within();
      const projection_result& r = p.projections[s];
      out += s ? ",\n  {\"schema\": " : "\n  {\"schema\": ";
      j.number(static_cast<int64_t>(s));
      out += ", \"decided\": ";
      j.boolean(r.complete);
      out += ", \"cover\": ";
      if (!r.complete) {
        // Closes the object itself, so the continue must skip the rest of the body, which would
        // close it a second time.
        out += "null}";
        continue;
      }
      out += '[';
      for (size_t i = 0; i < r.cover.size(); ++i) {
        // fd_text does not check the length, so the loop does, once in 64 dependencies.
        if (i % 64 == 63) j.within();
        if (i) out += ", ";
        j.fd_text(r.cover[i]);
      }
      out += "]}";
    }
    out += ']';
  }
  if (parts.equivalent) {
    const equivalence_result& r = *p.equivalence;
    out += ",\n\"equivalent\": {\"equivalent\": ";
    j.boolean(r.equivalent);
    out += ", \"witness\": ";
    if (r.equivalent) {
      out += "null";
    } else {
      out += "{\"dependency\": ";
      // The witness index refers to F or to G depending on in_f. For G it also picks the text from
      // other_set, while the text for F comes ready in f_witness.
      j.fd_text(r.in_f ? p.f_witness : p.other_set[static_cast<size_t>(r.witness)]);
      out += r.in_f ? ", \"in\": \"F\"" : ", \"in\": \"G\"";
      out += ", \"index\": ";
      j.number(r.witness);
      out += ", \"closure\": ";
      j.names(p.witness_closure);
      out += '}';
    }
    out += '}';
  }
  if (parts.preservation) {
    const std::optional<bool> all = preserving(p);
    out += ",\n\"preservation\": {\"preserving\": ";
    // Here !all asks whether there is an answer and *all what it is; testing the optional alone
    // would report a known "not preserving" as true.
    out += !all ? "null" : *all ? "true" : "false";
    out += ", \"dependencies\": [";
    for (size_t d = 0; d < p.preservation.size(); ++d) {
      j.within();
      const preservation_result& r = p.preservation[d];
      out += d ? ",\n  {\"dependency\": " : "\n  {\"dependency\": ";
      j.number(static_cast<int64_t>(d));
      out += ", \"preserved\": ";
      out += !r.decided ? "null" : r.preserved ? "true" : "false";
      out += ", \"reached\": ";
      // Without the details, the attributes missing are still written, but "reached" and "steps"
      // are null, and the entry is closed here before moving on.
      if (r.details_left_out) {
        out += "null, \"missing\": ";
        j.names(r.missing);
        out += ", \"steps\": null}";
        continue;
      }
      j.names(r.reached);
      out += ", \"missing\": ";
      j.names(r.missing);
      out += ", \"steps\": [";
      for (size_t s = 0; s < r.steps.size(); ++s) {
        j.within();
        out += s ? ", {\"schema\": " : "{\"schema\": ";
        j.number(r.steps[s].schema);
        out += ", \"added\": ";
        j.names(r.steps[s].added);
        out += '}';
      }
      out += "]}";
    }
    out += "]}";
  }
  // Counts what was written since the last check in a loop, so any text returned is within the
  // limit.
  j.within();
  return out;
}

std::string properties_json(const explanation& e, const explain_parts& parts,
                            const explained_properties& p) {
  std::string out = "{\"version\": 1,\n";
  append_json_input(out, e);
  // The limit measures the text of the parts alone, because parts_json builds its own string; the
  // input written before it does not count.
  out += parts_json(e, parts, p);
  out += "}\n";
  return out;
}

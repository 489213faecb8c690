// 4NF, 5NF and the FDs that MVDs and JDs imply, for the properties.
#include "explain_higher_forms.h"

#include <algorithm>

#include "v_matrix.h"

namespace {

// Puts a set in ascending order without duplicates, so that sets can be compared element by
// element.
attribute_set sorted(attribute_set s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

}  // namespace

// Tries every set X of columns and compares its closure under all dependencies with its closure
// under the FDs alone; where they differ, an FD is implied that the FDs do not give. On false,
// `implied` may already hold some results.
bool fds_implied_by_tuple_dependencies(const explanation& e, std::vector<dependency>& implied) {
  if (!e.has_tuple_dependencies()) return true;
  if (e.columns > implied_fd_columns) return false;
  const std::vector<general_dependency> all = all_dependencies(e);
  std::vector<dependency> fds;
  for (const input_dependency& d : e.dependencies) fds.push_back({d.left_columns, d.right_columns});
  const dependency_set f(e.columns, fds);
  // Each m stands for one set, bit c for column c: m = 5 is columns 0 and 2. The number of sets
  // doubles with each column, hence the bound above.
  for (uint32_t m = 0; m < (1u << e.columns); ++m) {
    attribute_set x;
    for (int32_t c = 0; c < e.columns; ++c) {
      if (m & (1u << c)) x.push_back(c);
    }
    const basis_result b = dependency_basis(e.columns, all, x);
    if (!b.decided) return false;
    // The right side is all of the closure outside X, including what the FDs already give.
    if (b.closure != f.closure(x)) implied.push_back({x, set_difference(b.closure, x)});
  }
  return true;
}

// Returns the work spent, for the caller to count against its budget. `all` is kept between calls
// and filled at most once.
uint64_t find_higher_forms(const explanation& e, schema_report& r, uint64_t work,
                           std::vector<general_dependency>& all) {
  const attribute_set s = sorted(r.schema);
  higher_forms_report& h = r.higher;
  higher_form_limits limits;
  limits.work = work;
  // A single chase may not spend more than the whole search is allowed.
  limits.chase.work = std::min(limits.chase.work, work);
  if (e.has_tuple_dependencies()) {
    // Made once for all schemas, and only when a chase needs it.
    if (all.empty()) all = all_dependencies(e);
    h = higher_forms(e.columns, all, s, limits);
    return h.work;
  }
  // FDs alone: 4NF is BCNF, and a BCNF schema whose keys are single
  // attributes is in 5NF (Date and Fagin); else the JDs are enumerated.
  if (!r.decided) return 0;
  h.decided = true;
  h.fourth = r.form == normal_form::boyce_codd;
  // A schema that is not in 4NF is not in 5NF either, so both are decided. Every FD is also an
  // MVD, so the FD that violates BCNF serves as the witness.
  if (!h.fourth) {
    h.fifth_decided = true;
    if (r.bcnf) {
      h.mvd_left = r.bcnf->left;
      h.mvd_right = {r.bcnf->right};
    }
    return 0;
  }
  if (r.keys.complete && std::all_of(r.keys.keys.begin(), r.keys.keys.end(),
                                     [](const attribute_set& k) { return k.size() == 1; })) {
    h.fifth = h.fifth_decided = true;
    return 0;
  }
  // Past this size, or with no work left, 5NF stays undecided while the 4NF answer stands.
  if (s.size() > static_cast<size_t>(limits.jd_attributes) || work == 0) return 0;
  if (all.empty()) all = all_dependencies(e);
  const higher_forms_report enumerated = higher_forms(e.columns, all, s, limits);
  // Only the 5NF part is taken over; 4NF was settled by the FDs above.
  h.fifth_decided = enumerated.decided && enumerated.fifth_decided;
  h.fifth = h.fifth_decided && enumerated.fifth;
  h.jd = enumerated.jd;
  h.work = enumerated.work;
  return h.work;
}

bool read_dependency_text(const explanation& e, const std::string& text, general_dependency& d,
                          std::string& error) {
  auto columns = [&](const std::string& names, attribute_set& out) {
    for (const std::string& name : split_names(names)) {
      const auto at = std::find(e.attributes.begin(), e.attributes.end(), name);
      if (at == e.attributes.end()) {
        error = "\"" + name + "\" is not an attribute";
        return false;
      }
      out.push_back(static_cast<int32_t>(at - e.attributes.begin()));
    }
    out = sorted(out);
    return true;
  };
  // The shortest text accepted here is "*()". The inner part drops three characters: "*(A; B)" has
  // seven and leaves the four of "A; B".
  if (text.size() >= 3 && text.compare(0, 2, "*(") == 0 && text.back() == ')') {
    d.kind = dependency_kind::jd;
    const std::string inner = text.substr(2, text.size() - 3);
    attribute_set covered;
    for (size_t start = 0;;) {
      const size_t semicolon = inner.find(';', start);
      attribute_set component;
      // For the last component the semicolon is npos, and substr cuts the oversized length at the
      // end of the text.
      if (!columns(inner.substr(start, semicolon - start), component)) return false;
      covered = set_union(covered, component);
      d.components.push_back(component);
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    if (static_cast<int32_t>(covered.size()) != e.columns) {
      error = "the join dependency's components do not cover R";
      return false;
    }
    return true;
  }
  const size_t arrow = text.find("->");
  if (arrow == std::string::npos) {
    error = "\"" + text + "\" is no dependency: X->Y, X->>Y or *(X1; X2; ...)";
    return false;
  }
  // In "A->>B" the arrow is at 1 and the character at 3 is '>', so the right side starts at 4; for
  // "A->B" it starts at 3.
  const bool mvd = arrow + 2 < text.size() && text[arrow + 2] == '>';
  d.kind = mvd ? dependency_kind::mvd : dependency_kind::fd;
  // The left side is read first, and a wrong name there ends the reading, so the error names the
  // first one met.
  return columns(text.substr(0, arrow), d.left) &&
         columns(text.substr(arrow + (mvd ? 3 : 2)), d.right);
}

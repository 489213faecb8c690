// The normalisation of a relation: R, the union of the input's schemas, and
// F, its dependencies, decomposed into third normal form by synthesis from a
// minimal cover, or into Boyce-Codd normal form by splitting, with every
// step that leads there and the properties of the result. Computed once
// here; renderers (which this model knows nothing of) write it as an input
// file of `lossless`, as text, markdown, LaTeX or JSON.
#ifndef LOSSLESS_NORMALIZE_H_
#define LOSSLESS_NORMALIZE_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dependency_theory.h"
#include "read_input.h"

// The work a normalisation may take, counted in the elementary steps of the
// dependency theory (an attribute or a dependency touched). Past it the
// decomposition into BCNF is refused; the normal forms of a 3NF result that
// are left undecided are said to be so.
struct normalize_limits {
  uint64_t work = 50000000;
  // Dependencies held at once while projecting F on one schema.
  size_t projection_dependencies = 20000;
};

// 3NF: one schema per left side X of the minimal cover, X and every A with
// X -> A in the cover.
struct synthesis_group {
  attribute_set left;
  attribute_set schema;
};

// BCNF: `schema` is not in BCNF: X -> A holds on it and X is no superkey of
// it. It is split on X -> (X+ within S) into `first`, X+ within S, and
// `second`, X and the rest of S.
// 4NF: `schema` is not in 4NF: X ->> Y holds on it (found.left, mvd_right)
// and X is no superkey of it. It is split into X Y and X with the rest.
struct bcnf_split {
  attribute_set schema;
  violation found;
  attribute_set first, second;
  bool mvd = false;
  attribute_set mvd_right;
};

// A schema of the result and its normal form: BCNF, or 3NF with a
// dependency that keeps it from BCNF. `decided` false: whether it is in
// BCNF was not settled within the limits (a 3NF result is in 3NF all the
// same, by the synthesis).
struct normalized_schema {
  attribute_set columns;
  bool decided = false;
  normal_form form = normal_form::third;
  std::optional<violation> bcnf_violation;
};

struct normalization {
  // A refusal, when `fault_message` is not empty: the input line it
  // concerns (from 1) and what is wrong.
  int64_t fault_line = 0;
  std::string fault_message;
  // What may have led to the fault; the input's warnings, in line order,
  // given with a result or a refusal alike (as lossless-explain gives them).
  std::vector<std::string> fault_hints;
  std::vector<input_warning> warnings;

  normal_form target = normal_form::third;
  // 4NF (by normalize_fourth): `target` is then boyce_codd, and every
  // schema of the result, in 4NF, says boyce_codd.
  bool fourth = false;
  std::vector<std::string> attributes;         // R, in column order
  std::vector<input_dependency> dependencies;  // F, as read
  // The dependency lines of the input as read (without line ends), in order.
  std::vector<std::string> dependency_lines;
  // The MVD and JD lines among them, as written.
  std::vector<std::string> tuple_dependency_lines;

  // F's minimal cover, sorted by left side, then right side: the 3NF groups
  // come from it, and the first BCNF split is sought in it.
  std::vector<dependency> cover;

  // 3NF: the groups in the cover's order; the first group whose schema
  // holds a key of R (-1 when none does), else `key`, the key added as the
  // last candidate schema; the candidate schemas dropped for lying within
  // another (indices into the groups, the key schema being groups.size()),
  // each with the one it lies in.
  std::vector<synthesis_group> groups;
  int32_t key_group = -1;
  attribute_set key;
  std::vector<std::pair<int32_t, int32_t>> dropped;
  // The schema of the result that holds a key of R (the key group's, or
  // one it lies within).
  int32_t key_schema = -1;

  // BCNF: the splits in the order made.
  std::vector<bcnf_split> splits;

  // The result, in its order (see normalize), and which dependencies of F
  // it preserves (indices into `dependencies`).
  std::vector<normalized_schema> schemas;
  std::vector<int32_t> preserved, lost;

  bool refused() const { return !fault_message.empty(); }
};

// Reads the input (the bytes of an input file of `lossless`; the same
// refusals as lossless-explain) and normalises it to `target`, third or
// boyce_codd.
//
// 4NF: as BCNF, the first schema not in 4NF split on the MVD X ->> Y that
// the chase with MVDs and JDs finds (the smallest left side first), into
// X Y and X with the rest of S: each split is lossless, since X ->> Y holds
// on S. Refused when 4NF of a schema is not decided within the limits.
//
// 3NF: the schemas are the groups in the order of the cover's left sides
// (sorted as column lists), then the key schema when one is added, less the
// dropped ones. The key added is R reduced in column order: an attribute is
// dropped when the rest still determines R.
//
// BCNF: the list starts as R alone. The first schema of the list not in
// BCNF is split on the first dependency of the sorted cover of its
// projection (F's minimal cover for R itself) whose left side is no
// superkey of it; its two parts take its place, X+ within S first. It ends
// when every schema is in BCNF, or is refused when the work passes the
// limit.
normalization normalize(std::istream& in, normal_form target, const normalize_limits& limits = {});
normalization normalize(std::istream& in, const read_options& reading, normal_form target,
                        const normalize_limits& limits = {});
normalization normalize(std::string_view input, normal_form target,
                        const normalize_limits& limits = {});
// The same into 4NF.
normalization normalize_fourth(std::istream& in, const read_options& reading,
                               const normalize_limits& limits = {});

#endif  // LOSSLESS_NORMALIZE_H_

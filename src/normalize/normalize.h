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
  // 400 attributes with 2,000 dependencies need 200,000,000 for the cover
  // (0.3 s); 500,000,000 take a few seconds at most.
  uint64_t work = 500000000;
  size_t keys = 10000;  // candidate keys of R listed, when asked for
  // Dependencies held at once while projecting F on one schema.
  size_t projection_dependencies = 20000;
};

// What is asked besides the target: --to auto (BCNF when it preserves every
// dependency, else 3NF), the 3NF groups merged or not, and the BCNF splits
// chosen, in order (--split-on X->Y, names as given).
struct normalize_request {
  normal_form target = normal_form::third;
  bool automatic = false;
  bool merge = true;
  bool keys = false;  // the candidate keys of R too
  struct chosen_split {
    std::string text;
    std::vector<std::string> left, right;
  };
  std::vector<chosen_split> split_on;
};

// 3NF: one schema per left side X of the minimal cover, X and every A with
// X -> A in the cover; merged (the default), one per group of left sides
// that determine each other, `left` the first and `merged` the others.
struct synthesis_group {
  attribute_set left;
  attribute_set schema;
  std::vector<attribute_set> merged;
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
  int32_t chosen = -1;  // the --split-on it came from, or -1
  // Every dependency X -> A of the cover of S's projection whose X is no
  // superkey of S: the splits that could have been chosen here.
  std::vector<dependency> choices;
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
  // The refusal is for want of work: the limit was reached.
  bool past_work_limit = false;

  normal_form target = normal_form::third;
  // 4NF (by normalize_fourth): `target` is then boyce_codd, and every
  // schema of the result, in 4NF, says boyce_codd.
  bool fourth = false;
  std::vector<std::string> attributes;  // R, in column order
  // The schema lines' names as written, for the columns as they first
  // appear (--columns input).
  std::vector<std::vector<std::string>> written_schemas;
  // Asked for (--format summary): the candidate keys of R, and whether the
  // list is whole (the search stops at the key limit or the work limit).
  std::vector<attribute_set> relation_keys;
  bool relation_keys_complete = false;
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
  // Merged: whether the groups were; the dependencies of the cover left
  // out because the merged left sides (each determining the others) imply
  // them.
  bool merged = false;
  std::vector<dependency> transitive;
  // The schema of the result that holds a key of R (the key group's, or
  // one it lies within).
  int32_t key_schema = -1;

  // BCNF: the splits in the order made.
  std::vector<bcnf_split> splits;

  // --to auto: what was recommended, and why: the dependencies of F that
  // the BCNF decomposition found loses (indices into `dependencies`), or
  // that it was not found within the limit.
  bool automatic = false;
  normal_form recommended = normal_form::third;
  std::vector<int32_t> bcnf_lost;
  bool bcnf_refused = false;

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
// dropped ones. Merged (Bernstein's synthesis), the left sides with the same
// closure make one group, placed at the first of them; a dependency of the
// cover that follows from the others and the merged left sides' mutual
// dependencies is left out, so that no schema keeps a transitive one. The key added is R reduced in
// column order: an attribute is dropped when the rest still determines R.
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
// As asked: a --split-on that violates no schema of the list as it stands
// when its turn comes is refused (fault line 0: the command line's), with
// the reason. The chosen splits come first, in order, each on the first
// schema it violates; the usual choice goes on from there.
normalization normalize(std::istream& in, const read_options& reading,
                        const normalize_request& request, const normalize_limits& limits = {});

// Puts the columns in the order the names first appear in the schema lines,
// renumbering every set of the normalisation (each set ascending again; the
// lists keep their order: the answers are those of the columns in byte
// order of names, renamed).
void order_columns_as_written(normalization& n);
// The same into 4NF.
normalization normalize_fourth(std::istream& in, const read_options& reading,
                               const normalize_limits& limits = {});

#endif  // LOSSLESS_NORMALIZE_H_

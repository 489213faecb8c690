// The properties of a decomposition besides lossless-join, as
// lossless-explain shows them: closures, the minimal cover, the keys of R,
// the normal forms of R and of every schema, and dependency preservation,
// each with the steps that justify it. Built on an explanation (its
// attributes, schemas and dependencies) by the dependency theory of the core.
#ifndef LOSSLESS_EXPLAIN_PROPERTIES_H_
#define LOSSLESS_EXPLAIN_PROPERTIES_H_

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "dependency_theory.h"
#include "explain.h"

// The parts of an explanation to show.
struct explain_parts {
  bool chase = true;
  bool preservation = false;
  bool normal_forms = false;
  bool keys = false;
  bool cover = false;
  bool projections = false;
  // Each closure asked for: names as given, separated by commas.
  std::vector<std::string> closures;
  // --equivalent: G, the dependency section of another input, by names.
  struct other_set {
    std::string file;
    std::vector<input_dependency> dependencies;
  };
  std::optional<other_set> equivalent;
  // Each dependency whose implication to decide by the chase (X->Y, X->>Y,
  // *(X1; ...; Xn)), and each set whose dependency basis to give (names
  // separated by commas).
  std::vector<std::string> implications;
  std::vector<std::string> bases;

  // How many parts are shown, closures counting as one.
  int count() const {
    return chase + preservation + normal_forms + keys + cover + projections + !closures.empty() +
           !implications.empty() + !bases.empty() + equivalent.has_value();
  }
};

// Reads a --show list: comma-separated chase, preservation, normal-forms,
// keys, cover, projections, all. On a word it does not know, returns false
// with the word in `wrong`.
bool parse_show_list(const std::string& list, explain_parts& parts, std::string& wrong);

// The closures asked for, each set once: a set asked for again is not
// computed or shown again.
struct explained_closure {
  attribute_set of;
  attribute_set closure;
  std::vector<closure_step> steps;  // dependencies index explanation::dependencies
};

// Why a key is one: its closure within the schema is the schema, and no
// subset one attribute smaller has that (so none smaller does: closures
// grow with their sets).
struct key_proof {
  attribute_set closure;
  // Within S, the closure of K less attribute `without`, for each of its
  // attributes in the columns' byte order of names.
  struct smaller_closure {
    int32_t without;
    attribute_set closure;
  };
  std::vector<smaller_closure> smaller;
};

// A dependency decided by the chase, as asked for; an FD also by the
// closure of its left side, which shows it (its steps index the input's
// dependencies).
struct explained_implication {
  std::string text;
  general_dependency dependency;
  implication_result result;
  std::optional<attribute_set> closure;
  std::vector<closure_step> steps;
};

struct explained_basis {
  attribute_set of;
  basis_result result;
};

struct explained_properties {
  // A --closure name that is no attribute (it may be the empty name); when
  // set, nothing is computed.
  std::optional<std::string> unknown_closure;
  // A name of --equivalent that is no attribute: the refusal's words; when
  // set, nothing is computed.
  std::string refusal;
  // projections: per schema, the cover of F projected on it.
  std::vector<projection_result> projections;
  // --equivalent.
  std::optional<equivalence_result> equivalence;
  std::vector<dependency> other_set;  // G, in column order
  // The witness as a set of F has it (when in F), and its left side's
  // closure under the other set.
  dependency f_witness;
  attribute_set witness_closure;
  // The limits the answers ran under, for the sentences that say one was
  // reached.
  uint64_t work_limit = 0, total_work_limit = 0;
  size_t key_limit = 0;
  std::vector<explained_closure> closures;
  // A --implies or --basis value that cannot be read, and why; when set,
  // nothing is computed.
  std::optional<std::string> wrong_dependency;
  std::vector<explained_implication> implications;
  std::vector<explained_basis> bases;
  // The FDs that MVDs and JDs imply were not all found (R too wide, or
  // past the chase's limits): the normal forms are then not decided.
  bool implied_fds_unknown = false;
  std::optional<cover_result> cover;
  // R (every column): its keys and normal form; shown by keys and normal-forms.
  std::optional<schema_report> relation;
  std::vector<schema_report> schemas;  // normal-forms: one per schema
  // The proofs of the keys listed, for R and for each schema; past
  // `properties_limits::shown_key_proofs` attributes the later keys have
  // none (their lists are shorter than their keys').
  std::vector<key_proof> relation_key_proofs;
  std::vector<std::vector<key_proof>> schema_key_proofs;
  // preservation: one per dependency of the input, in order
  std::vector<preservation_result> preservation;
  bool preservation_shown = false;
  // Elementary steps of the dependency theory that the answers took, the
  // budget's measure.
  uint64_t work = 0;
};

// The limits every answer runs under, and the budget of all of them
// together: past it, what is left is not decided. The parts asked for share
// the steps (below); whatever a part leaves goes to the parts after it.
struct properties_limits {
  // One answer may take the whole budget: a machine of today answers in a
  // few seconds what it allows (the 2,292 keys of 200 attributes with
  // 1,000 dependencies in 0.7 s; 50,000,000 stopped them at 784).
  theory_limits each = [] {
    theory_limits t;
    t.work = 300000000;
    return t;
  }();
  uint64_t total_work = 300000000;
  size_t total_keys = 100000;
  size_t total_key_words = size_t{1} << 24;  // as theory_limits::key_words
  // Bytes of the names in the keys held, together (each name counted with
  // one byte for its separator): long names make long lists to write.
  size_t total_key_name_bytes = size_t{1} << 24;
  // Attributes of the preservation's steps (each with its schema's) and
  // reached sets kept, together, and the bytes of their names (each with
  // one for its separator); past either the later dependencies keep their
  // answers only.
  size_t shown_preservation = 1000000;
  size_t shown_preservation_name_bytes = size_t{1} << 22;
  // Bytes of the names of the closures that the cover's steps show (each
  // with one for its separator); past it the later steps' closures are left
  // out, as past theory_limits::shown_closures attributes.
  size_t shown_cover_name_bytes = size_t{1} << 22;
  // Attributes of the closures that prove the keys, together.
  size_t shown_key_proofs = 1000000;
};

// The limits set from the command line: the steps of all the answers
// together (one answer may take them all, when the parts before it leave
// them), and the keys listed per schema.
void set_work_limit(properties_limits& limits, uint64_t steps);
void set_key_limit(properties_limits& limits, size_t keys);

// Computes the parts asked for (the chase is the explanation itself), in
// the columns' byte order of names whatever order `e` has them in (the
// answers of --columns input are those of sorted, renamed), each set in
// `e`'s column order. A closure that names no attribute sets
// `unknown_closure`, and nothing is computed.
//
// The steps left of `total_work` are shared when each part starts: the
// cover, R's keys and normal form, the preservation and the schemas'
// normal forms, in that order, each get an equal share of them with the
// parts still to come. Each dependency's preservation gets what is left of
// its part, in turn; each schema an equal share of what is left of its
// part with the schemas after it, and then what the schemas left goes, in
// equal shares again, to those that ran out of steps, tried once more. No
// answer gets more than `each.work`.
explained_properties explain_properties(const explanation& e, const explain_parts& parts,
                                        const properties_limits& limits = {});

// Whether every dependency is preserved: true, false, or nullopt when some
// was not decided and none is lost.
std::optional<bool> preserving(const explained_properties& p);

#endif  // LOSSLESS_EXPLAIN_PROPERTIES_H_
